/* The recording reader over any bytes: the blocks, then each dialogue
 * record that it knows how to take apart. */
#include <stdint.h>

#include <string>

#include "replay/recording.h"

// Parse results are thrown away: the target looks for crashes and sanitizer faults, so a refused
// recording is an ordinary outcome.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    zymsim::Recording recording;
    std::string error;
    if (!zymsim::ReadRecording(data, size, &recording, &error))
        return 0;
    for (const zymsim::DialogueRecord &record : recording.records) {
        // Fresh outputs for each record keep a half-filled result from reaching the next parse;
        // error alone is shared.
        zymsim::ControlRecord control;
        zymsim::NotificationRecord notification;
        zymsim::DeviceCallRecord call;
        zymsim::PropertyRecord property;
        std::vector<zymsim::AdapterRecord> adapters;
        bool succeeded;
        // The kind selects the parser, and a kind with no branch is skipped. Return values are
        // ignored, so a record that fails to parse does not keep later ones from being tried.
        if (record.kind == zymsim::kRecordControl)
            zymsim::ParseControl(record, &control, &error);
        else if (record.kind == zymsim::kRecordNotification)
            zymsim::ParseNotification(record, &notification, &error);
        else if (record.kind == zymsim::kRecordDeviceListOpen ||
                 record.kind == zymsim::kRecordDeviceEnum)
            zymsim::ParseDeviceCall(record, &call, &error);
        else if (record.kind == zymsim::kRecordDeviceProperty)
            zymsim::ParseDeviceProperty(record, &property, &error);
        else if (record.kind == zymsim::kRecordAdapterList)
            zymsim::ParseAdapterList(record, &succeeded, &adapters, &error);
    }
    return 0;
}
