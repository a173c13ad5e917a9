#pragma once
// The user manual's page runs in a child process of the program (JUCE's web view child: the
// program's own executable started again with "--juce-gtkwebkitfork-child" and the two ends of
// its command pipes), with WebKit's own processes under it. JUCE's child, as JUCE has it, reads
// its commands in a loop that never ends once the program's end of the pipe has closed (the
// build's copy of that loop ends the child then: cmake/juce/patch_juce.py), and nothing tells it
// when the program is killed, so it would outlive the program spinning on a core. The guard, run in
// every process of the executable before main, makes the child end with its parent whatever way
// the parent ends (a signal, SIGKILL, a crash):
//  - the program's own process notes its id in the environment, which its children inherit;
//  - the child asks the system to kill it when its parent ends (PR_SET_PDEATHSIG), then ends at
//    once when its parent is no longer the process it was started by (it ended before the request
//    was made), and ends as soon as the read end of its command pipe is hung up (the program has
//    gone, or has let go of the child), instead of reading it for ever.

namespace WebViewChildGuard
{
/** The environment variable that carries the program's process id to its children. */
inline constexpr const char* parentVariable = "TESSALY_WEBVIEW_PARENT";

/** For the process's command line: in a web view child, guards it (guardChild with the command
        pipe's descriptor, argv[2]); otherwise notes this process as the parent its children
        check (setenv). Call before main, while the process has one thread. */
void atProgramStart(int argc, const char* const* argv);

/** The guard of a web view child whose command pipe's read end is commandFd: ends the process
        (_exit) at once when its parent has gone already, and otherwise when the parent ends or the
        pipe is hung up. */
void guardChild(int commandFd);
}
