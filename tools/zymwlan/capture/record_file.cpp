/*
 * Collects records in held_, with their end offsets in ends_, and writes them out in one go when
 * the buffer fills or Flush is called. The first failure sets error_, after which both Add and
 * Flush refuse.
 */
#include "capture/record_file.h"

#include <algorithm>
#include <cerrno>

#include "capture/pcap.h"
#include "platform/tool_platform.h"

namespace capture {

RecordFile::RecordFile(std::FILE *file) : file_(file), start_(std::ftell(file)) {}

bool RecordFile::Add(const uint8_t *bytes, size_t size)
{
    if (error_)
        return false;
    held_.insert(held_.end(), bytes, bytes + size);
    ends_.push_back(held_.size());
    return held_.size() < kPcapBufferBytes || Flush();
}

bool RecordFile::Flush()
{
    if (error_)
        return false;
    errno = 0;
    size_t written = held_.empty() ? 0 : std::fwrite(held_.data(), 1, held_.size(), file_);
    bool flushed = std::fflush(file_) == 0;
    if (written < held_.size() || !flushed) {
        // If fflush fails, it is unknown what reached the file, so no record of this batch is
        // counted.
        Failed(flushed ? written : 0);
        return false;
    }
    whole_ += written;
    records_ += ends_.size();
    held_.clear();
    ends_.clear();
    return true;
}

/* Counts the records that went out whole and cuts off the part of the next. */
void RecordFile::Failed(size_t written)
{
    error_ = errno ? errno : EIO;
    // With ends at 100, 250 and 400 and 300 bytes written, two records are whole and the file is
    // cut back to 250 bytes past the earlier batches.
    size_t whole = (size_t)(std::upper_bound(ends_.begin(), ends_.end(), written) - ends_.begin());
    size_t end = whole ? ends_[whole - 1] : 0;
    if (written > end && start_ >= 0)
        platform::TruncateFile(file_, (uint64_t)start_ + whole_ + end);
    whole_ += end;
    records_ += whole;
    held_.clear();
    ends_.clear();
}

}  // namespace capture
