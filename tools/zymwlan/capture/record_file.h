/* Whole records to a capture file.  Records are held in memory and written
 * together, each whole, in one write; after a short write the file is cut
 * back to the end of the last whole record where it can be (a regular
 * file), and records() counts only the records whole in it.  The stream
 * should be unbuffered (setvbuf _IONBF) for that count to be exact. */
#ifndef ZYMWLAN_RECORD_FILE_H
#define ZYMWLAN_RECORD_FILE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace capture {

class RecordFile {
  public:
    /* Writes to `file`, which stays the caller's. */
    explicit RecordFile(std::FILE *file);
    /* One whole record; written at once when the records held reach
     * kPcapBufferBytes.  False once a write has failed. */
    bool Add(const uint8_t *bytes, size_t size);
    /* Writes the records held; false once a write has failed. */
    bool Flush();
    uint64_t records() const
    {
        return records_;
    }
    /* The errno of the write that failed, else 0. */
    int error() const
    {
        return error_;
    }

  private:
    void Failed(size_t written);

    std::FILE *file_;
    int64_t start_;      /* the file's offset when given, -1 for a pipe */
    uint64_t whole_ = 0; /* bytes of whole records in the file */
    uint64_t records_ = 0;
    std::vector<uint8_t> held_;
    std::vector<size_t> ends_; /* where each held record ends in held_ */
    int error_ = 0;
};

}  // namespace capture

#endif
