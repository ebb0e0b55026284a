/*
 * Carries text between the tool's UTF-8 strings and the system's arguments, console and files. On
 * Windows, arguments and paths go through the two conversion helpers, and SetUpConsole swaps the
 * stream buffers so that later console output collects in a ConsoleBuffer until a newline or a
 * flush. Elsewhere the bytes pass through unchanged. The whole-file functions sit on top of
 * OpenFile and so share its path handling.
 */
#include "terminal/console.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <streambuf>

#include "cli.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

namespace cli {

#ifdef _WIN32
std::string Utf8FromWide(const wchar_t *text, size_t length)
{
    // The conversion call treats a length of 0 as an error, so empty text is answered here.
    if (length == 0)
        return "";
    // The first call only measures and the second fills. As an explicit length is passed, the size
    // counts no terminator; a failed measurement gives an empty string.
    int size = WideCharToMultiByte(CP_UTF8, 0, text, (int)length, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size : 0, '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text, (int)length, &out[0], size, nullptr, nullptr);
    return out;
}

std::wstring WideFromUtf8(const std::string &text)
{
    if (text.empty())
        return L"";
    int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), (int)text.size(), nullptr, 0);
    std::wstring out(size > 0 ? size : 0, L'\0');
    if (size > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), (int)text.size(), &out[0], size);
    return out;
}

std::vector<std::string> Arguments(int argc, char **argv)
{
    int count = 0;
    wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> out;
    // If the wide command line cannot be split, the narrow arguments are used as they came.
    if (!wide) {
        out.assign(argv, argv + argc);
        return out;
    }
    for (int i = 0; i < count; i++)
        out.push_back(Utf8FromWide(wide[i], wcslen(wide[i])));
    // CommandLineToArgvW returns one block for the array and its strings, to be released with
    // LocalFree once they are copied.
    LocalFree(wide);
    return out;
}

/* Collects UTF-8 and writes whole characters to the console as UTF-16. */
class ConsoleBuffer : public std::streambuf {
  public:
    // No put area is set, so single characters reach overflow() and longer runs reach xsputn(),
    // and both add to `pending_`.
    explicit ConsoleBuffer(HANDLE console) : console_(console) {}

  protected:
    int_type overflow(int_type c) override
    {
        if (c != traits_type::eof()) {
            pending_.push_back((char)c);
            if (c == '\n')
                Flush();
        }
        // Returning eof would signal failure to the stream, so an eof argument is mapped to
        // another value.
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char *s, std::streamsize n) override
    {
        pending_.append(s, (size_t)n);
        if (std::memchr(s, '\n', (size_t)n))
            Flush();
        return n;
    }
    int sync() override
    {
        Flush();
        return 0;
    }

  private:
    /* Writes all but a trailing incomplete UTF-8 sequence. */
    void Flush()
    {
        // Steps back over continuation bytes to the last lead byte and compares the length it
        // announces with the bytes present. If the text ends in E2 82, the lead E2 needs 3 bytes
        // but has 2, so both stay in `pending_` until the third arrives. The limit of four steps
        // keeps malformed input from being held back.
        size_t end = pending_.size();
        size_t lead = end;
        while (lead > 0 && end - lead < 4 && ((unsigned char)pending_[lead - 1] & 0xC0) == 0x80)
            lead--;
        if (lead > 0) {
            unsigned char c = (unsigned char)pending_[lead - 1];
            size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            if (end - (lead - 1) < need)
                end = lead - 1;
        }
        std::wstring wide = WideFromUtf8(pending_.substr(0, end));
        DWORD written = 0;
        if (!wide.empty())
            WriteConsoleW(console_, wide.data(), (DWORD)wide.size(), &written, nullptr);
        pending_.erase(0, end);
    }

    HANDLE console_;
    std::string pending_;
};

static void UseConsole(DWORD which, std::ostream &stream)
{
    HANDLE handle = GetStdHandle(which);
    DWORD mode;
    // GetConsoleMode fails for anything but a console, which is how redirected output is
    // recognised.
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
        return; /* a file or pipe: UTF-8 bytes as they are */
    static ConsoleBuffer *buffers[2];
    ConsoleBuffer *&buffer = buffers[which == STD_OUTPUT_HANDLE ? 0 : 1];
    // The buffer is never deleted, because the standard stream still flushes through it at program
    // exit.
    buffer = new ConsoleBuffer(handle);
    stream.rdbuf(buffer);
}

void SetUpConsole()
{
    // Text already in the old buffers must go out before they are replaced, or it would appear
    // late or not at all.
    std::cout.flush();
    std::cerr.flush();
    UseConsole(STD_OUTPUT_HANDLE, std::cout);
    UseConsole(STD_ERROR_HANDLE, std::cerr);
}

std::FILE *OpenFile(const std::string &path, const char *mode)
{
    std::wstring wideMode(mode, mode + std::strlen(mode));
    return _wfopen(WideFromUtf8(path).c_str(), wideMode.c_str());
}
#else
std::vector<std::string> Arguments(int argc, char **argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

void SetUpConsole() {}

std::FILE *OpenFile(const std::string &path, const char *mode)
{
    return std::fopen(path.c_str(), mode);
}
#endif

bool ReadWholeFile(const std::string &path, std::string &text, std::string &error)
{
    std::FILE *file = path == "-" ? stdin : OpenFile(path, "rb");
    if (!file) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    text.clear();
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        text.append(chunk, got);
    // The error flag has to be read before fclose, after which the stream may not be touched. Text
    // read before an error stays in `text`.
    bool failed = std::ferror(file) != 0;
    if (file != stdin)
        std::fclose(file);
    if (failed)
        error = "cannot read " + path;
    return !failed;
}

bool WriteWholeFile(const std::string &path, const std::string &text, std::string &error)
{
    std::FILE *file = OpenFile(path, "wb");
    if (!file) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose stands first so that it runs even after a short write; buffered data may fail to
    // reach the disk only at this point.
    ok = std::fclose(file) == 0 && ok;
    if (!ok)
        error = "cannot write " + path + ": " + std::strerror(errno);
    return ok;
}

}  // namespace cli
