/* The run's library session (see session.cpp): the first Open initialises
 * the library and opens the interface; later ones reuse them while the
 * interface and scenario stay the same. */
#ifndef ZYMWLAN_SESSION_H
#define ZYMWLAN_SESSION_H

#include <string>

#include "session/options.h"
#include "zymwlanapi.h"

namespace cli {

class Session {
  public:
    /* 0 on success, else the exit code after reporting the failure. */
    int Open(const Options &options);
    ZymWlanHandle *handle() const;
    /* Closes the handle when a callback may still be pending on it (a
     * discovery that did not end); the next Open opens it afresh. */
    void Abandon();

  private:
    ZymWlanHandle *handle_ = nullptr;
};
/* The library initialised and the simulated adapter (where used) started,
 * without opening an interface; 0 or the exit code after a report. */
int PrepareAdapter(const Options &options);
int OpenLibrary();
/* The handle open in this run, or NULL, and the GUID of its interface. */
ZymWlanHandle *OpenHandle();
std::string OpenInterfaceGuid();
/* Closes the handle and deinitialises the library. */
void EndSession();

}  // namespace cli

#endif
