#pragma once
// One card of a SlideList: a rounded panel with an optional gradient title and, below it, either
// a block of body text or one custom content component that the card owns. A custom content
// announces the height it wants in its component property "preferredHeight".

#include "ui/widgets/StyledText.h"
#include "hearing/setupviews/TitleGradient.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/TYRoundedPanelBase.h"

#include <functional>
#include <memory>

class SlideCard : public TYRoundedPanelBase, public Theme::ThemeRefreshable
{
public:
    SlideCard();
    ~SlideCard() override;

    /** Asks the list to show the next card; installed by SlideList::addCard. */
    std::function<void()> onAdvance;

    TitleGradient title;
    StyledText body;
    std::unique_ptr<juce::Component> customContent;
    bool showTitle = true;
    int inset = 15;
    int titleHeight = 32;
    int titleGap = 8;

    /** The height of the title row in a card whose inner width is `innerWidth`: titleHeight, or
        more where the title needs its second line at its own size (rather than be set smaller
        than the titles of the cards beside it). */
    int titleRowHeight(int innerWidth) const;

    void setTitle(const juce::String& text);
    /** Deletes a custom content and shows the text (styled runs dropped). */
    void setBody(const juce::String& text);
    /** Replaces the custom content (the previous one is removed and deleted); null brings the
        body back. */
    void setCustomContent(std::unique_ptr<juce::Component> content);
    void setShowTitle(bool show);
    void setInset(int newInset);

    void resized() override;
    void refreshThemeColours() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SlideCard)
};
