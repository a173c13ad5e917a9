#pragma once

#include "account/manual/ManualBrowser.h"

#include <vector>

// The manual browser where WebKit cannot run (no display or no WebKit libraries) and in pictures
// of the dialog: it reads the page it is sent to and paints its headings and paragraphs as plain
// wrapped text in the theme's colours, without styles, links or scripts. Statements are not run.
class ManualPagePreview : public ManualBrowser
{
public:
    /** One block of the page's text: a heading of level 1 to 3, or a paragraph (level 0). */
    struct Block
    {
        int level = 0;
        juce::String text;
    };

    /** The blocks of a page: the text of its body (the "docs-content" element when it has one)
        without scripts, styles and markup, entities decoded. */
    static std::vector<Block> readBlocks(const juce::String& html);

    void goToUrl(const juce::String& address) override;
    void evaluateJavascript(const juce::String& statement) override;
    void paint(juce::Graphics& g) override;

    const juce::String& getAddress() const noexcept { return address; }
    const std::vector<Block>& getBlocks() const noexcept { return blocks; }

private:
    juce::String address;
    std::vector<Block> blocks;
};
