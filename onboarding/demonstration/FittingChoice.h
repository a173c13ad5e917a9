#pragma once

// One round of the guided fitting inside the demonstration's chat: the transcript item of type
// "fitting_choice", the panel inside it (step title with progress dots, hint, one card per
// version of the sound and a submit button) and the card. The components hold no fitting logic:
// all they show comes from the item's fields; presses go back as actions on the item
// ("action" = "fitting_listen" or "vote", "choice" = the card's id).

#include "assistant/transcript/ChatItemComponent.h"
#include "ui/theme/ThemeRefreshable.h"
#include "player/home/PlayerHomeCardPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace FittingChoiceArt
{
/** The hue rotation of a card by its label read as a number (below 2 counts as 1). */
float hueOffsetFor(int labelNumber);
/** One of the eleven character words; any other word counts as "balanced". */
juce::String normalisedCharacter(const juce::String& character);
/** The white 24 x 24 SVG icon of a character word (the balanced icon for unknown words). */
const char* iconSvgFor(const juce::String& character);
} // namespace FittingChoiceArt

/** One version of the sound as a pressable card. */
class FittingSoundCard : public PlayerHomeCardPanel, public Theme::ThemeRefreshable
{
public:
    enum Status
    {
        Untouched = 0,
        Listening = 1,
        Heard = 2,
        Picked = 3,
        Inactive = 4
    };

    FittingSoundCard();

    std::function<void()> onClick;
    juce::String label, name, description, character, badge, statusText;
    bool isCarried = false;
    bool interactive = false;
    int status = Untouched;
    bool compact = false;

    void setTextSize(float size);
    void rebuildIcon();
    bool hasIcon() const noexcept { return icon != nullptr; }

    const juce::Font& getNameFont() const noexcept { return nameFont; }
    const juce::Font& getDescriptionFont() const noexcept { return descriptionFont; }

    void mouseUp(const juce::MouseEvent& event) override;
    void paintContent(juce::Graphics& g) override;
    void refreshThemeColours() override;

private:
    std::unique_ptr<juce::Drawable> icon;
    juce::Font nameFont{16.0f, juce::Font::bold};
    juce::Font descriptionFont{14.0f};
    juce::Font badgeFont{12.0f, juce::Font::bold};
    juce::Font statusFont{14.0f, juce::Font::bold};
    juce::Font labelFont{14.0f, juce::Font::bold};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FittingSoundCard)
};

/** The round's layout: title and dots, hint, cards in one to three columns, submit button. */
class FittingChoicePanel : public juce::Component, public Theme::ThemeRefreshable
{
public:
    struct Card
    {
        std::string id;
        juce::String label, name, description, character;
    };

    struct Model
    {
        std::vector<Card> cards;
        std::string carriedId, selectedId, chosenId;
        std::vector<std::string> heardIds;
        bool canChoose = false;
        bool interactive = false;
        int step = 1;
        int steps = 3;
    };

    struct Text
    {
        juce::String title, hint, tapToListen, listening, heard, yourPick, carriedBadge, newBadge, untitled, submit,
            chooseNamed, chooseFirst;
    };

    std::function<void(const std::string&)> onCardPressed;
    std::function<void(const std::string&)> onVote;

    FittingChoicePanel();
    ~FittingChoicePanel() override;

    void setModel(Model newModel) { model = std::move(newModel); }
    const Model& getModel() const noexcept { return model; }
    void setText(Text newText) { text = std::move(newText); }
    void setExtraControl(std::unique_ptr<juce::Component> control);

    void refresh();
    /** The preferred height at this width; with apply set the children are placed too. */
    int layoutChildren(int width, bool apply);
    void setChatStyle(const ChatTranscriptStyle& style);

    int getColumns() const noexcept { return columns; }
    bool isStacked() const noexcept { return stacked; }
    int getCardCount() const noexcept { return cards.size(); }
    FittingSoundCard* getCard(int index) const { return cards[index]; }
    juce::TextButton& getSubmitButton() noexcept { return submitButton; }
    juce::Component* getExtraControl() const noexcept { return extraControl.get(); }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;

private:
    void submitClicked();

    Model model;
    Text text;
    juce::OwnedArray<FittingSoundCard> cards;
    std::unique_ptr<juce::Component> extraControl;
    juce::TextButton submitButton;
    juce::Rectangle<int> titleArea, hintArea;
    bool stacked = false;
    int columns = 1;
    juce::Colour backgroundColour{0x1cffffffu};
    juce::Colour textColour{0xffffffffu};
    float textSize = 16.0f;
    juce::Font hintFont{16.0f};
    juce::Font titleFont{12.0f, juce::Font::bold};
    juce::Font buttonFont{16.0f};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FittingChoicePanel)
};

/** The transcript's component for items of type "fitting_choice". */
class FittingChoiceItemComponent : public ChatItemComponent
{
public:
    using ControlFactory = std::function<std::unique_ptr<juce::Component>()>;

    explicit FittingChoiceItemComponent(ControlFactory extraControlFactory = {});
    ~FittingChoiceItemComponent() override;

    FittingChoicePanel& getPanel() noexcept { return panel; }

    void resized() override;
    int getPreferredHeight(int width) override;
    bool startsAtTop() const override { return true; }
    void itemChanged() override;
    void styleChanged() override;
    void refreshText();

private:
    FittingChoicePanel panel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FittingChoiceItemComponent)
};
