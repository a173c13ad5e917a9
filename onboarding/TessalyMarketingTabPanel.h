#pragma once
// The "learn more" tab of the hearing-test product overlay: a vertically scrolling page on using
// the hearing profile just measured in the main product: a two-line title, an introduction, a
// picture, a subtitle and description, three numbered steps, a "next step" card with a download
// heading, four download buttons and a learn-more button, and "Return Home" below the card. The
// buttons open the configured web pages in the browser; "Return Home" hands control back to the
// overlay. Message thread; a language change from another thread is posted there.

#include "common/LocaleListener.h"
#include "ui/dialogs/VerticalOnlyViewport.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/VerticalTabButton.h"

#include <functional>
#include <memory>

class TargetRegistry;

/** A block of text laid out by word at its width; it takes no clicks. */
class MarketingTextBlock : public juce::Component
{
public:
    MarketingTextBlock();
    juce::String text;
    juce::Font font{16.0f};
    juce::Colour colour;
    juce::Justification justification{juce::Justification::centredLeft};

    juce::TextLayout createLayout(float width) const;
    /** 0 for an empty text, else the laid-out height at width rounded up, plus 2. */
    int heightFor(int width) const;
    void paint(juce::Graphics& g) override;
};

/** The picture, cropped to cover its rounded plate; it takes no clicks. */
class MarketingStaticImage : public juce::Component
{
public:
    MarketingStaticImage();
    juce::Image image;
    void paint(juce::Graphics& g) override;
};

class TessalyMarketingContent : public juce::Component
{
public:
    TessalyMarketingContent();
    ~TessalyMarketingContent() override;

    std::function<void()> onReturnHome;
    /** Where the texts come from: the interface's locale manager unless a test gives another. */
    std::function<juce::String(const juce::String& key)> lookup;

    void updateLocalizedText();
    /** Lays the column out for width (moving the children only with applyBounds) and returns
        the content height; 0 for a width of 0 or less. */
    int layoutContent(int width, bool applyBounds);
    void paint(juce::Graphics& g) override;
    void resized() override;
    void registerDemoTargets(TargetRegistry& registry);

    MarketingTextBlock title, titleAccent, introduction;
    MarketingStaticImage picture;
    MarketingTextBlock subtitle, description, stepsHeading, steps, setupTitle, setupSummary, aboutTitle, aboutBody,
        downloadHeading;
    std::unique_ptr<HorizontalButton> learnMoreButton;
    std::unique_ptr<VerticalTabButton> iosButton, androidButton, macButton, windowsButton;
    std::unique_ptr<HorizontalButton> homeButton;
    juce::Rectangle<int> cardBounds;
};

class TessalyMarketingTabPanel : public juce::Component, public LocaleListener
{
public:
    TessalyMarketingTabPanel();
    ~TessalyMarketingTabPanel() override;

    std::function<void()> onReturnHome;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void localeChanged() override;
    void registerDemoTargets(TargetRegistry& registry);

    VerticalOnlyViewport viewport;
    std::unique_ptr<TessalyMarketingContent> content;

private:
    void sizeContent();
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TessalyMarketingTabPanel)
};
