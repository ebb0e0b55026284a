/* Why the last control call that gave -1 failed (zymsim_last_error). */
#include "control/last_error.h"

#include <mutex>

#include "zymsim.h"

namespace {

/* Never destroyed. */
struct LastError {
    std::mutex mutex;
    std::string text;
};

LastError &TheLastError()
{
    static LastError *error = new LastError;
    return *error;
}

}  // namespace

void zymsim::SetLastErrorText(const std::string &text)
{
    LastError &error = TheLastError();
    std::lock_guard<std::mutex> lock(error.mutex);
    error.text = text;
}

const char *zymsim_last_error(void)
{
    LastError &error = TheLastError();
    std::lock_guard<std::mutex> lock(error.mutex);
    return error.text.c_str();
}
