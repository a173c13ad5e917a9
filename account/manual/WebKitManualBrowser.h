#pragma once

#include "account/manual/ManualBrowser.h"

#include <juce_gui_extra/juce_gui_extra.h>

// The manual browser on WebKit2GTK, through JUCE's web-browser component (its page runs in a
// child process embedded into the window). That component cannot run a script in its page, so a
// statement reaches the page as a fragment of the shown page's address, "#juce-eval=<n>:<text>",
// which the manual's own search script reads on the fragment change (ManualDocument). Requests to
// open a new window are left to the component's default, which opens nothing.
class WebKitManualBrowser : public ManualBrowser
{
public:
    WebKitManualBrowser();
    ~WebKitManualBrowser() override;

    /** Whether the browser can run here: in the standalone application, with a display, and
        WebKit2GTK and GTK 3 installed where JUCE loads them from. */
    static bool isAvailable();

    /** The address that hands the statement to the page at pageAddress (its fragment dropped);
        n makes every delivery a change of the fragment, also for the same statement. */
    static juce::String deliveryAddress(const juce::String& pageAddress, const juce::String& statement, int n);

    void goToUrl(const juce::String& address) override;
    void evaluateJavascript(const juce::String& statement) override;
    void resized() override;

private:
    /** The component, taking the page's Escape address (ManualBrowser::closeAddress) as Escape. */
    class Page : public juce::WebBrowserComponent
    {
    public:
        Page(const Options& options, WebKitManualBrowser& owner) : juce::WebBrowserComponent(options), owner(owner) {}
        bool pageAboutToLoad(const juce::String& address) override;

    private:
        WebKitManualBrowser& owner;
    };

    Page web;
    juce::String shownPage; // the address last shown, without fragment
    int deliveries = 0;
};
