#pragma once

#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/PreferredHeightComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A themed label: a child juce::Label draws the text, whose colour stays tied to one of the
    theme's text roles (at the alpha it was given) so that it follows theme changes. It measures
    its word-wrapped height for a width, with pairs of asterisks ("**") marking bold runs. */
class LabelComponent : public juce::Component, public PreferredHeightComponent, public Theme::ThemeRefreshable
{
public:
    /** The theme colour the text colour follows. */
    enum ThemeTextRole
    {
        Custom = 0,    // no theme link
        Primary = 1,   // Text::PRIMARY
        Secondary = 2, // Text::SECONDARY
        Hint = 3,      // Text::HINT
        Label = 4,     // Text::LABEL
        AccentPink = 5 // CorePalette::ACCENT_PINK
    };

    LabelComponent();
    explicit LabelComponent(const juce::String& text);
    ~LabelComponent() override;

    void setText(const juce::String& text);
    juce::String getText() const { return label.getText(); }

    /** Stores the colour and links it to the first role whose colour matches it when both are
        made opaque (Primary, Secondary, Hint, Label, AccentPink); the colour's alpha is kept as
        the alpha applied to the role. A colour matching no role is Custom and never changes. */
    void setTextColour(juce::Colour colour);
    juce::Colour getTextColour() const noexcept { return textColour; }
    int getThemeTextRole() const noexcept { return themeTextRole; }

    /** The role's current colour at the stored alpha; the stored colour for Custom. */
    juce::Colour getThemeTextColour() const;

    void setFont(const juce::Font& font);
    const juce::Font& getFont() const noexcept { return font; }

    /** Underlining is on for a new label; views switch it off. */
    void setUnderline(bool shouldUnderline);
    bool isUnderlined() const noexcept { return underline; }

    void setJustification(juce::Justification justification);

    /** Line height as a multiple of the font height in the measured layout. */
    float lineHeightFactor = 1.45f;

    const juce::Label& getLabel() const noexcept { return label; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;

    /** The height of the wrapped text at `width` (0 measures as 1), rounded up. */
    int getPreferredHeightForWidth(int width) const override;

private:
    void ensureTextLayoutForWidth(int width) const;
    void markLayoutDirty();

    juce::Label label;
    juce::Colour textColour;
    int themeTextRole = Primary;
    float textAlpha = 1.0f;
    juce::Justification justification = juce::Justification::centred;
    juce::Font font{12.0f, juce::Font::bold};
    bool underline = true;

    mutable juce::TextLayout layout;
    mutable juce::String layoutText;
    mutable int layoutWidth = -1;
    mutable bool layoutDirty = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LabelComponent)
};
