/* Whole files read and written by UTF-8 paths. */
#ifndef ZYMWLAN_FILES_H
#define ZYMWLAN_FILES_H

#include <CLI/CLI.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace cli {

/* The whole file ("-": standard input), or false with `error` naming the
 * path and the reason.  Stops once more than `most` bytes are read: enough
 * for a caller to refuse the file, without reading all of any size. */
bool ReadWholeFile(const std::string &path, std::string &text, std::string &error,
                   size_t most = SIZE_MAX);
bool WriteWholeFile(const std::string &path, const std::string &text, std::string &error);
/* The check of an --action FILE: a program that can be run, so that a
 * misspelt path is refused before the command starts. */
CLI::Validator ProgramFile();

}  // namespace cli

#endif
