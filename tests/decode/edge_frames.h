// Hand-built frames of every P2P frame kind and of the edge cases, for the
// comparison with an independent dissector.  Each says why the dissector is
// expected to disagree, when it is.
#ifndef ZYMDECODE_TEST_EDGE_FRAMES_H
#define ZYMDECODE_TEST_EDGE_FRAMES_H

#include <vector>

#include "builder.h"

namespace zymtest {

struct EdgeFrame {
    const char *name;
    Bytes bytes;
    const char *differs;      // why the dissector reads it otherwise; null when it agrees
    size_t originalSize = 0;  // on the air, when the capture keeps less (a snap length)
};

std::vector<EdgeFrame> EdgeFrames();

// GAS frames of public action 10 to 13: dialog token 7, `fixed` (status,
// fragment id, delay), the ANQP Advertisement Protocol element, the query.
Bytes Gas(unsigned action, const Bytes &fixed, const Bytes &query);
// A vendor-specific ANQP element of P2P service discovery around `tlvs`.
Bytes SdElement(const Bytes &tlvs);
// A Bonjour query and a UPnP response, each in its element.
Bytes SdQuery();
Bytes SdResponse();

}  // namespace zymtest

#endif
