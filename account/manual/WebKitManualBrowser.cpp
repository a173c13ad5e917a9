#include "account/manual/WebKitManualBrowser.h"

#include <juce_gui_basics/juce_gui_basics.h>

WebKitManualBrowser::WebKitManualBrowser() : web(juce::WebBrowserComponent::Options{})
{
    addAndMakeVisible(web);
}

WebKitManualBrowser::~WebKitManualBrowser() = default;

bool WebKitManualBrowser::isAvailable()
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        return false;
    // The names JUCE's child process opens.
    juce::DynamicLibrary gtk, webkit;
    return gtk.open("libgtk-3.so") && webkit.open("libwebkit2gtk-4.0.so");
}

juce::String WebKitManualBrowser::deliveryAddress(const juce::String& pageAddress, const juce::String& statement, int n)
{
    return pageAddress.upToFirstOccurrenceOf("#", false, false) + "#juce-eval=" + juce::String(n) + ":"
           + juce::URL::addEscapeChars(statement, true, false);
}

void WebKitManualBrowser::goToUrl(const juce::String& address)
{
    shownPage = address.upToFirstOccurrenceOf("#", false, false);
    web.goToURL(address);
}

void WebKitManualBrowser::evaluateJavascript(const juce::String& statement)
{
    // Only a page of our own carries the script that reads the fragment.
    if (!shownPage.startsWith("file:"))
        return;
    web.goToURL(deliveryAddress(shownPage, statement, ++deliveries));
}

void WebKitManualBrowser::resized()
{
    web.setBounds(getLocalBounds());
}
