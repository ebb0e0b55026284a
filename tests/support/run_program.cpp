#include "run_program.h"

#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace zymtest {

void SetEnvironment(const char *name, const std::string &value)
{
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

std::string ProgramDirectory()
{
#ifdef _WIN32
    char path[MAX_PATH];
    std::string self(path, GetModuleFileNameA(nullptr, path, MAX_PATH));
    return self.substr(0, self.find_last_of("\\/") + 1);
#else
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path);
    std::string self(path, n > 0 ? (size_t)n : 0);
    return self.substr(0, self.rfind('/') + 1);
#endif
}

int RunProgram(const std::string &program, const std::vector<std::string> &arguments)
{
    std::vector<const char *> argv = {program.c_str()};
    for (const std::string &argument : arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    std::fflush(nullptr);
#ifdef _WIN32
    return (int)_spawnv(_P_WAIT, program.c_str(), argv.data());
#else
    pid_t pid = fork();
    if (pid == 0) {
        execv(program.c_str(), (char *const *)argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

}  // namespace zymtest
