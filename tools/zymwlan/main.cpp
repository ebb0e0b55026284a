/* zymwlan: command-line access to the Wi-Fi Direct functions of the adapter. */
#include <iostream>

#include "commands/command_table.h"
#include "terminal/console.h"

int main(int argc, char **argv)
{
    cli::SetUpConsole();
    int code = cli::RunProgram(cli::Arguments(argc, argv));
    std::cout.flush();
    cli::EndSession();
    cli::SignalFinished();
    return code;
}
