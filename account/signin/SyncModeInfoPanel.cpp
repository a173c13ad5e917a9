/*
 * Slides an explanatory card about the sync modes in from the left of its target rectangle and
 * back out again. toggleOpen() and the close button both lead to startSlide(), which records
 * direction and start time; the timer then turns elapsed time into progress and progress into a
 * position until the slide ends. When a slide out ends, the panel hides itself and posts onClosed.
 * Texts, colours and row heights are reapplied on a language change, since paragraph heights
 * depend on the text.
 */
#include "account/signin/SyncModeInfoPanel.h"
#include "ui/theme/ThemeContrast.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/widgets/AnimationCurves.h"
#include "ui/widgets/TextRoom.h"

#include <algorithm>

namespace TC = TemplateConstantsV2;

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}
} // namespace

SyncModeInfoPanel::SyncModeInfoPanel(Clock c)
    : clock(c ? std::move(c) : Clock([] { return juce::Time::currentTimeMillis(); }))
{
    setOpaque(false);
    setInterceptsMouseClicks(true, true);
    const auto style = [this](juce::Label& label, const juce::Font& font, juce::Justification justification) {
        label.setFont(font);
        label.setJustificationType(justification);
        addAndMakeVisible(label);
    };
    const auto plain = juce::Justification::centredLeft, top = juce::Justification::topLeft;
    style(titleLabel, juce::Font(24.0f, juce::Font::bold), juce::Justification::centred);
    style(cloudTitle, juce::Font(18.0f, juce::Font::bold), plain);
    style(cloudDescription, juce::Font(16.0f), top);
    style(localTitle, juce::Font(18.0f, juce::Font::bold), plain);
    style(localDescription, juce::Font(16.0f), top);
    style(compatibilityTitle, juce::Font(16.0f, juce::Font::bold), plain);
    style(compatibilityDescription, juce::Font(16.0f), top);
    style(warningLabel, juce::Font(16.0f, juce::Font::italic), juce::Justification::centred);
    applyTexts();

    juce::WeakReference<SyncModeInfoPanel> weak(this);
    // A press has no effect once the panel is gone or has been taken out of its parent.
    closeButton.onClick = [weak] {
        if (auto* self = weak.get(); self != nullptr && self->getParentComponent() != nullptr)
            self->closeFromButton();
    };
    addAndMakeVisible(closeButton);
    applyThemeColours();
    LocaleManager::getInstance().addLocaleListener(this);
}

SyncModeInfoPanel::~SyncModeInfoPanel()
{
    // The listener is removed first, so no language change reaches a panel that is being torn
    // down.
    LocaleManager::getInstance().removeLocaleListener(this);
    stopTimer();
    onClosed = nullptr;
    closeButton.onClick = nullptr;
}

void SyncModeInfoPanel::applyTexts()
{
    const std::pair<juce::Label*, const char*> rows[] = {{&titleLabel, "sync_info_title"},
                                                         {&cloudTitle, "sync_info_cloud_title"},
                                                         {&cloudDescription, "sync_info_cloud_desc"},
                                                         {&localTitle, "sync_info_local_title"},
                                                         {&localDescription, "sync_info_local_desc"},
                                                         {&compatibilityTitle, "sync_info_migration_title"},
                                                         {&compatibilityDescription, "sync_info_migration_desc"},
                                                         {&warningLabel, "sync_info_warning"}};
    for (const auto& [label, key] : rows)
        label->setText(text(key), juce::dontSendNotification);
}

void SyncModeInfoPanel::applyThemeColours()
{
    // The themed primary text: the fixed dialog title colour is white and vanishes on light themes.
    titleLabel.setColour(juce::Label::textColourId, TC::Text::PRIMARY);
    cloudTitle.setColour(juce::Label::textColourId, Theme::readableText(TC::Status::CLOUD_SYNC_GREEN));
    localTitle.setColour(juce::Label::textColourId, Theme::readableText(TC::Status::PROFILE_ERROR));
    compatibilityTitle.setColour(juce::Label::textColourId, Theme::readableText(TC::Status::LINK_BLUE));
    // Alpha 0xD9 is 217 of 255, about 85 %; the compatibility note below uses 0xB2, 178 of 255 or
    // about 70 %, and so looks fainter.
    for (auto* label : {&cloudDescription, &localDescription})
        label->setColour(juce::Label::textColourId, TC::Text::PRIMARY.withAlpha((juce::uint8) 0xD9));
    compatibilityDescription.setColour(juce::Label::textColourId, TC::Text::PRIMARY.withAlpha((juce::uint8) 0xB2));
    warningLabel.setColour(juce::Label::textColourId, Theme::readableText(TC::Status::WARNING_ORANGE));

    // The icon is a filled circle 24 across with a cross from 7 to 17, centred at 12. Its colours
    // are fixed when the drawables are built, so a theme change has to build it anew.
    juce::Path circlePath;
    circlePath.addEllipse(0.0f, 0.0f, 24.0f, 24.0f);
    auto circle = std::make_unique<juce::DrawablePath>();
    circle->setPath(circlePath);
    circle->setFill(juce::FillType(TC::Text::COMBOBOX_BACKGROUND));
    circle->setStrokeFill(juce::FillType(juce::Colours::transparentBlack));
    circle->setStrokeType(juce::PathStrokeType(0.0f));
    juce::Path crossPath;
    crossPath.startNewSubPath(7.0f, 7.0f);
    crossPath.lineTo(17.0f, 17.0f);
    crossPath.startNewSubPath(17.0f, 7.0f);
    crossPath.lineTo(7.0f, 17.0f);
    auto cross = std::make_unique<juce::DrawablePath>();
    cross->setPath(crossPath);
    cross->setFill(juce::FillType(juce::Colours::transparentBlack));
    cross->setStrokeFill(juce::FillType(TC::Text::PRIMARY.withAlpha((juce::uint8) 0xB2)));
    cross->setStrokeType(juce::PathStrokeType(2.0f));

    // The composite owns (and deletes) its two parts.
    auto icon = std::make_unique<juce::DrawableComposite>();
    icon->addAndMakeVisible(circle.release());
    icon->addAndMakeVisible(cross.release());
    icon->resetContentAreaAndBoundingBoxToFitChildren();
    // The button gets the new icon before closeIcon lets go of the former one, so the old drawable
    // outlives the switch.
    closeButton.setImages(icon.get());
    closeIcon = std::move(icon);
}

void SyncModeInfoPanel::refreshThemeColours()
{
    applyThemeColours();
    repaint();
}

void SyncModeInfoPanel::localeChanged()
{
    juce::WeakReference<SyncModeInfoPanel> weak(this);
    juce::MessageManager::callAsync([weak] {
        // By the time the posted call runs the panel may have been deleted or removed from its
        // parent, so both are checked here and not when posting.
        if (auto* self = weak.get(); self != nullptr && self->getParentComponent() != nullptr)
        {
            self->applyTexts();
            self->applyThemeColours();
            self->resized(); // the paragraphs' rows follow their texts' lines
        }
    });
}

// ---- the slide --------------------------------------------------------------------------------------

void SyncModeInfoPanel::toggleOpen()
{
    // open changes when a slide starts, not when it ends, so a second call during a slide turns
    // the panel round.
    if (open)
        startSlide(false);
    else
    {
        startSlide(true);
        setVisible(true);
    }
}

void SyncModeInfoPanel::closeFromButton()
{
    // The progress test also lets a press through while the panel is still sliding out; once it is
    // fully closed, nothing happens.
    if (open || progress > 0.0f)
        startSlide(false);
}

void SyncModeInfoPanel::startSlide(bool in)
{
    open = in;
    opening = in;
    // Both directions share one start time and one timer, so a new slide replaces the one that is
    // running.
    slideStart = clock();
    startTimer(tickMs);
}

void SyncModeInfoPanel::timerCallback()
{
    // Progress comes from elapsed time and not from the number of ticks, so late ticks make the
    // slide coarser but not longer. The limit holds t at 0 if the clock steps back and at 1 after
    // the last tick.
    const float t = juce::jlimit(0.0f, 1.0f, (float) (clock() - slideStart) / (float) slideMs);
    const float e = AnimationCurves::cubicBezier(t, 0.4f, 0.0f, 0.2f, 1.0f);
    bool closedNow = false;
    if (opening)
    {
        progress = e;
        if (t >= 1.0f)
        {
            // Set exactly, so that no rounding of the curve is left at the end; the 0.0 of the
            // closing branch likewise meets the test in paint().
            progress = 1.0f;
            stopTimer();
        }
    }
    else
    {
        progress = 1.0f - e;
        if (t >= 1.0f)
        {
            progress = 0.0f;
            stopTimer();
            closedNow = true;
        }
    }
    // The distance still to go, to the left: with a target 300 wide and progress 0.25, d = 0.75 *
    // 300 = 225, so the panel sits 225 left of its place. At progress 1 it is exactly on target.
    const int d = (int) ((1.0f - progress) * (float) target.getWidth());
    setBounds(target.getX() - d, target.getY(), target.getWidth(), target.getHeight());
    repaint();
    if (closedNow)
    {
        setVisible(false);
        // Posting a copy lets the handler run after this callback has returned, so it may delete
        // the panel, and the destructor's clearing of onClosed does not affect a call already
        // posted.
        if (auto closed = onClosed)
            juce::MessageManager::callAsync(std::move(closed));
    }
}

// ---- look ----------------------------------------------------------------------------------------------

void SyncModeInfoPanel::paint(juce::Graphics& g)
{
    // On a first opening the panel is made visible before the first tick has placed it; with
    // progress still 0, its card is not drawn in the meantime.
    if (progress <= 0.0f)
        return;
    DialogFrame::paintCardSurface(g, getWidth(), getHeight());
}

void SyncModeInfoPanel::resized()
{
    auto area = getLocalBounds();
    // The 70-pixel header less 10 above and below leaves a row of 50. The close button takes 32
    // from its right, and the title is centred in the rest.
    auto header = area.removeFromTop(std::min(getHeight(), 70)).reduced(16, 10);
    closeButton.setBounds(header.removeFromRight(std::min(32, header.getWidth())).reduced(2));
    titleLabel.setBounds(header);

    auto body = area.reduced(24, 16);
    // A paragraph that needs more lines in the shown language than its row holds (the Russian
    // compatibility note) takes the room below, rather than shrinking beside the others.
    const auto paragraph = [&body](juce::Label& label, int height) {
        // The given height is a minimum, so a short text keeps the usual spacing and a long one
        // pushes down the rows after it.
        return std::max(height, TextRoom::labelHeightToShowWhole(label, body.getWidth()));
    };
    // Rows run from top to bottom, and a null component is a gap. At their minimum heights they
    // add up to 448; with the body's margins of 16 and the 70-pixel header, the panel needs a
    // height of 550 to show them whole.
    const std::pair<juce::Component*, int> rows[] = {
        {&cloudTitle, 26},
        {nullptr, 8},
        {&cloudDescription, paragraph(cloudDescription, 100)},
        {nullptr, 20},
        {&localTitle, 26},
        {nullptr, 8},
        {&localDescription, paragraph(localDescription, 100)},
        {nullptr, 20},
        {&compatibilityTitle, 22},
        {nullptr, 4},
        {&compatibilityDescription, paragraph(compatibilityDescription, 50)},
        {nullptr, 16},
        {&warningLabel, paragraph(warningLabel, 48)}};
    for (const auto& [child, height] : rows)
    {
        // When the height runs out, the rows at the end are cut first, down to zero height, so the
        // warning is the first to go.
        const auto slice = body.removeFromTop(std::min(height, body.getHeight()));
        if (child != nullptr)
            child->setBounds(slice);
    }
}
