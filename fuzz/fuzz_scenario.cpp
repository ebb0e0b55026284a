/* The scenario loader over any document: no crash, no leak, and every
 * document either loads or is refused with a message. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "zymsim.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);
    zymsim_reset();
    if (zymsim_load_scenario(text.c_str()) != 0 && zymsim_last_error()[0] == '\0') {
        fprintf(stderr, "refused without a message\n");
        abort();
    }
    return 0;
}
