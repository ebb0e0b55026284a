/* Whole files read and written by UTF-8 paths. */
#ifndef ZYMWLAN_FILES_H
#define ZYMWLAN_FILES_H

#include <cstddef>
#include <cstdio>
#include <string>

namespace cli {

/* The most that ReadWholeFile takes (scenarios, scripts, saved retry
 * settings): a larger file is refused (docs/reliability.md). */
const size_t kMaxWholeFileBytes = 64u << 20;

/* The whole file ("-": standard input), or false with `error` naming the
 * path and the reason. */
bool ReadWholeFile(const std::string &path, std::string &text, std::string &error);
/* Written to a new file (CreateOutputFile). */
bool WriteWholeFile(const std::string &path, const std::string &text, std::string &error);

/* Every file the tool writes is made here: created new, never replacing or
 * opening what is at the path (a file, directory, pipe or link), or nullptr
 * with `error` naming the path and the reason. */
std::FILE *CreateOutputFile(const std::string &path, std::string &error);

}  // namespace cli

#endif
