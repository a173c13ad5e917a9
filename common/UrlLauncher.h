#pragma once
// Opening a web address or a folder in the desktop's default application. Views go through
// UrlLauncher::getDefault(): on this platform the system opener `xdg-open`, started with an
// argument list (never through a shell) and left to run on its own; tests install a fake with
// ScopedDefault and read what was asked of it.

#include <juce_core/juce_core.h>

class UrlLauncher
{
public:
    virtual ~UrlLauncher() = default;

    /** Hands the address to the opener; false when it was refused or could not be started. Never
        waits for the opened application. Message thread. */
    virtual bool open(const juce::String& address) = 0;

    /** What views open through: the installed launcher, or the system's. */
    static UrlLauncher& getDefault();

    /** Installs a launcher as the default for its own lifetime (tests and tools). */
    class ScopedDefault
    {
    public:
        explicit ScopedDefault(UrlLauncher& launcher);
        ~ScopedDefault();

    private:
        UrlLauncher* previous;
        JUCE_DECLARE_NON_COPYABLE(ScopedDefault)
    };

    /** True for an address an opener may be given: not empty, not starting with "-" (it would
        read as an option), without control characters. */
    static bool isAcceptable(const juce::String& address);
};

/** The system opener: `xdg-open <address>`, found on PATH, started detached. It is not reaped by
    this process and holds none of its open files beyond the standard streams, which go to
    /dev/null. */
class XdgOpenUrlLauncher : public UrlLauncher
{
public:
    /** program is looked up on PATH unless it holds a "/"; tests may name another one. */
    explicit XdgOpenUrlLauncher(juce::String program = "xdg-open");

    bool open(const juce::String& address) override;

private:
    juce::String program;
};
