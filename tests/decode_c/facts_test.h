// Shared helpers of the C library's tests.
#ifndef ZYMDECODE_TEST_FACTS_TEST_H
#define ZYMDECODE_TEST_FACTS_TEST_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder.h"
#include "zymdecode.h"

namespace zymtest {

// Wraps the C interface for tests: Source describes a byte buffer without copying it, so the
// buffer must outlive the read, and ReadFacts sets the record's size before the call and expects
// success.
inline ZymDecodeSource Source(uint32_t kind, const Bytes &b, uint32_t elementId = 0)
{
    ZymDecodeSource s = {sizeof s, kind, elementId, b.data(), uint32_t(b.size())};
    return s;
}

inline ZymDecodePeerFacts ReadFacts(const std::vector<ZymDecodeSource> &sources)
{
    ZymDecodePeerFacts facts;
    facts.size = sizeof facts;
    EXPECT_EQ(ZymDecodeReadPeerFacts(sources.data(), uint32_t(sources.size()), &facts),
              ZymDecodeSuccess);
    return facts;
}

inline std::string Raw(const ZymDecodeText &t)
{
    // The explicit length keeps zero bytes inside the text.
    return std::string(reinterpret_cast<const char *>(t.raw), t.rawLength);
}

}  // namespace zymtest

#endif
