/* Whole files read and written by UTF-8 paths. */
#ifndef ZYMWLAN_FILES_H
#define ZYMWLAN_FILES_H

#include <CLI/CLI.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace cli {

/* The most that ReadWholeFile takes (scenarios, scripts, saved retry
 * settings): a larger file is refused (docs/reliability.md). */
const size_t kMaxWholeFileBytes = 64u << 20;

/* The whole file ("-": standard input), or false with `error` naming the
 * path and the reason; a file over kMaxWholeFileBytes is refused.  Stops
 * once more than `most` bytes are read: enough for a caller with a lower
 * cap of its own to refuse the file, without reading all of any size. */
bool ReadWholeFile(const std::string &path, std::string &text, std::string &error,
                   size_t most = SIZE_MAX);
/* Written to a new file (CreateOutputFile). */
bool WriteWholeFile(const std::string &path, const std::string &text, std::string &error);
/* The check of an --action FILE: a program that can be run, so that a
 * misspelt path is refused before the command starts. */
CLI::Validator ProgramFile();

/* Every file the tool writes is made here: created new, never replacing or
 * opening what is at the path (a file, directory, pipe or link), or nullptr
 * with `error` naming the path and the reason. */
std::FILE *CreateOutputFile(const std::string &path, std::string &error);
/* Standard output in binary mode for a capture that `option` (as "--pcap")
 * sends there, or nullptr with `error` when it is a terminal. */
std::FILE *CaptureStdout(const std::string &option, std::string &error);

}  // namespace cli

#endif
