/* The trace of WlanIhvControl exchanges: the latest ones, bounded in count
 * and bytes (ZYMSIM_TRACE_MAX_EXCHANGES, ZYMSIM_TRACE_MAX_BYTES); the oldest
 * fall out first.  A record never moves while it is kept. */
#ifndef ZYMSIM_WORLD_TRACE_H
#define ZYMSIM_WORLD_TRACE_H

#include <cstddef>
#include <cstdint>
#include <deque>

#include "base/byte_string.h"
#include "zymsim.h"

namespace zymsim {

struct TraceRecord {
    uint32_t type = 0;
    uint32_t result = 0;
    uint32_t bytesReturned = 0;
    Bytes request;
    Bytes reply;
};

class Trace {
  public:
    /* Keeps the newest record, whatever its size. */
    void Add(TraceRecord record)
    {
        bytes_ += Size(record);
        records_.push_back(std::move(record));
        while (records_.size() > 1 &&
               (records_.size() > ZYMSIM_TRACE_MAX_EXCHANGES || bytes_ > ZYMSIM_TRACE_MAX_BYTES)) {
            bytes_ -= Size(records_.front());
            records_.pop_front();
        }
    }
    void Clear()
    {
        records_.clear();
        bytes_ = 0;
    }
    size_t Count() const
    {
        return records_.size();
    }
    /* 0 the oldest kept. */
    const TraceRecord &At(size_t index) const
    {
        return records_[index];
    }

  private:
    static size_t Size(const TraceRecord &record)
    {
        return record.request.size() + record.reply.size();
    }

    std::deque<TraceRecord> records_; /* a deque: records never move */
    size_t bytes_ = 0;
};

}  // namespace zymsim

#endif
