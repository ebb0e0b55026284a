/* zymwlan completion bash: a bash completion script made from the tool's own
 * command definitions. */
#include <iostream>

#include "commands/command_table.h"

namespace cli {

static std::string Join(const std::vector<std::string> &words)
{
    std::string out;
    for (const std::string &word : words)
        out += (out.empty() ? "" : " ") + word;
    return out;
}

std::string BashCompletion()
{
    std::vector<CommandNames> levels = ListCommandNames();
    std::string steps, lists;
    for (const CommandNames &level : levels) {
        for (const std::string &name : level.names)
            steps += "            \"" + level.path + ":" + name + "\") path=\"${path:+$path }" +
                     name + "\" ;;\n";
        std::vector<std::string> words = level.names;
        words.insert(words.end(), level.options.begin(), level.options.end());
        lists += "        \"" + level.path + "\") words=\"" + Join(words) + "\" ;;\n";
    }
    return "# bash completion for zymwlan, made by 'zymwlan completion bash'\n"
           "_zymwlan() {\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
           "    local path=\"\" words=\"\" i\n"
           "    case $prev in\n"
           "        --sim|--script) COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n"
           "    esac\n"
           "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
           "        case \"$path:${COMP_WORDS[i]}\" in\n" +
           steps +
           "        esac\n"
           "    done\n"
           "    case $path in\n" +
           lists +
           "    esac\n"
           "    COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n"
           "}\n"
           "complete -o default -F _zymwlan zymwlan\n";
}

void AddCompletionCommand(CLI::App &app, Options &options, Command &run)
{
    CLI::App *completion = app.add_subcommand("completion", "Print a shell completion script");
    auto shell = std::make_shared<std::string>();
    completion->add_option("SHELL", *shell, "The shell: bash")
        ->required()
        ->check(CLI::IsMember({"bash"}));
    completion->footer("Examples:\n  zymwlan completion bash > /etc/bash_completion.d/zymwlan\n"
                       "  source <(zymwlan completion bash)");
    completion->callback([&run, shell] {  /* keeps the option's string alive */
        run = [] {
            std::cout << BashCompletion();
            return kExitOk;
        };
    });
}

}  // namespace cli
