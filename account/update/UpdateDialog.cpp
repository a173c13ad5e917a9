#include "account/update/UpdateDialog.h"

#include "account/update/InstallerDownload.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/DialogContrast.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/dialogs/DialogPillButtonLookAndFeel.h"
#include "ui/theme/ThemeManager.h"

namespace TC = TemplateConstantsV2;

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

/** The measures of the two layouts. */
struct Measures
{
    int side, top, gap;
    float titleFont;
    int titleHeight;
    float versionFont;
    int versionHeight;
    float notesFont;
    int smallestNotes, keptBelowNotes;
    int buttonSide, buttonGap, loneButtonWidth;
};

constexpr Measures normalMeasures{30, 20, 18, 24.0f, 40, 16.0f, 30, 16.0f, 120, 96, 32, 15, 220};
constexpr Measures compactMeasures{16, 16, 12, 18.0f, 34, 13.0f, 24, 14.0f, 100, 84, 12, 10, 180};

constexpr int notesRowHeight = 30;
constexpr int titleGap = 8;
constexpr int buttonHeight = 40;
constexpr int buttonTopAboveBottom = 60;
constexpr int scrollBarThickness = 8;
constexpr int anchorStripHeight = 24;
constexpr int statusLineHeight = 16;
} // namespace

//==============================================================================
void UpdateDialog::AccordionToggle::mouseEnter(const juce::MouseEvent&)
{
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

void UpdateDialog::AccordionToggle::mouseExit(const juce::MouseEvent&)
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
}

void UpdateDialog::AccordionToggle::mouseDown(const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

void UpdateDialog::AccordionToggle::paint(juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto primary = TC::Text::PRIMARY;

    if (w - 4.0f > 4.0f)
    {
        g.setColour(primary.withAlpha((juce::uint8) 0x1F));
        g.fillRect(4.0f, 0.0f, w - 8.0f, 1.0f);
    }

    g.setColour(primary.withAlpha((juce::uint8) 0xBF));
    g.setFont(juce::Font(14.0f, juce::Font::bold));
    g.drawText(text, juce::Rectangle<float>(6.0f, 0.0f, juce::jmax(w - 38.0f, 0.0f), h),
               juce::Justification::centredLeft, true);

    const float d = expanded ? -8.0f : 8.0f;
    juce::Path chevron;
    chevron.startNewSubPath(w - 18.0f, h / 2.0f - 0.3f * d);
    chevron.lineTo(w - 14.0f, h / 2.0f + 0.3f * d);
    chevron.lineTo(w - 10.0f, h / 2.0f - 0.3f * d);
    g.setColour(primary.withAlpha((juce::uint8) 0x99));
    g.strokePath(chevron, juce::PathStrokeType(1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

//==============================================================================
void UpdateDialog::CloseTimer::timerCallback()
{
    stopTimer();
    dialog.closeAfterDownload();
}

//==============================================================================
DialogPillButtonLookAndFeel& UpdateDialog::getDialogLookAndFeel()
{
    static DialogPillButtonLookAndFeel look;
    return look;
}

UpdateDialog::UpdateDialog(const VersionCheckService::VersionInfo& info, bool showNotesExpanded) : versionInfo(info)
{
    auto settings = card.getSettings();
    settings.blurRadius = 16;
    settings.downsampleScale = 0.25f;
    settings.cornerRadius = 12.0f;
    settings.borderEnabled = true;
    settings.borderThickness = 2.0f;
    settings.enhancedEffects = true;
    settings.glowEnabled = true;
    settings.fallbackFillEnabled = true;
    settings.hideDuringCapture = this;
    card.setSettings(settings);
    card.setInterceptsMouseClicks(false, false);

    titleLabel = std::make_unique<juce::Label>("title", text("update_title"));
    titleLabel->setFont(juce::Font(24.0f, juce::Font::bold));
    titleLabel->setJustificationType(juce::Justification::centred);

    versionLabel = std::make_unique<juce::Label>("version", versionText());
    versionLabel->setFont(juce::Font(16.0f));
    versionLabel->setJustificationType(juce::Justification::centred);

    progressBar = std::make_unique<juce::ProgressBar>(progress);
    progressBar->setPercentageDisplay(false);
    statusLabel = std::make_unique<juce::Label>("status", juce::String());
    statusLabel->setFont(juce::Font(14.0f));
    statusLabel->setJustificationType(juce::Justification::centred);
    statusLabel->setBorderSize({});

    if (versionInfo.releaseNotes.isNotEmpty())
    {
        notesLabel = std::make_unique<juce::Label>("notes", versionInfo.releaseNotes);
        notesLabel->setFont(juce::Font(16.0f));
        notesLabel->setJustificationType(juce::Justification::topLeft);
        notesLabel->setColour(juce::Label::backgroundColourId, juce::Colours::transparentBlack);
        notesLabel->setMinimumHorizontalScale(1.0f);

        notesViewport = std::make_unique<VerticalOnlyViewport>("notesViewport");
        notesViewport->setViewedComponent(notesLabel.get(), false);
        notesViewport->setScrollBarsShown(true, false);
        notesViewport->setScrollBarThickness(scrollBarThickness);
        notesViewport->setDragScrollMode(juce::Viewport::ScrollOnDragMode::all);

        notesToggle = std::make_unique<AccordionToggle>();
        notesToggle->onClick = [this] { toggleNotes(); };
    }

    downloadButton = std::make_unique<juce::TextButton>(text("update_download_button"));
    downloadButton->setLookAndFeel(&getDialogLookAndFeel());
    downloadButton->onClick = [this] {
        startDownload(juce::File::getSpecialLocation(juce::File::currentExecutableFile),
                      juce::File(InstallerDownload::defaultBundlePath));
    };

    if (!versionInfo.forceUpdate)
    {
        dismissButton = std::make_unique<juce::TextButton>(text("update_dismiss_button"));
        dismissButton->setLookAndFeel(&getDialogLookAndFeel());
        dismissButton->onClick = [this] { dismiss(); };
    }

    addAndMakeVisible(*titleLabel);
    addAndMakeVisible(*versionLabel);
    addChildComponent(*progressBar);
    addChildComponent(*statusLabel);
    if (notesViewport != nullptr)
        addAndMakeVisible(*notesViewport);
    if (notesToggle != nullptr)
        addAndMakeVisible(*notesToggle);
    addAndMakeVisible(*downloadButton);
    if (dismissButton != nullptr)
        addAndMakeVisible(*dismissButton);

    blockBehind.setDefaultControl(downloadButton.get());
    applyThemeColours();
    Theme::ThemeManager::getInstance().addChangeListener(this);
    LocaleManager::getInstance().addLocaleListener(this);

    notesExpanded = showNotesExpanded && notesViewport != nullptr;
    if (notesViewport != nullptr)
        notesViewport->setVisible(notesExpanded);
    refreshAccordionToggleText();

    setSize(width, desiredHeight());
}

UpdateDialog::~UpdateDialog()
{
    alive.end();
    Theme::ThemeManager::getInstance().removeChangeListener(this);
    LocaleManager::getInstance().removeLocaleListener(this);
    stopTimer();
    closeTimer.stopTimer();
    downloadButton->setLookAndFeel(nullptr);
    if (dismissButton != nullptr)
        dismissButton->setLookAndFeel(nullptr);

    progressBar.reset();
    statusLabel.reset();
    anchorAreaProvider = nullptr;
    downloadButton.reset();
    dismissButton.reset();
    notesToggle.reset();
    notesViewport.reset();
    notesLabel.reset();
    versionLabel.reset();
    titleLabel.reset();
}

juce::String UpdateDialog::versionText() const
{
    auto version = text("update_version_prefix") + versionInfo.currentVersion;
    if (versionInfo.releaseDate.isNotEmpty())
        version << " (" << versionInfo.releaseDate << ")";
    return version;
}

int UpdateDialog::desiredHeight() const
{
    return notesExpanded && notesViewport != nullptr ? expandedHeight : normalHeight;
}

void UpdateDialog::refreshAccordionToggleText()
{
    if (notesToggle == nullptr)
        return;
    notesToggle->expanded = notesExpanded;
    notesToggle->text = text(notesExpanded ? "update_hide_notes" : "update_whats_new");
    notesToggle->repaint();
}

void UpdateDialog::toggleNotes()
{
    const bool open = notesViewport != nullptr && !notesExpanded;
    if (open == notesExpanded)
        return;
    notesExpanded = open;
    notesViewport->setVisible(notesExpanded);
    refreshAccordionToggleText();
    positionInParent();
    resized();
    repaint();
}

void UpdateDialog::dismiss()
{
    auto callback = std::move(onDismiss);
    onDismiss = nullptr;
    DialogFrame::finish(*this, [callback] {
        if (callback)
            callback();
    });
}

void UpdateDialog::positionInParent()
{
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;

    const int desired = desiredHeight();
    juce::Rectangle<int> bounds;
    if (hasAnchorArea)
    {
        auto area = anchorAreaProvider ? anchorAreaProvider() : anchorArea;
        if (area.getWidth() <= 0 || area.getHeight() <= 0)
            area = {0, anchorStripHeight, parent->getWidth(), juce::jmax(parent->getHeight() - anchorStripHeight, 0)};
        const int w = juce::jmax(juce::jmin(area.getWidth(), 544), 25) - 24;
        const int h = juce::jmax(juce::jmin(area.getHeight() - 24, desired), 1);
        bounds = {area.getX() + area.getWidth() / 2 - w / 2, area.getY() + 12, w, h};
    }
    else
    {
        const int w = juce::jmax(juce::jmin(parent->getWidth(), 498) - 48, 0);
        const int h = juce::jmax(juce::jmin(parent->getHeight() - 64, desired), 0);
        bounds = {24, juce::jmax(parent->getHeight() - h, 64) - 40, w, h};
    }

    if (bounds != getBounds())
        setBounds(bounds);
}

void UpdateDialog::invalidateBackground()
{
    card.setBounds(getLocalBounds());
    // The card's own handler of a move drops its capture: it paints its fallback fill until the
    // next capture arrives.
    card.moved();
    scheduleFrostedBackgroundCapture();
    repaint();
}

void UpdateDialog::scheduleFrostedBackgroundCapture()
{
    if (capturePending)
        return;
    capturePending = true;

    juce::Component::SafePointer<UpdateDialog> safe(this);
    juce::MessageManager::callAsync([safe] {
        auto* dialog = safe.getComponent();
        if (dialog == nullptr)
            return;
        dialog->capturePending = false;
        auto* parent = dialog->getParentComponent();
        if (parent == nullptr || dialog->capturing)
            return;

        dialog->capturing = true;
        dialog->card.setBounds(dialog->getLocalBounds());
        auto area = dialog->getBounds();
        if (dialog->isTransformed())
            area = area.transformedBy(dialog->getTransform());
        dialog->card.captureBackgroundForArea(parent, area);
        dialog->capturing = false;
        dialog->repaint();
    });
}

void UpdateDialog::applyThemeColours()
{
    const auto primary = TC::Text::PRIMARY;
    const int brightest = juce::jmax(primary.getRed(), primary.getGreen(), primary.getBlue());
    const bool darkText = brightest <= 0 || brightest < 128;
    auto settings = card.getSettings();
    settings.tint = (darkText ? juce::Colours::white : juce::Colours::black).withAlpha((juce::uint8) 0xB8);
    card.setSettings(settings); // drops the card's cached surface
    repaint();

    titleLabel->setColour(juce::Label::textColourId, primary);
    versionLabel->setColour(juce::Label::textColourId, TC::Text::SECONDARY);
    statusLabel->setColour(juce::Label::textColourId, TC::Text::SECONDARY);
    if (notesLabel != nullptr)
        notesLabel->setColour(juce::Label::textColourId, TC::Text::SECONDARY);

    progressBar->setColour(juce::ProgressBar::foregroundColourId, TC::CorePalette::PURPLE_MAGENTA);
    progressBar->setColour(juce::ProgressBar::backgroundColourId, TC::DialogOverlay::BACKGROUND);
    if (notesViewport != nullptr)
        notesViewport->getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId, TC::Text::SECONDARY);

    getDialogLookAndFeel().refreshThemeColours();
    const auto buttonText = DialogContrast::getContrastTextColour(TC::DialogOverlay::PILL_FILL);
    DialogFrame::setButtonTextColour(*downloadButton, buttonText);
    if (dismissButton != nullptr)
        DialogFrame::setButtonTextColour(*dismissButton, buttonText);
}

void UpdateDialog::refreshThemeColours()
{
    applyThemeColours();
    invalidateBackground();
    if (notesToggle != nullptr)
        notesToggle->repaint();
}

void UpdateDialog::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (source == &Theme::ThemeManager::getInstance())
        refreshThemeColours();
}

void UpdateDialog::setButtonTexts(juce::TextButton& button, const juce::String& newText)
{
    if (button.getButtonText() != newText)
    {
        button.setButtonText(newText);
        button.repaint();
    }
}

void UpdateDialog::localeChanged()
{
    juce::Component::SafePointer<UpdateDialog> safe(this);
    juce::MessageManager::callAsync([safe] {
        auto* dialog = safe.getComponent();
        if (dialog == nullptr || dialog->getParentComponent() == nullptr)
            return;
        if (dialog->titleLabel->getParentComponent() != nullptr)
            dialog->titleLabel->setText(text("update_title"), juce::dontSendNotification);
        // The texts of a download keep their words.
        if (dialog->downloadButton->getParentComponent() != nullptr && !dialog->downloadStarted)
            dialog->setButtonTexts(*dialog->downloadButton, text("update_download_button"));
        if (dialog->dismissButton != nullptr && dialog->dismissButton->getParentComponent() != nullptr)
            dialog->setButtonTexts(*dialog->dismissButton, text("update_dismiss_button"));
        dialog->refreshAccordionToggleText();
        dialog->versionLabel->setText(dialog->versionText(), juce::dontSendNotification);
        dialog->repaint();
    });
}

void UpdateDialog::paint(juce::Graphics& g)
{
    card.paint(g);
}

void UpdateDialog::moved()
{
    invalidateBackground();
}

void UpdateDialog::resized()
{
    invalidateBackground();

    const auto& m = isCompact() ? compactMeasures : normalMeasures;
    const int w = getWidth();
    const int h = getHeight();
    const int contentWidth = juce::jmax(w - 2 * m.side, 0);
    int remaining = juce::jmax(h - 2 * m.top, 0);
    int y = m.top;

    const auto block = [&](int height) {
        const int taken = juce::jmin(height, remaining);
        const int top = y;
        remaining -= taken;
        y += taken;
        return juce::Rectangle<int>(m.side, top, contentWidth, taken);
    };
    const auto gap = [&](int size) {
        const int taken = juce::jmin(size, remaining);
        remaining -= taken;
        y += taken;
    };

    titleLabel->setFont(juce::Font(m.titleFont, juce::Font::bold));
    titleLabel->setBounds(block(m.titleHeight));
    gap(titleGap);

    versionLabel->setFont(juce::Font(m.versionFont));
    versionLabel->setBounds(block(m.versionHeight));
    gap(m.gap);

    if (notesToggle != nullptr)
    {
        notesToggle->setBounds(block(notesRowHeight));
        gap(m.gap);
    }

    if (notesExpanded && notesViewport != nullptr)
    {
        const int viewportHeight = juce::jmin(remaining, juce::jmax(m.smallestNotes, remaining - m.keptBelowNotes));
        notesViewport->setBounds(m.side, y, contentWidth, viewportHeight);

        notesLabel->setFont(juce::Font(m.notesFont));
        const auto border = notesLabel->getBorderSize();
        const int labelWidth = juce::jmax(contentWidth - scrollBarThickness, 1);
        const int textWidth = juce::jmax(labelWidth - border.getLeftAndRight(), 1);
        juce::AttributedString layoutText;
        layoutText.append(notesLabel->getText(), notesLabel->getFont());
        layoutText.setWordWrap(juce::AttributedString::byWord);
        juce::TextLayout layout;
        layout.createLayout(layoutText, (float) textWidth);
        const int textHeight = (int) std::ceil(layout.getHeight()) + border.getTopAndBottom() + 8;
        notesLabel->setSize(labelWidth, juce::jmax(viewportHeight, textHeight));
    }

    const int rowWidth = juce::jmax(w - 2 * m.buttonSide, 0);
    const int buttonTop = h - buttonTopAboveBottom;
    if (dismissButton != nullptr)
    {
        const int buttonWidth = (rowWidth - m.buttonGap) / 2;
        downloadButton->setBounds(m.buttonSide, buttonTop, buttonWidth, buttonHeight);
        dismissButton->setBounds(m.buttonSide + buttonWidth + m.buttonGap, buttonTop, buttonWidth, buttonHeight);
    }
    else
    {
        const int buttonWidth = juce::jmin(m.loneButtonWidth, rowWidth);
        downloadButton->setBounds(m.buttonSide + (rowWidth - buttonWidth) / 2, buttonTop, buttonWidth, buttonHeight);
    }

    if (progressBar->isVisible())
        progressBar->setBounds(m.side, h - 92, contentWidth, 12);
    // The status line gets the height its 14-point text needs, up to 2 px above the buttons.
    if (statusLabel->isVisible())
        statusLabel->setBounds(m.side, h - 78, contentWidth, statusLineHeight);
}
