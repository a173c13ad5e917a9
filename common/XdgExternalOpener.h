#pragma once

#include "common/ExternalOpener.h"

// The Linux opener: starts "xdg-open" (found through PATH) with exactly one argument, the address
// or the file's absolute path, as an argument list and never through a shell, so no character of
// the argument can change what runs. Its standard streams go to /dev/null; a detached thread
// waits for it so that it leaves no zombie behind (xdg-open may stay until the browser it started
// ends).
class XdgExternalOpener : public ExternalOpener
{
public:
    /** program is searched in PATH unless it holds a "/"; tests may name another one. */
    explicit XdgExternalOpener(juce::String program = "xdg-open");

    bool openUrl(const juce::String& address) override;
    bool openFile(const juce::File& file) override;
    bool revealFile(const juce::File& file) override;

    /** Starts the program (searched in PATH) with the one argument; false when it could not be
        started. */
    static bool launch(const char* program, const juce::String& argument);

private:
    juce::String program;
};
