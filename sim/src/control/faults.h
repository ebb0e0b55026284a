/* Request faults armed through the control interface. */
#ifndef ZYMSIM_FAULTS_H
#define ZYMSIM_FAULTS_H

#include "world.h"

namespace zymsim {

/* What a request is, as far as the faults can tell. */
struct FaultProbe {
    FaultTarget target;
    uint32_t commandCode;
    std::string variable;
    bool isSet;
};

/* Consumes the first armed fault that this request sets off; a request that
 * passes counts against the `skip` of every fault it matches. */
bool TakeRequestFault(World &world, const FaultProbe &probe, ZymSimFault &fired);

/* Answers as the fault says.  `markerOffset` is where a failed request
 * leaves a length, `headerSize` what a reply without payload returns. */
uint32_t ApplyFault(const ZymSimFault &fault, uint32_t headerSize, uint32_t markerOffset,
                    bool isSet, uint8_t *out, uint32_t outSize, DWORD *bytesReturned);

}  // namespace zymsim

#endif
