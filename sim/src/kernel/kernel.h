/* What the simulated kernel tells the control interface (non-Windows only). */
#ifndef ZYMSIM_KERNEL_H
#define ZYMSIM_KERNEL_H

#include <cstdint>

namespace zymsim {

/* Critical sections initialised and not yet deleted. */
uint32_t CriticalSectionsLive();

}  // namespace zymsim

#endif
