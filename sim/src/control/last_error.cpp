/* Why the last control call that gave -1 failed (zymsim_last_error). */
#include "control/last_error.h"

#include <string>

#include "zymsim.h"

namespace {

/* Each thread's own: a text handed out stays as it is until the same
 * thread fails again. */
thread_local std::string t_lastError;

}  // namespace

void zymsim::SetLastErrorText(const std::string &text)
{
    t_lastError = text;
}

const char *zymsim_last_error(void)
{
    return t_lastError.c_str();
}
