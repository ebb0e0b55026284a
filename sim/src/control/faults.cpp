/*
 * Injects armed failures into simulated requests. TakeRequestFault finds the first fault that
 * matches the probe and is due, hands it out and removes it, so it fires once. ApplyFault turns a
 * fault's mode into a return code, a byte count and, in one mode, a length written into the reply.
 */
#include "control/faults.h"

namespace zymsim {

static bool Matches(const RequestFault &f, const FaultProbe &p)
{
    if (f.target != p.target)
        return false;
    switch (f.target) {
    case FaultTarget::Command:
        return f.commandCode == p.commandCode;
    case FaultTarget::Variable:
        return f.variable == p.variable &&
               (f.direction == ZYMSIM_DIR_ANY || (f.direction == ZYMSIM_DIR_SET) == p.isSet);
    case FaultTarget::Service:
        return true;
    }
    return false;
}

bool TakeRequestFault(World &world, const FaultProbe &probe, ZymSimFault &fired)
{
    for (auto it = world.faults.begin(); it != world.faults.end(); ++it) {
        if (Matches(*it, probe) && it->fault.skip == 0) {
            fired = it->fault;
            world.faults.erase(it);
            world.faultsFired++;
            return true;
        }
    }
    // No matching fault is at 0 here, so the decrement cannot wrap. Alone, a fault with skip 2
    // lets two matching requests pass and fires on the third.
    for (RequestFault &f : world.faults) {
        if (Matches(f, probe))
            f.fault.skip--;
    }
    return false;
}

uint32_t ApplyFault(const ZymSimFault &fault, uint32_t headerSize, uint32_t markerOffset,
                    bool isSet, uint8_t *out, uint32_t outSize, DWORD *bytesReturned)
{
    *bytesReturned = 0;
    switch (fault.mode) {
    case ZYMSIM_FAIL_EMPTY_REPLY:
        if (!isSet)
            *bytesReturned = headerSize;
        return ERROR_SUCCESS;
    case ZYMSIM_FAIL_ERROR_WITH_LENGTH:
        // Written only where all four bytes fit; the error is returned either way, with
        // bytesReturned at 0.
        if (out && markerOffset + 4 <= outSize)
            StoreLe32(out + markerOffset, fault.length);
        return fault.error;
    default:
        return fault.error;
    }
}

}  // namespace zymsim
