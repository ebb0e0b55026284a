#include "base/state_lock.h"

namespace zymsim {

static std::recursive_mutex &StateMutex()
{
    /* Never destroyed: timers take it until the process ends. */
    static std::recursive_mutex *mutex = new std::recursive_mutex;
    return *mutex;
}

StateLock::StateLock() : lock_(StateMutex()) {}

}  // namespace zymsim
