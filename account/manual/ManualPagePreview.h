#pragma once

#include "account/manual/ManualBrowser.h"

#include <vector>

// The manual browser where WebKit cannot run (inside a plug-in host, without a display or without
// the WebKit libraries) and in pictures of the dialog: it reads the page it is sent to and shows
// its headings, paragraphs and list items as wrapped text in the theme's colours, without styles,
// links or scripts, in a view that scrolls. A search statement (ManualDocument::searchStatement)
// marks the term's matches, its capitals and small letters alike, and scrolls the first into view,
// or, where it finds nothing, shows the statement's text for that at the top of the view until the
// next search; other statements are not run.
class ManualPagePreview : public ManualBrowser
{
public:
    /** One block of the page's text: a heading of level 1 to 3, or a paragraph (level 0); an item
        of a list carries its marker ("•", or its number and a dot). */
    struct Block
    {
        int level = 0;
        juce::String text;
        juce::String marker;
        /** Where the page lets a line break inside the text (its zero-width spaces: before these
            characters); none: where the program's rule for Japanese lets it. */
        std::vector<int> breaks;
    };

    /** Where a search found its term: a block and the characters of its text. */
    struct Match
    {
        int block = 0;
        juce::Range<int> range;
    };

    ManualPagePreview();
    ~ManualPagePreview() override;

    /** The blocks of a page: the text of its body (the "docs-content" element when it has one)
        without scripts, styles and markup, entities decoded. */
    static std::vector<Block> readBlocks(const juce::String& html);

    /** Every match of the term in the blocks, in page order: the term as written, capitals and
        small letters alike in every script; nothing for an empty term. */
    static std::vector<Match> findMatches(const std::vector<Block>& blocks, const juce::String& term);

    void goToUrl(const juce::String& address) override;
    void evaluateJavascript(const juce::String& statement) override;
    void resized() override;

    const juce::String& getAddress() const noexcept { return address; }
    const std::vector<Block>& getBlocks() const noexcept { return blocks; }
    const std::vector<Match>& getMatches() const noexcept { return matches; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    /** The line at the top of the view that says a search found nothing (hidden otherwise). */
    const juce::Label& getNoMatchNotice() const noexcept { return noMatchNotice; }
    /** The block's place in the page at the present width (page coordinates). */
    juce::Rectangle<int> getBlockBounds(int index) const;
    /** A block's text as it is laid out: a hair space (U+200A) wherever a line may break between
        two Japanese characters (where the page marks its breaks, only there: a word and the kana
        that belong to it stay on one line), a no-break space wherever a space must not break one. */
    static juce::String laidOutText(const Block& block);

private:
    class Page;

    juce::String address;
    std::vector<Block> blocks;
    std::vector<Match> matches;
    juce::Viewport viewport;
    std::unique_ptr<Page> page;
    juce::Label noMatchNotice;
};
