/* The recording reader over any bytes: the blocks, then each dialogue
 * record that it knows how to take apart. */
#include <stdint.h>

#include <string>

#include "replay/recording.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    zymsim::Recording recording;
    std::string error;
    if (!zymsim::ReadRecording(data, size, &recording, &error))
        return 0;
    for (const zymsim::DialogueRecord &record : recording.records) {
        zymsim::ControlRecord control;
        zymsim::NotificationRecord notification;
        if (record.kind == zymsim::kRecordControl)
            zymsim::ParseControl(record, &control, &error);
        else if (record.kind == zymsim::kRecordNotification)
            zymsim::ParseNotification(record, &notification, &error);
    }
    return 0;
}
