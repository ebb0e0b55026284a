/* The tool's exit codes. */
#ifndef ZYMWLAN_EXIT_CODES_H
#define ZYMWLAN_EXIT_CODES_H

namespace cli {

enum : int {
    kExitOk = 0,
    kExitStatus = 1,    /* the library returned a failure status */
    kExitUsage = 2,     /* bad command line or input file */
    kExitTimeout = 3,   /* a wait ran out or was interrupted */
    kExitSimulator = 4, /* the simulated adapter is not available or its scenario is bad */
    kExitOutput = 5     /* an output file or pipe could not be created or written */
};

}  // namespace cli

#endif
