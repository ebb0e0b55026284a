/* zymwlan as a Wireshark extcap program: Wireshark runs it with these
 * options to list the adapter's interfaces (--extcap-interfaces), their link
 * types (--extcap-dlts) and settings (--extcap-config), and to capture from
 * one (--capture --extcap-interface IF --fifo PATH), until it stops the
 * program with TERM. */
#ifndef ZYMWLAN_EXTCAP_H
#define ZYMWLAN_EXTCAP_H

#include <CLI/CLI.hpp>

#include <string>

#include "session/options.h"

namespace cli {

struct ExtcapArgs {
    bool interfaces = false, dlts = false, config = false, capture = false;
    std::string version, interface, fifo, captureFilter, controlIn, controlOut;
};

/* The options, in a group of their own on `app`. */
void AddExtcapOptions(CLI::App &app, ExtcapArgs &args);
bool ExtcapRequested(const ExtcapArgs &args);
/* True for the options that take the next word as their value. */
bool IsExtcapValueOption(const std::string &word);
int RunExtcap(const Options &options, const ExtcapArgs &args);

}  // namespace cli

#endif
