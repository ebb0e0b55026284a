/* Runs a program beside the test and waits for it; the environment it gets. */
#ifndef ZYMTEST_RUN_PROGRAM_H
#define ZYMTEST_RUN_PROGRAM_H

#include <string>
#include <vector>

namespace zymtest {

/* Sets a variable of this process's environment (children inherit it). */
void SetEnvironment(const char *name, const std::string &value);

/* The directory of the running test program, with its separator. */
std::string ProgramDirectory();

/* The program's exit code, or -1 when it could not run or did not exit. */
int RunProgram(const std::string &program, const std::vector<std::string> &arguments);

}  // namespace zymtest

#endif
