// The fitting round's chat item, its panel and its cards.

#include "onboarding/demonstration/FittingChoice.h"

#include "ui/theme/ThemeContrast.h"

#include "assistant/transcript/ChatTranscriptView.h"
#include "player/home/PlayerHomeCard.h"
#include "common/TemplateConstantsV2.h"
#include "ui/theme/SvgIcon.h"
#include "ui/theme/ThemeManager.h"

#include <algorithm>
#include <cmath>

namespace
{
// Both pointers refer to string literals, so an entry owns nothing and the pointers that
// iconSvgFor hands out stay valid for the whole run.
struct CharacterIcon
{
    const char* character;
    const char* svg;
};

// A macro rather than a constant, because the table joins it to its neighbours by literal
// concatenation, which works on literals alone. It is undefined again right after the table.
#define ICON_OPEN "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
#define STROKE " fill=\"none\" stroke=\"#FFFFFF\" stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"round\""

// Our own drawings: a sun, sparkles, a pivot with two weights, a diamond, a ring around a dot,
// two waves, a bolt, a double arrow, a seated figure with raised arms, a walking figure, a flame.
constexpr CharacterIcon kIcons[] = {
    {"warm", ICON_OPEN
     "<circle cx=\"12\" cy=\"12\" r=\"4.5\" fill=\"#FFFFFF\"/><path" STROKE
     " d=\"M12 2v2.5M12 19.5V22M2 12h2.5M19.5 12H22M4.9 4.9l1.8 1.8M17.3 17.3l1.8 1.8M4.9 19.1l1.8-1.8M17.3 6.7l1.8-1.8\"/></svg>"},
    {"bright", ICON_OPEN "<path fill=\"#FFFFFF\" d=\"M10 3l1.6 5.4L17 10l-5.4 1.6L10 17l-1.6-5.4L3 10l5.4-1.6z\"/>"
                         "<path fill=\"#FFFFFF\" d=\"M18 13l.9 2.6 2.6.9-2.6.9L18 20l-.9-2.6-2.6-.9 2.6-.9z\"/>"
                         "<path fill=\"#FFFFFF\" d=\"M18 2l.6 1.9 1.9.6-1.9.6L18 7l-.6-1.9-1.9-.6 1.9-.6z\"/></svg>"},
    {"balanced", ICON_OPEN
     "<path" STROKE " d=\"M3 8h18M12 8v11M8 20h8M12 4v4\"/>"
     "<rect x=\"2\" y=\"10\" width=\"5\" height=\"5\" fill=\"#FFFFFF\"/><rect x=\"17\" y=\"10\" width=\"5\" height=\"5\" fill=\"#FFFFFF\"/></svg>"},
    {"clear", ICON_OPEN "<path" STROKE " d=\"M6 3h12l4 6-10 12L2 9zM2 9h20M9 3l3 6 3-6M12 9v12\"/></svg>"},
    {"deep", ICON_OPEN "<circle cx=\"12\" cy=\"12\" r=\"9\"" STROKE
                       "/><circle cx=\"12\" cy=\"12\" r=\"3\" fill=\"#FFFFFF\"/></svg>"},
    {"smooth", // not a parameter: the name of a fitting style
     ICON_OPEN "<path" STROKE
               " d=\"M2 9c2.5-3 5-3 7.5 0s5 3 7.5 0 3.5-3 5-1.5M2 16c2.5-3 5-3 7.5 0s5 3 7.5 0 3.5-3 5-1.5\"/></svg>"},
    {"punchy", ICON_OPEN "<path fill=\"#FFFFFF\" d=\"M14 2L4 14h7l-2 8 11-13h-7z\"/></svg>"},
    {"wide", ICON_OPEN "<path" STROKE " d=\"M2 12h20M6 8l-4 4 4 4M18 8l4 4-4 4\"/></svg>"},
    {"gentle", ICON_OPEN "<circle cx=\"12\" cy=\"5\" r=\"2.5\" fill=\"#FFFFFF\"/><path" STROKE
                         " d=\"M12 9v6M12 11L6 6M12 11l6-5M12 15H7v5M12 15h5v5\"/></svg>"},
    {"even", ICON_OPEN "<circle cx=\"13\" cy=\"4\" r=\"2.5\" fill=\"#FFFFFF\"/><path" STROKE
                       " d=\"M12 8l-1 7M11 15l-3 6M11 15l4 2 1 4M12 9l4 3M12 9l-4 3\"/></svg>"},
    {"powerful", ICON_OPEN
     "<path fill=\"#FFFFFF\" d=\"M12 2c1 4 6 6.5 6 12a6 6 0 0 1-12 0c0-3 1.5-4.5 3-6 0 2 1 3 2 3 0-3-1-5 1-9z\"/></svg>"},
};

#undef STROKE
#undef ICON_OPEN

// Reads the digits a label starts with; a label without any gives 0, which hueOffsetFor then
// treats as 1.
int labelNumber(const juce::String& label)
{
    return label.getIntValue();
}

// The cards wrap with the player cards' fixed-size wrap: lines of ceil(font height + spacing) px.
float wrapLineStep(const juce::Font& font, float lineSpacing)
{
    // A 16 px font with spacing 2 steps 18 px a line. paintContent and layoutChildren both measure
    // with this, so a change in the rounding here moves the drawn text and the reserved height
    // together.
    return std::ceil(font.getHeight() + lineSpacing);
}

// Sets the font itself but leaves the colour to the caller, who must set it first. The line limit
// and spacing passed here have to equal those used when the height was measured, or text is cut
// off or leaves a gap.
void drawWrapped(juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<float> area,
                 int maxLines, float lineSpacing)
{
    g.setFont(font);
    PlayerHomeCard::drawFixedSizeWrappedText(g, text, area, maxLines, lineSpacing, juce::Justification::topLeft, false);
}

// The offset is a fraction of a full turn of the hue circle: 0.1 turns by 36 degrees, and a
// negative one turns the other way.
juce::Colour rotated(juce::Colour colour, float hueOffset)
{
    return colour.withRotatedHue(hueOffset);
}

// Gives null both for a missing key and for a value of another type. The pointer looks into the
// fields, so it must not be kept beyond them.
const juce::StringArray* listField(const OnyrChat::ChatFields& fields, const char* key)
{
    if (const auto* value = fields.find(key))
        return std::get_if<juce::StringArray>(value);
    return nullptr;
}

// A missing or short list yields an empty string, which lets the option lists differ in length.
// The index is expected to count from 0.
juce::String entry(const juce::StringArray* list, int index)
{
    return list != nullptr && index < list->size() ? (*list)[index] : juce::String();
}

// The fallback also stands in for a value stored as something other than a 64-bit integer, such as
// a floating-point number.
int intField(const OnyrChat::ChatFields& fields, const char* key, int fallback)
{
    if (const auto* value = fields.find(key))
        if (const auto* number = std::get_if<std::int64_t>(value))
            return static_cast<int>(*number);
    return fallback;
}
} // namespace

// The art ----------------------------------------------------------------------------------------

float FittingChoiceArt::hueOffsetFor(int number)
{
    // Number 1 keeps the theme's own hues, and neighbouring numbers get different offsets. The
    // table repeats after nine: 3 reads index 2 and gives -0.1, while 10 reads (10 - 1) % 9 = 0
    // and gives 0 again.
    static constexpr float table[] = {0.0f, 0.1f, -0.1f, 0.05f, -0.13f, 0.13f, -0.05f, 0.075f, -0.075f};
    // Raising 0 and negative numbers to 1 keeps the index below from going negative.
    const auto n = std::max(number, 1);
    return table[(n - 1) % 9];
}

// Compares exactly, capitals included, so "Warm" becomes "balanced" just as an unknown or empty
// word does. The result is a word found in the icon table.
juce::String FittingChoiceArt::normalisedCharacter(const juce::String& character)
{
    for (const auto& icon : kIcons)
        if (character == icon.character)
            return icon.character;
    return "balanced";
}

const char* FittingChoiceArt::iconSvgFor(const juce::String& character)
{
    const auto word = normalisedCharacter(character);
    for (const auto& icon : kIcons)
        if (word == icon.character)
            return icon.svg;
    // Index 2 is the "balanced" entry, so this line depends on the order of the table. The loop
    // above already finds a match for as long as the table keeps that word.
    return kIcons[2].svg;
}

// The card ---------------------------------------------------------------------------------------

FittingSoundCard::FittingSoundCard() : PlayerHomeCardPanel(true) {}

// Descriptions have at least 14 px and names at least 16: a size of 12 gives 14 and 16, a size of
// 18 gives 18 for both. Card heights depend on these fonts and are not recomputed here, so the
// panel has to lay out again afterwards.
void FittingSoundCard::setTextSize(float size)
{
    const auto s = std::max(size, 14.0f);
    if (s != descriptionFont.getHeight())
    {
        descriptionFont = juce::Font(s);
        nameFont = juce::Font(std::max(s, 16.0f), juce::Font::bold);
    }
    repaint();
}

// The tint is fixed into the drawable when it is made. This must therefore run again, after
// character and status are set, whenever the word changes or the card becomes or stops being
// inactive; a repaint alone would show the old icon.
void FittingSoundCard::rebuildIcon()
{
    const auto tint = TemplateConstantsV2::Text::PRIMARY.withAlpha((juce::uint8)(status == Inactive ? 0x57 : 0xD6));
    icon = Theme::SvgIcon::createTintedDrawableFromSvg(FittingChoiceArt::iconSvgFor(character), tint);
}

// A press counts when the mouse did not drag and was released within the card, so dragging across
// a card does not start it playing.
void FittingSoundCard::mouseUp(const juce::MouseEvent& event)
{
    if (interactive && !event.mouseWasDraggedSinceMouseDown() && getLocalBounds().contains(event.getPosition())
        && onClick)
        onClick();
}

// The icon is the one part that holds a colour from before the theme change; the others are looked
// up while painting.
void FittingSoundCard::refreshThemeColours()
{
    rebuildIcon();
    repaint();
}

// Draws from what refresh put into the card. The paddings, gaps, line limits and row heights used
// here are counted again in layoutChildren to find the card's height, so the two must be changed
// together.
void FittingSoundCard::paintContent(juce::Graphics& g)
{
    using namespace TemplateConstantsV2;
    const auto bounds = getLocalBounds().toFloat();
    const bool inactive = status == Inactive;
    const float opacity = inactive ? 0.5f : 1.0f;
    const auto pink = CorePalette::ACCENT_PINK;

    // What the texts lie on: the card's tint over the raised background (about; the card sits on a
    // faint bubble too).
    auto ground = CorePalette::DARK_BG_RAISED.withAlpha(1.0f);
    if (status == Listening || status == Picked)
        ground = ground.overlaidWith(pink.withAlpha((juce::uint8) 0x40));
    const auto readable = [&ground](juce::Colour c) { return Theme::readableOn(c, {ground}, 4.7); };

    if (status == Listening || status == Picked)
    {
        // The outline is 2 px wide and centred on its path; the inset of 1 px keeps its outer half
        // inside the card.
        const auto shape = bounds.reduced(1.0f);
        g.setColour(pink.withAlpha((juce::uint8) 0x33));
        g.fillRoundedRectangle(shape, 15.0f);
        g.setGradientFill(juce::ColourGradient(Button::BORDER_ACTIVE_1, shape.getTopLeft(), Button::BORDER_ACTIVE_2,
                                               shape.getBottomRight(), false));
        g.drawRoundedRectangle(shape, 15.0f, 2.0f);
    }

    // The room inside a padding of 10 px on each side. It stops at 0, so that a card not yet laid
    // out gives no negative sizes to the steps below.
    const float W = std::max(bounds.getWidth() - 20.0f, 0.0f);
    const float H = std::max(bounds.getHeight() - 20.0f, 0.0f);
    const float A = std::min(H, 56.0f);
    juce::Rectangle<float> art, textArea;
    if (!compact)
    {
        art = {10.0f, 10.0f, W, A};
        // With full room this is 56 + 10 + 7 = 73, the same 73 that layoutChildren adds for a card
        // that is not compact. On a card too low for that, the gap of 7 shrinks first, down to 0.
        const float top = A + 10.0f + std::min(H - A, 7.0f);
        textArea = {10.0f, top, W, std::max(bounds.getHeight() - 10.0f - top, 0.0f)};
    }
    else
    {
        // A compact card has its art at the left and the text beside it. At 320 px wide, W is 300,
        // the square 56 and the gap 10, which leaves a text column of 234 px starting at x = 76.
        const float square = std::min(W, 56.0f);
        art = {10.0f, 10.0f, square, A};
        const float gap = std::min(W - square, 10.0f);
        textArea = {10.0f + square + gap, 10.0f, std::max(W - square - gap, 0.0f), H};
    }

    if (art.getWidth() > 2.0f && art.getHeight() > 2.0f)
    {
        const auto& palette = Theme::ThemeManager::getInstance().getPalette();
        const auto hue = FittingChoiceArt::hueOffsetFor(labelNumber(label));
        const auto from = rotated(palette.accentPurple, hue).withAlpha((juce::uint8)(inactive ? 0x47 : 0xB2));
        const auto to = rotated(palette.accentPink, hue).withAlpha((juce::uint8)(inactive ? 0x57 : 0xD1));
        g.setGradientFill(juce::ColourGradient(from, art.getTopLeft(), to, art.getBottomRight(), false));
        g.fillRoundedRectangle(art, 8.0f);
        {
            // Limits the clip to this block; the label and the texts drawn later would otherwise
            // be cut to the art's shape.
            juce::Graphics::ScopedSaveState save(g);
            juce::Path clip;
            clip.addRoundedRectangle(art, 8.0f);
            g.reduceClipRegion(clip);
            // The circle deliberately overhangs the art's top right corner and relies on the clip.
            // With A = 56 it is 50.4 px across and reaches about 14 px past the right edge and 17
            // px above the top.
            const float d = 0.9f * A;
            g.setColour(Text::PRIMARY.withAlpha((juce::uint8)(inactive ? 0x12 : 0x29)));
            g.fillEllipse(art.getRight() - 0.72f * d, art.getY() - 0.34f * d, d, d);
            if (icon != nullptr)
            {
                const float side = 0.52f * std::min(art.getWidth(), A);
                icon->drawWithin(g, juce::Rectangle<float>(side, side).withCentre(art.getCentre()),
                                 juce::RectanglePlacement::centred, 1.0f);
            }
        }
    }

    if (label.isNotEmpty())
    {
        g.setFont(labelFont);
        // The number lies on the art: it reads on both ends of its gradient.
        const auto& palette = Theme::ThemeManager::getInstance().getPalette();
        const auto hue = FittingChoiceArt::hueOffsetFor(labelNumber(label));
        g.setColour(
            Theme::readableOn(Text::PRIMARY.withAlpha((juce::uint8)(inactive ? 0x6B : 0xE6)),
                              {ground.overlaidWith(rotated(palette.accentPurple, hue).withAlpha((juce::uint8) 0xB2)),
                               ground.overlaidWith(rotated(palette.accentPink, hue).withAlpha((juce::uint8) 0xD1))}));
        // Starts 4 px inside the art's corner. The minimum of 18 px gives a single digit a square
        // box to be centred in, and longer labels widen it.
        const float boxWidth = std::max(labelFont.getStringWidthFloat(label) + 8.0f, 18.0f);
        g.drawText(label, juce::Rectangle<float>(14.0f, 14.0f, boxWidth, 18.0f), juce::Justification::centred, false);
    }

    // The status row is set aside at the bottom before anything else takes from the column, so a
    // long description cannot run into it.
    const float statusHeight = std::min(H, 20.0f);
    auto column = textArea.withTrimmedBottom(statusHeight);
    if (badge.isNotEmpty())
    {
        g.setFont(badgeFont);
        g.setColour(
            readable((isCarried ? pink : Text::PRIMARY).withMultipliedAlpha((isCarried ? 0.9f : 0.58f) * opacity)));
        g.drawText(badge, column.removeFromTop(18.0f), juce::Justification::centredLeft, true);
    }
    g.setColour(readable(Text::PRIMARY.withMultipliedAlpha(inactive ? 0.5f : 1.0f)));
    // Counted the way layoutChildren counts it, with the same limit of two lines. An empty name
    // still takes one line, which keeps the description from moving up.
    const auto nameLines =
        std::max(PlayerHomeTextMeasure::estimateWrappedLineCount(name, nameFont, column.getWidth(), 2), 1);
    const float nameHeight = wrapLineStep(nameFont, 2.0f) * (float) nameLines;
    drawWrapped(g, name, nameFont, column.removeFromTop(nameHeight), 2, 2.0f);
    column.removeFromTop(std::min(4.0f, column.getHeight()));
    g.setColour(readable(Text::PRIMARY.withMultipliedAlpha(0.64f * opacity)));
    // The limits of 3 and 5 lines match descriptionCap in layoutChildren.
    drawWrapped(g, description, descriptionFont, column, compact ? 3 : 5, 3.0f);

    auto row =
        juce::Rectangle<float>(textArea.getX(), textArea.getBottom() - statusHeight, textArea.getWidth(), statusHeight);
    const bool lit = status == Listening || status == Picked;
    g.setColour(readable(
        lit ? pink.withAlpha((juce::uint8) 0xE6)
            : Text::PRIMARY.withMultipliedAlpha((status == Heard || status == Inactive ? 0.48f : 0.58f) * opacity)));
    if (status == Listening)
    {
        const float iconWidth = std::min(row.getWidth(), 15.0f);
        const float spacing = (iconWidth - 9.0f) / 2.0f + 3.0f;
        const float full = std::max(row.getHeight() - 6.0f, 0.0f);
        const float fractions[] = {0.55f, 1.0f, 0.75f};
        for (int i = 0; i < 3; ++i)
        {
            const float h = std::max(full * fractions[i], 3.0f);
            g.fillRoundedRectangle(row.getX() + spacing * (float) i, row.getBottom() - 3.0f - h, 3.0f, h, 1.5f);
        }
        const float shift = iconWidth + std::min(row.getWidth() - iconWidth, 6.0f);
        row.removeFromLeft(std::min(shift, row.getWidth()));
    }
    g.setFont(statusFont);
    g.drawText(statusText, row, juce::Justification::centredLeft, true);
}

// The panel --------------------------------------------------------------------------------------

FittingChoicePanel::FittingChoicePanel()
{
    submitButton.setComponentID("fitting_choose");
    submitButton.onClick = [this] { submitClicked(); };
    // Added hidden; refresh shows it while the model is interactive.
    addChildComponent(submitButton);
}

FittingChoicePanel::~FittingChoicePanel()
{
    // The button does not own its look-and-feel, so it lets go of it here, before the members are
    // destroyed.
    submitButton.setLookAndFeel(nullptr);
}

// The panel owns the control. The old one leaves the panel before the assignment destroys it, and
// null just removes it. The new one starts hidden and without bounds, and the next refresh shows
// and places it.
void FittingChoicePanel::setExtraControl(std::unique_ptr<juce::Component> control)
{
    if (extraControl != nullptr)
        removeChildComponent(extraControl.get());
    extraControl = std::move(control);
    if (extraControl != nullptr)
        addChildComponent(*extraControl);
}

// Changes nothing in the panel itself: the chosen card turns to Picked when a later model arrives
// with chosenId set.
void FittingChoicePanel::submitClicked()
{
    if (model.interactive && model.canChoose && !model.selectedId.empty() && onVote)
        onVote(model.selectedId);
}

// Carries the current model and texts into the cards and the button, then lays everything out.
// Setting a model or a text needs a refresh after it, because the cards hold their own copies of
// names, badges and states.
void FittingChoicePanel::refresh()
{
    const auto count = (int) model.cards.size();
    // Cards are rebuilt when their number changes and reused otherwise, so an update such as a new
    // selection keeps the existing components with their bounds and fonts.
    if (cards.size() != count)
    {
        cards.clear();
        for (int i = 0; i < count; ++i)
        {
            auto* card = cards.add(new FittingSoundCard());
            card->setTextSize(textSize);
            // Captures the position rather than the id, as a reused card may stand for another
            // option later. The id is looked up at the moment of the press, and the check on i
            // covers a model with fewer cards.
            card->onClick = [this, i] {
                if (model.interactive && i < (int) model.cards.size() && onCardPressed)
                    onCardPressed(model.cards[(size_t) i].id);
            };
            addAndMakeVisible(card);
        }
    }

    // The order of the cases below matters. A vote comes first, so a finished round still marks
    // its pick; without one, a round that is no longer interactive greys out every card. Selected
    // is tested before heard, because the card now playing may also be in the heard list and must
    // show as listening.
    const bool voted = !model.chosenId.empty();
    for (int i = 0; i < count; ++i)
    {
        const auto& data = model.cards[(size_t) i];
        auto& card = *cards[i];
        card.label = data.label;
        card.name = data.name.isNotEmpty() ? data.name : text.untitled.replace("{number}", data.label);
        card.description = data.description;
        // Kept from before the update, like wasInactive below, to tell whether the icon has to be
        // made again.
        const auto previousCharacter = card.character;
        card.character = FittingChoiceArt::normalisedCharacter(data.character);
        card.isCarried = data.id == model.carriedId;
        // Without a carried sound there is nothing to set new ones apart from, so no card gets a
        // badge.
        card.badge = model.carriedId.empty() ? juce::String() : (card.isCarried ? text.carriedBadge : text.newBadge);
        card.interactive = model.interactive;

        const bool wasInactive = card.status == FittingSoundCard::Inactive;
        const bool heard = std::find(model.heardIds.begin(), model.heardIds.end(), data.id) != model.heardIds.end();
        if (voted)
            card.status = data.id == model.chosenId ? FittingSoundCard::Picked : FittingSoundCard::Inactive;
        else if (!model.interactive)
            card.status = FittingSoundCard::Inactive;
        else if (data.id == model.selectedId)
            card.status = FittingSoundCard::Listening;
        else if (heard)
            card.status = FittingSoundCard::Heard;
        else
            card.status = FittingSoundCard::Untouched;
        switch (card.status)
        {
            case FittingSoundCard::Untouched: card.statusText = text.tapToListen; break;
            case FittingSoundCard::Listening: card.statusText = text.listening; break;
            case FittingSoundCard::Heard: card.statusText = text.heard; break;
            case FittingSoundCard::Picked: card.statusText = text.yourPick; break;
            default: card.statusText = {}; break;
        }
        // Making a drawable from SVG text is skipped when neither the word nor the dimming
        // changed. A new card has no icon yet and so gets one here.
        if (card.character != previousCharacter || wasInactive != (card.status == FittingSoundCard::Inactive)
            || !card.hasIcon())
            card.rebuildIcon();
        card.setMouseCursor(card.interactive ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
        // The title and description serve screen readers; neither is drawn.
        card.setTitle(data.name.isNotEmpty() ? data.name : data.label);
        card.setDescription(data.description);
        card.repaint();
    }

    // Points into the model and is used within this call alone. A selectedId that matches no card
    // leaves it null, which disables the button.
    const FittingChoicePanel::Card* selected = nullptr;
    for (const auto& card : model.cards)
        if (!model.selectedId.empty() && card.id == model.selectedId)
            selected = &card;
    const bool canSubmit = model.interactive && model.canChoose && selected != nullptr;
    const auto buttonText =
        canSubmit ? (selected->name.isNotEmpty() ? text.chooseNamed.replace("{name}", selected->name) : text.submit)
                  : text.chooseFirst;
    if (submitButton.getButtonText() != buttonText)
        submitButton.setButtonText(buttonText);
    submitButton.setEnabled(canSubmit);
    // The toggle state picks the button's "on" colours from setChatStyle. It must be set without
    // notification, since a notified change counts as a click and would go through submitClicked.
    submitButton.setToggleState(canSubmit, juce::dontSendNotification);
    submitButton.setVisible(model.interactive);
    if (extraControl != nullptr)
        extraControl->setVisible(model.interactive);

    // Comes after the texts are set, because row heights depend on names and badges, and the
    // button's width on its caption.
    layoutChildren(getWidth(), true);
    repaint();
}

// Measures and places with the same arithmetic, so the height reported to the transcript agrees
// with the layout made later. With apply false nothing is changed and the height alone is
// returned. It reads names, badges and fonts from the cards, so refresh should have filled them
// before a height is asked for.
int FittingChoicePanel::layoutChildren(int width, bool apply)
{
    // A panel not yet given a width has no height and keeps its previous layout.
    if (width < 1)
        return 0;
    const int w = std::max(width - 24, 1);
    int h = 19;
    if (extraControl != nullptr)
    {
        // The title row grows from 19 to 36 px to hold the control, but only while the control is
        // shown. The title gives up 44 px for it: 36 for the control and 8 between them.
        h = model.interactive ? 36 : 19;
        if (apply)
        {
            titleArea = {12, 12, model.interactive ? w - 44 : w, h};
            extraControl->setBounds(12 + w - 36, 12, 36, 36);
        }
    }
    else if (apply)
    {
        titleArea = {12, 12, w, 19};
    }

    // The limit of 5 lines and the spacing of 3 are those paint uses for the hint.
    const int hintLines = PlayerHomeTextMeasure::estimateWrappedLineCount(text.hint, hintFont, (float) w, 5);
    const int hintHeight = (int) std::ceil(wrapLineStep(hintFont, 3.0f) * (float) hintLines);
    if (apply)
        hintArea = {12, 12 + h + 4, w, hintHeight};

    const int n = (int) model.cards.size();
    int c = 1;
    // Columns need at least 180 px each. Up to three cards stand all in one row or all stacked:
    // for three, w = 556 gives (556 - 16) / 3 = 180 and three columns, while 555 gives 179 and
    // one. Four or more use two columns or one, with two from w = 368 on.
    if (n > 3)
        c = (w - 8) / 2 >= 180 ? 2 : 1;
    else if (n >= 1)
        c = (w - 8 * (n - 1)) / n >= 180 ? n : 1;
    const bool isCompact = (w < 360 && n == 1) || (n > 1 && c == 1);
    const bool isStackedLayout = n > 1 && c == 1;
    const float cardWidth = (float) (w - 8 * (c - 1)) / (float) c;
    const float pitch = cardWidth + 8.0f;
    // The text width paintContent will have: the card less its paddings, and when compact also
    // less the 56 px square and the 10 px gap. Kept at 1 or more for the line estimates.
    const float textWidth = std::max(isCompact ? cardWidth - 20.0f - 56.0f - 10.0f : cardWidth - 20.0f, 1.0f);
    const int descriptionCap = isCompact ? 3 : 5;
    if (apply)
    {
        columns = c;
        stacked = isStackedLayout;
    }

    float y = (float) (h + 4 + 12 + hintHeight + 8);
    // Starts at the hint's lower edge, so a model without cards still gets a proper height.
    float bottom = (float) (12 + h + 4 + hintHeight);
    for (int rowStart = 0; rowStart < n; rowStart += c)
    {
        const int rowEnd = std::min(rowStart + c, n);
        float rowHeight = 0.0f;
        for (int i = rowStart; i < rowEnd; ++i)
        {
            // A height may be asked for before refresh has made the cards; the default fonts and
            // the model's own data then stand in for them.
            const auto* card = i < cards.size() ? cards[i] : nullptr;
            const auto nameFontHere = card != nullptr ? card->getNameFont() : juce::Font(16.0f, juce::Font::bold);
            const auto descriptionFontHere = card != nullptr ? card->getDescriptionFont() : juce::Font(14.0f);
            const auto& data = model.cards[(size_t) i];
            const auto shownName = card != nullptr ? card->name : data.name;
            const bool hasBadge = card != nullptr ? card->badge.isNotEmpty() : !model.carriedId.empty();
            const int nameLines =
                std::max(PlayerHomeTextMeasure::estimateWrappedLineCount(shownName, nameFontHere, textWidth, 2), 1);
            const int descriptionLines = PlayerHomeTextMeasure::estimateWrappedLineCount(
                data.description, descriptionFontHere, textWidth, descriptionCap);
            // Badge, name, a gap of 4, description, a gap of 6 and the 20 px status row. With no
            // badge, one name line at 16 px and three description lines at 14 px this is 18 + 4 +
            // 51 + 6 + 20 = 99, which makes a card of 182 px, or 119 px when compact.
            const float content = (hasBadge ? 18.0f : 0.0f) + wrapLineStep(nameFontHere, 2.0f) * (float) nameLines
                                  + 4.0f + wrapLineStep(descriptionFontHere, 3.0f) * (float) descriptionLines + 6.0f
                                  + 20.0f;
            const float cardHeight =
                std::ceil((isCompact ? std::max(content, 56.0f) + 10.0f : content + 73.0f) + 10.0f);
            // The tallest card sets the height of its whole row.
            rowHeight = std::max(rowHeight, cardHeight);
        }
        if (apply)
        {
            for (int i = rowStart; i < rowEnd && i < cards.size(); ++i)
            {
                auto& card = *cards[i];
                // Each position is rounded from the unrounded pitch, so the error does not add up
                // along the row: with w = 557 and three cards the pitch is 188.33 and the cards
                // start at 12, 200 and 389.
                card.setBounds((int) std::round(12.0f + (float) (i - rowStart) * pitch), (int) std::round(y),
                               (int) std::round(cardWidth), (int) rowHeight);
                if (card.compact != isCompact)
                {
                    card.compact = isCompact;
                    card.repaint();
                }
            }
        }
        // Leaves out the 8 px between rows that y already includes, so what follows the last row
        // sets its own distance.
        bottom = y + rowHeight;
        y += rowHeight + 8.0f;
    }

    // When the round stops being interactive the button's 48 px go, so the item's height has to be
    // asked for again.
    if (model.interactive)
    {
        const float buttonY = bottom + 12.0f;
        int buttonWidth = w;
        if (!isStackedLayout)
        {
            // Takes the wider of the current caption and the "choose first" one, so a short
            // caption does not make the button narrower than it was before a choice.
            const auto measured = std::max(buttonFont.getStringWidthFloat(submitButton.getButtonText()),
                                           buttonFont.getStringWidthFloat(text.chooseFirst))
                                  + 40.0f;
            // At least 220 px and at most the full width: with w = 376, a measured 180 gives 220
            // and 500 gives 376. The inner minimum keeps the lower limit from passing the upper
            // one on a narrow panel.
            buttonWidth = juce::jlimit(std::min(w, 220), w, (int) std::ceil(measured));
        }
        if (apply)
            submitButton.setBounds(12 + (w - buttonWidth) / 2, (int) std::round(buttonY), buttonWidth, 36);
        bottom = buttonY + 36.0f;
    }
    return (int) std::ceil(bottom + 12.0f);
}

// Takes the transcript's colours and text size. Cards made later get the size in refresh. The
// look-and-feel is borrowed, not owned.
void FittingChoicePanel::setChatStyle(const ChatTranscriptStyle& style)
{
    backgroundColour = style.aiBubbleColour;
    textColour = style.textColour;
    textSize = style.fontSize;
    hintFont = juce::Font(textSize);
    for (auto* card : cards)
        card->setTextSize(textSize);
    submitButton.setLookAndFeel(style.buttonLookAndFeel);
    submitButton.setColour(juce::TextButton::buttonColourId, style.buttonColour);
    submitButton.setColour(juce::TextButton::buttonOnColourId, style.buttonOnColour);
    // The button's text reads on the button's own fill.
    const auto buttonBase = TemplateConstantsV2::CorePalette::DARK_BG.withAlpha(1.0f);
    // Worked out separately for the off and on states, as the two fills differ. Each fill is first
    // laid over an opaque base, because a translucent colour alone does not tell what the text
    // will lie on.
    submitButton.setColour(juce::TextButton::textColourOffId,
                           Theme::readableOn(style.buttonTextColour, {buttonBase.overlaidWith(style.buttonColour)}));
    submitButton.setColour(juce::TextButton::textColourOnId,
                           Theme::readableOn(style.buttonTextColour, {buttonBase.overlaidWith(style.buttonOnColour)}));
    layoutChildren(getWidth(), true);
    repaint();
}

// Paints the bubble, title, step dots and hint in the areas stored by the last applied layout; the
// cards and the button are child components and paint themselves.
void FittingChoicePanel::paint(juce::Graphics& g)
{
    g.setColour(backgroundColour);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 10.0f);

    g.setFont(titleFont);
    g.setColour(Theme::readableText(textColour.withAlpha((juce::uint8) 0x94)));
    g.drawText(text.title, titleArea, juce::Justification::centredLeft, true);
    // The width is capped to the title's area, so the dots follow the visible part of a long
    // title.
    const float titleWidth = std::min(titleFont.getStringWidthFloat(text.title), (float) titleArea.getWidth());
    float x = (float) titleArea.getX() + titleWidth + 10.0f;
    const float dotY = (float) titleArea.getCentreY() - 3.0f;
    for (int i = 1; i <= model.steps; ++i, x += 11.0f)
    {
        // Stops at the first dot that would not fit whole, which keeps the dots out from under the
        // extra control. A title that fills its area therefore shows none.
        if (x + 6.0f > (float) titleArea.getRight())
            break;
        g.setColour(i <= model.step ? TemplateConstantsV2::CorePalette::ACCENT_PINK.withAlpha((juce::uint8) 0xE6)
                                    : textColour.withAlpha((juce::uint8) 0x33));
        g.fillEllipse(x, dotY, 6.0f, 6.0f);
    }

    g.setColour(model.interactive ? textColour : textColour.withMultipliedAlpha(0.58f));
    drawWrapped(g, text.hint, hintFont, hintArea.toFloat(), 5, 3.0f);
}

void FittingChoicePanel::resized()
{
    layoutChildren(getWidth(), true);
}

// The panel's own bubble and button colours are not updated here; they come through setChatStyle.
void FittingChoicePanel::refreshThemeColours()
{
    for (auto* card : cards)
        card->refreshThemeColours();
    repaint();
}

// The transcript item ----------------------------------------------------------------------------

FittingChoiceItemComponent::FittingChoiceItemComponent(ControlFactory extraControlFactory)
{
    // A press is just reported as an action with the option's id. The card's look changes when the
    // item comes back with new fields through itemChanged.
    panel.onCardPressed = [this](const std::string& id) {
        OnyrChat::ChatFields fields;
        fields.set("action", "fitting_listen");
        fields.set("choice", juce::String(id));
        reportAction(fields);
    };
    panel.onVote = [this](const std::string& id) {
        OnyrChat::ChatFields fields;
        fields.set("action", "vote");
        fields.set("choice", juce::String(id));
        reportAction(fields);
    };
    // The factory may be empty, and the panel then has no extra control.
    if (extraControlFactory)
        panel.setExtraControl(extraControlFactory());
    addAndMakeVisible(panel);
}

FittingChoiceItemComponent::~FittingChoiceItemComponent() = default;

void FittingChoiceItemComponent::resized()
{
    panel.setBounds(getLocalBounds());
}

// Measures without moving anything, so the transcript can try a width before it sets the bounds.
int FittingChoiceItemComponent::getPreferredHeight(int width)
{
    return panel.layoutChildren(width, false);
}

// Builds a whole new model from the item each time, so nothing from an earlier state of the round
// lingers.
void FittingChoiceItemComponent::itemChanged()
{
    const auto& fields = item.fields;
    FittingChoicePanel::Model model;
    const auto* ids = listField(fields, "option_ids");
    const auto* labels = listField(fields, "option_labels");
    const auto* names = listField(fields, "option_names");
    const auto* descriptions = listField(fields, "option_descriptions");
    const auto* characters = listField(fields, "option_characters");
    // The ids decide how many cards there are, and the other lists are matched by position. With
    // three ids and two names, the third card gets an empty name and shows the untitled text with
    // its label.
    if (ids != nullptr)
        for (int i = 0; i < ids->size(); ++i)
            model.cards.push_back({(*ids)[i].toStdString(), entry(labels, i), entry(names, i), entry(descriptions, i),
                                   entry(characters, i)});
    model.carriedId = fields.text("carried_id").toStdString();
    model.selectedId = fields.text("selected_id").toStdString();
    // The vote is read from the item's result, while the playing and heard sounds come from its
    // fields.
    model.chosenId = item.result.text("choice").toStdString();
    if (const auto* heard = listField(fields, "heard_ids"))
        for (const auto& id : *heard)
            model.heardIds.push_back(id.toStdString());
    // A missing or non-boolean value leaves the model's default in place.
    if (const auto* value = fields.find("can_choose"))
        if (const auto* flag = std::get_if<bool>(value))
            model.canChoose = *flag;
    model.interactive = isLive();
    model.step = intField(fields, "step", 1);
    model.steps = intField(fields, "steps", 3);

    // This already refreshes the panel, but still with the previous model. The refresh after
    // setModel is the one that shows the new round, and it must stay last.
    refreshText();
    panel.setChatStyle(getStyle());
    panel.setModel(std::move(model));
    panel.refresh();
}

void FittingChoiceItemComponent::styleChanged()
{
    refreshText();
    panel.setChatStyle(getStyle());
}

// Title, hint and submit caption use keys carried by the item, so they can differ between rounds;
// the others are fixed. The untitled and choose-named texts are templates whose {number} and
// {name} are filled in by the panel's refresh.
void FittingChoiceItemComponent::refreshText()
{
    FittingChoicePanel::Text text;
    text.title = localise(item.fields.text("title_key"));
    text.hint = localise(item.fields.text("hint_key"));
    text.tapToListen = localise("fitting_card_tap");
    text.listening = localise("fitting_card_listening");
    text.heard = localise("fitting_card_heard");
    text.yourPick = localise("fitting_card_pick");
    text.carriedBadge = localise("fitting_card_carried_caps");
    text.newBadge = localise("fitting_card_new_caps");
    text.untitled = localise("fitting_card_untitled");
    text.submit = localise(item.fields.text("submit_label_key"));
    text.chooseNamed = localise("fitting_choose_named");
    text.chooseFirst = localise("fitting_choose_first");
    panel.setText(std::move(text));
    panel.refresh();
}
