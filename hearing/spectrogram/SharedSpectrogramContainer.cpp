// The spectrogram's container: binding to the parameter model, the background, the layout, the
// view-control panel's fade, language and theme. The overlay's controls are built in
// SharedSpectrogramContainerOverlay.cpp, the panel's rows in SpectrogramViewControls.cpp.

#include "hearing/spectrogram/SharedSpectrogramContainer.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/backgrounds/DynamicBackgroundContainer.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "ui/widgets/RoundedDropDownContainer.h"
#include "ui/widgets/RoundedPanelBase.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <cmath>

namespace TC = TemplateConstantsV2;

namespace
{
// Ties one spectrogram to a parameter model and surrounds it with an optional background, settings
// card and fading slider panel. Construction creates the drop-downs and slider rows even without
// an overlay, since the language and theme code uses the rows unchecked, then binds the
// spectrogram, builds the overlay and starts the timer. From then on, resized decides whether the
// panel has room, and each timer tick moves its fade towards shown or hidden using that decision,
// the pointer position and whether the settings card is open.
const char* const viewControlNames[] = {"Yaw", "Pitch", "Roll", "Depth", "Perspective"};

/** Plain values the spectrogram takes for parameters its model lacks (NaN: keep its own). */
constexpr float missingParameterValues[] = {10.0f, 5.0f, 15.0f, 6.0f, 1.0f, 0.0f, NAN, NAN, NAN, NAN, NAN, 2.0f, 0.0f};
} // namespace

SharedSpectrogramContainer::SharedSpectrogramContainer(const ParameterModel* parametersToUse, bool background_,
                                                       bool settingsOverlay)
    : parameters(parametersToUse), withBackground(background_), withSettingsOverlay(settingsOverlay)
{
    pointerOverProbe = &SharedSpectrogramContainer::isDesktopPointerOver;
    for (int i = 0; i < numSettings; ++i)
        settingDropDowns[(size_t) i] = std::make_unique<RoundedDropDownContainer>();
    for (int i = 0; i < numViewControls; ++i)
        viewControlRows[(size_t) i] =
            std::make_unique<SpectrogramViewControlRow>(viewControlNames[i], miniSliderLookAndFeel);

    if (withBackground)
    {
        // Without a model the background is built by its other constructor, as there is nothing to
        // pass by reference.
        background = parameters != nullptr ? std::make_unique<DynamicBackgroundContainer>(*parameters, true)
                                           : std::make_unique<DynamicBackgroundContainer>(true);
        addAndMakeVisible(*background);
        background->toBack();
    }

    bindSpectrogram();
    spectrogram.localeChanged();
    addAndMakeVisible(spectrogram);

    if (withSettingsOverlay)
        setupSettingsOverlay();

    LocaleManager::getInstance().addLocaleListener(this);
    // Fills in the captions and tooltips and does a first layout; it has to come after the rows,
    // drop-downs and overlay exist.
    localeChanged();
    startTimer(fadeTimerMs);
}

SharedSpectrogramContainer::~SharedSpectrogramContainer()
{
    stopTimer();
    // The locale manager is a singleton reached from here by pointer registration, so the listener
    // must be taken off before this object goes.
    LocaleManager::getInstance().removeLocaleListener(this);
}

const ParameterHandle& SharedSpectrogramContainer::heldHandle(ParamId id) const
{
    // One shared empty handle lets callers hold a reference in every case and test only isValid(),
    // with or without a model.
    static const ParameterHandle none;
    return parameters != nullptr ? parameters->heldHandle(id) : none;
}

void SharedSpectrogramContainer::bindSpectrogram()
{
    spectrogram.setEnabled(true);
    // Old listeners and the old warp attachment go before new ones are made, so a repeated binding
    // does not leave two sets behind.
    spectrogram.removeSpectrogramParameterListeners();
    spectrogram.parameters = parameters;
    spectrogram.warpAttachment.reset();

    const auto& ids = SpectrogramComponent::listenedParameters();
    // Listening starts before the values are read below, so a change between the two steps is
    // either reported or already contained in the value read.
    for (const auto id : ids)
        if (const auto& handle = heldHandle(id); handle.isValid())
            spectrogram.parameterListening.add(handle.listen(spectrogram));
    // The fallback table is matched to the ids by position: both must keep the same order, and the
    // ids must not outnumber the table's 13 entries. A missing first parameter is given 10, while
    // a missing seventh meets NaN and leaves the spectrogram's own value alone.
    for (size_t i = 0; i < ids.size(); ++i)
    {
        if (const auto& handle = heldHandle(ids[i]); handle.isValid())
            spectrogram.parameterChanged(ids[i], handle.value());
        else if (!std::isnan(missingParameterValues[i]))
            spectrogram.parameterChanged(ids[i], missingParameterValues[i]);
    }

    spectrogram.plotWidthScale = 1.0f;
    spectrogram.plotHeightScale = 1.0f;
    spectrogram.repaint();

    const auto& warpHandle = heldHandle(Param::gridWarp);
    if (auto* warp = dynamic_cast<juce::AudioParameterFloat*>(warpHandle.parameter()))
    {
        const float value = warp->get();
        // The slider is set silently, so its change handler does not run; the amount is therefore
        // written to the spectrogram by hand below, limited to -1 to 1.
        spectrogram.warpSlider.setValue(value, juce::dontSendNotification);
        const float amount = juce::jlimit(-1.0f, 1.0f, value);
        if (amount != spectrogram.warpAmount)
        {
            spectrogram.warpAmount = amount;
            spectrogram.repaint();
        }
        spectrogram.warpAttachment = warpHandle.attach(spectrogram.warpSlider);
    }
}

void SharedSpectrogramContainer::disableViewControls()
{
    // Nothing in this class's code here sets this flag again, and the fade step checks it first,
    // so later ticks keep the panel hidden.
    viewControlsEnabled = false;
    viewControlsActive = false;
    settingsButtonLayoutEnabled = false;
    viewControlFade = 0.0f;
    setPanelInteractive(false);
    if (viewControlPanel != nullptr)
        viewControlPanel->setVisible(false);
    if (settingsButton != nullptr)
        settingsButton->setVisible(false);
    setSettingsOverlayVisible(false);
    // Without an overlay the call above returns early and lays nothing out, so the layout is run
    // here as well.
    resized();
}

void SharedSpectrogramContainer::visibilityChanged()
{
    // The fade needs no ticks while the container is hidden; it resumes from the stored fade value
    // when shown again.
    if (isVisible())
        startTimer(fadeTimerMs);
    else
        stopTimer();
}

void SharedSpectrogramContainer::paint(juce::Graphics& g)
{
    // A component paints before its children, so this colour lies beneath the animated background
    // and the plot.
    if (withBackground)
        g.fillAll(TC::WindowContainer::OVERLAY_BG);
}

void SharedSpectrogramContainer::resized()
{
    const int w = getWidth(), h = getHeight();
    if (background != nullptr)
        background->setBounds(0, 0, w, h);
    spectrogram.setBounds(0, 0, w, h);

    // The panel needs at least 360 by 260 pixels: a container of 359 by 300 gets none, however the
    // pointer moves.
    viewControlsActive = viewControlsEnabled && withSettingsOverlay && h >= 260 && w >= 360;
    if (viewControlPanel != nullptr)
    {
        // Visibility follows the current fade, so a resize does not make a faded-out panel flash
        // up.
        viewControlPanel->setVisible(viewControlsActive && viewControlFade > 0.01f);
        if (!viewControlsActive)
            viewControlPanel->setBounds({});
    }
    // Cleared first so that the bounds stay empty when no panel is laid out; the fade step reads
    // empty bounds as a reason to hide.
    viewControlPanelBounds = {};
    if (viewControlsActive && viewControlPanel != nullptr)
    {
        layOutViewControlPanel();
        viewControlPanelBounds = viewControlPanel->getBounds();
        // The gear is raised after the panel so that it stays on top and clickable where they
        // overlap.
        viewControlPanel->toFront(false);
        if (settingsButton != nullptr)
            settingsButton->toFront(false);
    }

    if (withSettingsOverlay)
        layOutSettingsOverlay();
}

void SharedSpectrogramContainer::timerCallback()
{
    updateViewControlOverlayFade();
}

bool SharedSpectrogramContainer::isDesktopPointerOver(const juce::Component& container)
{
    for (auto& source : juce::Desktop::getInstance().getMouseSources())
    {
        // A touch source can still name the last component touched after the finger lifts, so a
        // touch counts only while it is dragging.
        if (source.isTouch() && !source.isDragging())
            continue;
        auto* under = source.getComponentUnderMouse();
        // isParentOf covers children at any depth, so hovering over a slider inside the panel also
        // counts and the panel does not fade away under the pointer.
        if (under != nullptr && (under == &container || container.isParentOf(under)))
            return true;
    }
    return false;
}

void SharedSpectrogramContainer::setPanelInteractive(bool interactive)
{
    viewControlsInteractive = interactive;
    // Both arguments change together, so the rows inside the panel stop taking clicks along with
    // the panel itself.
    if (viewControlPanel != nullptr)
        viewControlPanel->setInterceptsMouseClicks(interactive, interactive);
}

void SharedSpectrogramContainer::updateViewControlOverlayFade()
{
    if (viewControlPanel == nullptr)
        return;
    auto& panel = *viewControlPanel;

    if (!viewControlsEnabled)
    {
        viewControlFade = 0.0f;
        // The alpha is restored while the panel is being hidden, so it does not keep a half-faded
        // value.
        panel.setAlpha(1.0f);
        panel.setVisible(false);
        if (viewControlsInteractive)
            setPanelInteractive(false);
        return;
    }

    const bool pointerOver = pointerOverProbe != nullptr && pointerOverProbe(*this);
    // Opening the settings card makes the target 0, so the panel fades out even with the pointer
    // over the container.
    const float target = (viewControlsActive && !settingsOverlayVisible && viewControlPanelBounds.getWidth() > 0
                          && viewControlPanelBounds.getHeight() > 0 && pointerOver)
                             ? 1.0f
                             : 0.0f;
    // Each tick moves 0.14 and stops at the target: from 0 the seventh tick gives 0.98 and the
    // eighth 1.0, about 440 ms at 55 ms a tick.
    if (std::abs(viewControlFade - target) > 0.001f)
        viewControlFade = target > viewControlFade ? juce::jmin(target, viewControlFade + 0.14f)
                                                   : juce::jmax(target, viewControlFade - 0.14f);

    const bool visible = (viewControlFade > 0.01f || target == 1.0f) && viewControlsActive;
    if (panel.isVisible() != visible)
        panel.setVisible(visible);
    // Alpha is rounded to steps of 1/255, so a fade of 0.14 is set as 36/255.
    if (std::abs(panel.getAlpha() - viewControlFade) > 0.001f)
        panel.setAlpha((float) juce::jlimit(0, 255, juce::roundToInt(viewControlFade * 255.0f)) / 255.0f);

    // The panel takes clicks from the third tick of a fade-in (0.42) and loses them at the fifth
    // of a fade-out (0.30), so a barely visible panel lets clicks through to the plot.
    const bool interactive = visible && viewControlFade > 0.35f;
    if (interactive != viewControlsInteractive)
        setPanelInteractive(interactive);

    if (visible)
    {
        panel.toFront(false);
        if (settingsButton != nullptr)
            settingsButton->toFront(false);
    }
}

void SharedSpectrogramContainer::setSettingsOverlayVisible(bool visible)
{
    // Without an overlay the flag stays false, so it cannot hold back the fade.
    if (!withSettingsOverlay)
        return;
    settingsOverlayVisible = visible;
    // Set silently so that the gear's own click handling is not triggered again by this change.
    if (settingsButton != nullptr)
        settingsButton->setToggleState(visible, juce::dontSendNotification);
    for (auto& panel : overlayPanels)
        if (panel != nullptr)
            panel->setVisible(visible);
    if (closeButton != nullptr)
        closeButton->setVisible(visible);
    for (auto& label : settingLabels)
        label.setVisible(visible);
    for (auto& dropDown : settingDropDowns)
        dropDown->setVisible(visible);
    resized();
    repaint();
}

juce::StringArray SharedSpectrogramContainer::getWindowItems() const
{
    auto& locale = LocaleManager::getInstance();
    juce::StringArray items;
    // The order must match JUCE's window methods, because a pick is turned into a method by its
    // position: Hann is third here and method 2.
    for (const auto* key :
         {"spectrogram_window_rectangular", "spectrogram_window_triangular", "spectrogram_window_hann",
          "spectrogram_window_hamming", "spectrogram_window_blackman", "spectrogram_window_blackman_harris",
          "spectrogram_window_flat_top", "spectrogram_window_kaiser"})
        items.add(locale.getString(key));
    return items;
}

void SharedSpectrogramContainer::localeChanged()
{
    // Components may be touched only on the message thread, so a call from another thread is
    // posted there and this one ends.
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](SharedSpectrogramContainer& view) { view.localeChanged(); }, false))
        return;

    auto& locale = LocaleManager::getInstance();
    applyThemeColours();
    if (settingsButton != nullptr)
        settingsButton->setTooltip(locale.getString("spectrogram_settings_tooltip"));
    if (closeButton != nullptr)
        closeButton->setTooltip(locale.getString("spectrogram_close_settings_tooltip"));

    for (int i = 0; i < numSettings; ++i)
        settingLabels[(size_t) i].setText(locale.getString(settingCaptionKey(i)), juce::dontSendNotification);

    // The rows exist without an overlay too, so they need no null check, unlike the two buttons.
    for (int i = 0; i < numViewControls; ++i)
    {
        const auto text = locale.getString(viewControlCaptionKey(i));
        viewControlRows[(size_t) i]->nameLabel.setText(text, juce::dontSendNotification);
        viewControlRows[(size_t) i]->setTooltip(text);
    }

    retranslateSettingItems();

    resized();
    repaint();
}

void SharedSpectrogramContainer::applyThemeColours()
{
    // A label stores the colour it is given, so this must run again after a theme change.
    for (auto& label : settingLabels)
        label.setColour(juce::Label::textColourId, TC::Text::PRIMARY);
}

void SharedSpectrogramContainer::refreshThemeColours()
{
    applyThemeColours();
    if (settingsButton != nullptr)
        settingsButton->refreshThemeColours();
    if (closeButton != nullptr)
        closeButton->refreshThemeColours();
    for (auto& row : viewControlRows)
        row->applyThemeColours();
    repaint();
}
