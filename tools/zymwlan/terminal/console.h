/* Text in and out of the tool: UTF-8 inside; on Windows the command line and
 * paths as UTF-16, and the console written in UTF-16. */
#ifndef ZYMWLAN_CONSOLE_H
#define ZYMWLAN_CONSOLE_H

#include <cstdio>
#include <string>
#include <vector>

namespace cli {

/* The program's arguments in UTF-8 (on Windows from the UTF-16 command line). */
std::vector<std::string> Arguments(int argc, char **argv);
/* On Windows, makes std::cout and std::cerr write UTF-16 to a console and
 * UTF-8 bytes to anything else; nothing elsewhere. */
void SetUpConsole();

/* fopen of a UTF-8 path (_wfopen on Windows). */
std::FILE *OpenFile(const std::string &path, const char *mode);
/* The whole file, or false with `error` naming the path and the reason. */
bool ReadWholeFile(const std::string &path, std::string &text, std::string &error);
bool WriteWholeFile(const std::string &path, const std::string &text, std::string &error);

#ifdef _WIN32
std::string Utf8FromWide(const wchar_t *text, size_t length);
std::wstring WideFromUtf8(const std::string &text);
#endif

}  // namespace cli

#endif
