/* The text that zymsim_last_error() gives. */
#ifndef ZYMSIM_LAST_ERROR_H
#define ZYMSIM_LAST_ERROR_H

#include <string>

namespace zymsim {

void SetLastErrorText(const std::string &text);

}  // namespace zymsim

#endif
