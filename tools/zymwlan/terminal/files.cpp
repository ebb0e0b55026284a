#include "terminal/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/tool_platform.h"

namespace cli {

bool ReadWholeFile(const std::string &path, std::string &text, std::string &error, size_t most)
{
    std::FILE *file = path == "-" ? stdin : platform::OpenFile(path, "rb");
    if (!file) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    text.clear();
    char chunk[4096];
    size_t got;
    while (text.size() <= most && text.size() <= kMaxWholeFileBytes &&
           (got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        text.append(chunk, got);
    bool failed = std::ferror(file) != 0, tooLarge = text.size() > kMaxWholeFileBytes;
    if (file != stdin)
        std::fclose(file);
    if (failed)
        error = "cannot read " + path;
    if (tooLarge)
        error = "cannot read " + path + ": larger than " +
                std::to_string(kMaxWholeFileBytes >> 20) + " MiB";
    if (failed || tooLarge)
        text.clear();
    return !failed && !tooLarge;
}

std::FILE *CreateOutputFile(const std::string &path, std::string &error)
{
    std::FILE *file = platform::CreateNewFile(path);
    if (file)
        return file;
    if (errno == EEXIST)
        error = "cannot create " + path + ": it exists (an existing file is never replaced)";
    else
        error = "cannot create " + path + ": " + std::strerror(errno);
    return nullptr;
}

std::FILE *CaptureStdout(const std::string &option, std::string &error)
{
    if (platform::StdoutIsTerminal()) {
        error = option +
                " - writes a binary capture to standard output, which is a terminal: "
                "send it to a file or a pipe, or use " +
                option + " FILE";
        return nullptr;
    }
    platform::SetBinaryStdout();
    return stdout;
}

bool WriteWholeFile(const std::string &path, const std::string &text, std::string &error)
{
    std::FILE *file = CreateOutputFile(path, error);
    if (!file)
        return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    ok = std::fclose(file) == 0 && ok;
    if (!ok)
        error = "cannot write " + path + ": " + std::strerror(errno);
    return ok;
}

CLI::Validator ProgramFile()
{
    return CLI::Validator(
        [](const std::string &path) {
            std::string error;
            return platform::IsProgramFile(path, error) ? std::string() : "cannot run " + error;
        },
        "");
}

}  // namespace cli
