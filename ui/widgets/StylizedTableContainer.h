#pragma once

#include "ui/widgets/KitLookAndFeel.h"
#include "ui/theme/ThemeRefreshable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

/** The themed frame of the system's tables: it owns one juce::TableListBox that its owner builds
    (model, columns, row height) and hands over, gives it a look-and-feel that colours the list,
    header, scroll bars and the labels and editors inside it, paints a rounded background behind
    it and strokes a rounded gradient border over it. The colours follow the theme until an owner
    fixes one of them. */
class StylizedTableContainer : public juce::Component, public Theme::ThemeRefreshable
{
public:
    class StylizedTableLookAndFeel : public KitLookAndFeel
    {
    public:
        StylizedTableLookAndFeel();
        ~StylizedTableLookAndFeel() override;

        /** Writes the list, header, editor and button colours from the members below. */
        void updateColors();

        juce::Colour backgroundColour; // list, frame and editor background
        juce::Colour accentColour;     // header colour entries, selection highlight, button fill
        juce::Colour textColour;       // all text
        juce::Colour borderStartColour;
        juce::Colour borderEndColour;
        float cornerRadius = 15.0f; // the header's top corners use this less 1
        float headerFontHeight = 14.0f;

        void drawScrollbar(juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                           bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                           bool isMouseDown) override;
        int getMinimumScrollbarThumbSize(juce::ScrollBar& bar) override;
        void drawLabel(juce::Graphics& g, juce::Label& label) override;
        void drawTableHeaderBackground(juce::Graphics& g, juce::TableHeaderComponent& header) override;
        void drawTableHeaderColumn(juce::Graphics& g, juce::TableHeaderComponent& header,
                                   const juce::String& columnName, int columnId, int width, int height,
                                   bool isMouseOver, bool isMouseDown, int columnFlags) override;
    };

    /** A frame of 400 by 300 without a table. */
    StylizedTableContainer();
    ~StylizedTableContainer() override;

    // Look settings the owner sets directly, followed by a layout and a repaint.
    float cornerRadius = 15.0f;
    float borderThickness = 1.4f;

    /** Adopts the table (destroying the one it held); null only removes the current one. */
    void setTableListBox(std::unique_ptr<juce::TableListBox> newTable);
    juce::TableListBox* getTableListBox() const noexcept { return table.get(); }

    /** The border takes this gradient's colours and radial flag (always drawn corner to corner)
        and stops following the theme. */
    void setBorderGradient(const juce::ColourGradient& gradient);

    /** A fixed background; it stops following the theme. */
    void setBackgroundColour(juce::Colour colour);

    StylizedTableLookAndFeel& getTableLookAndFeel() noexcept { return *tableLookAndFeel; }

    /** Takes the theme's colours for every part that still follows it. */
    void applyThemeColours();
    void refreshThemeColours() override;

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;

private:
    std::unique_ptr<StylizedTableLookAndFeel> tableLookAndFeel;
    std::unique_ptr<juce::TableListBox> table;
    std::optional<juce::ColourGradient> borderGradient;
    bool followThemeBackground = true;
    bool followThemeAccent = true;
    bool followThemeBorder = true;
    bool followThemeText = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StylizedTableContainer)
};
