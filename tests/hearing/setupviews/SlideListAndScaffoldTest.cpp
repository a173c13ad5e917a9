// The slide list with its cards and the setup step scaffold: placement from each content's
// "preferredHeight", advancing, paddings and header rows in both modes.

#include "hearing/setupviews/SlideList.h"
#include "hearing/setupviews/TYSetupStepScaffold.h"
#include "tests/hearing/setupviews/SetupViewTestSupport.h"

#include "ui/widgets/TextFit.h"

#include <gtest/gtest.h>

namespace
{
using namespace setupviewtest;

/** A content component that notes its own deletion. */
struct Content : juce::Component
{
    // The flag is optional. When one is given, it must outlive the component, because the
    // destructor writes to it.
    explicit Content(bool* deleted = nullptr) : deletedFlag(deleted) {}
    ~Content() override
    {
        if (deletedFlag != nullptr)
            *deletedFlag = true;
    }
    bool* deletedFlag;
};

// Builds a card whose height comes from its content alone: no title and no inset. A void
// `preferredHeight` leaves the property unset, and `ownHeight` is the height the content gets
// before the list places the card.
std::unique_ptr<SlideCard> cardWith(const juce::var& preferredHeight, int ownHeight = 0)
{
    auto card = std::make_unique<SlideCard>();
    card->setShowTitle(false);
    card->setInset(0);
    auto content = std::make_unique<Content>();
    if (!preferredHeight.isVoid())
        content->getProperties().set("preferredHeight", preferredHeight);
    card->setSize(370, ownHeight); // the card lays its content out at its own height
    card->setCustomContent(std::move(content));
    return card;
}

TEST(SlideList, CardsStackFifteenApartAndTheContentNeverGetsShorterThanTheList)
{
    SlideList list;
    list.setSize(400, 300);
    // Even without cards the content fills the viewport, so its height is never below that of the
    // list.
    EXPECT_EQ(list.content.getBounds(), juce::Rectangle<int>(0, 0, 400, 300)); // empty list

    for (int h : {100, 50, 80})
        list.addCard(cardWith(h));
    ASSERT_EQ(list.cards.size(), 3u);
    // The cards leave 15 on each side: 400 - 30 = 370. Downwards, 0 + 100 + 15 = 115, and 115 + 50
    // + 15 = 180. The last card ends at 180 + 80 = 260.
    EXPECT_EQ(list.cards[0]->getBounds(), juce::Rectangle<int>(15, 0, 370, 100));
    EXPECT_EQ(list.cards[1]->getY(), 115);
    EXPECT_EQ(list.cards[2]->getY(), 180);
    EXPECT_EQ(list.content.getHeight(), 300); // 260 of cards, shorter than the list

    // The inset is set before the resize, because the layout that the resize triggers is what
    // reads it. 260 + 80 = 340 exceeds the 200 high list, but not the 500 high one afterwards.
    list.bottomInset = 80;
    list.setSize(400, 200);
    EXPECT_EQ(list.content.getHeight(), 340);
    list.setSize(400, 500);
    EXPECT_EQ(list.content.getHeight(), 500);
}

TEST(SlideList, OnlyANumberCountsAsPreferredHeight)
{
    struct Case
    {
        juce::var value;
        int ownHeight;
        int expected;
    };
    // A number wins even over a larger own height (42 against 300), and fractions are cut: 120.7
    // gives 120. A string or a bool does not count, even "120"; then the content's own height is
    // used, and 200 where that is 0.
    const Case cases[] = {{120.7, 0, 120},       {juce::var((juce::int64) 90), 0, 90},
                          {42, 300, 42},         {"120", 0, 200},
                          {"120", 75, 75},       {true, 0, 200},
                          {juce::var(), 66, 66}, {juce::var(), 0, 200}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.value.toString() + " / own " + juce::String(c.ownHeight));
        SlideList list;
        list.setSize(400, 300);
        list.addCard(cardWith(c.value, c.ownHeight));
        EXPECT_EQ(list.cards[0]->getHeight(), c.expected);
    }
}

TEST(SlideList, ATextCardIsItsBodyPlusInsetsAndTitle)
{
    SlideList list;
    list.setSize(400, 300);
    auto card = std::make_unique<SlideCard>();
    card->setTitle("Title");
    card->setBody("Some words that wrap over more than one line in a card of this width, or so we hope.");
    // The list takes ownership on the next line, so a plain pointer is kept for the checks. It is
    // valid for as long as the list holds the card.
    auto* raw = card.get();
    list.addCard(std::move(card));
    // The body's width is the card's 370 less an inset of 15 on both sides, the 340 expected
    // below.
    const int body = raw->body.getPreferredHeightForWidth(370 - 30);
    ASSERT_GT(body, 0);
    // 30 is both insets, 32 the title row and 8 the gap under it. The body therefore starts at 15
    // + 32 + 8 = 55.
    EXPECT_EQ(raw->getHeight(), body + 30 + 32 + 8);
    EXPECT_EQ(raw->title.getBounds(), juce::Rectangle<int>(15, 15, 340, 32));
    EXPECT_EQ(raw->body.getBounds(), juce::Rectangle<int>(15, 55, 340, body));

    // A card lower than its title row cuts the title and leaves the content no height.
    raw->setBounds(0, 0, 200, 40);
    // Of the 40 pixels, 30 go to the insets, so the title gets the remaining 10 and the body none.
    // The heights must stop at 0 and not turn negative.
    EXPECT_EQ(raw->title.getHeight(), 10);
    EXPECT_EQ(raw->body.getHeight(), 0);
}

TEST(SlideList, ACardTitleTooLongForOneLineTakesItsSecondLineAtItsOwnSizeAndTheCardGrowsForIt)
{
    // A title set smaller than the titles of the cards beside it, "VELOCIDAD, PANTALLA Y TIPO DE /
    // TONO" at 85 %, reads as another kind of heading.
    struct Case
    {
        const char* title;
        int lines;
    };
    const Case cases[] = {
        {"THE MAIN TEST", 1},
        {"CONSEJOS PARA RESPONDER CON CLARIDAD", 2},
        {"VELOCIDAD, PANTALLA Y TIPO DE TONO", 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        SlideList list;
        auto card = std::make_unique<SlideCard>();
        card->setTitle(c.title);
        card->setBody("Body");
        auto* raw = card.get();
        list.addCard(std::move(card));
        // The width is set after the card was added, so the card has to work out its title row
        // again for the new width.
        list.setSize(360, 600);
        const float size = raw->title.font.getHeight();
        // The fitted font must equal the set font: the title takes a second line before it may
        // shrink.
        EXPECT_FLOAT_EQ(raw->title.fittedFont().getHeight(), size);
        // Lays the title out again in the very box it was given, so the line count and the
        // `shrunk` flag describe what that box can hold.
        const auto placed = TextFit::layout(c.title, raw->title.font, (float) raw->title.getWidth(),
                                            (float) raw->title.getHeight(), raw->title.maximumLines);
        EXPECT_EQ(placed.lines.size(), c.lines) << placed.lines.joinIntoString("|");
        EXPECT_FALSE(placed.shrunk);
        // The row holds the lines, and the card grows by what the row needs beyond its own height.
        const int row = std::max(raw->titleHeight, (int) std::ceil(size * (float) c.lines));
        EXPECT_EQ(raw->title.getHeight(), row);
        EXPECT_EQ(raw->body.getY(), raw->inset + row + raw->titleGap);
        EXPECT_EQ(raw->getHeight(),
                  raw->body.getPreferredHeightForWidth(raw->body.getWidth()) + 2 * raw->inset + row + raw->titleGap);
    }
}

TEST(SlideList, AdvancingScrollsToTheNextCardAndTheLastOneReportsTheEnd)
{
    SlideList list;
    list.setSize(400, 200);
    for (int h : {300, 300, 100})
        list.addCard(cardWith(h));
    int ends = 0;

    list.cards[0]->onAdvance();
    // The second card starts at 300 + 15 = 315, and advancing brings its top to the top of the
    // view.
    EXPECT_EQ(list.viewport.getViewPositionY(), 315);
    list.cards[1]->onAdvance(); // the last card is 100 high: scrolled as far as the content allows
    // The third card starts at 630, but the view is 200 high and cannot scroll past the content's
    // end, so the position stops at the content height less 200.
    EXPECT_EQ(list.viewport.getViewPositionY(), list.content.getHeight() - 200);
    // Advancing from the last card must cope with an unset `onReachedEnd`, as calling an empty
    // std::function throws.
    list.cards[2]->onAdvance(); // no callback set: nothing
    list.onReachedEnd = [&ends] { ++ends; };
    list.cards[2]->onAdvance();
    EXPECT_EQ(ends, 1);
}

TEST(SlideList, ANewContentDeletesThePreviousOneAndNullBringsTheBodyBack)
{
    SlideCard card;
    card.setSize(300, 200);
    bool firstDeleted = false;
    card.setCustomContent(std::make_unique<Content>(&firstDeleted));
    EXPECT_FALSE(card.body.isVisible());
    // This pointer is only good until the next setCustomContent, which deletes the component; the
    // flag tells of the deletion without touching it.
    auto* first = card.customContent.get();
    EXPECT_EQ(first->getParentComponent(), &card);

    card.setCustomContent(std::make_unique<Content>());
    EXPECT_TRUE(firstDeleted);
    EXPECT_EQ(card.getIndexOfChildComponent(card.customContent.get()) >= 0, true);

    card.setCustomContent(nullptr);
    EXPECT_TRUE(card.body.isVisible());
    // The body returns to the area below the title: 300 - 30 = 270 wide, and 200 - 55 - 15 = 130
    // high.
    EXPECT_EQ(card.body.getBounds(), juce::Rectangle<int>(15, 55, 270, 130));
}

// ---- Scaffold -----------------------------------------------------------------------------------

/** A step with one row of a chosen height; it notes the area it was given and each theme refresh. */
class Step : public TYSetupStepScaffold
{
public:
    int rowHeight = 100;
    juce::Rectangle<int> given;
    bool givenCompact = false;
    int refreshes = 0;
    // -1 stands for "not laid out yet", so it cannot be mistaken for a layout that ran before any
    // refresh, which would record 0.
    int refreshesAtLayout = -1;

    // `area` comes by reference. Taking the row off its top is how the step tells the scaffold how
    // much height its content used.
    void layoutScaffoldContent(juce::Rectangle<int>& area, bool compact) override
    {
        given = area;
        givenCompact = compact;
        // Recording the refresh count at this moment lets a test prove the order: a theme applied
        // after the layout would leave the smaller number here.
        refreshesAtLayout = refreshes;
        area.removeFromTop(rowHeight);
    }
    void refreshThemeColours() override
    {
        ++refreshes;
        // The base version still has to run, since the override only adds the counting.
        TYSetupStepScaffold::refreshThemeColours();
    }
};

TEST(SetupStepScaffold, PaddingsAndHeaderRowsFollowTheMode)
{
    const juce::String oneLine = "Short";
    // 30 repeats make 900 characters, far more than two lines at this width, so the long cases
    // show that the subtitle's height is limited.
    const juce::String manyLines = juce::String::repeatedString("many words in a long subtitle ", 30);
    struct Case
    {
        bool compact;
        juce::String title, subtitle;
        // `areaTop` adds up from the top: 8, the title, 4, the subtitle, then 24 or 16 in compact
        // mode. Without a title its 4 pixel gap goes too; without both texts only 12 or 8 follows.
        // The side padding is 8 or 18: 572 - 16 = 556 and 572 - 36 = 536.
        int areaX, areaWidth, titleHeight, subtitleHeight, areaTop;
    };
    // Width 600: the viewport leaves 586 beside its scroll bar, and 14 more are kept free: 572.
    const Case cases[] = {
        {false, "Title", oneLine, 8, 556, 40, 24, 8 + 40 + 4 + 24 + 24},
        {true, "Title", oneLine, 18, 536, 32, 28, 8 + 32 + 4 + 28 + 16},
        {false, "Title", manyLines, 8, 556, 40, 48, 8 + 40 + 4 + 48 + 24},
        {true, "Title", manyLines, 18, 536, 32, 58, 8 + 32 + 4 + 58 + 16},
        {false, "", oneLine, 8, 556, 0, 24, 8 + 24 + 24},
        {false, "", "", 8, 556, 0, 0, 8 + 12},
        {true, "", "", 18, 536, 0, 0, 8 + 8},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.compact ? "compact " : "regular ") + c.title + " / " + c.subtitle.substring(0, 10));
        CompactHost host(c.compact);
        Step step;
        step.titleLabel.setText(c.title);
        step.subtitleLabel.setText(c.subtitle);
        step.setScaffoldHeaderVisible(true);
        // The step joins its host before it gets its bounds, because the layout set off by
        // setBounds asks a parent for the mode. The texts are set earlier for the same reason.
        host.addAndMakeVisible(step);
        step.setBounds(0, 0, 600, 400);
        EXPECT_EQ(step.givenCompact, c.compact);
        EXPECT_EQ(step.given.getX(), c.areaX);
        EXPECT_EQ(step.given.getWidth(), c.areaWidth);
        EXPECT_EQ(step.given.getY(), c.areaTop);
        EXPECT_EQ(step.titleLabel.getHeight(), c.titleHeight);
        EXPECT_EQ(step.subtitleLabel.getHeight(), c.subtitleHeight);
        if (c.title.isNotEmpty())
        {
            EXPECT_EQ(step.titleLabel.getFont().getHeight(), c.compact ? 22.0f : 28.0f);
        }
    }
}

TEST(SetupStepScaffold, ContentIsTheViewportOrTheLastRowPlusEight)
{
    // A plain component gives no answer about the mode, and the step then uses the regular
    // paddings.
    juce::Component parent;
    Step step;
    parent.addAndMakeVisible(step);
    step.setBounds(0, 0, 600, 400);
    // A single 100 pixel row is lower than the viewport, so the content takes the viewport's 400.
    EXPECT_EQ(step.contentComponent->getHeight(), 400);

    step.rowHeight = 900;
    // The step's bounds did not change, so no layout follows from setting `rowHeight`; it has to
    // be asked for directly.
    step.resized();
    EXPECT_EQ(step.contentComponent->getHeight(), 8 + 900 + 8);
    EXPECT_EQ(step.contentComponent->getWidth(), 572);

    step.setScaffoldScrollBarVisible(false);
    // Hiding the bar gives back both its 14 pixels and the 14 kept free beside it: 572 + 28 = 600.
    EXPECT_EQ(step.contentComponent->getWidth(), 600);
    EXPECT_EQ(step.given.getWidth(), 600 - 16);

    step.setBounds(0, 0, 10, 400); // narrower than both paddings
    // 10 less the two paddings of 8 would be -6, so the width must be held at 0.
    EXPECT_EQ(step.given.getWidth(), 0);
}

TEST(SetupStepScaffold, AMoveToAHostOfAnotherModeRethemesBeforeTheRowsArePlaced)
{
    // Both hosts are declared before the step, so they outlive it and the step can leave its
    // parent on destruction.
    CompactHost regular(false), compact(true);
    Step step;
    regular.addAndMakeVisible(step);
    step.setBounds(0, 0, 600, 400);
    EXPECT_EQ(step.refreshes, 1);
    EXPECT_EQ(step.refreshesAtLayout, 1); // the first layout themes first
    step.resized();
    // A second layout in the same mode must not refresh the theme again; only a change of mode
    // does.
    EXPECT_EQ(step.refreshes, 1);

    // Adding a component to a new parent takes it out of the old one, so from here on the compact
    // host answers. The bounds stay the same, which is why resized() is called by hand.
    compact.addAndMakeVisible(step);
    step.resized();
    EXPECT_EQ(step.refreshes, 2);
    // The count seen by the layout is already 2, so the rows were measured with the compact theme
    // and not with the one of the former host.
    EXPECT_EQ(step.refreshesAtLayout, 2);
    EXPECT_EQ(step.given.getX(), 18);
}
} // namespace
