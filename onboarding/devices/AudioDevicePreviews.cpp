/*
 * Wraps each of the three views in the same host, which lays it over the backdrop at full size.
 * The two sliding sheets are opened on their first non-empty layout by driving their slide
 * timeline by hand, so a picture taken right afterwards shows the end position. The drawer skips
 * that step.
 */
#include "onboarding/devices/AudioDevicePreviews.h"

#include "onboarding/devices/AudioDevicesPanel.h"
#include "onboarding/devices/AudioSettingsDrawerPanel.h"
#include "onboarding/devices/MobileAudioDevicesPanel.h"
#include "ui/backgrounds/DynamicBackgroundContainer.h"
#include "ui/widgets/PreviewOutputVolume.h"

namespace AudioDevicePreviews
{
namespace
{
/** Builds its view with the preview's output device installed, over the theme's background. */
template <typename View>
class Host : public juce::Component
{
public:
    explicit Host(ViewModels models) : backdrop(models.parameters, true)
    {
        addAndMakeVisible(backdrop);
        // Has to stand before the view is built: the sheets ask for the hook once, in
        // buildContents, and go without an output section if there is none.
        OutputVolumeHook::Scoped hook{PreviewOutputVolume::instance()};
        view = std::make_unique<View>(models);
        addAndMakeVisible(*view);
    }
    void resized() override
    {
        backdrop.setBounds(getLocalBounds());
        view->setBounds(getLocalBounds());
        if constexpr (!std::is_same_v<View, AudioSettingsDrawerPanel>)
        {
            // An empty size would waste the one opening, and later resizes must not restart the
            // slide.
            if (!opened && getWidth() > 0 && getHeight() > 0)
            {
                opened = true;
                // Open at once: the slide's clock stands at its end on the first tick.
                juce::int64 now = 0;
                view->getSlideTimeline().setClock([&now] { return now; });
                view->show();
                // The slide starts at 0 and the clock then jumps to its full duration, so the
                // single timerCallback finds it finished and stops the timer.
                now = SlideTimeline::durationMs;
                view->timerCallback();
                // The clock holds a reference to the local variable now, so it must be replaced
                // before this block ends.
                view->getSlideTimeline().setClock({});
            }
        }
    }
    DynamicBackgroundContainer backdrop;
    std::unique_ptr<View> view;
    bool opened = false;
};
} // namespace

std::unique_ptr<juce::Component> createMobileSheet(ViewModels models)
{
    return std::make_unique<Host<MobileAudioDevicesPanel>>(models);
}

std::unique_ptr<juce::Component> createPlayerSheet(ViewModels models)
{
    return std::make_unique<Host<AudioDevicesPanel>>(models);
}

std::unique_ptr<juce::Component> createDrawer(ViewModels models)
{
    return std::make_unique<Host<AudioSettingsDrawerPanel>>(models);
}
} // namespace AudioDevicePreviews
