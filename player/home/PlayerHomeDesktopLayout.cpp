/*
 * Walks down the home column with one vertical cursor, giving the sections their headers and
 * areas, with the variable heights taken from PlayerHomeHeights::column, and sets the cards'
 * bounds on the way. The same pass gathers the header rectangles and click regions in a Result.
 * hitAt is the one lookup over that Result: isClickable and dispatchClick both go through it, so
 * they agree on what a point hits. A Result describes the layout call that made it, so it has to
 * be replaced whenever the cards move.
 */
#include "player/home/PlayerHomeDesktopLayout.h"

#include "common/TemplateConstantsV2.h"
#include "ui/widgets/HorizontalButton.h"

#include <cmath>

namespace PlayerHomeDesktopLayout
{
namespace
{
// PlayerHomeHeights::column repeats these sizes as plain numbers (its 36 is two side margins, its
// 14 and 42 the section gap and header). Change both places together, or columnBottom and
// Column::total drift apart.
constexpr float sideMargin = 18.0f, topPadding = 18.0f, header = 42.0f, sectionGap = 14.0f, gridGap = 12.0f;
// continuePitch is the row step, continueHeight 86 plus gridGap 12, and must follow either of them
// when it changes.
constexpr float heroHeight = 150.0f, continueHeight = 86.0f, continuePitch = 98.0f, currentSoundHeight = 180.0f;
constexpr float hit = 44.0f;

/** The 44-px square at the card's right edge, at the given top. */
juce::Rectangle<float> hitSquare(juce::Rectangle<float> card, float top)
{
    return {card.getRight() - hit, top, hit, hit};
}

// A null card is skipped here while the caller still advances the cursor, so its space stays empty
// and nothing below moves up.
void place(juce::Component* card, juce::Rectangle<float> bounds)
{
    if (card == nullptr)
        return;
    // Component bounds are whole pixels, while the hit regions keep the unrounded rectangle; the
    // two can differ by a fraction of a pixel.
    card->setBounds(bounds.toNearestInt());
    // Raises the card above its siblings; false leaves the keyboard focus where it is, so a
    // relayout does not take it from another component.
    card->toFront(false);
}

// A missing model gives 0, which featureRegion and hitAt both treat as no action.
int actionOf(const std::vector<PlayerHomeBasicCardModel>& models, size_t i)
{
    return i < models.size() ? (int) models[i].action : 0;
}
} // namespace

// The sections have to be laid out in enum order, because each one starts where the cursor y was
// left by the one before.
Result layout(int contentWidth, const PlayerHomeHeights::ColumnInputs& inputs,
              const std::vector<PlayerHomeListeningCard>& listening, const Cards& cards)
{
    Result r;
    const auto column = PlayerHomeHeights::column(contentWidth, inputs);
    // Clamped so that a content width under 36 gives empty rows instead of negative widths.
    const float a = std::max((float) contentWidth - 2.0f * sideMargin, 0.0f);
    const auto& models = inputs.features;
    float y = topPadding;
    // Takes the next h pixels of the column at full width and moves y past them. Calls that ignore
    // the result reserve the height of a grid whose cards were placed from a saved top.
    const auto row = [&](float h) {
        const juce::Rectangle<float> area(sideMargin, y, a, std::max(h, 0.0f));
        y += std::max(h, 0.0f);
        return area;
    };
    // The first section has no gap above it, since topPadding already separates it from the page's
    // edge.
    const auto section = [&](Section s) {
        if (s != listeningRoom)
            y += sectionGap;
        r.headers[s] = row(header);
    };
    const auto featureRegion = [&](juce::Rectangle<float> card, float top, int action) {
        if (action != 0)
            r.featureHitRegions.push_back({hitSquare(card, top), action});
    };

    section(listeningRoom);
    place(cards.hero, row(heroHeight));

    section(continueListening);
    {
        const int columns = column.secondaryColumns;
        const float width = column.compactWidth;
        const float top = y;
        for (size_t i = 0; i < cards.continueCards.size(); ++i)
        {
            auto* card = cards.continueCards[i];
            // Cards and models are paired by index. A skipped index leaves a hole in the grid, as
            // the position comes from i and not from the number of cards placed.
            if (card == nullptr || i >= listening.size())
                continue;
            // With two columns, card 3 lands in column 3 % 2 = 1 and row 3 / 2 = 1, so its top is
            // 98 below the first row's.
            const juce::Rectangle<float> area(sideMargin + (float) ((int) i % columns) * (width + gridGap),
                                              top + (float) ((int) i / columns) * continuePitch, width, continueHeight);
            place(card, area);
            const auto& m = listening[i];
            // An unavailable card is still placed but gets no region, so a click on it finds
            // nothing. The 21 centres the 44 square in the card's height of 86.
            if (m.action != PlayerHomeListeningAction::None && !m.unavailable)
                r.continueHitRegions.push_back(
                    {hitSquare(area, area.getY() + 21.0f), (int) m.action, m.file.getFullPathName()});
        }
        // The row count comes from inputs.listeningCards, not from the vectors walked above, so
        // that number must match them for the next section to start below the last card.
        row((float) column.continueRows * continueHeight + gridGap * (float) (column.continueRows - 1));
    }

    section(yourSound);
    const auto currentSound = row(currentSoundHeight);
    place(cards.currentSound, currentSound);
    r.currentSoundHitArea = hitSquare(currentSound, currentSound.getCentreY() - hit / 2.0f);

    section(personalization);
    const auto hearingTest = row(column.hearingTestHeight);
    place(cards.hearingTest, hearingTest);
    // Centres the square in the part above the card's lowest 152 px. At the minimum height of 270
    // that part is 118, so the square starts at 59 - 22 = 37.
    r.hearingTestHitArea =
        hitSquare(hearingTest, hearingTest.getY() + std::max(hearingTest.getHeight() - 152.0f, 0.0f) / 2.0f - 22.0f);

    section(soundLab);
    {
        const int k = column.primaryColumns;
        const float width = column.primaryWidth, height = column.primaryHeight, top = y;
        // Slots fill the grid row by row; with three columns, slot 3 is the first of the second
        // row.
        const auto slot = [&](int s) {
            return juce::Rectangle<float>(sideMargin + (float) (s % k) * (width + gridGap),
                                          top + (float) (s / k) * (height + gridGap), width, height);
        };
        const auto slotRegion = [&](int s, int action) {
            const auto area = slot(s);
            // The lowest 160 px of the card are left out of the centring. A card 268 high leaves
            // 108, so the square starts at 54 - 22 = 32.
            featureRegion(area, area.getY() + std::max(area.getHeight() - 160.0f, 0.0f) / 2.0f - 22.0f, action);
        };
        if (!models.empty())
        {
            place(cards.hearing, slot(0));
            slotRegion(0, actionOf(models, 0));
        }
        // This card has no feature model and always holds slot 1, so models 1 and 2 move on to
        // slots 2 and 3.
        place(cards.adaptDrive, slot(1));
        slotRegion(1, (int) PlayerHomeFeatureAction::AdaptiveDrive);
        if (models.size() > 1)
        {
            place(cards.crossfeed, slot(2));
            slotRegion(2, actionOf(models, 1));
        }
        if (models.size() > 2)
        {
            place(cards.headphone, slot(3));
            slotRegion(3, actionOf(models, 2));
        }
        row((float) column.primaryRows * height + gridGap * (float) (column.primaryRows - 1));
    }

    // Models 0 to 2 belong to the sound lab, hence the offset of 3. The index is unsigned, so a
    // model below 3 would wrap round to a huge value and yield null.
    const auto featureCard = [&](size_t model) {
        const size_t i = model - 3;
        return i < cards.features.size() && model < models.size() ? cards.features[i] : nullptr;
    };
    section(assistant);
    {
        const int columns = column.secondaryColumns;
        const float width = column.compactWidth, height = column.compactHeight, top = y;
        for (size_t model = 3; model < 5; ++model)
        {
            const int i = (int) model - 3;
            const juce::Rectangle<float> area(sideMargin + (float) (i % columns) * (width + gridGap),
                                              top + (float) (i / columns) * (height + gridGap), width, height);
            if (auto* card = featureCard(model))
            {
                place(card, area);
                featureRegion(area, area.getCentreY() - hit / 2.0f, actionOf(models, model));
            }
        }
        row((float) column.compactRows * height + gridGap * (float) (column.compactRows - 1));
    }
    // The section's height is reserved even when there is no card, which matches the 150 that
    // column uses for a missing model.
    const auto wideSection = [&](Section s, size_t model, float height) {
        section(s);
        const auto area = row(height);
        if (auto* card = featureCard(model))
        {
            place(card, area);
            featureRegion(area, area.getCentreY() - hit / 2.0f, actionOf(models, model));
        }
    };
    wideSection(help, 5, column.firstWideHeight);
    wideSection(listeningSetup, 6, column.secondWideHeight);
    r.columnBottom = y + topPadding;
    return r;
}

float sectionTitleFontSize(const juce::String& title, float width)
{
    return HorizontalButton::fittingFontSize(title, width, 18.0f);
}

float sectionSubtitleFontSize(const juce::String& subtitle, float width)
{
    return HorizontalButton::fittingFontSize(subtitle, width, 12.0f);
}

// The area is a copy that the title cuts its strip from, so the title has to be drawn before the
// subtitle. A header of 42 px leaves 20 for the subtitle.
void drawSectionHeader(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& title,
                       const juce::String& subtitle)
{
    // Both lines are set smaller where a language makes them too wide for a narrow page.
    const auto room = area.getWidth();
    g.setColour(TemplateConstantsV2::Text::PRIMARY);
    g.setFont(juce::Font(sectionTitleFontSize(title, room), juce::Font::bold));
    g.drawFittedText(title, area.removeFromTop(std::min(area.getHeight(), 22.0f)).toNearestInt(),
                     juce::Justification::centredLeft, 1);
    if (subtitle.isNotEmpty())
    {
        g.setFont(juce::Font(sectionSubtitleFontSize(subtitle, room), juce::Font::plain));
        g.setColour(TemplateConstantsV2::Text::PRIMARY.withAlpha((juce::uint8) 0x94));
        g.drawFittedText(subtitle, area.toNearestInt(), juce::Justification::centredLeft, 1);
    }
}

namespace
{
/** The action of the region that takes the point, in the order of the clicks. */
struct Hit
{
    enum Kind
    {
        none,
        currentSound,
        hearingTest,
        feature,
        listening
    } kind = none;
    int action = 0;
    juce::String path;
};

// Checks the regions in a fixed order and returns a copy of the match. Areas that were never laid
// out are empty and contain no point, so a default Result gives none.
Hit hitAt(const Result& r, juce::Point<float> p)
{
    // Carries the same action as the hearing feature card, so both go through onFeatureAction.
    if (r.currentSoundHitArea.contains(p))
        return {Hit::currentSound, (int) PlayerHomeFeatureAction::HearingPersonalization, {}};
    if (r.hearingTestHitArea.contains(p))
        return {Hit::hearingTest, 0, {}};
    for (const auto& region : r.featureHitRegions)
        if (region.action != 0 && region.area.contains(p))
            return {Hit::feature, region.action, {}};
    for (const auto& region : r.continueHitRegions)
        if (region.action != 0 && region.area.contains(p))
            return {Hit::listening, region.action, region.path};
    return {};
}
} // namespace

// Unlike dispatchClick, this is false over a region whose callback is empty, so the cursor does
// not promise an action that would not happen.
bool isClickable(const Result& regions, juce::Point<float> point, const Callbacks& callbacks)
{
    const auto hit = hitAt(regions, point);
    switch (hit.kind)
    {
        case Hit::currentSound:
        case Hit::feature: return callbacks.onFeatureAction != nullptr;
        case Hit::hearingTest: return callbacks.onOpenHearingTest != nullptr;
        case Hit::listening: return callbacks.onListeningAction != nullptr;
        case Hit::none: break;
    }
    return false;
}

// Returns true for a hit even when its callback is empty: the click counts as taken and the caller
// should not pass it on.
bool dispatchClick(const Result& regions, juce::Point<float> point, const Callbacks& callbacks)
{
    // The copied action and path stay valid if the callback triggers a new layout that replaces
    // the regions.
    const auto hit = hitAt(regions, point);
    switch (hit.kind)
    {
        case Hit::currentSound:
        case Hit::feature:
            if (callbacks.onFeatureAction)
                callbacks.onFeatureAction(hit.action);
            return true;
        case Hit::hearingTest:
            if (callbacks.onOpenHearingTest)
                callbacks.onOpenHearingTest();
            return true;
        case Hit::listening:
            // The path is empty for cards that carry no file, and those pass a default File
            // instead.
            if (callbacks.onListeningAction)
                callbacks.onListeningAction(hit.action, hit.path.isNotEmpty() ? juce::File(hit.path) : juce::File());
            return true;
        case Hit::none: break;
    }
    return false;
}
} // namespace PlayerHomeDesktopLayout
