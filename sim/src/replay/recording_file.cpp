#include <fstream>

#include "replay/recording.h"

namespace zymsim {

bool LoadRecordingFile(const std::string &path, std::vector<uint8_t> *out, std::string *error)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return *error = "cannot be read", false;
    std::streamoff size = in.tellg();
    if (size < 0)
        return *error = "cannot be read", false;
    if ((uint64_t)size > kMaxRecordingFileBytes)
        return *error = "larger than " + std::to_string(kMaxRecordingFileBytes >> 30) +
                        " GiB, the most a replay reads",
               false;
    out->assign((size_t)size, 0);
    in.seekg(0);
    if (size > 0 && !in.read(reinterpret_cast<char *>(out->data()), size))
        return *error = "cannot be read", false;
    return true;
}

}  // namespace zymsim
