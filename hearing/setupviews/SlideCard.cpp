/*
 * Lays out a rounded card as an optional title row with one content area below it, filled by
 * either the body text or an owned custom component. Setters that change the geometry finish with
 * resized(), which splits the space inside the inset. SlideList::doLayout sets the card's outer
 * height and uses the same titleRowHeight, so the row reserved there and the row placed here
 * agree.
 */
#include "hearing/setupviews/SlideCard.h"

#include "common/TemplateConstantsV2.h"
#include "ui/widgets/TextRoom.h"

#include <algorithm>

SlideCard::SlideCard()
{
    cornerRadius = 12.0f;
    borderThickness = 1.0f;
    transparent = false;
    borderless = false;
    body.setFont(juce::Font(16.0f));
    body.setJustification(juce::Justification::topLeft);
    body.setColour(TemplateConstantsV2::Text::PRIMARY);
    addAndMakeVisible(title);
    addAndMakeVisible(body);
    refreshThemeColours();
}

SlideCard::~SlideCard()
{
    customContent.reset();
}

int SlideCard::titleRowHeight(int innerWidth) const
{
    if (title.text.isEmpty())
        return titleHeight;
    return std::max(titleHeight, TextRoom::heightToShowWhole(title.text, title.font, innerWidth, title.maximumLines));
}

void SlideCard::setTitle(const juce::String& text)
{
    title.text = text;
    title.repaint();
}

void SlideCard::setBody(const juce::String& text)
{
    // Dropping the custom content first makes the body visible again and lays it out, so the new
    // text has its place.
    if (customContent != nullptr)
        setCustomContent(nullptr);
    body.setText(text);
}

void SlideCard::setCustomContent(std::unique_ptr<juce::Component> content)
{
    if (customContent != nullptr)
        removeChildComponent(customContent.get());
    customContent = std::move(content);
    if (customContent != nullptr)
    {
        addAndMakeVisible(*customContent);
        body.setVisible(false);
        // Content made before it joined the card may hold older colours, so it is refreshed once
        // on arrival.
        if (auto* themed = dynamic_cast<Theme::ThemeRefreshable*>(customContent.get()))
            themed->refreshThemeColours();
    }
    else
    {
        body.setVisible(true);
    }
    resized();
}

void SlideCard::setShowTitle(bool show)
{
    showTitle = show;
    title.setVisible(show);
    resized();
}

void SlideCard::setInset(int newInset)
{
    inset = newInset;
    resized();
}

void SlideCard::resized()
{
    const int innerWidth = std::max(0, getWidth() - 2 * inset);
    int innerHeight = std::max(0, getHeight() - 2 * inset);
    int top = inset;
    if (showTitle)
    {
        // Title, gap and content take what is left in that order, so no height goes negative. A
        // card 60 high with inset 15 has 30 inside: a 32 high title gets 30, the gap 0 and the
        // content 0.
        const int rowHeight = std::min(innerHeight, titleRowHeight(innerWidth));
        title.setBounds(inset, inset, innerWidth, rowHeight);
        const int rest = innerHeight - rowHeight;
        const int gap = std::min(rest, titleGap);
        top = inset + rowHeight + gap;
        innerHeight = rest - gap;
    }
    juce::Component& content = customContent != nullptr ? *customContent : static_cast<juce::Component&>(body);
    content.setBounds(inset, top, innerWidth, innerHeight);
}

void SlideCard::refreshThemeColours()
{
    title.repaint();
    body.setColour(TemplateConstantsV2::Text::PRIMARY);
    if (customContent != nullptr)
    {
        if (auto* themed = dynamic_cast<Theme::ThemeRefreshable*>(customContent.get()))
            themed->refreshThemeColours();
        customContent->repaint();
    }
    repaint();
}
