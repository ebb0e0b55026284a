/* zymwlan: command-line access to the Wi-Fi Direct functions of the adapter. */
#include <iostream>

#include "commands/command_table.h"
#include "platform/tool_platform.h"
#include "session/session.h"
#include "terminal/signals.h"

int main(int argc, char **argv)
{
    platform::SetUpConsole();
    int code = cli::RunProgram(platform::Arguments(argc, argv));
    std::cout.flush();
    cli::EndSession();
    cli::SignalFinished();
    return code;
}
