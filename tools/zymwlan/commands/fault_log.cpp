#include "commands/fault_log.h"

#include <sstream>

#include "platform/tool_platform.h"
#include "text/parse.h"

namespace cli {

/* "request 3 get ver": the third request's name. */
static void AddPoint(std::istringstream &words, std::vector<std::string> &points)
{
    std::string number, name;
    uint32_t k = 0;
    words >> number;
    std::getline(words >> std::ws, name);
    if (ParseNumber(number, k) && k == points.size() + 1)
        points.push_back(name);
}

/* "outstanding heap 0 wlan 1 ...": each name with its count. */
static void ReadOutstanding(std::istringstream &words, FaultLog &out)
{
    std::string name, number;
    while (words >> name >> number) {
        uint32_t count = 0;
        if (!ParseNumber(number, count) || count != 0)
            out.outstanding.emplace_back(name, count);
    }
    out.ended = true;
}

bool ReadFaultLog(const std::string &path, FaultLog &out)
{
    out = FaultLog();
    std::FILE *file = platform::OpenFile(path, "rb");
    if (!file)
        return false;
    std::string text;
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        text.append(chunk, got);
    std::fclose(file);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "request")
            AddPoint(words, out.requests);
        else if (kind == "allocation")
            AddPoint(words, out.allocations);
        else if (kind == "outstanding")
            ReadOutstanding(words, out);
    }
    return true;
}

}  // namespace cli
