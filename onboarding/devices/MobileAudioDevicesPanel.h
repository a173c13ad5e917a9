#pragma once
// The slide-up sheet of the phone-style layout in which the listener sets up standalone playback:
// the output-volume block above the compact audio-device settings on a rounded card inset 15 px
// from the sides and the top. The sheet covers its host and darkens it with a scrim while the card
// is in; the card slides up from below the host's bottom edge in 300 ms and back down the same
// way. A tap beside the card or the compact panel's close button dismisses it.
//
// Where no output-volume hook is installed (the plug-in) the sheet builds no block and the
// compact panel fills the card. Message thread; show, hide and language changes may be asked
// from any thread and are posted there while the sheet exists.

#include "onboarding/devices/AudioDevicesSheetFrame.h"
#include "ui/widgets/RoundedPanelBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class MobileAudioDevicesPanel : public AudioDevicesSheetFrame
{
public:
    /** The sliding card with its background (a still of the animated background). */
    class SheetSurface : public RoundedPanelBase
    {
    public:
        explicit SheetSurface(const ParameterModel& parameters);
        void resized() override;
        void paintContent(juce::Graphics&) override {}
        std::unique_ptr<juce::Component> background;
    };

    explicit MobileAudioDevicesPanel(ViewModels models);
    ~MobileAudioDevicesPanel() override;

    /** Called when the sheet has finished closing (or was closed at once) and the close asked for it. */
    std::function<void()> onClosed;

    void show();
    void hide(bool notify);
    void hideImmediately(bool notify);
    void updateSheetLayout() override;

    void paint(juce::Graphics& g) override;
    void refreshThemeColours() override;

    std::unique_ptr<SheetSurface> sheetSurface;

private:
    juce::Component* slidingCard() const override { return sheetSurface.get(); }
    void dismiss() override { hide(true); }
    void slideOutEnded() override;

    bool notifyOnClose = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileAudioDevicesPanel)
};
