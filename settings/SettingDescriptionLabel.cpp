/*
 * Measures the height a wrapped text needs, so a card can reserve the room before it is laid out.
 */
#include "settings/SettingDescriptionLabel.h"

SettingDescriptionLabel::SettingDescriptionLabel() : juce::Label({}, {})
{
    setFont(juce::Font(12.0f));
    setJustificationType(juce::Justification::topLeft);
    setMinimumHorizontalScale(1.0f);
    setInterceptsMouseClicks(false, false);
}

int SettingDescriptionLabel::preferredHeightForWidth(int width) const
{
    const auto text = getText();
    if (text.isEmpty())
        return 0;
    const auto border = getBorderSize();
    const int available = width - border.getLeft() - border.getRight();
    if (available < 1)
        return 0;
    const auto font = getFont();
    juce::AttributedString attributed;
    attributed.append(text, font);
    attributed.setJustification(juce::Justification::topLeft);
    attributed.setWordWrap(juce::AttributedString::byWord);
    attributed.setLineSpacing(0.0f);
    attributed.setReadingDirection(juce::AttributedString::natural);
    juce::TextLayout layout;
    layout.createLayout(attributed, static_cast<float>(available), 10000000.0f);
    // The huge layout height above lets the text wrap freely before its lines are counted. With a
    // font height of 12 and borders of 1 above and below, five lines count as three and give 36 +
    // 2 + 1 = 39.
    const int lines = juce::jlimit(1, 3, layout.getNumLines());
    return juce::roundToInt(font.getHeight() * static_cast<float>(lines)) + border.getTop() + border.getBottom() + 1;
}
