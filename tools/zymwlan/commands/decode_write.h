/* zymwlan decode -w: the frames that pass the filter, copied as pcapng to
 * a new file or to standard output (capture/capture_copy.h). */
#ifndef ZYMWLAN_DECODE_WRITE_H
#define ZYMWLAN_DECODE_WRITE_H

#include <cstdio>
#include <memory>
#include <string>

#include "capture/capture_copy.h"

namespace cli {

class DecodeWrite {
  public:
    /* `path` as -w gives it: "-" for standard output. */
    explicit DecodeWrite(const std::string &path) : path_(path) {}
    ~DecodeWrite();
    DecodeWrite(const DecodeWrite &) = delete;
    DecodeWrite &operator=(const DecodeWrite &) = delete;

    /* Creates the file (never one that exists), or takes standard output
     * when it is no terminal; an exit code, reported. */
    int Open();
    /* False on a write error: the run ends, and Finish reports it. */
    bool Write(const capture::Packet &packet);
    bool Flush();
    /* Writes what is held and tells what the file holds; an exit code. */
    int Finish();
    bool toStdout() const
    {
        return path_ == "-";
    }

  private:
    std::string Name() const;

    std::string path_;
    std::FILE *file_ = nullptr;
    std::unique_ptr<capture::CaptureCopy> copy_;
};

}  // namespace cli

#endif
