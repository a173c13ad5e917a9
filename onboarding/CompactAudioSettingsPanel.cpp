/*
 * Builds, lays out and paints an audio settings sheet whose contents are settled once in the
 * constructor: the plug-in form leaves out the mute row and the device selector, and the
 * standalone form adds the selector when a window is found. Layout flows from resized, which
 * places the children, while paint and paintOverChildren draw under and over them and embeddedMode
 * switches the card off. Clicks on the mute toggle go out through StandaloneWindowLink, and the
 * window's reports come back through muteInputStateChanged without notification. Work that must
 * wait for JUCE to rebuild the selector is posted to the message loop behind a SafePointer. The
 * destructor undoes the listeners, look-and-feels and viewport content before the members go.
 */
#include "onboarding/CompactAudioSettingsPanel.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "hearing/home/NativeAudioSettingsDialog.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "onboarding/StandaloneForm.h"
#include "ui/backgrounds/DynamicBackgroundContainer.h"
#include "ui/widgets/MobileScrollBarStyle.h"
#include "common/TextCase.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Looks the key up on each call and keeps nothing, so localeChanged gets the new language simply
// by asking again.
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// Shared by applyPanelBase and paintOverChildren, so the thickness given to the base and the
// stroke drawn here stay equal.
constexpr float borderWidth = 1.4f;
constexpr int selectorHeight = 320;

// A plain function per type, so that its address fits the matches pointer of SelectorColour. The
// dynamic_cast also accepts subclasses of Type.
template <typename Type>
bool isA(juce::Component* component)
{
    return dynamic_cast<Type*>(component) != nullptr;
}

/** One colour of the device selector's restyling: set on every component the test matches, and
    held by the look-and-feel (the entries without a test are the look-and-feel's only). */
struct SelectorColour
{
    // May be null, so test it before calling.
    bool (*matches)(juce::Component*);
    int colourId;
    juce::Colour colour;
};

// The single table behind both ways of colouring: refreshThemeColours of the look-and-feel takes
// every entry, and applyAudioSelectorThemeRecursively takes those whose test matches. A colour
// changed here reaches both. Give an entry a test only when the colour should also be set on the
// component itself, where it takes precedence over the look-and-feel.
std::vector<SelectorColour> selectorColours()
{
    using namespace TemplateConstantsV2;
    const auto primary = Text::PRIMARY;
    const auto well = CorePalette::DARK_PURPLE_BLACK;
    const auto purple = CorePalette::ACCENT_PURPLE;
    const auto pink = CorePalette::ACCENT_PINK;
    const juce::Colour clear = juce::Colours::transparentBlack;
    return {
        {nullptr, juce::ResizableWindow::backgroundColourId, Button::TRANSPARENT_BG},
        {isA<juce::ComboBox>, juce::ComboBox::backgroundColourId, well},
        {isA<juce::ComboBox>, juce::ComboBox::textColourId, primary},
        {isA<juce::ComboBox>, juce::ComboBox::outlineColourId, purple},
        {isA<juce::ComboBox>, juce::ComboBox::arrowColourId, primary},
        {isA<juce::ComboBox>, juce::ComboBox::focusedOutlineColourId, pink},
        {nullptr, juce::PopupMenu::backgroundColourId, CorePalette::NEAR_BLACK.withAlpha((juce::uint8) 250)},
        {nullptr, juce::PopupMenu::textColourId, primary},
        {nullptr, juce::PopupMenu::highlightedBackgroundColourId, pink},
        {nullptr, juce::PopupMenu::highlightedTextColourId, primary},
        {isA<juce::Label>, juce::Label::textColourId, primary},
        {nullptr, juce::Label::backgroundColourId, Button::TRANSPARENT_BG},
        {isA<juce::TextButton>, juce::TextButton::buttonColourId, well},
        {isA<juce::TextButton>, juce::TextButton::buttonOnColourId, pink},
        {isA<juce::TextButton>, juce::TextButton::textColourOffId, primary},
        {isA<juce::TextButton>, juce::TextButton::textColourOnId, primary},
        {isA<juce::ListBox>, juce::ListBox::backgroundColourId, well},
        {isA<juce::ListBox>, juce::ListBox::textColourId, primary},
        {isA<juce::ListBox>, juce::ListBox::outlineColourId, purple},
        {isA<juce::ToggleButton>, juce::ToggleButton::textColourId, primary},
        {isA<juce::ToggleButton>, juce::ToggleButton::tickColourId, pink},
        {isA<juce::ToggleButton>, juce::ToggleButton::tickDisabledColourId, primary.withAlpha((juce::uint8) 89)},
        {nullptr, juce::ScrollBar::backgroundColourId, clear},
        {nullptr, juce::ScrollBar::thumbColourId, clear},
        {nullptr, juce::ScrollBar::trackColourId, clear},
        {isA<juce::GroupComponent>, juce::GroupComponent::outlineColourId, purple},
        {isA<juce::GroupComponent>, juce::GroupComponent::textColourId, primary},
    };
}

// Runs diagonally from the top left to the bottom right corner, with the inner stops given as
// fractions of that line. In a 300 by 400 panel the stop at 0.08 lies at (24, 32). It depends on
// the size, so it is built again for each paint.
juce::ColourGradient borderGradient(float width, float height)
{
    namespace R = TemplateConstantsV2::RoundedPanel;
    juce::ColourGradient gradient(R::BORDER_GRADIENT_1, 0.0f, 0.0f, R::BORDER_GRADIENT_4, width, height, false);
    gradient.addColour(0.08, R::BORDER_GRADIENT_2);
    gradient.addColour(0.87, R::BORDER_GRADIENT_3);
    return gradient;
}
} // namespace

// ---- look-and-feels ----------------------------------------------------------------------------

CompactAudioSettingsPanel::CompactAudioLookAndFeel::CompactAudioLookAndFeel()
{
    refreshThemeColours();
}

// Ignores the tests and stores every colour. Popup menus need this, because they open outside the
// selector's component tree and the recursive walk over its children does not reach them.
void CompactAudioSettingsPanel::CompactAudioLookAndFeel::refreshThemeColours()
{
    for (const auto& entry : selectorColours())
        setColour(entry.colourId, entry.colour);
}

// Draws a row as a separator, a highlighted item or a plain item, and uses nothing but the text
// and the three named flags. The other parameters are left unnamed because they do not affect the
// drawing.
void CompactAudioSettingsPanel::CompactAudioLookAndFeel::drawPopupMenuItem(
    juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive, bool isHighlighted, bool,
    bool, const juce::String& itemText, const juce::String&, const juce::Drawable*, const juce::Colour*)
{
    using namespace TemplateConstantsV2;
    if (isSeparator)
    {
        if (area.getHeight() == 0)
            return;
        // The line is 10 px narrower than the row and centred in it: a row 200 wide at x 0 gets a
        // line of 190 starting at x 5. The max keeps the width from going negative in a very
        // narrow row.
        const int width = std::max(area.getWidth() - 10, 0);
        g.setColour(Text::PRIMARY.withAlpha((juce::uint8) 51));
        g.fillRect(area.getX() + (area.getWidth() - width) / 2, area.getY() + area.getHeight() / 2, width, 1);
        return;
    }
    // Both flags are needed: a disabled item under the mouse gets no pink fill and keeps its
    // half-transparent text.
    if (isActive && isHighlighted)
    {
        g.setColour(CorePalette::ACCENT_PINK);
        g.fillRect(area);
        g.setColour(Text::PRIMARY);
    }
    else
    {
        g.setColour(isActive ? Text::PRIMARY : Text::PRIMARY.withAlpha((juce::uint8) 128));
    }
    g.setFont(getPopupMenuFont());
    g.drawText(TextCase::toUpperCase(itemText),
               juce::Rectangle<int>(area.getX() + 10, area.getY(), std::max(area.getWidth() - 20, 0),
                                    std::max(area.getHeight(), 0)),
               juce::Justification::centredLeft, true);
}

juce::Font CompactAudioSettingsPanel::CompactAudioLookAndFeel::getPopupMenuFont()
{
    return juce::Font(13.0f, juce::Font::bold);
}

void CompactAudioSettingsPanel::CompactAudioLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool,
                                                                      int, int, int, int, juce::ComboBox&)
{
    NativeAudioSettingsDialog::NativeAudioLookAndFeel::drawPillComboBox(g, width, height, 19.0f, 7.0f);
}

juce::Font CompactAudioSettingsPanel::CompactAudioLookAndFeel::getComboBoxFont(juce::ComboBox&)
{
    return juce::Font(13.0f, juce::Font::bold);
}

juce::Font CompactAudioSettingsPanel::CompactAudioLookAndFeel::getLabelFont(juce::Label&)
{
    return juce::Font(13.0f);
}

void CompactAudioSettingsPanel::CompactAudioLookAndFeel::drawGroupComponentOutline(juce::Graphics& g, int width,
                                                                                   int height,
                                                                                   const juce::String& title,
                                                                                   const juce::Justification&,
                                                                                   juce::GroupComponent&)
{
    using namespace TemplateConstantsV2;
    // Stays 0 for an untitled group. A title measuring 60 px gives 68, so the patch below covers x
    // 5 to 77 and the text box runs from 7 to 75.
    const float titleWidth = title.isNotEmpty() ? juce::Font(14.0f).getStringWidthFloat(title) + 8.0f : 0.0f;
    // The top edge sits at y 7, half the height of the 14 px title strip, so the title is centred
    // on the line. In a group of 200 by 100 the outline spans x 3 to 197 and y 7 to 97.
    const juce::Rectangle<float> outline(3.0f, 7.0f, (float) std::max(width - 6, 0), (float) std::max(height - 10, 0));
    g.setGradientFill(juce::ColourGradient(CorePalette::ACCENT_PURPLE, outline.getX(), outline.getY(),
                                           CorePalette::ACCENT_PINK, outline.getRight(), outline.getBottom(), false));
    g.drawRect(outline, 1.0f);
    if (title.isEmpty())
        return;
    // Must follow the outline and precede the text: the patch interrupts the line behind the
    // title, and the title is then written on it.
    g.setColour(DialogOverlay::BACKGROUND);
    g.fillRect(juce::Rectangle<float>(5.0f, 0.0f, titleWidth + 4.0f, 14.0f));
    g.setColour(Text::PRIMARY);
    g.setFont(juce::Font(14.0f, juce::Font::bold));
    g.drawText(title, juce::Rectangle<int>(7, 0, (int) std::lround(titleWidth), 14), juce::Justification::centredLeft,
               true);
}

// Finds the largest circle that fits after keeping 1 px free on each side for the outline, and
// centres it. A button of 40 by 30 leaves 38 by 28, so the diameter is 28 and the box starts at
// (6, 1). Tiny or empty buttons give a diameter of 0.
juce::Rectangle<float> CompactAudioSettingsPanel::CircleButtonLookAndFeel::circleBounds(int width, int height)
{
    const float w = (float) std::max(width - 2, 0);
    const float h = (float) std::max(height - 2, 0);
    const float d = std::min(w, h);
    return {(w - d) / 2.0f + 1.0f, (h - d) / 2.0f + 1.0f, d, d};
}

void CompactAudioSettingsPanel::CircleButtonLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                                                              const juce::Colour&, bool highlighted,
                                                                              bool down)
{
    using namespace TemplateConstantsV2;
    const auto circle = circleBounds(button.getWidth(), button.getHeight());
    // Pressed is tested first, so it wins over highlighted when both are set.
    g.setColour(Text::PRIMARY.withAlpha((juce::uint8)(down ? 102 : highlighted ? 51 : 34)));
    g.fillEllipse(circle);
    g.setColour(highlighted ? Text::PRIMARY : Text::PRIMARY.withAlpha((juce::uint8) 170));
    g.drawEllipse(circle, 1.0f);

    const float d = circle.getWidth();
    // The cross is inset by 30 percent of the diameter on each side. For a diameter of 28 the
    // inset is 8.4 and the arms span 11.2, from 8.4 to 19.6 inside the disc's box.
    const float m = 0.3f * d;
    const float s = std::max(d - 2.0f * m, 0.0f);
    const float x = circle.getX();
    const float y = circle.getY();
    g.setColour(Text::PRIMARY);
    g.drawLine(x + m, y + m, x + m + s, y + m + s, 1.5f);
    g.drawLine(x + m + s, y + m, x + m, y + m + s, 1.5f);
}

// Deliberately empty: the inherited method would otherwise write any button text over the cross.
void CompactAudioSettingsPanel::CircleButtonLookAndFeel::drawButtonText(juce::Graphics&, juce::TextButton&, bool, bool)
{
}

// ---- panel -------------------------------------------------------------------------------------

CompactAudioSettingsPanel::CompactAudioSettingsPanel(const ParameterModel& parametersToUse)
    : parameters(parametersToUse), pluginForm(!TESSALY_STANDALONE_WINDOW || StandaloneWindowLink::isPluginWrapper())
{
    LocaleManager::getInstance().addLocaleListener(this);
    // Null in the plug-in form, but it can also be null in the standalone form. In that case the
    // mute row still appears, with no selector and no window to listen to, so later code tests the
    // pointers as well as pluginForm.
    auto* window = pluginForm ? nullptr : StandaloneWindowLink::get();

    background = std::make_unique<DynamicBackgroundContainer>(parameters, true);
    background->setRoundedCorners(true, cornerRadiusPx);
    background->repaint();
    addAndMakeVisible(*background);
    // The background covers the whole panel, so it has to stay behind the other children.
    background->toBack();

    titleLabel.setText(text("audio_settings_title"), juce::dontSendNotification);
    titleLabel.setFont(juce::Font(18.0f, juce::Font::bold));
    titleLabel.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(titleLabel);

    // The button callbacks hold this instead of a raw pointer, so a callback that runs after the
    // panel is gone does nothing.
    const juce::Component::SafePointer<CompactAudioSettingsPanel> safe(this);
    closeButton.setLookAndFeel(&circleButtonLookAndFeel);
    closeButton.onClick = [safe] {
        if (safe != nullptr && safe->onClose)
            safe->onClose();
    };
    addAndMakeVisible(closeButton);

    if (window != nullptr)
    {
        // Zero to two input channels and zero to two output channels, no MIDI input or output
        // choosers, channels listed singly instead of in stereo pairs, and the advanced settings
        // shown directly instead of behind a button.
        deviceSelector = std::make_unique<juce::AudioDeviceSelectorComponent>(window->getAudioDeviceManager(), 0, 2, 0,
                                                                              2, false, false, false, false);
        deviceSelector->setSize(280, selectorHeight);
        NativeAudioSettingsDialog::applyLookAndFeelRecursively(deviceSelector.get(), &compactLookAndFeel);
        applyAudioSelectorThemeRecursively(deviceSelector.get());
        captionColumn = std::make_unique<NativeAudioSettingsDialog::CaptionColumn>(*deviceSelector);
        // The false leaves ownership with the unique_ptr; the viewport must not delete the
        // selector.
        viewport.setViewedComponent(deviceSelector.get(), false);
        // Kept so that the destructor can remove this listener without asking for the window
        // again.
        selectorDeviceManager = &window->getAudioDeviceManager();
        selectorDeviceManager->addChangeListener(this);
        // A new component starts out invisible, so this normally stops the timers the selector has
        // just started, until visibilityChanged resumes them.
        pauseSelectorTimersWhileHidden();
        relabelSelectorTextsLater();
    }

    if (!pluginForm)
    {
        muteInputToggle.setButtonText(text("mute_audio_input"));
        if (window != nullptr)
        {
            // The initial state is copied from the window without notification, so building the
            // panel does not trigger the mute action.
            muteInputToggle.setToggleState(window->isInputMuted(), juce::dontSendNotification);
            listenedWindow = window;
            window->addMuteInputListener(this);
        }
        muteInputToggle.onClick = [safe] {
            if (safe != nullptr)
                safe->muteThroughWindow();
        };
        addAndMakeVisible(muteInputToggle);
    }

    MobileScrollBarStyle::applyToViewport(viewport);
    addAndMakeVisible(viewport);

    applyPanelBase();
    // The controls are given by position and must keep the order of the fields in Controls. This
    // comes after the selector is built because its raw pointer is taken here; it is null when
    // there is no selector. The mute function is left empty in the plug-in form.
    targets = std::make_unique<AudioSettingsTargets>(AudioSettingsTargets::Controls{
        this, &closeButton, &muteInputToggle, &viewport, deviceSelector.get(),
        pluginForm ? std::function<void(bool)>()
                   : std::function<void(bool)>(&StandaloneWindowLink::muteThroughWindow)});
    refreshThemeColours();
}

CompactAudioSettingsPanel::~CompactAudioSettingsPanel()
{
    LocaleManager::getInstance().removeLocaleListener(this);
    // The stored pointer is compared with the current window before it is used, so a window that
    // has since gone or been replaced is not touched.
    if (listenedWindow != nullptr && listenedWindow == StandaloneWindowLink::get())
        listenedWindow->removeMuteInputListener(this);
    onClose = nullptr;
    closeButton.onClick = nullptr;
    muteInputToggle.onClick = nullptr;
    // The look-and-feels are declared after the button and the selector and are therefore
    // destroyed before them. They must be detached here, or the components would still refer to
    // destroyed objects.
    closeButton.setLookAndFeel(nullptr);
    // Released while the controls it points to still exist.
    targets.reset();
    if (selectorDeviceManager != nullptr)
        selectorDeviceManager->removeChangeListener(this);
    // It was built on a reference to the selector, so it goes first.
    captionColumn.reset();
    if (deviceSelector != nullptr)
    {
        NativeAudioSettingsDialog::applyLookAndFeelRecursively(deviceSelector.get(), nullptr);
        viewport.setViewedComponent(nullptr, false);
    }
}

void CompactAudioSettingsPanel::visibilityChanged()
{
    if (deviceSelector == nullptr)
        return;
    if (isVisible())
        selectorTimers.resume();
    else
        selectorTimers.pause(*deviceSelector);
}

// Only ever pauses; resuming is left to visibilityChanged. It is called again after each device
// change because the rebuilt controls bring running timers of their own, even while the panel is
// hidden.
void CompactAudioSettingsPanel::pauseSelectorTimersWhileHidden()
{
    if (deviceSelector != nullptr && !isVisible())
        selectorTimers.pause(*deviceSelector);
}

void CompactAudioSettingsPanel::changeListenerCallback(juce::ChangeBroadcaster*)
{
    // A device change rebuilds the selector's controls (and starts their meters) from its own
    // listener; the hidden panel holds the new ones still once that has happened.
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<CompactAudioSettingsPanel>(this)] {
        if (safe != nullptr)
            safe->pauseSelectorTimersWhileHidden();
    });
    relabelSelectorTextsLater();
}

void CompactAudioSettingsPanel::relabelSelectorTextsLater()
{
    // The selector fills its lists from its own listener of the same change: on the next message
    // they are there to be written in the language.
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<CompactAudioSettingsPanel>(this)] {
        // The selector is tested too, because localeChanged also comes this way in the plug-in
        // form, where there is none.
        if (safe != nullptr && safe->deviceSelector != nullptr)
        {
            NativeAudioSettingsDialog::relabelJuceTexts(*safe->deviceSelector);
            NativeAudioSettingsDialog::showAwaitedDevices(*safe->deviceSelector);
            NativeAudioSettingsDialog::askForTheDeviceTheListShowed(*safe->deviceSelector);
        }
    });
}

// Brings the inherited drawing fields into line with embeddedMode, so it must run after every
// change of that flag. The corner radius is the same in both modes.
void CompactAudioSettingsPanel::applyPanelBase()
{
    transparentBackground = embeddedMode;
    borderThickness = embeddedMode ? 0.0f : borderWidth;
    useMobileBacking = !embeddedMode;
    cornerRadius = cornerRadiusPx;
}

void CompactAudioSettingsPanel::setEmbeddedMode(bool embedded)
{
    if (embedded == embeddedMode)
        return;
    // The flag has to change before the calls below, since applyPanelBase, resized and the paint
    // methods all read it. Setting the same mode again returns above without a new layout or
    // repaint.
    embeddedMode = embedded;
    applyPanelBase();
    background->setVisible(!embeddedMode);
    resized();
    repaint();
}

// JUCE flips a toggle button before it calls onClick, so the state read here is already the one
// the user asked for. With no window the click changes nothing but the toggle.
void CompactAudioSettingsPanel::muteThroughWindow()
{
    if (listenedWindow != nullptr)
        StandaloneWindowLink::muteThroughWindow(muteInputToggle.getToggleState());
}

// The second half of the mute round trip: the window reports its state and the toggle follows.
// Leaving out the notification ends the loop, because otherwise the update could send the mute
// request out again. Off the message thread the value is captured by copy and applied later, if
// the panel still exists.
void CompactAudioSettingsPanel::muteInputStateChanged(bool muted)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        muteInputToggle.setToggleState(muted, juce::dontSendNotification);
        return;
    }
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<CompactAudioSettingsPanel>(this), muted] {
        if (safe != nullptr)
            safe->muteInputToggle.setToggleState(muted, juce::dontSendNotification);
    });
}

void CompactAudioSettingsPanel::registerDemoTargets(TargetRegistry& registry, const DemoTargetIds& ids)
{
    targets->registerDemoTargets(registry, ids);
}

void CompactAudioSettingsPanel::refreshDynamicAudioSettingTargets()
{
    targets->refreshDynamicTargets();
}

void CompactAudioSettingsPanel::scheduleDynamicDemoTargetRefresh()
{
    targets->scheduleRefresh();
}

// Shares out the height from top to bottom, each row taking the lesser of its wish and what is
// left, so a small panel yields empty rows and no negative sizes. In the standalone form at 340 by
// 480 the header spans y 12 to 50, the toggle 62 to 92 and the viewport 100 to 468, which leaves
// 12 px below. In the plug-in form the viewport starts at 62.
void CompactAudioSettingsPanel::resized()
{
    const int W = getWidth();
    const int H = getHeight();
    background->setVisible(!embeddedMode);
    background->setBounds(0, 0, W, H);

    const int w = std::max(W - 24, 0);
    const int h = std::max(H - 24, 0);
    // With the 12 px margin a full header ends at y 50, which is separatorY. Change the two
    // together.
    const int t = std::min(h, 38);
    const int r = h - t;
    const int g = std::min(r, 12);
    const int c = std::min(w, 30);

    // Inset by 2 px on each side of its 30 px column. At a panel width of 340, w is 316 and the
    // button sits at x 300, 26 wide and 34 high, so circleBounds gives a disc of 24.
    closeButton.setBounds(12 + (w - c) + 2, 14, c > 4 ? c - 4 : 0, t > 4 ? t - 4 : 0);
    titleLabel.setBounds(12, 12, w - c, t);

    int y = 12 + t + g;
    int remaining = r - g;
    if (!pluginForm)
    {
        const int toggle = std::min(remaining, 30);
        muteInputToggle.setBounds(12, y, w, toggle);
        y += toggle;
        remaining -= toggle;
        const int gap = std::min(remaining, 8);
        y += gap;
        remaining -= gap;
    }
    viewport.setBounds(12, y, w, remaining);
    // Keeps 16 px of the viewport's width clear of the selector.
    if (deviceSelector != nullptr)
        deviceSelector->setSize(std::max(w - 16, 0), selectorHeight);
}

// Fills the card before the children are drawn. Embedded, it paints nothing, so the host panel
// shows through.
void CompactAudioSettingsPanel::paint(juce::Graphics& g)
{
    if (embeddedMode)
        return;
    g.setColour(TemplateConstantsV2::BrowserOverlay::OVERLAY_BACKGROUND);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), cornerRadiusPx);
}

// The border and separator are drawn after the children because the background child spans the
// whole panel and would cover them. The outline depends on the mode; the separator is drawn in
// both.
void CompactAudioSettingsPanel::paintOverChildren(juce::Graphics& g)
{
    namespace R = TemplateConstantsV2::RoundedPanel;
    const float W = (float) getWidth();
    const float H = (float) getHeight();
    if (!embeddedMode)
    {
        g.setGradientFill(borderGradient(W, H));
        g.drawRoundedRectangle(juce::Rectangle<float>(0.0f, 0.0f, W, H), cornerRadiusPx, borderWidth);
    }
    // Both ends share the same y, so the colours change from left to right only.
    g.setGradientFill(juce::ColourGradient(R::BORDER_GRADIENT_1, 0.0f, (float) separatorY, R::BORDER_GRADIENT_4, W,
                                           (float) separatorY, false));
    g.fillRect(0, separatorY, getWidth(), 1);
}

void CompactAudioSettingsPanel::localeChanged()
{
    // A true result means the call has been handed to the message thread, where this method runs
    // again from the start; nothing below may touch the components before that.
    if (MessageThreadRelay::postIfOffMessageThread(*this,
                                                   [](CompactAudioSettingsPanel& panel) { panel.localeChanged(); }))
        return;
    titleLabel.setText(text("audio_settings_title"), juce::dontSendNotification);
    if (!pluginForm)
        if (const auto label = text("mute_audio_input"); muteInputToggle.getButtonText() != label)
            muteInputToggle.setButtonText(label);
    // The selector's own texts need writing again in the new language too.
    relabelSelectorTextsLater();
    repaint();
}

void CompactAudioSettingsPanel::refreshThemeColours()
{
    using namespace TemplateConstantsV2;
    titleLabel.setColour(juce::Label::textColourId, Text::PRIMARY);
    if (!pluginForm)
    {
        muteInputToggle.setColour(juce::ToggleButton::textColourId, Text::PRIMARY);
        muteInputToggle.setColour(juce::ToggleButton::tickColourId, CorePalette::ACCENT_PINK);
    }
    MobileScrollBarStyle::applyToViewport(viewport);
    // The look-and-feel takes the new colours before the selector is walked, so the components and
    // their look change together. Both walks start again from the root and therefore also reach
    // controls JUCE has created since the last refresh.
    compactLookAndFeel.refreshThemeColours();
    if (deviceSelector != nullptr)
    {
        NativeAudioSettingsDialog::applyLookAndFeelRecursively(deviceSelector.get(), &compactLookAndFeel);
        applyAudioSelectorThemeRecursively(deviceSelector.get());
    }
    repaint();
}

// Sets the matching colours on the component, then does the same for each child, to any depth. A
// combo box takes its five entries here, and the label inside it gets its text colour when the
// walk reaches it as a child. A null component ends the call at once.
void CompactAudioSettingsPanel::applyAudioSelectorThemeRecursively(juce::Component* component)
{
    if (component == nullptr)
        return;
    for (const auto& entry : selectorColours())
        if (entry.matches != nullptr && entry.matches(component))
            component->setColour(entry.colourId, entry.colour);
    component->repaint();
    for (auto* child : component->getChildren())
        applyAudioSelectorThemeRecursively(child);
}
