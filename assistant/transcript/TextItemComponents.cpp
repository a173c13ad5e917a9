#include "assistant/transcript/TextItemComponents.h"

#include "assistant/transcript/ChatTranscriptView.h"
#include "assistant/transcript/OnyrChatText.h"
#include "common/LocaleManager.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float bubbleCorner = 10.0f;

void drawMarkdown(juce::Graphics& g, const juce::String& shown, const juce::Font& font, juce::Colour colour,
                  juce::Rectangle<int> bubble)
{
    if (shown.isEmpty())
        return;
    juce::TextLayout layout;
    layout.createLayout(OnyrChatText::parseMarkdown(shown, font, colour), (float) bubble.getWidth() - 24.0f,
                        10000000.0f);
    layout.draw(g, juce::Rectangle<float>((float) bubble.getX() + 12.0f, (float) bubble.getY() + 12.0f,
                                          (float) std::max(bubble.getWidth() - 24, 0),
                                          (float) std::max(bubble.getHeight() - 24, 0)));
}

/** The typed part of a text at a reveal time. */
juce::String typedPart(const juce::String& text, int wordCount, double elapsed)
{
    const int k = ChatTyping::wordsShownAt(elapsed, wordCount);
    return k < wordCount ? OnyrChatText::firstWords(text, k) : text;
}
} // namespace

int ChatTyping::wordsShownAt(double elapsed, int wordCount)
{
    if (elapsed < 0.045)
        return 0;
    const int k = (int) std::floor((elapsed - 0.045) / 0.015 + 0.000001);
    return std::clamp(k, 0, wordCount);
}

// --- TextItemComponent ---

int TextItemComponent::getPreferredHeight(int width)
{
    return OnyrChatText::measureBubbleHeight(text, getFont(), (float) width);
}

void TextItemComponent::itemChanged()
{
    text = resolveText("text", "locale_key");
    wordCount = OnyrChatText::countWords(text);
    repaint();
}

void TextItemComponent::styleChanged()
{
    itemChanged();
}

juce::String TextItemComponent::getShownText() const
{
    if (item.fields.text("sender") == "user" || revealElapsed < 0.0)
        return text;
    return typedPart(text, wordCount, revealElapsed);
}

void TextItemComponent::paint(juce::Graphics& g)
{
    const auto& s = getStyle();
    const auto sender = item.fields.contains("sender") ? item.fields.text("sender") : juce::String("ai");
    const auto bounds = getLocalBounds().toFloat();
    const float w = bounds.getWidth(), h = bounds.getHeight();

    if (sender == "user")
        g.setGradientFill(juce::ColourGradient(s.userBubbleColour1, 0.0f, 0.0f, s.userBubbleColour2, w, h, false));
    else
        g.setColour(sender == "system" ? s.systemBubbleColour : s.aiBubbleColour);
    g.fillRoundedRectangle(bounds, bubbleCorner);
    if (sender == "system")
    {
        g.setColour(s.systemOutlineColour);
        g.drawRoundedRectangle(0.5f, 0.5f, std::max(w - 1.0f, 0.0f), std::max(h - 1.0f, 0.0f), bubbleCorner, 1.0f);
    }

    drawMarkdown(g, getShownText(), getFont(), s.textColour, getLocalBounds());
}

void TextItemComponent::mouseDown(const juce::MouseEvent& event)
{
    if (!event.mods.isPopupMenu())
        return;
    juce::PopupMenu menu;
    menu.setLookAndFeel(getStyle().menuLookAndFeel);
    menu.addItem(1, LocaleManager::getInstance().getString("aichat_copy"));

    auto* top = getTopLevelComponent();
    top->toFront(false);
    const auto at = event.getScreenPosition();
    auto options = juce::PopupMenu::Options()
                       .withTargetScreenArea({at.x, at.y, 1, 1})
                       .withStandardItemHeight(32)
                       .withMinimumWidth(80)
                       .withParentComponent(top);
    menu.showMenuAsync(options, [safe = juce::Component::SafePointer<TextItemComponent>(this)](int result) {
        if (safe != nullptr)
            safe->handleMenuResult(result);
    });
}

void TextItemComponent::handleMenuResult(int result)
{
    if (result == 1)
        juce::SystemClipboard::copyTextToClipboard(text);
}

void TextItemComponent::mouseUp(const juce::MouseEvent& event)
{
    releaseEditorFocusAfterClick(event);
}

// --- GeneratingItemComponent ---

void GeneratingItemComponent::itemChanged()
{
    juce::StringArray fresh;
    if (const auto* value = item.fields.find("lines"))
        if (const auto* list = std::get_if<juce::StringArray>(value))
            fresh = *list;
    if (fresh.size() != lines.size())
        shownLineCount = std::min(fresh.size(), lines.size());
    lines = fresh;

    showDot = false;
    if (isLive())
    {
        showDot = true;
        if (const auto* value = item.fields.find("show_dots"))
            if (const auto* flag = std::get_if<bool>(value))
                showDot = *flag;
    }
    layoutBubbles(getWidth());
    repaint();
}

void GeneratingItemComponent::layoutBubbles(int width)
{
    bubbles.clear();
    int y = 0;
    for (const auto& line : lines)
    {
        const int h = OnyrChatText::measureBubbleHeight(line, getFont(), (float) std::max(width, 1));
        bubbles.emplace_back(0, y, width, h);
        y += h + 12;
    }
    dotBounds = {};
    if (showDot)
    {
        dotBounds = {0, y, width, 36};
        y += 48;
    }
    totalHeight = y > 0 ? y - 12 : 0;
}

int GeneratingItemComponent::getPreferredHeight(int width)
{
    layoutBubbles(width);
    return totalHeight;
}

void GeneratingItemComponent::resized()
{
    layoutBubbles(getWidth());
}

void GeneratingItemComponent::styleChanged()
{
    layoutBubbles(getWidth());
    repaint();
}

juce::String GeneratingItemComponent::shownLine(int index, float& opacity) const
{
    opacity = 1.0f;
    const auto& line = lines[index];
    if (index != lines.size() - 1)
        return line;

    double elapsed = -1.0;
    if (index >= shownLineCount && updateElapsed >= 0.0)
        elapsed = updateElapsed;
    else if (revealElapsed >= 0.0)
        elapsed = revealElapsed;
    if (elapsed < 0.0)
        return line;

    if (updateElapsed >= 0.0)
        opacity = (float) (1.0 - std::pow(1.0 - std::min(elapsed / 0.15, 1.0), 3.0));
    return typedPart(line, OnyrChatText::countWords(line), elapsed);
}

void GeneratingItemComponent::paint(juce::Graphics& g)
{
    const auto& s = getStyle();
    for (int i = 0; i < lines.size() && i < (int) bubbles.size(); ++i)
    {
        float opacity = 1.0f;
        const auto shown = shownLine(i, opacity);
        const auto bubble = bubbles[(size_t) i];
        const int alpha = std::min((int) std::lround(s.aiBubbleColour.getAlpha() * opacity), 255);
        g.setColour(s.aiBubbleColour.withAlpha((juce::uint8) alpha));
        g.fillRoundedRectangle(bubble.toFloat(), bubbleCorner);
        drawMarkdown(g, shown, getFont(), s.textColour.withMultipliedAlpha(opacity), bubble);
    }
    if (showDot)
    {
        g.setColour(s.aiBubbleColour);
        g.fillRoundedRectangle(dotBounds.toFloat(), bubbleCorner);
        g.setColour(s.textColour.withMultipliedAlpha(0.6f));
        g.setFont(juce::Font(16.0f, juce::Font::bold));
        g.drawText("...", dotBounds.reduced(12), juce::Justification::centredLeft, true);
    }
}

void GeneratingItemComponent::mouseUp(const juce::MouseEvent& event)
{
    releaseEditorFocusAfterClick(event);
}
