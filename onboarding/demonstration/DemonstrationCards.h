#pragma once
// The demonstration's small cards: the intro's instruction card, the frame of the A/B switch,
// the status summary of the current preset (never shown by the panel; the chat's summary cards
// copy it), and the message list and rating row that the panel builds and keeps hidden.
//
// Every card counts as narrow below 521 px of width. Threads: the message thread only.

#include "onboarding/demonstration/DemonstrationPanel.h"
#include "ui/widgets/OriginalToggleComponent.h"

#include <array>
#include <utility>
#include <vector>

class DemonstrationPanel::InstructionCard : public RoundedPanelBase, public Theme::ThemeRefreshable
{
public:
    static constexpr int narrowBelow = 521;

    InstructionCard();

    /** The body (line 0) and the three bullet points, in the current language. */
    void refreshLocalizedText();
    void setTextHidden(bool hidden);
    bool isTextHidden() const noexcept { return textHidden; }
    const juce::StringArray& getLines() const noexcept { return lines; }
    void setLines(const juce::StringArray& newLines);

    /** Where the bullet dots lie at a width (card coordinates), one per bullet line. */
    std::vector<juce::Rectangle<float>> bulletDotsFor(int width) const;
    /** The box of each bullet's text at a width, beside its dot. */
    std::vector<juce::Rectangle<float>> bulletTextBoxesFor(int width) const;
    /** The box of the paragraph above the bullets at a width. */
    juce::Rectangle<float> paragraphBoxFor(int width) const;
    /** The one size the paragraph and every bullet are set in at a width: the size the longest
        of them fits at. */
    juce::Font bulletFontFor(int width) const;

    void paintContent(juce::Graphics& g) override;
    void refreshThemeColours() override { repaint(); }

private:
    juce::StringArray lines;
    bool textHidden = false;
};

class DemonstrationPanel::MasterToggleCard : public RoundedPanelBase, public Theme::ThemeRefreshable
{
public:
    static constexpr int narrowBelow = 521;

    MasterToggleCard();

    OriginalToggleComponent& getToggle() noexcept { return toggle; }
    bool isPersonalSelected() const noexcept { return personalSelected; }
    void setWide(bool shouldBeWide);
    bool isWide() const noexcept { return wide; }
    /** The title the card shows for its state. */
    juce::String titleText() const;
    /** The line below the switch: how to use it, or, when given, what stands in the way of
        hearing it (nothing can be heard). */
    void setHint(const juce::String& line);
    juce::String hintText() const;
    /** Repaints requested by state changes (a test can tell one from two). */
    int getStateRepaints() const noexcept { return stateRepaints; }

    void resized() override;
    void paintContent(juce::Graphics& g) override;
    /** The switch's labels in the theme's text: the side not chosen dimmed only as far as it
        still reads on the switch's track. */
    void refreshThemeColours() override;

private:
    void stateChanged(bool personal);

    OriginalToggleComponent toggle;
    juce::String hint;
    bool personalSelected = false;
    bool wide = false;
    int stateRepaints = 0;
};

class DemonstrationPanel::StatusCard : public RoundedPanelBase
{
public:
    StatusCard();

    juce::String title;
    juce::String status;
    std::vector<std::pair<juce::String, juce::String>> infoLines;

    void addInfoLine(const juce::String& label, const juce::String& value);
    /** Green only while the status equals the current language's "demo_ready". */
    juce::Colour statusDotColour() const;

    void paintContent(juce::Graphics& g) override;
};

class DemonstrationPanel::AIConversationSection : public juce::Component
{
public:
    struct ChatMessage
    {
        juce::String text;
        bool fromAssistant = false;
    };

    AIConversationSection();

    std::function<void(const juce::String&)> onMessageSent;

    void addMessage(const juce::String& text, bool fromAssistant);
    /** The send button: the trimmed text, when not empty, becomes a message and goes on. */
    void send();
    void relabel();
    const std::vector<ChatMessage>& getMessages() const noexcept { return messages; }
    juce::TextEditor& getEditor() noexcept { return editor; }
    juce::TextButton& getSendButton() noexcept { return sendButton; }

    void resized() override;
    void paint(juce::Graphics& g) override;

private:
    std::vector<ChatMessage> messages;
    juce::TextEditor editor;
    juce::TextButton sendButton;
};

class DemonstrationPanel::RatingSection : public juce::Component
{
public:
    RatingSection();

    std::function<void(int rating)> onRated;

    void relabel();
    juce::TextButton& getButton(int index) noexcept { return buttons[(size_t) juce::jlimit(0, 2, index)]; }

    void resized() override;
    void paint(juce::Graphics& g) override;

private:
    std::array<juce::TextButton, 3> buttons;
};
