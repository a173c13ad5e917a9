#pragma once
// The system's requests to end the program (SIGTERM at a log-out, a shutdown or a `kill`, SIGINT
// from a terminal's Ctrl+C, SIGHUP when the terminal goes) taken into the message loop, so that
// they end the program as the window's close does: the handler itself only writes the signal's
// number into a pipe (nothing else is safe in a signal handler), and the message loop, which
// watches that pipe, calls the program back on the message thread. Replaces JUCE's own SIGINT
// handler, which quits without the window's close.

#include <functional>

namespace QuitSignals
{
/** Installs the handlers and watches their pipe from the message loop; onSignal is called on the
        message thread with the signal's number, once for each signal that arrives. False when the
        pipe or a handler could not be set up (the signals then keep their earlier handling).
        Message thread, once the message manager exists. */
bool install(std::function<void(int signal)> onSignal);

/** Gives the three signals their default handling back (a signal after this ends the program at
        once) and stops watching the pipe. Message thread. */
void uninstall();

/** Whether the handlers are installed. */
bool installed();
}
