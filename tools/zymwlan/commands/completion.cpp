/* zymwlan completion bash: a bash completion script made from the tool's own
 * command definitions. */
#include "commands/completion.h"

#include <algorithm>
#include <iostream>

#include "commands/completion_values.h"

namespace cli {

namespace {

// Gives NULL where the path is no command, which Locate uses as its test for a subcommand. The
// pointer leads into `names` and holds only while that vector is unchanged.
const CommandNames *Level(const std::vector<CommandNames> &names, const std::string &path)
{
    for (const CommandNames &level : names) {
        if (level.path == path)
            return &level;
    }
    return nullptr;
}

bool Contains(const std::vector<std::string> &words, const std::string &word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

/* Where the cursor stands after the complete words: the command, the
 * option whose value comes next (or ""), the positionals given and the
 * options used. */
struct Place {
    std::string path;
    std::string valueOf;
    unsigned positionals = 0;
    std::vector<std::string> used;
};

// Walks the complete words from left to right. `names` must hold the entry with path "", since
// `top` is used unchecked; `level` is then found too, because place.path changes only to a path
// that Level has just found.
Place Locate(const std::vector<CommandNames> &names, const std::vector<std::string> &words)
{
    Place place;
    const CommandNames *top = Level(names, "");
    for (const std::string &word : words) {
        const CommandNames *level = Level(names, place.path);
        if (!place.valueOf.empty()) {
            // The word after a valued option is its value and is passed over. After --sim the
            // value may be missing, so a subcommand name there is taken as the command: "--sim
            // monitor" enters monitor, "--sim x.txt" leaves the path alone.
            bool optional = place.valueOf == "--sim"; /* --sim [SCENARIO] */
            place.valueOf.clear();
            if (!optional || !Contains(level->names, word))
                continue;
        }
        std::string longer = place.path.empty() ? word : place.path + " " + word;
        if (word.compare(0, 2, "--") == 0) {
            place.used.push_back(word);
            // The top level is asked too, since a global option may follow a subcommand.
            if (Contains(level->valued, word) || Contains(top->valued, word))
                place.valueOf = word;
        } else if (Level(names, longer)) {
            // A new level starts with no positionals and no options used; with path "retry" the
            // word "get" gives "retry get".
            place = Place{longer, "", 0, {}};
        } else {
            place.positionals++;
        }
    }
    return place;
}

void AddValues(const ValueSlot *slot, const std::function<std::vector<std::string>()> &peers,
               platform::Completions &out)
{
    // A place without an entry adds nothing. peers() is called for a Peers slot alone, so other
    // places do not pay for the lookup.
    if (!slot)
        return;
    std::vector<std::string> words = slot->kind == ValueKind::Words   ? SplitSpaces(slot->words)
                                     : slot->kind == ValueKind::Peers ? peers()
                                                                      : std::vector<std::string>();
    out.words.insert(out.words.end(), words.begin(), words.end());
    out.files = out.files || slot->kind == ValueKind::Files;
}

}  // namespace

platform::Completions PromptCompletions(const std::vector<CommandNames> &names,
                                        const std::string &before,
                                        const std::function<std::vector<std::string>()> &peers)
{
    std::vector<std::string> words;
    std::string error;
    // The result is not checked: a line still being typed may have a quote open, and completion
    // goes on with whatever words came back.
    SplitWords(before, words, error);
    std::string typed;
    // Without a blank at the end the last word is unfinished and must not be walked: "retry g"
    // leaves {"retry"} and typed "g", "retry " leaves typed empty. `typed` decides which kind of
    // candidate is offered; the lists are not narrowed to its beginning.
    if (!words.empty() && !before.empty() && before.back() != ' ') {
        typed = words.back();
        words.pop_back();
    }
    Place place = Locate(names, words);
    const CommandNames *level = Level(names, place.path);
    platform::Completions out;
    if (!place.valueOf.empty()) {
        // The command's own slot goes before a global one of the same name; with neither, the
        // value gets no candidates.
        const ValueSlot *slot = FindValueSlot(place.path, place.valueOf);
        AddValues(slot ? slot : FindValueSlot("", place.valueOf), peers, out);
        if (place.valueOf == "--sim")
            out.words.insert(out.words.end(), level->names.begin(), level->names.end());
        return out;
    }
    // An empty word passes this test. After "send-frame ADDR " one positional is given, so "#2" is
    // looked up, which the entry "#2+" answers.
    if (typed.compare(0, 1, "-") != 0) {
        out.words = level->names;
        AddValues(FindValueSlot(place.path, "#" + std::to_string(place.positionals + 1)), peers,
                  out);
        if (place.path.empty()) {
            out.words.push_back("quit");
            out.words.push_back("help");
        }
    }
    /* Options when one is begun, or when nothing else can stand here; then
     * not --help, which a second Tab would run. */
    bool begun = !typed.empty() && typed[0] == '-';
    if (begun || (out.words.empty() && !out.files)) {
        for (const std::string &option : level->options) {
            if (!Contains(place.used, option) && !Contains(out.words, option) &&
                (begun || option != "--help"))
                out.words.push_back(option);
        }
    }
    return out;
}

static std::string Join(const std::vector<std::string> &words)
{
    std::string out;
    for (const std::string &word : words)
        out += (out.empty() ? "" : " ") + word;
    return out;
}

/* The bash case pattern of a value slot: "path:--option", "path:#N", a
 * global option at any level, "#N+" any positional from N on. */
static std::string SlotPattern(const ValueSlot &slot)
{
    // "#2+" of send-frame becomes "send-frame:#"*, which would match #1 as well. Bash takes the
    // first pattern that matches, so the entry for #1 has to stand before it in the table.
    std::string text = slot.slot;
    if (text.back() == '+')
        return "\"" + std::string(slot.path) + ":#\"*";
    if (!*slot.path)
        return "*\":" + text + "\"";
    return "\"" + std::string(slot.path) + ":" + text + "\"";
}

// The fragments set the script's variables `words` and `files`; ":" does nothing. Words land
// between double quotes in bash, so a table entry must hold no quote, dollar sign or backquote.
static std::string SlotAction(const ValueSlot &slot)
{
    switch (slot.kind) {
    case ValueKind::Words:
        return std::string("words=\"") + slot.words + "\"";
    case ValueKind::Files:
        return "files=1";
    case ValueKind::Peers:
        return "words=$(zymwlan peers --addresses 2>/dev/null)";
    case ValueKind::None:
        break;
    }
    return ":";
}

std::string BashCompletion()
{
    std::vector<CommandNames> levels = ListCommandNames();
    std::string steps, valued, lists, options, values, positionals;
    for (const CommandNames &level : levels) {
        // The patterns test "path:word": "get" under "retry" matches "retry:get" and sets path to
        // "retry get", clearing the count and the pending value as Locate does with its new Place.
        for (const std::string &name : level.names)
            steps += "            \"" + level.path + ":" + name + "\") path=\"${path:+$path }" +
                     name + "\"; pos=0; value=\"\"; continue ;;\n";
        for (const std::string &option : level.valued)
            valued += std::string("            ") +
                      (level.path.empty() ? "*" : "\"" + level.path + "\"") + "\":" + option +
                      "\") value=$w ;;\n";
        lists += "        \"" + level.path + "\") names=\"" + Join(level.names) + "\"; options=\"" +
                 Join(level.options) + "\" ;;\n";
    }
    for (const ValueSlot &slot : ValueSlots()) {
        std::string line = "            " + SlotPattern(slot) + ") " + SlotAction(slot) + " ;;\n";
        (slot.slot[0] == '#' ? positionals : values) += line;
    }
    // The script keeps Locate's state in path, value and pos. Subcommand names are tried before a
    // pending value is dropped, so that one after --sim is still entered as a command.
    return "# bash completion for zymwlan, made by 'zymwlan completion bash'\n"
           "_zymwlan() {\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} path=\"\" value=\"\" pos=0 i w\n"
           "    local names=\"\" options=\"\" words=\"\" files=\"\"\n"
           "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
           "        w=${COMP_WORDS[i]}\n"
           "        case \"$path:$w\" in\n" +
           steps +
           "        esac\n"
           "        if [ -n \"$value\" ]; then value=\"\"; continue; fi\n"
           "        case \"$path:$w\" in\n" +
           valued +
           "            *:-*) ;;\n"
           "            *) pos=$((pos + 1)) ;;\n"
           "        esac\n"
           "    done\n"
           "    case $path in\n" +
           lists +
           "    esac\n"
           "    if [ -n \"$value\" ]; then\n"
           "        case \"$path:$value\" in\n" +
           values +
           "        esac\n"
           "        [ \"$value\" = --sim ] && words=\"$words $names\"\n"
           "    elif [[ $cur != -* ]]; then\n"
           "        case \"$path:#$((pos + 1))\" in\n" +
           positionals +
           "        esac\n"
           "        words=\"$words $names\"\n"
           "    fi\n"
           "    if [ -z \"$value\" ] && { [[ $cur == -* ]] || [ -z \"${words// /}$files\" ]; }; "
           "then\n"
           "        [[ $cur == -* ]] || options=${options/--help/}\n"
           "        words=\"$words $options\"\n"
           "    fi\n"
           "    COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n"
           "    if [ -n \"$files\" ]; then\n"
           "        compopt -o filenames 2>/dev/null\n"
           "        COMPREPLY+=($(compgen -f -- \"$cur\"))\n"
           "    fi\n"
           "}\n"
           "complete -F _zymwlan zymwlan\n";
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
    // Parsing only stores the command in `run`; the script is printed when that is called. The
    // shell's name is not read again, as IsMember has already turned down anything but bash.
    completion->callback([&run, shell] { /* keeps the option's string alive */
                                         run = [] {
                                             std::cout << BashCompletion();
                                             return kExitOk;
                                         };
    });
}

}  // namespace cli
