/* A bare interface context on the simulated adapter, for the request
 * operations that take a client handle and GUID directly. */
#ifndef TRANSPORT_FIXTURE_H
#define TRANSPORT_FIXTURE_H

#include "zymtest.h"

#include "core/library.h"
#include "platform.h"

class TransportTest : public zymtest::SimTest {
  protected:
    void SetUp() override
    {
        SimTest::SetUp();
        DWORD negotiated = 0;
        ASSERT_EQ(WlanOpenHandle(2, nullptr, &negotiated, &context.clientHandle), 0u);
        zymtest::String16 guid = zymtest::AdapterGuid();
        ASSERT_GE(CLSIDFromString((LPCOLESTR)guid.c_str(), &context.interfaceGuid), 0);
        zymsim_trace_clear();
    }
    void TearDown() override
    {
        WlanCloseHandle(context.clientHandle, nullptr);
        SimTest::TearDown();
    }
    InterfaceContext context{};
};

#endif
