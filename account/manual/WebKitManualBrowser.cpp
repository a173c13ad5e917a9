#include "account/manual/WebKitManualBrowser.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <iterator>

#include <dlfcn.h>

namespace
{
// The libraries JUCE's browser component opens, by the names it opens them with.
constexpr const char* webKitLibraries[] = {"libgtk-3.so", "libwebkit2gtk-4.0.so"};

// JUCE's browser component opens GTK and WebKit in this process too (to look up their symbols)
// and closes them again when the application shuts down. Opening them starts WebKit's threads
// here, and a thread still waiting inside a library that is unmapped under it crashes the
// application on its way out. Opened once more with RTLD_NODELETE (a handle never closed), the
// libraries stay mapped until the process ends, whatever JUCE closes.
juce::WebBrowserComponent::Options keepingWebKitLoaded()
{
    static const bool pinned = [] {
        for (const char* name : webKitLibraries)
            dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        return true;
    }();
    juce::ignoreUnused(pinned);
    return {};
}
} // namespace

WebKitManualBrowser::WebKitManualBrowser() : web(keepingWebKitLoaded(), *this)
{
    addAndMakeVisible(web);
}

bool WebKitManualBrowser::Page::pageAboutToLoad(const juce::String& address)
{
    if (!address.startsWith(closeAddress))
        return true;
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<WebKitManualBrowser>(&owner)] {
        if (safe != nullptr && safe->onPageEscape)
            safe->onPageEscape();
    });
    return false;
}

WebKitManualBrowser::~WebKitManualBrowser() = default;

namespace
{
// Whether the dynamic loader would find the library, without loading it: loading GTK and WebKit
// here (and unloading them again) would start their threads in this process, where only the
// browser's own child process may have them.
bool libraryInstalled(const juce::String& name)
{
    juce::StringArray folders;
    folders.addTokens(juce::SystemStats::getEnvironmentVariable("LD_LIBRARY_PATH", {}), ":", "");
    folders.addArray({"/usr/lib/x86_64-linux-gnu", "/usr/lib/aarch64-linux-gnu", "/usr/lib/arm-linux-gnueabihf",
                      "/usr/lib64", "/usr/lib", "/usr/local/lib", "/lib/x86_64-linux-gnu", "/lib64", "/lib"});
    folders.removeEmptyStrings();
    for (const auto& folder : folders)
        if (juce::File::isAbsolutePath(folder) && juce::File(folder).getChildFile(name).existsAsFile())
            return true;
    return false;
}
} // namespace

bool WebKitManualBrowser::isAvailable()
{
    // Only an application starts the browser's process cleanly (it runs the executable again);
    // inside a plug-in host or a tool JUCE forks the host's process instead, whose copy shares the
    // host's connection to the display and breaks it when the browser closes.
    if (!juce::JUCEApplicationBase::isStandaloneApp())
        return false;
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        return false;
    return std::all_of(std::begin(webKitLibraries), std::end(webKitLibraries), libraryInstalled);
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
    // Only a page of our own carries the script that reads the fragment: a copy, or a page shown
    // from memory where no copy could be written.
    if (!shownPage.startsWith("file:") && !shownPage.startsWith("data:text/html"))
        return;
    web.goToURL(deliveryAddress(shownPage, statement, ++deliveries));
}

void WebKitManualBrowser::resized()
{
    web.setBounds(getLocalBounds());
}
