#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The embedded browser of the user manual: a component that shows an address and runs one
// statement of JavaScript in the page it shows. The dialog creates its browser through
// ManualBrowser::create (WebKit where it can run, otherwise a painted preview of the page); tests
// give it one that records what it was asked to do.
class ManualBrowser : public juce::Component
{
public:
    ~ManualBrowser() override = default;

    /** Shows the address: a "file:" URL of a page, or a "data:" URL. */
    virtual void goToUrl(const juce::String& address) = 0;

    /** Runs the statement in the page now shown; its value is not read. */
    virtual void evaluateJavascript(const juce::String& statement) = 0;

    /** Escape pressed while the keyboard is in a page that runs in a process of its own (whose
        keys never reach this one), on the message thread; may be empty. */
    std::function<void()> onPageEscape;

    /** The address the page's script asks for on Escape (ManualDocument's search script). */
    static constexpr const char* closeAddress = "juce-manual:close";

    /** WebKit's browser where it can run (WebKitManualBrowser::isAvailable), else the painted
        preview of the page. */
    static std::unique_ptr<ManualBrowser> create();
};
