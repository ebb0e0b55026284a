/* The scenario loader over any document, read with its size as a file is
 * (a NUL byte and what follows reach it): no crash, no leak, time linear in
 * the text, and every document either loads or is refused with a message. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "zymsim.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    /* A copy of exactly the input's size, for the sanitizers. */
    std::string text(reinterpret_cast<const char *>(data), size);
    zymsim_reset();
    if (zymsim_load_scenario_text(text.data(), text.size()) != 0 &&
        zymsim_last_error()[0] == '\0') {
        fprintf(stderr, "refused without a message\n");
        abort();
    }
    return 0;
}
