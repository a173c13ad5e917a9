#pragma once

#include "services/assistant/chat/ChatQueue.h"
#include "assistant/panel/ChatContextMenuLookAndFeel.h"
#include "assistant/panel/ChatPillButtonLookAndFeel.h"
#include "ui/dialogs/CustomNotificationDialog.h"
#include "assistant/panel/RoundedRectTextEditorLookAndFeel.h"
#include "assistant/transcript/ChatTranscriptView.h"
#include "common/LocaleListener.h"
#include "ui/dialogs/OpaqueTextEditor.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/RoundedDropDownContainer.h"
#include "ui/widgets/RoundedPanelBase.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include "common/StateModel.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

/** The one pill look of every chat action button (function-local static, lives to program exit). */
ChatPillButtonLookAndFeel& getAIChatPanelButtonLookAndFeel();
/** The one look of the chat's popup menus (function-local static, lives to program exit). */
ChatContextMenuLookAndFeel& getChatContextMenuLookAndFeel();

/** The assistant's chat surface: a rounded panel with a header (title and status), the scrolling
    transcript of the panel's own chat queue, a multi-line input with a send button in its corner,
    the model and agent pickers and a legal line with the privacy link and the "Report AI Issue"
    link. It talks to no service except for reports: what the listener sends goes to onSubmit,
    and the owner writes into the queue and reads the pickers when it sends a request.

    Owners: the assistant overlay and the onboarding demonstration. Message thread only. */
class AIChatPanel : public RoundedPanelBase,
                    public Theme::ThemeRefreshable,
                    public LocaleListener,
                    public RoundedDropDownContainer::Listener
{
public:
    /** Receives the trimmed text the listener sent (never an empty one). */
    std::function<void(const juce::String&)> onSubmit;

    AIChatPanel();
    ~AIChatPanel() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void resized() override;
    void paintContent(juce::Graphics& g) override;
    void refreshThemeColours() override;
    void localeChanged() override;
    void dropdownChanged(RoundedDropDownContainer* source, int index) override;

    /** Recolours every child from the palette and the owner's overrides, then the transcript. */
    void applyThemeColours();
    /** Hands the transcript its style for the current theme and layout. */
    void pushTranscriptStyle();
    /** Refills the model picker in the current language, keeping its selection. */
    void refreshModelSelectorItems();
    /** Sends the input: trimmed, not empty, only while input is enabled. */
    void handleSubmit();

    void setInputEnabled(bool enabled);
    bool isInputEnabled() const noexcept { return inputEnabled; }
    void applySelectorInteractivity();
    void setInputPlaceholder(const juce::String& text);
    /** Why the input takes no text while it is disabled (empty: no reason given); the box then
        shows it in place of its placeholder, so that a box that takes no typing does not invite
        it. Asked each time the input is disabled and at each theme refresh. */
    std::function<juce::String()> unavailableReason;
    /** The text the empty box shows now: the reason while disabled with one, else the
        placeholder. */
    juce::String getShownHint() const;

    /** The agent-table row the agent picker stands for (see AIAgentConfig). */
    int getSelectedAgentIndex() const;
    /** The row of AIModelConfig the model picker selects (0 when none). */
    int getSelectedModelIndex() const;
    /** Binds the agent picker to the integer state property "aiAgentMode": read once now,
        written on every selection change. Call after useOnboardingAgents. */
    void attachAgentMode(const StateModel& state);

    OnyrChat::ChatQueue& getQueue() noexcept { return *chatQueue; }
    ChatTranscriptView& getTranscript() noexcept { return *transcriptView; }
    OpaqueTextEditor& getInputEditor() noexcept { return *inputEditor; }
    ToggleIconButtonComponent& getSendButton() noexcept { return *sendButton; }
    RoundedDropDownContainer& getModelSelector() noexcept { return *modelSelector; }
    RoundedDropDownContainer& getAgentSelector() noexcept { return *agentSelector; }
    juce::Label& getTitleLabel() noexcept { return *titleLabel; }
    juce::Label& getStatusLabel() noexcept { return *statusLabel; }
    juce::Label& getModelLabel() noexcept { return *modelLabel; }
    juce::Label& getAgentLabel() noexcept { return *agentLabel; }
    juce::Label& getLegalNotice() noexcept { return *legalNotice; }
    juce::HyperlinkButton& getPrivacyLink() noexcept { return *privacyLink; }
    juce::HyperlinkButton& getReportLink() noexcept { return *reportLink; }
    CustomNotificationDialog* getReportDialog() const noexcept { return reportDialog.get(); }
    const juce::String& getPrivacyPolicyUrl() const noexcept { return privacyUrl; }

    void setTitleText(const juce::String& text);
    void setStatusText(const juce::String& text);
    void setTitleVisible(bool visible);
    void setStatusVisible(bool visible);
    void setComposerVisible(bool visible);
    void setCompactLayout(bool compact);
    bool isCompactLayout() const noexcept { return compactLayout; }
    /** Up to four owner's controls (any may be null; left to right) shown under the status line
        in compact layout without a title. The panel never deletes them. */
    void setHeaderControls(juce::Component* a, juce::Component* b, juce::Component* c, juce::Component* d,
                           int maxWidth);
    /** Restricts the agent picker to the four onboarding agents. */
    void useOnboardingAgents();
    void setModelSelectorLocked(bool locked);
    void setAgentSelectorLocked(bool locked);
    /** The generation id of the last AI answer; the report link shows while it is not empty. */
    void setLastGenerationId(const juce::String& id);
    const juce::String& getLastGenerationId() const noexcept { return lastGenerationId; }
    void clearLastGeneration();
    /** Runs the report flow, as a click on the report link does. */
    void reportLastGeneration();

    void setHeaderTextColours(juce::Colour title, juce::Colour status);
    void setInputTextColour(juce::Colour colour);
    void setFooterTextColour(juce::Colour colour);
    void setScrollbarThumbColour(juce::Colour colour);
    void setTranscriptTextColour(juce::Colour colour);
    void setSendIconColour(juce::Colour colour);

    /** The 24 by 24 arrow of the send button. */
    static const juce::String& sendIconSvg();

private:
    /** The pickers' text size; the compact row may set them smaller, as far as the fit rule allows. */
    static constexpr float pickerFontHeight = 12.0f;
    /** The picker captions' own size; the row may set both smaller alike. */
    static constexpr float captionFontHeight = 14.0f;

    struct ColourOverride
    {
        bool on = false;
        juce::Colour colour{0xffffffffu};
        juce::Colour resolve(juce::Colour fallback) const { return on ? colour : fallback; }
    };

    void layoutFooter(int fy, int f, int w, int W);
    void layoutPickerRow(int ry, int ih, int w);
    int headerControlCount() const;
    void selectAgentSilently(int index);
    void showReportResult(bool ok);

    std::unique_ptr<juce::Label> titleLabel;
    std::unique_ptr<juce::Label> statusLabel;
    std::unique_ptr<OnyrChat::ChatQueue> chatQueue;
    std::unique_ptr<ChatTranscriptView> transcriptView;
    std::unique_ptr<OpaqueTextEditor> inputEditor;
    RoundedRectTextEditorLookAndFeel inputLookAndFeel;
    std::unique_ptr<ToggleIconButtonComponent> sendButton;
    std::unique_ptr<juce::Label> modelLabel;
    std::unique_ptr<RoundedDropDownContainer> modelSelector;
    std::unique_ptr<juce::Label> agentLabel;
    std::unique_ptr<RoundedDropDownContainer> agentSelector;
    std::unique_ptr<juce::Label> legalNotice;
    std::unique_ptr<juce::HyperlinkButton> privacyLink;
    std::unique_ptr<juce::HyperlinkButton> reportLink;
    std::unique_ptr<CustomNotificationDialog> reportDialog;
    juce::String lastGenerationId;
    juce::String placeholderText;
    juce::String privacyUrl;
    bool inputEnabled = true;
    bool onboardingAgentsOnly = false;
    const StateModel* attachedState = nullptr;
    bool modelSelectorLocked = false;
    bool agentSelectorLocked = false;
    bool showTitle = true;
    bool showStatus = true;
    bool showComposer = true;
    bool compactLayout = false;
    std::array<juce::Component*, 4> headerControls{};
    int headerControlMaxWidth = 100;
    juce::Colour aiBubbleColour;
    juce::Colour userBubbleColour1;
    juce::Colour userBubbleColour2;
    juce::Colour systemBubbleColour;
    ColourOverride headerTitleOverride;
    ColourOverride headerStatusOverride;
    ColourOverride transcriptTextOverride;
    ColourOverride inputTextOverride;
    ColourOverride footerTextOverride;
    ColourOverride scrollbarThumbOverride;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AIChatPanel)
};
