/*
 * Shows the bypass switch, the loaded preset, three captioned buttons and the names of two hearing
 * profiles, and reports presses through callbacks. Changes of parameter, preset and profile names
 * take one path: a listener sets an atomic flag, and handleAsyncUpdate later applies it on the
 * message thread, woken by an async update or by the timer. resized works out the rectangles that
 * painting, the pointer shape and hit testing share, so it must run again whenever a text that it
 * measures changes. The names take no clicks themselves; mouseUp finds the target by position.
 */
#include "mobile/MobileTopBarSoundComponent.h"
#include "common/ProfileNames.h"

#include "common/LocaleManager.h"
#include "common/MobileDemoTargetIds.h"
#include "common/TemplateConstantsV2.h"
#include "params/ParamIds.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/theme/ThemeContrast.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widgets/MessageThreadRelay.h"
#include "ui/widgets/RowSize.h"
#include "ui/widgets/TextFit.h"
#include "processor/HearingProfileSlots.h"

#include <algorithm>
#include <cmath>

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// Joins three neighbouring string literals at compile time, so the argument must be a literal and
// not a variable.
#define SOUNDBAR_SVG(path)                                                                                             \
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#FFFFFF" d=")" path R"("/></svg>)"
const char* const earSvg = SOUNDBAR_SVG(
    "M12 2a7 7 0 0 0-7 7h2a5 5 0 0 1 10 0c0 1.9-.8 2.9-1.9 4-1 1-2.1 2.2-2.5 4.2-.3 1.3-1 1.8-1.9 1.8a2 2 0 0 1-2-2H6.7a4 4 0 0 0 4 4c1.9 0 3.4-1.2 3.9-3.4.3-1.4 1-2.2 1.9-3.2C17.8 13 19 11.6 19 9a7 7 0 0 0-7-7zm0 4a3 3 0 0 0-3 3h2a1 1 0 0 1 2 0c0 .6-.3.9-.7 1.3l-.6.6 1.4 1.4.6-.6c.6-.6 1.3-1.4 1.3-2.7a3 3 0 0 0-3-3z");
const char* const slidersSvg = SOUNDBAR_SVG(
    "M3 17v2h6v-2zM3 5v2h10V5zm10 16v-2h8v-2h-8v-2h-2v6zM7 9v2H3v2h4v2h2V9zm14 4v-2H11v2zm-6-4h2V7h4V5h-4V3h-2z");
const char* const personSvg = SOUNDBAR_SVG(
    "M12 2a10 10 0 1 0 0 20 10 10 0 0 0 0-20zm0 4a3.5 3.5 0 1 1 0 7 3.5 3.5 0 0 1 0-7zm0 14a8 8 0 0 1-6.2-3c.9-1.7 3.7-2.6 6.2-2.6s5.3.9 6.2 2.6A8 8 0 0 1 12 20z");
#undef SOUNDBAR_SVG

bool isPopupClick(const juce::MouseEvent& event)
{
    return event.mods.isPopupMenu() || event.mods.isCtrlDown();
}
} // namespace

MobileTopBarSoundComponent::MobileTopBarSoundComponent(ViewModels modelsToUse) : models(modelsToUse)
{
    // This toggle stands behind the visible button and carries the parameter's own sense: on means
    // bypassed. The visible button shows the opposite, lit while the processing runs.
    bypassToggle.setClickingTogglesState(true);
    bypassToggle.setWantsKeyboardFocus(false);
    const auto& parameters = models.parameters;
    if (parameters.holds(Param::bypass))
        bypassAttachment = parameters.handle(Param::bypass).attach(bypassToggle);

    const auto safe = juce::Component::SafePointer<MobileTopBarSoundComponent>(this);
    bypassButton = std::make_unique<ToggleIconButtonComponent>();
    // A click must not flip the button by itself; its state follows the parameter through
    // applyBypassed. With bypass off, a click turns the hidden toggle on, the parameter goes to 1,
    // and the button then goes dark.
    bypassButton->setClickingTogglesState(false);
    bypassButton->setTooltip(text("tooltip_mobiledsp_bypass"));
    bypassButton->onClick = [safe] {
        // Notifies synchronously so that the attachment hears of the change and passes it to the
        // parameter.
        if (auto* strip = safe.getComponent())
            strip->bypassToggle.setToggleState(!strip->bypassToggle.getToggleState(), juce::sendNotificationSync);
    };
    addAndMakeVisible(*bypassButton);
    // The button switches the bypass through the toggle behind it: it stands for that parameter.
    parameters.heldHandle(Param::bypass).mark(*bypassButton);

    if (parameters.holds(Param::bypass))
    {
        // Read once by hand so that the button is right from the start; later values arrive
        // through parameterChanged.
        bypassed = parameters.value(Param::bypass) > 0.5f;
        bypassListening = parameters.handle(Param::bypass).listen(*this);
    }
    bypassButton->setToggleState(!bypassed, juce::dontSendNotification);

    presetNameLabel.setFont(presetFont);
    presetNameLabel.setJustification(juce::Justification::centredLeft);
    // The colour is handed over as a function, so the label can ask for it again after a theme
    // change.
    presetNameLabel.setThemeColour([] { return TemplateConstantsV2::Text::PRIMARY; });
    presetNameLabel.placeholderAlpha = 1.0f;
    profilesLabel.setFont(profileFont);
    profilesLabel.setJustification(juce::Justification::centredRight);
    profilesLabel.setThemeColour([] { return TemplateConstantsV2::Text::PRIMARY.withAlpha((juce::uint8) 0xB2); });
    addAndMakeVisible(presetNameLabel);
    addAndMakeVisible(profilesLabel);

    // Does no reading itself: it sets the flag, and readPresetState fetches both values later.
    // Several changes in a row can thus end in one update.
    presetListening = models.state.listen({StateKeys::currentPresetName, StateKeys::currentPresetDirty}, [this] {
        pendingPreset.store(true);
        notePending();
    });
    readPresetState();

    // Builds one captioned button. The callback is passed as a pointer to member and read at the
    // click, so it may be installed after construction. The caption stays empty until
    // applyTooltipsAndCaptions fills it below.
    const auto button = [&](std::unique_ptr<ToggleIconButtonComponent>& target, juce::Label& caption, const char* svg,
                            std::function<void()> MobileTopBarSoundComponent::*callback) {
        target = std::make_unique<ToggleIconButtonComponent>();
        target->setIconFromSvg(svg);
        target->setClickingTogglesState(false);
        target->onClick = [safe, callback] {
            if (auto* strip = safe.getComponent(); strip != nullptr && strip->*callback)
                (strip->*callback)();
        };
        addAndMakeVisible(*target);
        configureActionLabel(caption, {});
        addAndMakeVisible(caption);
    };
    button(hearingTestButton, testLabel, earSvg, &MobileTopBarSoundComponent::onHearingTest);
    button(setupButton, setupLabel, slidersSvg, &MobileTopBarSoundComponent::onSetup);
    button(accountButton, accountLabel, personSvg, &MobileTopBarSoundComponent::onAccount);
    applyTooltipsAndCaptions();

    // These two areas give the demo targets a component with the right bounds. Without this line
    // they would take the presses that mouseUp of the strip has to see.
    presetHitArea.setInterceptsMouseClicks(false, false);
    profileHitArea.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(presetHitArea);
    addAndMakeVisible(profileHitArea);
    // Behind the names they frame (they take no clicks; the names let clicks through to the strip).
    presetHitArea.toBack();
    profileHitArea.toBack();
    setMouseCursor(juce::MouseCursor::NormalCursor);

    refreshLocaleStrings();
    applyColours();
    // Every 40 ms the timer looks for flags set on other threads, for which notePending posts
    // nothing.
    startTimer(40);
}

// The listeners refer to this strip and are dropped before the members they write to go. The
// attachment refers to bypassToggle and is released while that toggle still exists.
MobileTopBarSoundComponent::~MobileTopBarSoundComponent()
{
    stopTimer();
    cancelPendingUpdate();
    bypassListening.reset();
    presetListening.reset();
    slotWatch.reset();
    for (auto* b : {bypassButton.get(), hearingTestButton.get(), setupButton.get(), accountButton.get()})
        if (b != nullptr)
            b->onClick = nullptr;
    bypassAttachment.reset();
}

void MobileTopBarSoundComponent::configureActionLabel(juce::Label& label, const juce::String& caption)
{
    label.setFont(juce::Font(10.0f, juce::Font::bold));
    label.setJustificationType(juce::Justification::centred);
    // A long caption may be squeezed to 55 percent of its width before the label shortens it.
    label.setMinimumHorizontalScale(0.55f);
    label.setInterceptsMouseClicks(false, false);
    // The caption may use its column's whole width: the columns stand 5 px apart.
    label.setBorderSize({1, 0, 1, 0});
    label.setText(caption, juce::dontSendNotification);
}

// Asking to follow without the hearing correction tree counts as not following. The early return
// then leaves the names as they are.
void MobileTopBarSoundComponent::followProfiles(bool follow)
{
    follow = follow && models.parameters.hasTree(ONYR_TREE_HEARING_CORRECTION);
    if (follow == followsProfiles)
        return;
    // The old watch goes before a new one is made, so two never report at the same time.
    slotWatch.reset();
    followsProfiles = follow;
    if (followsProfiles)
        slotWatch = std::make_unique<HearingProfileSlots::Watch>(models.parameters,
                                                                 [this](int, HearingProfileSlots::Field field) {
                                                                     // The strip shows names alone, so changes of other
                                                                     // slot fields cause no work.
                                                                     if (field != HearingProfileSlots::Field::name)
                                                                         return;
                                                                     pendingProfiles.store(true);
                                                                     notePending();
                                                                 });
    updateProfileNames();
}

// Keeps an upper-case copy so that painting need not convert it, and repaints just the preset
// area, since the title affects no widths.
void MobileTopBarSoundComponent::setCardTitle(const juce::String& newTitle)
{
    if (newTitle == cardTitle)
        return;
    cardTitle = newTitle;
    cardTitleUpper = newTitle.toUpperCase();
    ++cardTitleRepaints;
    repaint(presetArea.getIntersection(getLocalBounds()));
}

// An empty name is passed on as it is; the label then has the placeholder set in
// refreshLocaleStrings. A missing dirty flag counts as not edited.
void MobileTopBarSoundComponent::readPresetState()
{
    presetName = models.state.get(StateKeys::currentPresetName).toString();
    presetDirty = (bool) models.state.get(StateKeys::currentPresetDirty, false);
    presetNameLabel.setText(presetName);
    applyPresetDimming();
    repaint(presetArea.getIntersection(getLocalBounds()));
}

namespace
{
/** How far the preset name is dimmed while edited or bypassed: to 0.55 of its colour, or less
    far where the theme's text would no longer read at that opacity. */
float presetDimAlpha()
{
    const auto text = TemplateConstantsV2::Text::PRIMARY;
    const auto dimmed = Theme::readableOnFill(text.withMultipliedAlpha(0.55f), juce::Colours::transparentBlack);
    // Turns the corrected colour back into a factor of the text colour's own opacity. For text at
    // 0.8, dimming gives 0.44, and 0.44 / 0.8 is 0.55 again; if readability raised it to 0.6, the
    // factor would be 0.75. The small floor avoids a division by zero for fully transparent text.
    return std::min(1.0f, dimmed.getFloatAlpha() / std::max(text.getFloatAlpha(), 1.0e-3f));
}
} // namespace

void MobileTopBarSoundComponent::applyPresetDimming()
{
    // An edited preset and a bypassed sound look alike, so both flags are read here and either may
    // have changed. The factor is compared too, because a theme change can move it while the flag
    // stays the same.
    const bool dim = presetDirty || bypassed;
    const float alpha = presetDimAlpha();
    if (presetNameLabel.dimmed != dim || !juce::approximatelyEqual(presetNameLabel.dimAlpha, alpha))
    {
        presetNameLabel.dimmed = dim;
        presetNameLabel.dimAlpha = alpha;
        presetNameLabel.repaint();
    }
}

void MobileTopBarSoundComponent::updateProfileNames()
{
    if (followsProfiles)
    {
        const HearingProfileSlots slots(models.parameters, nullptr);
        profile0Name = cleanProfileName(slots.name(0));
        profile1Name = cleanProfileName(slots.name(1));
    }
    else
    {
        profile0Name = {};
        profile1Name = {};
    }
    // The lines are rebuilt before the layout, which measures them to divide the row between the
    // profiles and the device link.
    refreshLocaleStrings();
    resized();
    repaint();
}

// Cuts a stored name down to what is shown: "folder/Left ear [id=7]" loses its path, then the
// marker at position 8, and "Left ear" goes on to ProfileNames::readable. The path goes first, so
// a marker in a folder's name cannot cut the result short.
juce::String MobileTopBarSoundComponent::cleanProfileName(juce::String name)
{
    if (name.isEmpty())
        return name;
    const int slash = std::max(name.lastIndexOfChar('/'), name.lastIndexOfChar('\\'));
    if (slash >= 0)
        name = name.substring(slash + 1);
    const int marker = name.indexOf(" [id=");
    // A marker at position 0 is left in place, as removing it would leave no name at all.
    if (marker > 0)
        name = name.substring(0, marker).trim();
    return ProfileNames::readable(name);
}

void MobileTopBarSoundComponent::refreshLocaleStrings()
{
    profile0Line = text("mobilehero_p1_prefix") + profile0Name;
    profile1Line = text("mobilehero_p2_prefix") + profile1Name;
    // profileSlotAt measures the first line and these three spaces to find the border between the
    // slots, so a change of the gap must be made there as well.
    profilesLine = profile0Line + "   " + profile1Line;
    profilesLabel.setText(profilesLine);
    noPresetText = text("mobilehero_no_preset");
    presetNameLabel.setPlaceholderText(noPresetText);
    bypassCaptionText = text("mobiledsp_top_original");
    bypassCaptionTextUpper = bypassCaptionText.toUpperCase();
}

void MobileTopBarSoundComponent::applyTooltipsAndCaptions()
{
    if (bypassButton != nullptr)
        bypassButton->setTooltip(text("tooltip_mobiledsp_bypass"));
    if (hearingTestButton != nullptr)
        hearingTestButton->setTooltip(text("tooltip_mobiletopbar_hearing_test"));
    if (setupButton != nullptr)
        setupButton->setTooltip(text("tooltip_mobiletopbar_onboarding"));
    if (accountButton != nullptr)
        accountButton->setTooltip(text("tooltip_mobiletabbar_account"));
    testLabel.setText(text("mobiletopbar_test"), juce::dontSendNotification);
    setupLabel.setText(text("mobiletopbar_setup"), juce::dontSendNotification);
    accountLabel.setText(text("mobile_topbar_account"), juce::dontSendNotification);
}

// Stores finished colours, so it has to run again after each theme change.
void MobileTopBarSoundComponent::applyColours()
{
    // The small caption over the preset name, kept readable on the strip in either theme.
    captionColour = Theme::readableText(TemplateConstantsV2::Button::TEXT_PINK.withAlpha((juce::uint8) 0xE6));
    bypassCaptionColour = Theme::readableText(TemplateConstantsV2::Text::PRIMARY.withAlpha((juce::uint8) 0x8C));
    chevronColour = TemplateConstantsV2::Text::PRIMARY;
    // A label keeps the colour it was given, so the captions must be set anew, unlike the two name
    // labels that hold a function.
    for (auto* caption : {&testLabel, &setupLabel, &accountLabel})
        caption->setColour(juce::Label::textColourId, TemplateConstantsV2::Text::PRIMARY.withAlpha((juce::uint8) 0xD9));
}

void MobileTopBarSoundComponent::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    // The content keeps 8 px free on the left and on the right.
    const int cw = std::max(width - 16, 0);
    const int hh = std::max(height, 0);
    // The button side grows with the height from 30 px at 67 to 36 px at 73 and stays there. Below
    // 67 it is 30.
    const int s = height < 67 ? 30 : std::min(hh, 73) - 37;
    // Below the buttons, 31 px are spoken for: a gap of 2, the caption of 13 and the profile line
    // of 16. A third of the rest goes above the buttons: a height of 102 gives s = 36 and t = 35 /
    // 3 = 11. Too low a strip gives 0.
    const int t = std::max(hh - s - 31, 0) / 3;

    // Columns are filled from the right, and x ends up at the room left for the preset. In a strip
    // 392 px wide x starts at 384, the columns begin at 334, 279 and 224, and x ends at 219. A
    // missing button takes no column.
    int x = cw + 8;
    const auto column = [&](ToggleIconButtonComponent* button, juce::Label& caption) {
        if (button == nullptr)
            return;
        button->setBounds(x - 50 + (50 - s) / 2, t, s, s);
        caption.setBounds(x - 50, s + t + 2, 50, 13);
        x -= 55;
    };
    column(accountButton.get(), accountLabel);
    column(setupButton.get(), setupLabel);
    column(hearingTestButton.get(), testLabel);
    // The three captions read at one size: the largest at which each of them fits its column.
    RowSize::shareLabels(10.0f, {&testLabel, &setupLabel, &accountLabel}, 1);

    if (bypassButton != nullptr)
        bypassButton->setBounds(8, t, s, s);

    // Ends 1 px before x. For x = 219 and s = 36 it begins at 54, is 164 px wide and ends at 218.
    presetArea = {s + 18, t, std::max(x - s - 19, 0), s};
    // Caption, gap and name need 11 + 2 + 18 = 31 px and are centred on the button; for s = 36
    // they start 2 px below its top.
    const int cy = t + (s - 31) / 2;
    captionArea = {s + 18, cy, presetArea.getWidth(), 11};
    presetNameArea = {s + 18, cy + 13, presetArea.getWidth(), 18};
    // The label is 14 px narrower than its area, which keeps room for the chevron that paint draws
    // after the name.
    presetNameLabel.setBounds(s + 18, cy + 13, std::max(x - s - 33, 0), 18);

    const int y = s + 15 + 2 * t;
    // The profiles' line as wide as its words (and a pixel each side, so that a language's wider
    // line is not clipped at its last letter), half the strip at most; a line a little too long
    // for that (French sets a space before its colons) is set smaller by the kit's rule rather
    // than run off the strip's edge, and scrolls only when not even its floor size holds it.
    const auto fitted = TextFit::layout(profilesLine, profileFont, (float) (cw / 2 - 2), 16.0f, 1);
    shownProfileFont = fitted.cut ? profileFont : fitted.font;
    // The font must be set before the width is asked for, or d would be measured in the previous
    // size.
    profilesLabel.setFont(shownProfileFont);
    const int d = std::min(cw / 2, profilesLabel.getTextWidth() + 2);
    // Aligned to the right edge: words of 120 px in a strip 392 px wide give d = 122 and a left
    // edge at 262. The device link then gets 376 - 122 - 12 = 242 px from x 8 and ends 12 px
    // before the profiles.
    profileArea = {cw + 8 - d, y, d, 16};
    profilesLabel.setBounds(profileArea);
    deviceLinkArea = {8, y, std::max(cw - d - 12, 0), 16};

    presetHitArea.setBounds(presetArea);
    profileHitArea.setBounds(profileArea);
}

void MobileTopBarSoundComponent::paint(juce::Graphics& g)
{
    if (presetArea.getWidth() < 1 || presetArea.getHeight() < 1)
        return;
    g.setFont(captionFont);
    g.setColour(getCaptionColour());
    g.drawFittedText(getCaptionText(), captionArea, juce::Justification::centredLeft, 1, 1.0f);

    // The chevron follows the visible end of the name, so a name wider than its label counts with
    // the label's width. At full width 54 + 150 + 10 puts the tip at 214, and its right arm ends
    // at 218, the edge of the preset area.
    const int ax = presetNameLabel.getX() + std::min(presetNameLabel.getTextWidth(), presetNameLabel.getWidth()) + 10;
    const int ay = presetNameArea.getY() + presetNameArea.getHeight() / 2 + 1;
    juce::Path chevron;
    chevron.startNewSubPath((float) ax - 4.0f, (float) ay - 2.0f);
    chevron.lineTo((float) ax, (float) ay + 2.0f);
    chevron.lineTo((float) ax + 4.0f, (float) ay - 2.0f);
    // Takes 60 percent of the colour's own opacity: 255 becomes 153.
    const auto alpha = (juce::uint8) std::min(255, (int) std::lround(chevronColour.getAlpha() * 0.6));
    g.setColour(chevronColour.withAlpha(alpha));
    g.strokePath(chevron, juce::PathStrokeType(1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void MobileTopBarSoundComponent::mouseMove(const juce::MouseEvent& event)
{
    const auto p = event.getPosition();
    const bool hand = presetArea.contains(p) || (profileArea.contains(p) && onProfileSlotClicked);
    setMouseCursor(hand ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void MobileTopBarSoundComponent::mouseUp(const juce::MouseEvent& event)
{
    if (isPopupClick(event))
        return;
    const auto p = event.getPosition();
    // The preset area is tested first and ends the search even when no callback is set.
    if (presetArea.contains(p))
    {
        if (onPresetClicked)
            onPresetClicked();
        return;
    }
    if (profileArea.contains(p) && onProfileSlotClicked)
        onProfileSlotClicked(profileSlotAt(p.x));
}

// Tells which of the two names lies under x, in the strip's coordinates. The border is the middle
// of the gap: a first line of 50 px and a gap of 10 put it at 55, so 54 px into the text is slot 0
// and 55 is slot 1. Without text the answer is 0.
int MobileTopBarSoundComponent::profileSlotAt(int x) const
{
    const float textWidth = (float) profilesLabel.getTextWidth();
    if (profileArea.getWidth() < 1 || profileArea.getHeight() < 1 || textWidth < 1.0f)
        return 0;
    // Must use the font the label was given in the last layout, which may be smaller than
    // profileFont, or the border would drift from the words on screen.
    const float c1 = std::ceil(shownProfileFont.getStringWidthFloat(profile0Line));
    const float c2 = std::ceil(shownProfileFont.getStringWidthFloat("   "));
    const float boundary = c1 + c2 * 0.5f;
    float e = 0.0f;
    if (profilesLabel.isScrolling())
    {
        // A scrolling line repeats after its width plus the gap, so the distance is brought back
        // into one period. With 300 px of text, a gap of 40, an offset of 200 and the area at 196,
        // the text starts at -4; a click at 340 is 344 px in, thus 4 px into the next copy and
        // slot 0.
        const float period = textWidth + profilesLabel.getMarqueeGap();
        float origin = (float) profileArea.getX() - profilesLabel.getScrollOffset();
        e = (float) x - origin;
        while (period > 0.0f && e >= period)
        {
            origin += period;
            e = (float) x - origin;
        }
    }
    else
    {
        // Text that stands still is set against the right edge, so its start is counted back from
        // there: 384 - 120 = 264, and a click at 320 lies 56 px in.
        e = (float) x - ((float) profileArea.getRight() - textWidth);
    }
    return e >= std::max(boundary, 0.0f) ? 1 : 0;
}

// May run on a thread other than the message thread, so it touches no component. The flag holds 0
// or 1 for a new value and -1 when nothing waits; of several quick changes the last one counts.
void MobileTopBarSoundComponent::parameterChanged(ParamId id, float newValue)
{
    if (!(id == Param::bypass))
        return;
    pendingBypass.store(newValue > 0.5f ? 1 : 0);
    notePending();
}

// Posts a wake-up on the message thread alone. Posting a message is not for an audio thread, so
// elsewhere the flag waits for the timer.
void MobileTopBarSoundComponent::notePending()
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        triggerAsyncUpdate();
}

void MobileTopBarSoundComponent::timerCallback()
{
    // Calls the handler directly. An async update still in the queue then finds the flags cleared
    // and does nothing.
    if (pendingBypass.load() >= 0 || pendingPreset.load() || pendingProfiles.load())
        handleAsyncUpdate();
}

void MobileTopBarSoundComponent::handleAsyncUpdate()
{
    // Exchange reads and clears in one step, so a change that arrives while this one is applied
    // stays marked for the next round.
    if (const int flag = pendingBypass.exchange(-1); flag >= 0)
        applyBypassed(flag == 1);
    if (pendingPreset.exchange(false))
        readPresetState();
    if (pendingProfiles.exchange(false))
        updateProfileNames();
}

void MobileTopBarSoundComponent::applyBypassed(bool isBypassed)
{
    bypassed = isBypassed;
    if (bypassButton != nullptr)
        bypassButton->setToggleState(!isBypassed, juce::dontSendNotification);
    // Bypass also dims the preset name, so the dimming is settled again here.
    applyPresetDimming();
    repaint();
}

void MobileTopBarSoundComponent::refreshThemeColours()
{
    applyColours();
    // The dimming factor depends on the theme's text colour and is worked out anew, even if
    // neither flag has changed.
    applyPresetDimming();
    for (auto* b : {bypassButton.get(), hearingTestButton.get(), setupButton.get(), accountButton.get()})
        if (b != nullptr)
            b->refreshThemeColours();
    presetNameLabel.refreshThemeColours();
    profilesLabel.refreshThemeColours();
    repaint();
}

void MobileTopBarSoundComponent::localeChanged()
{
    applyTooltipsAndCaptions();
    refreshLocaleStrings();
    applyColours();
    // Follows the new texts, because the caption size and the split of the lower row are measured
    // from them.
    resized();
    repaint();
}

void MobileTopBarSoundComponent::registerDemoTargets(TargetRegistry& registry)
{
    using DemoTargetRegistration::callbackAction;
    using Strip = MobileTopBarSoundComponent;
    namespace Ids = MobileDemoTargetIds::Button;
    if (bypassButton != nullptr)
        MobileDemoRegistration::registerVtsControl(registry, Ids::bypass, bypassButton.get(), Param::bypass,
                                                   text("tooltip_mobiledsp_bypass"), "toggle");
    if (hearingTestButton != nullptr)
        MobileDemoRegistration::registerButton(registry, Ids::hearingTest, hearingTestButton.get(),
                                               callbackAction(*this, &Strip::onHearingTest),
                                               "Open the hearing test flow from the mobile sound top bar.");
    if (setupButton != nullptr)
        MobileDemoRegistration::registerButton(registry, Ids::onboarding, setupButton.get(),
                                               callbackAction(*this, &Strip::onSetup),
                                               "Open setup and onboarding from the mobile sound top bar.");
    if (accountButton != nullptr)
        MobileDemoRegistration::registerButton(registry, Ids::account, accountButton.get(),
                                               callbackAction(*this, &Strip::onAccount),
                                               "Open the account surface from the mobile sound top bar.");
    MobileDemoRegistration::registerButton(
        registry, Ids::presets, &presetHitArea, callbackAction(*this, &Strip::onPresetClicked),
        "Tap the loaded preset name in the Sound top bar to open the Library sheet on its Presets tab.");
    // Both names stand in one label, so the whole line and the two slots are registered on the
    // same area; the slots differ by the index their action passes on.
    MobileDemoRegistration::registerSemantic(
        registry, MobileDemoTargetIds::Panel::soundProfiles, &profileHitArea,
        "Loaded hearing profiles for slots P1 and P2, shown in the Sound top bar (tap one to edit it).");
    // The action may outlive the strip inside the registry, so it holds a SafePointer, and it
    // reads the callback when it runs.
    const auto slot = [safe = juce::Component::SafePointer<Strip>(this)](int index) {
        return [safe, index] {
            if (auto* strip = safe.getComponent(); strip != nullptr && strip->onProfileSlotClicked)
                strip->onProfileSlotClicked(index);
        };
    };
    MobileDemoRegistration::registerButton(
        registry, Ids::soundProfileP1, &profileHitArea, slot(0),
        "Tap P1 in the Sound top bar: opens the Library sheet on the Profiles tab for slot 1.");
    MobileDemoRegistration::registerButton(
        registry, Ids::soundProfileP2, &profileHitArea, slot(1),
        "Tap P2 in the Sound top bar: opens the Library sheet on the Profiles tab for slot 2.");
}
