#pragma once
// The Essentials home of the advanced desktop editor: a banner with the signal-path explainer, the
// target graph with its plain-language explainer, the phone layout's main sound card, the ADVANCED
// HEARING accordion card over the phone layout's Advanced Hearing page, and a prompt bar that stays
// hidden until the first-open tour has finished and then shows the receipt of the last change.
//
// Message thread only. Every target callback holds a safe pointer to its panel or card and does
// nothing once it is gone.

#include "common/LocaleListener.h"
#include "ui/widgets/HorizontalButton.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class MobileDspExpandPanel;
class MobileDspMainPanel;
class HistoryModel;
class ProcessorModels;
class TargetRegistry;

/** The ADVANCED HEARING accordion: a collapsed strip, or (open) the Advanced Hearing page in a
    viewport with a hint line under it. */
class EssentialsAdvancedCard : public juce::Component, private juce::Timer
{
public:
    static constexpr int collapsedHeight = 44;
    static constexpr int stripPulseMs = 16;

    /** The collapsed strip's slow glow; runs only while the card is closed and on screen. */
    class StripPulse : public juce::Timer
    {
    public:
        explicit StripPulse(EssentialsAdvancedCard& owner) : card(owner) {}
        void timerCallback() override;
        float phase = 0.0f;

    private:
        EssentialsAdvancedCard& card;
    };

    explicit EssentialsAdvancedCard(std::unique_ptr<juce::Component> page);
    ~EssentialsAdvancedCard() override;

    /** The accordion switch: does nothing when the card already is in that state. */
    void setOpen(bool open);
    bool isOpen() const noexcept { return open; }
    /** The height the card wants at its width. */
    int preferredHeight() const;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseUp(const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void relabel();

    std::function<void(bool)> onOpenChanged;
    juce::Viewport viewport;
    juce::Label hintLabel;
    juce::String title;
    StripPulse* collapsedStripTimer = nullptr;

    // The drag on the open page: whether it moved, whether it scrolls, where it began.
    bool dragging = false, dragScrolls = false;
    int dragStartY = 0;
    juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> heldSnapshot;

private:
    void timerCallback() override;
    void refreshStripPulse();
    bool open = false;
    std::unique_ptr<StripPulse> stripPulse;
};

/** "Tell Onyr what you hear": the prompt field with ASK, and (once revealed) the receipt line of
    the last applied change with UNDO. */
class EssentialsPromptBar : public juce::Component, private juce::TextEditor::Listener
{
public:
    explicit EssentialsPromptBar(HistoryModel* history);
    ~EssentialsPromptBar() override;

    /** Sends the trimmed text and empties the field; blanks only do nothing. */
    void submitPrompt();
    /** Shows the receipt line: the bar's own receipt text, else "• " and the processor's receipt;
        UNDO is enabled while the processor's history has a step to go back to. */
    void reveal();
    bool isRevealed() const noexcept { return revealed; }
    void relabel();

    void paint(juce::Graphics& g) override;
    void resized() override;

    std::function<void(const juce::String&)> onPromptSubmitted;
    std::function<void()> onUndoRequested;

    HistoryModel* history = nullptr;
    juce::UndoManager promptUndo;
    juce::TextEditor promptField;
    std::unique_ptr<HorizontalButton> askButton, undoButton;
    juce::Label receiptLabel;
    juce::String receiptText;
    bool revealed = false;

private:
    void textEditorTextChanged(juce::TextEditor&) override;
    void textEditorReturnKeyPressed(juce::TextEditor&) override;
};

class EssentialsHomePanel : public juce::Component, private LocaleListener
{
public:
    /** Turns the phone layout's "simple." target ids into the desktop Essentials ids. */
    static juce::String essentialsIdFor(const juce::String& id);

    /** The pages come from the models; without them the panel has no cards. */
    explicit EssentialsHomePanel(ProcessorModels* models);
    ~EssentialsHomePanel() override;

    void registerDemoTargets(TargetRegistry& registry);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void localeChanged() override;

    /** The banner, the graph and its explainer are drawn by these small views. */
    class Banner;
    class TargetGraph;
    class GraphExplainer;

    std::unique_ptr<Banner> banner;
    std::unique_ptr<TargetGraph> graph;
    std::unique_ptr<GraphExplainer> explainer;
    std::unique_ptr<MobileDspMainPanel> mainCard;
    MobileDspExpandPanel* advancedPage = nullptr; // owned by the accordion's viewport
    std::unique_ptr<EssentialsAdvancedCard> advancedCard;
    std::unique_ptr<EssentialsPromptBar> promptBar;
};
