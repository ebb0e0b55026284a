/* The recording reader over any bytes: the blocks, then each dialogue
 * record that it knows how to take apart.  A file read with its last block
 * cut short reads the same without that block, and with nothing cut. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <vector>

#include <string>

#include "replay/recording.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    zymsim::Recording recording;
    std::string error;
    if (!zymsim::ReadRecording(data, size, &recording, &error))
        return 0;
    if (recording.truncatedAt) {
        std::vector<uint8_t> whole(data, data + recording.truncatedAt);
        zymsim::Recording before;
        if (!zymsim::ReadRecording(whole.data(), whole.size(), &before, &error) ||
            before.truncatedAt != 0 || before.records.size() != recording.records.size() ||
            before.frames.size() != recording.frames.size()) {
            fprintf(stderr, "the blocks before a cut read otherwise without it\n");
            abort();
        }
    }
    for (const zymsim::DialogueRecord &record : recording.records) {
        zymsim::ControlRecord control;
        zymsim::NotificationRecord notification;
        zymsim::DeviceCallRecord call;
        zymsim::PropertyRecord property;
        std::vector<zymsim::AdapterRecord> adapters;
        bool succeeded;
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
