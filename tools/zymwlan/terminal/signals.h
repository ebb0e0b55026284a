/* Stop requests (Ctrl-C, TERM; on Windows also Ctrl-Break and closing the
 * console) for commands that wait. */
#ifndef ZYMWLAN_SIGNALS_H
#define ZYMWLAN_SIGNALS_H

namespace cli {

void InstallInterruptHandler();
bool Interrupted();
bool Terminated();            /* TERM, Ctrl-Break or console close: the run ends */
void ClearInterrupt();        /* before the next command of a session */
void SignalFinished();        /* cleanup done: a closing console may end the process */
void RestoreDefaultSignals(); /* at the prompt of the shell */

}  // namespace cli

#endif
