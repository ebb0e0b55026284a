/* Sweeps of the four retry exports, for the backend that the process has
 * selected (one per executable). */
#ifndef ZYMWLAN_RELIABILITY_RETRY_SWEEPS_H
#define ZYMWLAN_RELIABILITY_RETRY_SWEEPS_H

#include "sweep.h"

namespace zymtest {

struct RetryPoints {
    int getBlob, setBlob, getInfo, setInfo; /* WLAN points; none of them uses the heap */
};

void SweepRetryExports(const RetryPoints &expected);

}  // namespace zymtest

#endif
