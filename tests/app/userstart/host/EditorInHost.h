#pragma once
// What the tests' own hosts (userstart/host) do alike: the bundle's editor opened in a window of the
// host's at the display's top left and closed again as a host does it, the host's UI loop between,
// and the texts the bundle tells through its exported functions.

#include "tests/app/hosts/Vst3TestHost.h"
#include "tests/support/MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

namespace tessaly::test::vst3
{
/** The UI thread's loop for about ms milliseconds: the host's own messages and the run loop its
    editor frame offers. */
inline void pumpHost(Frame& frame, int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until)
    {
        for (int i = 0; i < 100 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
        {
        }
        frame.serve();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

/** What an exported text function of the bundle (int f(char* buffer, int size), returning the
    whole text's length) answers; empty when the bundle has none. */
inline juce::String bundleText(void* module, const char* name)
{
    using Text = int (*)(char*, int);
    const auto function = reinterpret_cast<Text>(dlsym(module, name));
    if (function == nullptr)
        return {};
    std::vector<char> text(static_cast<size_t>(function(nullptr, 0)) + 1);
    function(text.data(), static_cast<int>(text.size()));
    return juce::String::fromUTF8(text.data());
}

/** The instance's editor in a window of the host's at the top left of the display, of the size
    the editor asks for. */
class EditorInHost
{
public:
    EditorInHost(Instance& instance, Frame& frameIn) : frame(frameIn)
    {
        view = instance.ok() ? instance.controller->createView(Vst::ViewType::kEditor) : nullptr;
        if (view == nullptr)
        {
            why = "the plug-in has no editor";
            return;
        }
        view->getSize(&size);
        window.setBounds(0, 0, std::max(100, size.getWidth()), std::max(100, size.getHeight()));
        window.addToDesktop(0);
        window.setVisible(true);
        pumpHost(frame, 50);
        view->setFrame(&frame);
        if (view->attached(window.getWindowHandle(), kPlatformTypeX11EmbedWindowID) != kResultOk)
            why = "the editor did not open in the host's window";
    }
    ~EditorInHost() { close(); }

    EditorInHost(const EditorInHost&) = delete;
    EditorInHost& operator=(const EditorInHost&) = delete;

    /** As a host closes it: removed, its frame taken away, released, the window off the desktop. */
    void close()
    {
        if (view == nullptr)
            return;
        view->removed();
        view->setFrame(nullptr);
        view->release();
        view = nullptr;
        window.removeFromDesktop();
        pumpHost(frame, 50);
    }

    /** Empty once the editor shows; else what kept it from showing. */
    juce::String why;
    ViewRect size{};

private:
    Frame& frame;
    IPlugView* view = nullptr;
    juce::Component window;
};
/** A host's whole set-up around one instance of the bundle and its editor, as the hosts print it:
    "Tessaly host: editor shown WxH", or why it did not (the bundle did not load, no editor, not
    opened in the host's window). */
class HostedEditor
{
public:
    explicit HostedEditor(const char* bundle) : module(bundle, &host)
    {
        if (module.factory() == nullptr)
        {
            std::cout << "Tessaly host: the bundle did not load: " << module.error << std::endl;
            return;
        }
        instance = std::make_unique<Instance>(module, &host, &handler, 48000.0, 512);
        editor = std::make_unique<EditorInHost>(*instance, frame);
        if (editor->why.isNotEmpty())
        {
            std::cout << "Tessaly host: " << editor->why << std::endl;
            return;
        }
        std::cout << "Tessaly host: editor shown " << editor->size.getWidth() << "x" << editor->size.getHeight()
                  << std::endl;
        shown = true;
    }

    /** The host's UI loop for about ms milliseconds. */
    void pump(int ms) { pumpHost(frame, ms); }
    /** The bundle's exported text of that name (bundleText). */
    juce::String text(const char* name) { return bundleText(module.handle, name); }
    /** Closes the editor as a host does. */
    void close()
    {
        if (editor != nullptr)
            editor->close();
    }

    bool shown = false;
    CallLog log;
    Handler handler{log};
    Frame frame{log};
    HostApplication host{frame};
    Module module;
    std::unique_ptr<Instance> instance;
    std::unique_ptr<EditorInHost> editor;
};
} // namespace tessaly::test::vst3
