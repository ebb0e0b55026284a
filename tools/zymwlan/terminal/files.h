/* Whole files read and written by UTF-8 paths. */
#ifndef ZYMWLAN_FILES_H
#define ZYMWLAN_FILES_H

#include <string>

namespace cli {

/* The whole file ("-": standard input), or false with `error` naming the
 * path and the reason. */
bool ReadWholeFile(const std::string &path, std::string &text, std::string &error);
bool WriteWholeFile(const std::string &path, const std::string &text, std::string &error);

}  // namespace cli

#endif
