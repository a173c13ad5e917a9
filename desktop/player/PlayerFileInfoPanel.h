#pragma once
// The player panel's file-information sheet: a full-area overlay that catches clicks outside its
// card, a card of blurred glass with a shadow and a gradient border, and ten text cells about the
// loaded file, the audio devices and the processing load in five rows of two, under the title
// "AUDIO / FILE INFO". The owner places the card (setCardBounds, which also lays the sheet out)
// and fills the cells.
//
// Threads: the message thread only.

#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/FrostedGlassCard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class PlayerFileInfoPanel : public juce::Component, public Theme::ThemeRefreshable
{
public:
    /** The cells, in their order: row by row, left then right. */
    enum Cell
    {
        fileSampleRate,
        type,
        inputSampleRate,
        outputSampleRate,
        buffers,
        playerLoad,
        dspLoad,
        gains,
        devices,
        readAheadAndDropouts,
        numCells
    };

    PlayerFileInfoPanel();
    ~PlayerFileInfoPanel() override;

    /** A click outside the card. */
    std::function<void()> onDismissRequested;

    /** Places the card (in this component's coordinates) with its glass, then lays the sheet out. */
    void setCardBounds(juce::Rectangle<int> bounds);
    juce::Rectangle<int> getCardBounds() const noexcept { return cardBounds; }
    void setCellText(Cell cell, const juce::String& text);
    juce::Label& getCell(Cell cell) noexcept { return cellLabels[(size_t) cell]; }
    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    FrostedGlassCard& getGlassCard() noexcept { return glassCard; }

    /** The title and the cells inside the card: a 12-px margin, an 18-px title, a 6-px gap, then five
        rows of two equal columns. */
    void layoutSheet();

    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;

private:
    FrostedGlassCard glassCard;
    juce::Label titleLabel{"fileInfoTitle"};
    std::array<juce::Label, numCells> cellLabels;
    juce::Font titleFont{12.0f, juce::Font::bold};
    juce::Font cellFont{10.5f};
    juce::Rectangle<int> cardBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PlayerFileInfoPanel)
};
