#pragma once
// The audio-devices sheet of the desktop music player: a frosted-glass card, at most 420 px wide
// and as high as the player, that slides in from the player's right edge in 300 ms and holds the
// output-volume block above the compact audio-device settings (in their embedded look) on an
// inner card. A click beside the card or the compact panel's close button dismisses it; the host
// hears every change of direction through onOpenStateChanged.
//
// Where no output-volume hook is installed (the plug-in) the sheet builds no block and the
// compact panel fills the inner card. Message thread; show, hide, hideImmediately and language
// changes may be asked from any thread and are posted there while the sheet exists.

#include "onboarding/devices/AudioDevicesSheetFrame.h"
#include "ui/widgets/FrostedGlassCard.h"
#include "ui/widgets/RoundedPanelBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class AudioDevicesPanel : public AudioDevicesSheetFrame
{
public:
    /** The sliding card: a frosted capture of what lies behind it under a rounded outline. */
    class SheetSurface : public RoundedPanelBase
    {
    public:
        explicit SheetSurface(const ParameterModel& parameters);
        void paint(juce::Graphics& g) override;
        void resized() override;
        std::unique_ptr<juce::Component> background; // kept hidden: the frosted card stands for it
        FrostedGlassCard backgroundCard;             // painted by the card, never a child
    };

    /** The inner card that holds the block and the compact panel. */
    class ContentSurface : public RoundedPanelBase
    {
    public:
        ContentSurface();
        void paintContent(juce::Graphics&) override {}
    };

    static constexpr int maxCardWidth = 420;

    explicit AudioDevicesPanel(ViewModels models);
    ~AudioDevicesPanel() override;

    /** True when opening starts, false when closing starts or the sheet is closed at once. */
    std::function<void(bool)> onOpenStateChanged;

    void show();
    void hide();
    void hideImmediately();
    void updateSheetLayout() override;

    void paint(juce::Graphics&) override {}
    void refreshThemeColours() override;

    std::unique_ptr<SheetSurface> sheetSurface;
    std::unique_ptr<ContentSurface> contentSurface;

private:
    juce::Component* slidingCard() const override { return sheetSurface.get(); }
    void dismiss() override { hide(); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AudioDevicesPanel)
};
