/*
 * Sets a title and a list of steps into a card, shrinking the fonts when the texts don't fit, and
 * keeps an optional control at the bottom. layoutTexts() works out the font sizes and areas from
 * the current size, texts and control, and paintContent() calls it afresh at each paint. No
 * placement is stored, so the text setters need only a repaint. Measuring and drawing both build
 * their text through wrapped(), which keeps their line breaks alike.
 */
#include "onboarding/InstructionCard.h"
#include "ui/widgets/TextFit.h"

#include "common/TemplateConstantsV2.h"

#include <algorithm>
#include <cmath>

namespace
{
// actionBounds() writes this inset out as 16 and 32, and paintContent() builds its 24 and 40 on
// it, so a change here has to be carried there.
constexpr float inset = 16.0f;
constexpr float titleHeight = 32.0f;
constexpr float titleGap = 16.0f;
constexpr float rowHeight = 40.0f;
constexpr float rowSpacing = 4.0f;
} // namespace

InstructionCard::InstructionCard(const juce::String& t, const juce::StringArray& s) : title(t), steps(s)
{
    cornerRadius = 15.0f;
    backgroundColour = TemplateConstantsV2::RoundedPanel::DEFAULT_BACKGROUND;
    borderColour = TemplateConstantsV2::RoundedPanel::DEFAULT_BORDER;
    borderThickness = 1.4f;
    surfaceStyle = NestedCard;
    useMobileBacking = true;
    mobileBackingLightThemeOnly = true;
    repaint();
}

void InstructionCard::setTitle(const juce::String& newTitle)
{
    title = newTitle;
    repaint();
}

void InstructionCard::setSteps(const juce::StringArray& newSteps)
{
    steps = newSteps;
    repaint();
}

// The card keeps a raw pointer that resized() uses after a null check alone, so the owner has to
// pass null before it deletes the control. The size of the card hasn't changed, hence the direct
// call to resized() to place the new control.
void InstructionCard::setActionComponent(juce::Component* component)
{
    actionComponent = component;
    if (actionComponent != nullptr)
        addAndMakeVisible(*actionComponent);
    resized();
}

// A 300 by 200 card has 268 by 168 inside its insets, so the control gets x = (268 - 180) / 2 + 16
// = 60 and y = 168 - 44 + 16 = 140. In a smaller card it shrinks, down to an empty rectangle.
juce::Rectangle<int> InstructionCard::actionBounds(int W, int H)
{
    const int innerW = std::max(W - 32, 0);
    const int innerH = std::max(H - 32, 0);
    const int width = std::min(innerW, 180);
    const int height = std::min(innerH, 44);
    return {(innerW - width) / 2 + 16, innerH - height + 16, width, height};
}

/** Whether a text may break between any two of its characters, as Chinese and Japanese do. */
static bool breaksAnywhere(const juce::String& text)
{
    // One such character decides for the whole text, even if the rest is Latin. Hangul syllables
    // lie above this bound as well.
    for (auto c : text)
        if (c >= 0x2e80)
            return true;
    return false;
}

/** The widest single word of a text in a font (words that break anywhere do not count). */
static float widestWord(const juce::String& text, const juce::Font& font)
{
    float widest = 0.0f;
    for (const auto& word : juce::StringArray::fromTokens(text, " \n", {}))
        if (!breaksAnywhere(word))
            widest = std::max(widest, font.getStringWidthFloat(word));
    return widest;
}

/** Wrapped at word boundaries; a word wider than the line on its own, and a text that breaks
    anywhere, break where the line ends. */
static juce::AttributedString wrapped(const juce::String& text, const juce::Font& font,
                                      juce::Justification justification, juce::Colour colour, float width)
{
    juce::AttributedString attributed;
    // A single overlong word switches the whole text to breaking by character, so its other words
    // may be split too. layoutTexts() tries smaller fonts first to avoid that.
    const bool anywhere = breaksAnywhere(text) || widestWord(text, font) > width;
    attributed.setWordWrap(anywhere ? juce::AttributedString::byChar : juce::AttributedString::byWord);
    attributed.setJustification(justification);
    attributed.append(anywhere ? text : TextFit::withUnbreakableSpaces(text, font, width), font, colour);
    return attributed;
}

float InstructionCard::wrappedHeight(const juce::String& text, const juce::Font& font, float width)
{
    // Empty text or no width needs no height; callers apply their own minimum.
    if (text.isEmpty() || width <= 0.0f)
        return 0.0f;
    juce::TextLayout layout;
    layout.createLayout(wrapped(text, font, juce::Justification::topLeft, juce::Colours::white, width), width);
    return layout.getHeight();
}

InstructionCard::TextPlacement InstructionCard::layoutTexts() const
{
    const float W = (float) getWidth();
    const float H = (float) getHeight();
    const float w = std::max(W - 2.0f * inset, 0.0f);
    const float h = std::max(H - 2.0f * inset, 0.0f);
    const float textWidth = std::max(w - 24.0f, 0.0f);
    // The rows end above the control at the bottom, or at the inset.
    const float bottom =
        actionComponent != nullptr ? (float) actionBounds(getWidth(), getHeight()).getY() - rowSpacing : inset + h;

    TextPlacement best;
    // Tries title and step sizes from 18 and 16 down to 14 and 12 and stops at the first where
    // everything fits. If none does, the smallest attempt is the one returned.
    for (const float shrink : {0.0f, 1.0f, 2.0f, 3.0f, 4.0f})
    {
        TextPlacement layout;
        layout.titleFontHeight = 18.0f - shrink;
        layout.stepFontHeight = 16.0f - shrink;
        const juce::Font titleFont(layout.titleFontHeight, juce::Font::bold);
        // A title that fits on one line reports 0, so the 32 px minimum applies below.
        const float titleNeeds = titleFont.getStringWidthFloat(title) <= w ? 0.0f : wrappedHeight(title, titleFont, w);
        bool fits = widestWord(title, titleFont) <= w;
        const float t = std::min(h, std::max(titleHeight, titleNeeds));
        layout.titleArea = {inset, inset, w, t};

        const juce::Font stepFont(layout.stepFontHeight);
        float r = h - t;
        const float g = std::min(r, titleGap);
        float y = inset + t + g;
        r -= g;
        for (const auto& step : steps)
        {
            if (widestWord(step, stepFont) > textWidth)
                fits = false;
            const float needs = std::max(rowHeight, wrappedHeight(step, stepFont, textWidth) + 4.0f);
            const float a = std::min(r, needs);
            // A step fails when the height runs out or its row reaches into the control's space.
            // In a card 240 high with a control, the bottom limit is 180 - 4 = 176: rows at 64 to
            // 104 and 108 to 148 fit, a third ending at 192 doesn't.
            if (a < needs || y + a > bottom)
                fits = false;
            // A row is stored even at height 0, so that row and step indices stay in step.
            layout.rows.push_back({inset, y, w, a});
            const float s = std::min(r - a, rowSpacing);
            y += a + s;
            r -= a + s;
        }
        best = std::move(layout);
        if (fits)
            break;
    }
    return best;
}

void InstructionCard::resized()
{
    if (actionComponent != nullptr)
        actionComponent->setBounds(actionBounds(getWidth(), getHeight()));
}

void InstructionCard::paintContent(juce::Graphics& g)
{
    const auto layout = layoutTexts();
    const float textWidth = std::max(layout.titleArea.getWidth() - 24.0f, 0.0f);

    const auto drawWrapped = [&g](const juce::String& text, const juce::Font& font, juce::Colour colour,
                                  juce::Rectangle<float> area, juce::Justification justification) {
        if (area.getHeight() <= 0.0f || area.getWidth() <= 0.0f)
            return;
        juce::TextLayout lines;
        // Only the horizontal part of the justification goes into the text, because the vertical
        // centring is done by hand below.
        lines.createLayout(wrapped(text, font, justification.getOnlyHorizontalFlags(), colour, area.getWidth()),
                           area.getWidth());
        // Lines of 19 px in an area of 36 start 8.5 px down. Text taller than its area starts at
        // the top, so the clip cuts its end and not its beginning.
        const float top = area.getY() + std::max(0.0f, (area.getHeight() - lines.getHeight()) * 0.5f);
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(area.getSmallestIntegerContainer());
        lines.draw(g, {area.getX(), top, area.getWidth(), lines.getHeight()});
    };

    drawWrapped(title, juce::Font(layout.titleFontHeight, juce::Font::bold),
                TemplateConstantsV2::Onboarding::TEXT_PRIMARY, layout.titleArea, juce::Justification::centred);

    const juce::Font stepFont(layout.stepFontHeight);
    for (size_t i = 0; i < layout.rows.size() && i < (size_t) steps.size(); ++i)
    {
        const auto& row = layout.rows[i];
        // Once a row has no height the space is used up, so the rows after it are empty too.
        if (row.getHeight() <= 0.0f)
            break;
        g.setColour(TemplateConstantsV2::Onboarding::ACCENT_1);
        g.fillEllipse(24.0f, row.getY() + std::max(0.0f, row.getHeight() * 0.5f - 7.0f), 6.0f, 6.0f);
        // The text starts 24 px inside the inset, which is the width layoutTexts() took off when
        // it measured.
        const juce::Rectangle<float> text{40.0f, (float) std::lround(row.getY() + 2.0f), std::round(textWidth),
                                          (float) std::lround(std::max(row.getHeight() - 4.0f, 0.0f))};
        drawWrapped(steps[(int) i], stepFont, TemplateConstantsV2::Onboarding::TEXT_PRIMARY_85, text,
                    juce::Justification::centredLeft);
    }
}
