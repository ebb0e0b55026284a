/* The simulator's one re-entrant lock.  The world, the driver's state and
 * the rule table are read and changed only with it held; driver and service
 * requests are answered with it held. */
#ifndef ZYMSIM_STATE_LOCK_H
#define ZYMSIM_STATE_LOCK_H

#include <mutex>

namespace zymsim {

/* Holds the lock for as long as it lives. */
class StateLock {
  public:
    StateLock();

  private:
    std::unique_lock<std::recursive_mutex> lock_;
};

}  // namespace zymsim

#endif
