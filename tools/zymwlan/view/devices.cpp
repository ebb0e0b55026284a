/* Discovered devices as the discover and peers commands print them. */
#include "view/devices.h"

#include <cstdio>
#include <iostream>

#include "text/text.h"

namespace cli {

std::string DevicesJson(const std::vector<DeviceRow> &devices)
{
    std::string out = "[";
    for (size_t i = 0; i < devices.size(); i++) {
        const DeviceRow &d = devices[i];
        // The longest value, 4294967295, takes ten digits and the NUL.
        char word[16];
        std::snprintf(word, sizeof word, "%u", d.deviceWord);
        // The separator goes before each object but the first, so an empty list gives "[]".
        out += i ? ", " : "";
        out += "{\"address\": " + JsonString(FormatAddress(d.address)) +
               ", \"deviceWord\": " + word +
               ", \"block1\": " + JsonString(Hex(d.block1.data(), d.block1.size())) +
               ", \"block2\": " + JsonString(Hex(d.block2.data(), d.block2.size())) + "}";
    }
    return out + "]";
}

void PrintDevices(const std::vector<DeviceRow> &devices, bool json)
{
    // JSON is handled before the check for an empty list, so that a program reading it still gets
    // an object, {"devices": []}, and not the words "no devices".
    if (json) {
        std::cout << "{\"devices\": " << DevicesJson(devices) << "}\n";
        return;
    }
    if (devices.empty()) {
        std::cout << "no devices\n";
        return;
    }
    // The widths must agree with the row format below: an address is 17 characters, and "0x" with
    // eight digits is 10.
    std::printf("%-17s  %-10s  %7s  %7s\n", "DEVICE ADDRESS", "WORD", "BLOCK 1", "BLOCK 2");
    for (const DeviceRow &d : devices) {
        std::printf("%-17s  0x%08x  %7zu  %7zu\n", FormatAddress(d.address).c_str(), d.deviceWord,
                    d.block1.size(), d.block2.size());
    }
    // Pushes the table out of C's output buffer now, not when the buffer fills or the program
    // ends.
    std::fflush(stdout);
}

}  // namespace cli
