#include "mobile/sync/SyncStatusViews.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "mobile/sync/SyncMessageText.h"

namespace
{
namespace Colours = TemplateConstantsV2;

juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

/** The result text's font: monospaced where its face has the language's script (Latin and
    Cyrillic), else the language's own face, which draws Japanese where the monospaced one shows
    boxes. */
juce::Font detailsFont()
{
    if (LocaleManager::getInstance().getCurrentLanguage().equalsIgnoreCase("jp"))
        return juce::Font(14.0f);
    return juce::Font(juce::Font::getDefaultMonospacedFontName(), 14.0f, juce::Font::plain);
}

juce::Colour primaryAt(juce::uint8 alpha)
{
    return Colours::Text::PRIMARY.withAlpha(alpha);
}
} // namespace

// ---- status card ----------------------------------------------------------------------------

SyncStatusPanel::SyncStatusPanel()
{
    borderThickness = 1.4f;

    statusLabel.setText(text("syncpanel_status_ready"), juce::dontSendNotification);
    statusLabel.setFont(juce::Font(18.0f, juce::Font::bold));
    statusLabel.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(statusLabel);

    messageLabel.setFont(juce::Font(14.0f));
    messageLabel.setJustificationType(juce::Justification::centred);
    addAndMakeVisible(messageLabel);

    addAndMakeVisible(progressBar);
    applyThemeColours();
}

SyncStatusPanel::~SyncStatusPanel() = default;

void SyncStatusPanel::applyThemeColours()
{
    backgroundColour = Colours::SyncUI::PANEL_BG;
    repaint();
    borderColour = Colours::SyncUI::PANEL_BORDER;
    repaint();
    statusLabel.setColour(juce::Label::textColourId, Colours::Text::PRIMARY);
    messageLabel.setColour(juce::Label::textColourId, primaryAt(0xB2));
    progressBar.setColour(juce::ProgressBar::foregroundColourId, Colours::SyncUI::PROGRESS_FILL);
    progressBar.setColour(juce::ProgressBar::backgroundColourId, Colours::SyncUI::DARK_PURPLE);
}

void SyncStatusPanel::refreshThemeColours()
{
    applyThemeColours();
    repaint();
}

void SyncStatusPanel::resized()
{
    auto area = getLocalBounds().reduced(12);
    statusLabel.setBounds(area.removeFromTop(24));
    area.removeFromTop(4);
    messageLabel.setBounds(area.removeFromTop(18));
    if (progressBar.isVisible())
    {
        area.removeFromTop(8);
        progressBar.setBounds(area.removeFromTop(20));
    }
}

// ---- button card ----------------------------------------------------------------------------

SyncActionsPanel::SyncActionsPanel()
{
    borderThickness = 1.4f;
    const auto makeButton = [this](const char* key, std::function<void()> SyncActionsPanel::*callback) {
        auto button = std::make_unique<HorizontalButton>(text(key));
        button->setClickingTogglesState(false);
        button->onClick = [safe = juce::Component::SafePointer<SyncActionsPanel>(this), callback] {
            if (auto* panel = safe.getComponent(); panel != nullptr && panel->*callback)
                (panel->*callback)();
        };
        addAndMakeVisible(*button);
        return button;
    };
    syncNowButton = makeButton("syncpanel_btn_sync_now", &SyncActionsPanel::onSyncNow);
    signInButton = makeButton("syncpanel_btn_login_retry", &SyncActionsPanel::onSignIn);

    signInEnabled = false;
    signInButton->setEnabled(false);
    syncNowButton->setVisible(true);
    syncNowButton->setEnabled(true);
    signInButton->setVisible(true);
    signInButton->setEnabled(signInEnabled);
    resized();
}

SyncActionsPanel::~SyncActionsPanel()
{
    onSyncNow = nullptr;
    onSignIn = nullptr;
    syncNowButton->onClick = nullptr;
    signInButton->onClick = nullptr;
    signInButton.reset();
    syncNowButton.reset();
}

void SyncActionsPanel::resized()
{
    auto area = getLocalBounds().reduced(10);
    bool first = true;
    for (auto* button : {syncNowButton.get(), signInButton.get()})
    {
        if (button == nullptr || !button->isVisible())
            continue;
        if (!first)
            area.removeFromTop(8);
        button->setBounds(area.removeFromTop(32));
        first = false;
    }
}

// ---- result card ----------------------------------------------------------------------------

SyncResultPanel::SyncResultPanel()
{
    borderThickness = 1.4f;

    titleLabel.setText(text("syncpanel_results_title"), juce::dontSendNotification);
    titleLabel.setFont(juce::Font(16.0f, juce::Font::bold));
    titleLabel.setJustificationType(juce::Justification::centredLeft);
    addAndMakeVisible(titleLabel);

    detailsEditor.setMultiLine(true);
    detailsEditor.setReadOnly(true);
    detailsEditor.setScrollbarsShown(true);
    detailsEditor.setColour(juce::ScrollBar::thumbColourId, Colours::SyncUI::SCROLLBAR_THUMB);
    detailsEditor.setFont(detailsFont());
    addAndMakeVisible(detailsEditor);
    detailsEditor.setText(text("syncpanel_results_waiting"), juce::dontSendNotification);

    applyThemeColours();
}

SyncResultPanel::~SyncResultPanel() = default;

void SyncResultPanel::applyThemeColours()
{
    backgroundColour = Colours::SyncUI::PANEL_BG;
    repaint();
    borderColour = Colours::SyncUI::PANEL_BORDER;
    repaint();
    titleLabel.setColour(juce::Label::textColourId, primaryAt(0xB2));
    detailsEditor.setColour(juce::TextEditor::backgroundColourId, Colours::MobileUI::SUB_CARD_FILL);
    detailsEditor.setColour(juce::TextEditor::outlineColourId, Colours::SyncUI::DETAILS_OUTLINE);
    detailsEditor.setColour(juce::TextEditor::focusedOutlineColourId, Colours::SyncUI::DETAILS_OUTLINE);
    detailsEditor.setColour(juce::TextEditor::textColourId, primaryAt(0xCC));
    detailsEditor.setColour(juce::TextEditor::highlightColourId,
                            Colours::CorePalette::ACCENT_PINK.withAlpha((juce::uint8) 0x40));
    detailsEditor.setColour(juce::TextEditor::highlightedTextColourId, Colours::Text::PRIMARY);
    detailsEditor.setColour(juce::CaretComponent::caretColourId, Colours::Text::PRIMARY);
    // The editor draws its text in the colour it had when the text was set.
    detailsEditor.applyColourToAllText(primaryAt(0xCC), true);
}

void SyncResultPanel::refreshThemeColours()
{
    applyThemeColours();
    repaint();
}

juce::String SyncResultPanel::formatResult(const SyncResult& result)
{
    juce::String out;
    if (result.success)
        out << text("syncpanel_results_success") << "\n\n";
    else
        out << text("syncpanel_results_failed") << ": " << SyncMessageText::localise(result.message) << "\n\n";

    const std::pair<const char*, juce::int32> counts[] = {
        {"syncpanel_results_profiles_downloaded", result.profilesDownloaded},
        {"syncpanel_results_profiles_uploaded", result.profilesUploaded},
        {"syncpanel_results_profiles_skipped", result.profilesSkipped},
        {"syncpanel_results_presets_downloaded", result.presetsDownloaded},
        {"syncpanel_results_presets_uploaded", result.presetsUploaded},
        {"syncpanel_results_presets_deleted", result.presetsDeleted},
    };
    for (const auto& [key, count] : counts)
        out << text(key) << ":  " << juce::String(count) << "\n";

    if (result.backupLocation.isNotEmpty())
        out << "\n" << text("syncpanel_results_backup_location") << "\n" << result.backupLocation << "\n";
    if (!result.conflicts.isEmpty())
    {
        out << "\n" << text("syncpanel_results_conflicts") << "\n";
        for (const auto& conflict : result.conflicts)
            out << "  - " << conflict << "\n";
    }
    if (!result.diagnostics.isEmpty())
    {
        out << "\n" << text("syncpanel_results_diagnostics") << "\n";
        for (const auto& line : result.diagnostics)
            out << "  " << SyncMessageText::localise(line) << "\n";
    }
    return out;
}

void SyncResultPanel::setResult(const SyncResult& result)
{
    lastResult = result;
    if (getParentComponent() == nullptr)
        return;
    detailsEditor.setFont(detailsFont());
    detailsEditor.setText(formatResult(result), juce::sendNotification);
}

void SyncResultPanel::resized()
{
    auto area = getLocalBounds().reduced(10);
    titleLabel.setBounds(area.removeFromTop(16));
    area.removeFromTop(6);
    detailsEditor.setBounds(area);
}
