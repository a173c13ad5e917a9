#pragma once

#include <juce_core/juce_core.h>

// Hands an address or a file to the desktop: a web address to the default browser, a document
// to the default application for its type, a file to the file manager. The calls return at once;
// whether the desktop managed to show anything is not known to the caller. Views open things
// through getDefault() (or an opener handed to them); tests install a recording one with
// ScopedDefault.
class ExternalOpener
{
public:
    virtual ~ExternalOpener() = default;

    /** Opens an http or https address in the default browser. Anything else (another scheme, a
        text with spaces or control characters) is refused: false, nothing started. */
    virtual bool openUrl(const juce::String& address) = 0;

    /** Opens an existing file with the default application for its type; false when the file
        does not exist or nothing could be started. */
    virtual bool openFile(const juce::File& file) = 0;

    /** Shows an existing file in the file manager (on this platform: opens its folder); false
        when the file does not exist or nothing could be started. */
    virtual bool revealFile(const juce::File& file) = 0;

    /** The desktop's opener of this process (xdg-open on Linux). */
    static ExternalOpener& system();

    /** What views open through: the opener installed by a ScopedDefault, else system(). Message
        thread. */
    static ExternalOpener& getDefault();

    /** Installs an opener as the default for its own lifetime (tests and tools). */
    class ScopedDefault
    {
    public:
        explicit ScopedDefault(ExternalOpener& opener);
        ~ScopedDefault();

    private:
        ExternalOpener* previous;
        JUCE_DECLARE_NON_COPYABLE(ScopedDefault)
    };

    /** Whether openUrl takes the text: "http://" or "https://" (any case) followed by a host, and
        no blank, control or invisible character anywhere: none at or below a space, no DEL or C1
        control, no Unicode space or line separator (U+00A0, U+1680, U+2000 to U+200A, U+2028,
        U+2029, U+202F, U+205F, U+3000), no zero-width or direction-changing mark (U+200B to
        U+200F, U+202A to U+202E, U+2060 to U+206F, U+FEFF) and no soft hyphen. */
    static bool isOpenableWebAddress(const juce::String& address);
};
