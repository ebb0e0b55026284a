/* Records what the frame callback is handed, copied while it runs. */
#ifndef FRAME_CAPTURE_H
#define FRAME_CAPTURE_H

#include <cstdint>
#include <cstring>
#include <vector>

#include "zymtest.h"

struct CapturedFrame {
    zymtest::Bytes address;
    uint32_t valid = 0;
    uint32_t frameKind = 0;
    bool hasFrame = false;
    ptrdiff_t frameAfterAddress = 0; /* frame - address */
    uint32_t frameLength = 0;
    zymtest::Bytes frame;
};

struct FrameCapture {
    std::vector<CapturedFrame> frames;

    static void ZYMWLAN_CALL Callback(void *context, const ZymWlanFrameRxInfo *info)
    {
        CapturedFrame f;
        f.address.assign(info->address, info->address + 6);
        f.valid = info->valid;
        f.frameKind = info->frameKind;
        f.hasFrame = info->frame != nullptr;
        f.frameLength = info->frameLength;
        if (info->frame) {
            f.frameAfterAddress = info->frame - info->address;
            f.frame.assign(info->frame, info->frame + info->frameLength);
        }
        static_cast<FrameCapture *>(context)->frames.push_back(f);
    }
};

/* A handle with periodic peer frames off, so that only the test's own
 * events reach the callback. */
class EventTest : public zymtest::HandleTest {
  protected:
    void SetUp() override
    {
        zymtest::HandleTest::SetUp();
        zymsim_set_periodic_frames(0);
    }

    void RegisterCapture()
    {
        ASSERT_EQ(RegisterForFrameRxNotifications(handle, &FrameCapture::Callback, &capture),
                  ZymWlanSuccess);
        zymsim_trace_clear();
    }

    FrameCapture capture;
};

#endif
