/* Completion at the prompt and the bash completion script, both from the
 * tool's own command definitions and the table of completion_values.h. */
#ifndef ZYMWLAN_COMPLETION_H
#define ZYMWLAN_COMPLETION_H

#include <functional>
#include <string>
#include <vector>

#include "commands/command_table.h"
#include "platform/tool_platform.h"

namespace cli {

/* What may stand at the cursor after `before` (the line's text before it):
 * subcommands, options not yet given, or the values of the place, with
 * peers() giving the known peer addresses. */
platform::Completions PromptCompletions(const std::vector<CommandNames> &names,
                                        const std::string &before,
                                        const std::function<std::vector<std::string>()> &peers);
std::string BashCompletion();

}  // namespace cli

#endif
