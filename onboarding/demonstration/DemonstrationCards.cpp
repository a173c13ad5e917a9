/*
 * Lays out and draws the cards of the demonstration panel: instructions, the original or personal
 * sound switch, the status, a small conversation and a rating row. Positions are worked out from
 * the current width and height, with lower limits of zero, so a card that is too small shrinks its
 * rows instead of getting negative sizes. User input leaves through callbacks, while setters store
 * a value and ask for a repaint. Text comes from the locale manager, and stored copies of it have
 * to be renewed through the refresh or relabel methods after a language change.
 */
#include "onboarding/demonstration/DemonstrationCards.h"

#include "ui/theme/ThemeContrast.h"
#include "ui/widgets/TextFit.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"

#include <cmath>

namespace
{
namespace TC = TemplateConstantsV2;

juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

} // namespace

// InstructionCard ---------------------------------------------------------------------------------

DemonstrationPanel::InstructionCard::InstructionCard()
{
    cornerRadius = 15.0f;
    borderThickness = 1.0f;
    surfaceStyle = NestedCard;
    useMobileBacking = true;
    mobileBackingLightThemeOnly = true;
    refreshLocalizedText();
}

void DemonstrationPanel::InstructionCard::refreshLocalizedText()
{
    lines.clear();
    // The order matters: the first line is drawn as the centred paragraph, and the others become
    // bullets.
    for (const auto* key : {"demo_intro_body_hearing_test", "demo_intro_listen_hearing_test",
                            "demo_intro_compare_hearing_test", "demo_intro_personalize_hearing_test"})
        lines.add(text(key));
    repaint();
}

void DemonstrationPanel::InstructionCard::setLines(const juce::StringArray& newLines)
{
    // Lines set here last until the next refreshLocalizedText(), which puts the four standard ones
    // back.
    lines = newLines;
    repaint();
}

void DemonstrationPanel::InstructionCard::setTextHidden(bool hidden)
{
    if (textHidden == hidden)
        return;
    textHidden = hidden;
    repaint();
}

// Gives one dot for each line after the first, none for an empty list or a single line. The
// bullets sit in a centred column of at most 480: at width 600 the inner width is 568, so x is 44
// + 16 = 60. Dots are centred in their rows, so they start at y 89, 113 and 137 in the wide
// layout, and at 132, 166 and 200 in the narrow one.
std::vector<juce::Rectangle<float>> DemonstrationPanel::InstructionCard::bulletDotsFor(int width) const
{
    std::vector<juce::Rectangle<float>> dots;
    const bool narrow = width < narrowBelow;
    const int inner = juce::jmax(width - 32, 0);
    const float rowHeight = narrow ? 34.0f : 24.0f;
    const float firstTop = narrow ? 120.0f : 82.0f;
    const int column = juce::jmin(inner, 480);
    const float x = (float) (inner - column) / 2.0f + 16.0f;
    for (int i = 1; i < lines.size(); ++i)
    {
        const float top = firstTop + rowHeight * (float) (i - 1);
        dots.emplace_back(x, top + (rowHeight - 10.0f) / 2.0f, 10.0f, 10.0f);
    }
    return dots;
}

std::vector<juce::Rectangle<float>> DemonstrationPanel::InstructionCard::bulletTextBoxesFor(int width) const
{
    const bool narrow = width < narrowBelow;
    const int rowHeight = narrow ? 34 : 24;
    const int column = juce::jmin(juce::jmax(width - 32, 0), 480);
    std::vector<juce::Rectangle<float>> boxes;
    for (const auto& dot : bulletDotsFor(width))
    {
        // Gets the row's top back from the dot: 89 - 7 = 82 in the wide layout. For a card 600
        // wide the text then starts at 60 + 18 + 6 = 84 and is 480 - 18 - 12 = 450 wide. The row
        // heights here have to match those in bulletDotsFor().
        const int rowTop = (int) (dot.getY() - (float) (rowHeight - 10) / 2.0f);
        boxes.push_back(juce::Rectangle<int>(juce::roundToInt(dot.getX() + 18.0f) + 6, rowTop,
                                             juce::jmax(juce::roundToInt((float) column - 18.0f) - 12, 0), rowHeight)
                            .toFloat());
    }
    return boxes;
}

juce::Rectangle<float> DemonstrationPanel::InstructionCard::paragraphBoxFor(int width) const
{
    const bool narrow = width < narrowBelow;
    // The box ends at y 74, or 108 when narrow, just above the first bullet row at 82 or 120.
    return juce::Rectangle<int>(22, 24, juce::jmax(juce::jmax(width - 32, 0) - 12, 0), narrow ? 84 : 50).toFloat();
}

// Starts with the size at which the paragraph fits and lowers it for each bullet that needs less:
// a paragraph at 16 with bullets at 16, 14 and 15 gives 14. Without lines the result is 16.
juce::Font DemonstrationPanel::InstructionCard::bulletFontFor(int width) const
{
    // The paragraph and the bullets are set alike, at the size the longest of them fits at, so
    // that none reads smaller than the others.
    const auto boxes = bulletTextBoxesFor(width);
    juce::Font font(16.0f);
    if (!lines.isEmpty())
    {
        const auto box = paragraphBoxFor(width);
        font = TextFit::layout(lines[0], font, box.getWidth(), box.getHeight(), width < narrowBelow ? 4 : 3).font;
    }
    for (size_t i = 0; i < boxes.size(); ++i)
    {
        const auto laid = TextFit::layout(lines[(int) i + 1], juce::Font(16.0f), boxes[i].getWidth(),
                                          boxes[i].getHeight(), width < narrowBelow ? 2 : 1);
        if (laid.font.getHeight() < font.getHeight())
            font = laid.font;
    }
    return font;
}

void DemonstrationPanel::InstructionCard::paintContent(juce::Graphics& g)
{
    if (textHidden || lines.isEmpty())
        return;

    const int w = getWidth();
    const bool narrow = w < narrowBelow;

    const auto dots = bulletDotsFor(w);
    const auto boxes = bulletTextBoxesFor(w);
    const auto bulletFont = bulletFontFor(w);

    g.setColour(Theme::readableText(TC::Text::PRIMARY));
    // The line limits (4 or 3 here, 2 or 1 for the bullets) have to equal those in
    // bulletFontFor(), or the shared size would have been measured for another layout.
    TextFit::draw(g, lines[0], paragraphBoxFor(w), bulletFont, juce::Justification::centred, narrow ? 4 : 3, this);
    for (size_t i = 0; i < dots.size(); ++i)
    {
        const auto dot = dots[i];
        g.setGradientFill(juce::ColourGradient(TC::Button::PINK_GRADIENT_1, dot.getX(), dot.getY(),
                                               TC::Button::PINK_GRADIENT_2, dot.getRight(), dot.getBottom(), false));
        g.fillEllipse(dot);

        g.setColour(Theme::readableText(TC::Text::PRIMARY.withAlpha((juce::uint8) 0xE6)));
        TextFit::draw(g, lines[(int) i + 1], boxes[i], bulletFont, juce::Justification::centredLeft, narrow ? 2 : 1,
                      this);
    }
}

// MasterToggleCard --------------------------------------------------------------------------------

DemonstrationPanel::MasterToggleCard::MasterToggleCard()
{
    cornerRadius = 15.0f;
    borderThickness = 2.0f;
    surfaceStyle = NestedCard;
    toggle.onToggleStateChanged = [this](bool personal) { stateChanged(personal); };
    addAndMakeVisible(toggle);
    refreshThemeColours();
}

void DemonstrationPanel::MasterToggleCard::refreshThemeColours()
{
    // The toggle keeps copies of these colours, so this has to run again after a theme change. The
    // inactive label is chosen for legibility on the switch's translucent fill, not on the card.
    toggle.useCustomLabelColours = true;
    toggle.activeLabelColour = TC::Text::PRIMARY;
    toggle.inactiveLabelColour = Theme::readableOnFill(TC::Text::PRIMARY.withAlpha((juce::uint8) 0x66),
                                                       TC::Button::GLASS_OFF_FILL.withAlpha((juce::uint8) 0x30));
    toggle.repaint();
    repaint();
}

void DemonstrationPanel::MasterToggleCard::stateChanged(bool personal)
{
    // A repeated report of the same state is dropped, so stateRepaints counts real changes.
    if (personalSelected == personal)
        return;
    personalSelected = personal;
    ++stateRepaints;
    repaint();
}

void DemonstrationPanel::MasterToggleCard::setWide(bool shouldBeWide)
{
    if (wide == shouldBeWide)
        return;
    wide = shouldBeWide;
    repaint();
}

juce::String DemonstrationPanel::MasterToggleCard::titleText() const
{
    return text(personalSelected ? "demo_personalized_audio" : "demo_original_audio");
}

void DemonstrationPanel::MasterToggleCard::setHint(const juce::String& line)
{
    if (line == hint)
        return;
    hint = line;
    repaint();
}

juce::String DemonstrationPanel::MasterToggleCard::hintText() const
{
    // An empty hint means the standard one, looked up at each call so that it follows the
    // language.
    return hint.isNotEmpty() ? hint : text("demo_toggle_hint");
}

void DemonstrationPanel::MasterToggleCard::resized()
{
    // 200 (210) wide, or as wide as its labels need where the card has room.
    const int base = juce::jmin(getWidth(), getWidth() <= 520 ? 200 : 210);
    // In a card 500 wide whose labels need 260, the base of 200 grows to 260 and the toggle starts
    // at x 120. Labels can widen it to no more than 8 pixels from either side.
    const int toggleWidth = juce::jmax(base, juce::jmin(toggle.getWidthToShowLabels(44), getWidth() - 16));
    toggle.setBounds((getWidth() - toggleWidth) / 2, juce::jmin(getHeight(), 36), toggleWidth, 44);
}

void DemonstrationPanel::MasterToggleCard::paintContent(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const bool narrow = w < narrowBelow;
    const int titleHeight = juce::jmin(h, 36);

    g.setFont(juce::Font(narrow ? 14.0f : 32.0f, juce::Font::bold));
    g.setColour(Theme::readableText(personalSelected ? TC::CorePalette::ACCENT_PINK
                                                     : TC::Text::SECONDARY.withAlpha((juce::uint8) 0xE6)));
    g.drawText(titleText(), 0, 0, w, titleHeight, juce::Justification::centred, true);

    // This row is left free for the toggle, which resized() puts at the same top with a height of
    // 44.
    const int switchRow = juce::jmin(h - titleHeight, 44);
    // The hint stays inside the card's frame: above its bottom edge, and in from the sides.
    const int inside = h - (int) std::ceil(borderThickness) - 1;
    // The hint gets the least of the remaining height, 30, and the room above the border. With a
    // border of 2, a card 120 high gives 30, and one 100 high gives min(20, 30, 17) = 17. A very
    // low card makes this negative, hence the limits of zero below.
    const int hintHeight = juce::jmin(h - titleHeight - switchRow, 30, inside - titleHeight - switchRow);
    g.setColour(Theme::readableText(TC::Text::SECONDARY));
    const auto line = hintText();
    // In from the sides also as far as the rounded corners close in at the hint's lowest line.
    const int hintBottom = titleHeight + switchRow + juce::jmax(hintHeight, 0);
    // How far the hint's lower edge reaches into the rounded corner. At height 100 the hint ends
    // at 97, which is 12 into a radius of 15; the arc is then 15 - sqrt(225 - 144) = 6 in from the
    // side, and border and margin make the inset 10. The limit to the radius keeps the square root
    // from going negative.
    const float intoCorner = juce::jlimit(0.0f, cornerRadius, (float) hintBottom - ((float) h - cornerRadius));
    const int cornerInset = (int) std::ceil(
        cornerRadius - std::sqrt(cornerRadius * cornerRadius - intoCorner * intoCorner) + borderThickness + 2.0f);
    const int inset = juce::jmax(wide ? 8 : 4, cornerInset);
    TextFit::draw(
        g, line,
        juce::Rectangle<int>(inset, titleHeight + switchRow, juce::jmax(w - 2 * inset, 0), juce::jmax(hintHeight, 0))
            .toFloat(),
        juce::Font(narrow ? 12.0f : 20.0f), juce::Justification::centred, 2, this);
}

// StatusCard --------------------------------------------------------------------------------------

DemonstrationPanel::StatusCard::StatusCard()
{
    cornerRadius = 15.0f;
    borderThickness = 1.0f;
    surfaceStyle = NestedCard;
}

void DemonstrationPanel::StatusCard::addInfoLine(const juce::String& label, const juce::String& value)
{
    infoLines.emplace_back(label, value);
    repaint();
}

juce::Colour DemonstrationPanel::StatusCard::statusDotColour() const
{
    // Compares the displayed words and not a state, so green needs exactly the current language's
    // ready text. A status made of a prefix and a preset name gets the accent colour.
    return status == text("demo_ready") ? TC::Onboarding::STATUS_GREEN : TC::Onboarding::ACCENT_1;
}

void DemonstrationPanel::StatusCard::paintContent(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // Each row takes its height from what the rows above have left. At height 100 the title gets
    // 20 and the status 16, the divider lies at y 54 and the info lines start at 62.
    const int c = juce::jmax(h - 20, 0);
    const int e = juce::jmin(c, 20);
    const int b = juce::jmax(w - 20, 0);

    g.setColour(statusDotColour());
    g.fillEllipse(10.0f, 10.0f + (float) e / 2.0f - 4.0f, 8.0f, 8.0f);

    g.setColour(Theme::readableText(TC::Onboarding::TEXT_PRIMARY));
    g.setFont(juce::Font(16.0f, juce::Font::bold));
    g.drawText(title, 24, 10, b, e, juce::Justification::centredLeft, true);

    const int statusHeight = juce::jmin(c - e, 16);
    g.setColour(Theme::readableText(TC::Onboarding::TEXT_PRIMARY_60));
    g.setFont(juce::Font(12.0f));
    g.drawText(status, 24, 10 + e, b, statusHeight, juce::Justification::centredLeft, true);

    const int below = c - e - statusHeight;
    const int dividerGap = juce::jmin(below, 8);
    const int dividerY = 10 + e + statusHeight + dividerGap;
    if (b > 0)
    {
        g.setColour(TC::Onboarding::WHITE_OVERLAY_12);
        g.fillRect(10, dividerY, b, 1);
    }

    g.setFont(juce::Font(16.0f));
    const int labelWidth = juce::jmin(b, 80);
    int top = dividerY + juce::jmin(below - dividerGap, 8);
    for (const auto& [label, value] : infoLines)
    {
        // Lines are 18 high until the card runs out: from 62 in a card 100 high, two fit whole,
        // the third gets 2 pixels and later ones get none.
        const int lineHeight = juce::jmin(juce::jmax(h - top, 0), 18);
        g.setColour(Theme::readableText(TC::Onboarding::TEXT_PRIMARY_50));
        g.drawText(label + ":", 10, top, labelWidth, lineHeight, juce::Justification::centredLeft, true);
        g.setColour(Theme::readableText(TC::Onboarding::TEXT_PRIMARY_90));
        g.drawText(value, labelWidth + 10, top, b - labelWidth, lineHeight, juce::Justification::centredLeft, true);
        top += lineHeight;
    }
}

// AIConversationSection ---------------------------------------------------------------------------

DemonstrationPanel::AIConversationSection::AIConversationSection()
{
    editor.setMultiLine(false);
    editor.setColour(juce::TextEditor::backgroundColourId, TC::Onboarding::AIChat::INPUT_BG);
    editor.setColour(juce::TextEditor::outlineColourId, TC::Onboarding::AIChat::INPUT_OUTLINE);
    editor.setColour(juce::TextEditor::textColourId, TC::Onboarding::TEXT_PRIMARY);
    editor.onReturnKey = [this] { send(); };
    sendButton.onClick = [this] { send(); };
    addAndMakeVisible(editor);
    addAndMakeVisible(sendButton);
    addMessage(text("demo_ai_welcome"), true);
    relabel();
}

void DemonstrationPanel::AIConversationSection::relabel()
{
    // The placeholder and the button follow the language; messages already in the list keep the
    // words they were added with.
    editor.setTextToShowWhenEmpty(text("demo_type_response"), TC::Onboarding::TEXT_PLACEHOLDER);
    sendButton.setButtonText(text("demo_send_button"));
}

void DemonstrationPanel::AIConversationSection::addMessage(const juce::String& message, bool fromAssistant)
{
    messages.push_back({message, fromAssistant});
    repaint();
}

void DemonstrationPanel::AIConversationSection::send()
{
    const auto message = editor.getText().trim();
    if (message.isEmpty())
        return;
    // The user's message is listed and the field emptied before the callback, so a reply added
    // from inside onMessageSent comes below it.
    addMessage(message, false);
    editor.clear();
    if (onMessageSent)
        onMessageSent(message);
}

void DemonstrationPanel::AIConversationSection::resized()
{
    const int w = getWidth(), h = getHeight();
    const int inner = juce::jmax(w - 24, 0);
    // The input row takes the bottom 44 pixels. At 400 by 300 both controls start at y 262 with a
    // height of 32, the button covers x 328 to 388, and the editor 12 to 320.
    const int row = juce::jmin(h, 44);
    const int top = h - row + 6;
    const int height = h < 12 ? 0 : row - 12;
    const int buttonWidth = juce::jmin(inner, 60);
    const int buttonLeft = 12 + inner - buttonWidth;
    sendButton.setBounds(buttonLeft, top, buttonWidth, height);
    editor.setBounds(12, top, juce::jmax(buttonLeft - 8 - 12, 0), height);
}

void DemonstrationPanel::AIConversationSection::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour(TC::Onboarding::AIChat::PANEL_BG);
    g.fillRoundedRectangle(bounds, 12.0f);
    g.setColour(TC::Onboarding::AIChat::PANEL_BORDER);
    g.drawRoundedRectangle(bounds.reduced(0.5f), 12.0f, 1.0f);

    const int inner = juce::jmax(getWidth() - 24, 0);
    const float bubbleWidth = 0.75f * (float) inner;
    const int listBottom = juce::jmax(getHeight() - 24, 0);
    // The lowest y at which a bubble may still start: 276 - 50 + 12 = 238 for a height of 300.
    const int limit = listBottom - juce::jmin(listBottom, 50) + 12;
    const juce::Font font(16.0f);
    float y = 12.0f;
    for (const auto& message : messages)
    {
        if (y > (float) limit)
            break;
        juce::AttributedString layoutText;
        layoutText.append(message.text, font, TC::Onboarding::TEXT_PRIMARY);
        juce::TextLayout layout;
        // The text is wrapped 20 narrower than the bubble, which matches the 10 pixels taken off
        // each side when it is drawn; the minimum of 1 keeps the width positive.
        layout.createLayout(layoutText, juce::jmax(bubbleWidth - 20.0f, 1.0f));
        const float height = juce::jmin(layout.getHeight(), 100.0f * font.getHeight()) + 20.0f;
        // Bubbles take three quarters of the inner width. At width 400 that is 282 of 376, so a
        // user's bubble starts at 106 and ends at 388, level with the right margin.
        const float left = message.fromAssistant ? 12.0f : 12.0f + 0.25f * (float) inner;
        const juce::Rectangle<float> bubble(left, y, bubbleWidth, height);
        if (message.fromAssistant)
            g.setColour(TC::Onboarding::AIChat::AI_BUBBLE_BG);
        else
            g.setGradientFill(juce::ColourGradient(
                TC::Onboarding::ACCENT_1.withAlpha((juce::uint8) 0x4C), bubble.getX(), bubble.getY(),
                TC::Onboarding::ACCENT_2.withAlpha((juce::uint8) 0x33), bubble.getRight(), bubble.getBottom(), false));
        g.fillRoundedRectangle(bubble, 8.0f);
        layout.draw(g, bubble.reduced(10.0f));
        y += height + 8.0f;
    }
}

// RatingSection -----------------------------------------------------------------------------------

DemonstrationPanel::RatingSection::RatingSection()
{
    for (int i = 0; i < 3; ++i)
    {
        // The index reported to onRated is the button's position, so the order of the labels in
        // relabel() gives each rating its meaning: 0 is the lowest, 2 the highest.
        buttons[(size_t) i].onClick = [this, i] {
            if (onRated)
                onRated(i);
        };
        addAndMakeVisible(buttons[(size_t) i]);
    }
    relabel();
}

void DemonstrationPanel::RatingSection::relabel()
{
    buttons[0].setButtonText(text("demo_not_quite"));
    buttons[1].setButtonText(text("demo_its_okay"));
    buttons[2].setButtonText(text("demo_great"));
    repaint();
}

void DemonstrationPanel::RatingSection::resized()
{
    const int w = getWidth(), h = getHeight();
    const int top = juce::jmin(h, 40);
    const int height = juce::jmax(h - 40, 0);
    const int usable = juce::jmax(w - 40, 0);
    // The division drops up to 2 pixels, and the third button takes them up. At width 341 the
    // usable 301 gives 93 for each of the first two, at x 20 and 123, while the third runs from
    // 226 to 321 and is 95 wide.
    const int each = (usable - 20) / 3;
    buttons[0].setBounds(20, top, each, height);
    buttons[1].setBounds(20 + each + 10, top, each, height);
    const int thirdLeft = 20 + 2 * (each + 10);
    buttons[2].setBounds(thirdLeft, top, juce::jmax(20 + usable - thirdLeft, 0), height);
}

void DemonstrationPanel::RatingSection::paint(juce::Graphics& g)
{
    g.setColour(Theme::readableText(TC::Onboarding::TEXT_PRIMARY));
    g.setFont(juce::Font(16.0f, juce::Font::bold));
    // The question keeps to the top 30 pixels, which leaves 10 free above the buttons at y 40.
    g.drawText(text("demo_how_sound"), 0, 0, getWidth(), juce::jmin(getHeight(), 30), juce::Justification::centred,
               true);
}
