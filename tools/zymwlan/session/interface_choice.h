/* Which wireless interface a command uses: the one that --interface names
 * (GUID, index in the list from 1, or description), or the one interface
 * whose driver answers this library. */
#ifndef ZYMWLAN_INTERFACE_CHOICE_H
#define ZYMWLAN_INTERFACE_CHOICE_H

#include <string>
#include <vector>

namespace cli {

struct InterfaceRow {
    std::string guid;        /* braced, upper case */
    std::string description; /* UTF-8 */
    std::string state;       /* "connected", ... */
    bool answers = false;    /* open and handle info succeed */
    bool p2pDevice = false;
    std::string problem;  /* why it does not answer, "" when it does */
    bool testKit = false; /* the test kit's simulated adapter */
};

/* Index into `rows`, or -1 with `error` saying why none fits. */
int ChooseFrom(const std::vector<InterfaceRow> &rows, const std::string &selection,
               std::string &error);

}  // namespace cli

#endif
