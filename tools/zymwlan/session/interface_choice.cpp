/*
 * Picks one interface out of the probed rows. Matches collects the rows that fit the selection,
 * and ChooseFrom accepts the result only if it is exactly one. Otherwise it returns -1 with a
 * message that fits the kind of selection and, where that helps, lists the candidates.
 */
#include "session/interface_choice.h"

#include <cctype>
#include <string>

namespace cli {

static std::string Lower(std::string text)
{
    for (char &c : text)
        c = (char)std::tolower((unsigned char)c);
    return text;
}

static std::string Row(const std::vector<InterfaceRow> &rows, size_t i)
{
    // Numbers are shown from 1: rows[0] is printed as 1, the number that a selection takes.
    return std::to_string(i + 1) + " " + rows[i].guid + " \"" + rows[i].description + "\"";
}

static bool IsIndex(const std::string &text)
{
    // At most four digits, so std::stoul cannot overflow on it. A longer run such as 12345 is
    // compared as a description.
    if (text.empty() || text.size() > 4)
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

static const char kListHint[] = "'zymwlan interfaces' lists them";

/* The interfaces that answer, or the one that was asked for by GUID,
 * index or description. */
static std::vector<size_t> Matches(const std::vector<InterfaceRow> &rows,
                                   const std::string &selection)
{
    // The form of the selection decides the test: "2" is the second row even if some description
    // reads "2", and "0" fits none. Only an empty selection looks at `answers`; a named interface
    // is found whether it answers or not.
    std::vector<size_t> found;
    for (size_t i = 0; i < rows.size(); i++) {
        const InterfaceRow &row = rows[i];
        bool match = selection.empty()     ? row.answers
                     : selection[0] == '{' ? Lower(row.guid) == Lower(selection)
                     : IsIndex(selection)  ? std::stoul(selection) == i + 1
                                           : Lower(row.description) == Lower(selection);
        if (match)
            found.push_back(i);
    }
    return found;
}

int ChooseFrom(const std::vector<InterfaceRow> &rows, const std::string &selection,
               std::string &error)
{
    std::vector<size_t> found = Matches(rows, selection);
    // Zero-based, unlike the numbers shown to the user.
    if (found.size() == 1)
        return (int)found[0];
    std::string count = std::to_string(rows.size()) +
                        (rows.size() == 1 ? " interface" : " interfaces");
    // Nothing was asked for and nothing answers, so each row is listed with its own problem.
    if (found.empty() && selection.empty()) {
        error = rows.empty() ? "there is no wireless interface"
                             : "no wireless interface answers this library (of " + count + "; " +
                                   kListHint + ")";
        for (size_t i = 0; i < rows.size(); i++)
            error += "\n  " + Row(rows, i) +
                     (rows[i].problem.empty() ? "" : ": " + rows[i].problem);
    } else if (found.empty() && selection[0] == '{')
        error = "no interface " + selection + " (of " + count + "; " + kListHint + ")";
    else if (found.empty() && IsIndex(selection))
        error = "no interface number " + std::to_string(std::stoul(selection)) + "; there " +
                (rows.size() == 1 ? "is " : "are ") + count + " (" + kListHint + ")";
    else if (found.empty())
        error = "no interface described as \"" + selection + "\" (" + kListHint + ")";
    else {
        // Several rows fit. Descriptions need not be unique, so the message asks for a GUID or
        // number.
        error = selection.empty() ? std::to_string(found.size()) + " interfaces answer:"
                                  : std::to_string(found.size()) + " interfaces are described so:";
        for (size_t i : found)
            error += "\n  " + Row(rows, i);
        error += "\ngive one with --interface GUID or --interface NUMBER";
    }
    return -1;
}

}  // namespace cli
