#pragma once
// The standalone's performance data, opened from its Options menu: the processor's live read-out
// (OptimizationPanel: load, latency, glitch counters, the audio status line, and, while the
// application was refused real-time audio, the line that says the audio runs at normal priority)
// in a window of its own beside the main window, which it leaves free to use. Its close button and
// Escape hide it; the main window deletes it before the processor it reads goes, and tells it of
// language changes (relabel); theme changes reach it as they reach an editor.
//
// Message thread only.

#include "hearing/home/NativeAudioSettingsDialog.h"
#include "settings/OptimizationPanel.h"
#include "ui/theme/ThemeRefreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class HeardDropouts;
class ProcessorModels;

class PerformanceDataWindow : public juce::DocumentWindow, public Theme::ThemeRefreshable
{
public:
    /** onDesktop: made a window of the desktop at once (false: a picture of it drawn off-screen).
        heard: the dropouts of the audio device the processor plays through (the holder's), which
        the panel counts with the processor's; it outlives the window. */
    explicit PerformanceDataWindow(ProcessorModels& models, bool onDesktop = true, HeardDropouts* heard = nullptr);
    ~PerformanceDataWindow() override;

    OptimizationPanel& getPanel() noexcept { return *panel; }

    void closeButtonPressed() override;
    /** The title and the colours of the theme now in force (a theme change reaches it as it
        reaches an editor). */
    void refreshThemeColours() override;
    void relabel();
    bool keyPressed(const juce::KeyPress& key) override;

    /** The content's size: the panel's layout of one column (figures under each other), wide
        enough for every language's captions, with room for the real-time line. */
    static constexpr int contentWidth = 460, contentHeight = 470;

private:
    class Content;
    NativeAudioSettingsDialog::NativeAudioLookAndFeel lookAndFeel;
    OptimizationPanel* panel = nullptr;
};
