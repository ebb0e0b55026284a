/* The bytes of a capture file as its reader takes them: the file's own, or,
 * when the file starts with gzip's magic bytes (1f 8b), what they inflate
 * to, member after member as gzip writes them.  Builds without zlib (the
 * MinGW builds) refuse a compressed file by name. */
#ifndef ZYMWLAN_CAPTURE_INPUT_H
#define ZYMWLAN_CAPTURE_INPUT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace capture {

/* Whether this build reads gzip-compressed captures. */
bool CanReadGzip();

class CaptureInput {
  public:
    /* Reads `file`, which stays the caller's. */
    explicit CaptureInput(std::FILE *file);
    ~CaptureInput();
    CaptureInput(const CaptureInput &) = delete;
    CaptureInput &operator=(const CaptureInput &) = delete;

    /* Reads the first bytes to tell the format (Read does it when not done
     * yet); false with error() when the file cannot be read, or is
     * compressed and this build cannot inflate it. */
    bool Open();
    /* Up to n bytes into `to`; fewer at the end or on an error. */
    size_t Read(uint8_t *to, size_t n);
    /* Set once a read failed: the file's, or gzip data that is damaged or
     * cut short.  Empty at a clean end. */
    const std::string &error() const
    {
        return error_;
    }
    bool compressed() const
    {
        return compressed_;
    }

  private:
    struct Gzip;

    size_t ReadFile(uint8_t *to, size_t n);
    size_t Inflate(uint8_t *to, size_t n);

    std::FILE *file_;
    bool started_ = false;
    bool compressed_ = false;
    uint8_t peek_[2] = {};
    size_t peeked_ = 0, peekAt_ = 0; /* the first bytes, read to tell the format */
    std::unique_ptr<Gzip> gzip_;
    std::string error_;
};

}  // namespace capture

#endif
