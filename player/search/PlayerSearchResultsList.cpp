/*
 * Shows the search results as a header with rows below it, each row built in layers: a panel
 * component at the back, a badge component in front, and the card's text and artwork painted by
 * the list over both. Panels and badges are pooled and reused, while the painted part comes from
 * card models derived from the results. After the results or the layout mode change,
 * rebuildResultModels has to run before resized, because resized writes the final badge widths
 * into the models. Clicks are matched against the row rectangles stored by the last resized.
 */
#include "player/search/PlayerSearchResultsList.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/theme/ThemeContrast.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widgets/MessageThreadRelay.h"

PlayerSearchResultsList::Metrics PlayerSearchResultsList::Metrics::of(int mode)
{
    // Any other mode takes the second set of sizes.
    if (mode == Desktop)
        return {36.0f, 15.0f, 11.0f, 10.0f, 62.0f, 8.0f, 82.0f, 10.0f, 40.0f};
    return {34.0f, 16.0f, 12.0f, 8.0f, 58.0f, 7.0f, 74.0f, 12.0f, 38.0f};
}

namespace
{
/** A result's source badge: the layout's width, or wider where its word needs it (up to a third
    of the row). */
float badgeWidthFor(const juce::String& label, const PlayerSearchResultsList::Metrics& m, float rowWidth)
{
    // Rounded up, with 18 px of padding, so that the word isn't cut by a fraction of a pixel.
    const float wanted = std::ceil(juce::Font(m.badgeFontSize, juce::Font::bold).getStringWidthFloat(label)) + 18.0f;
    // For a layout width of 80 in a 300-px row, a badge that wants 108 gets 100, a third of the
    // row, and one that wants 70 gets 80. In a row of 60 px the row itself is the limit.
    return std::min(rowWidth, std::max(m.badgeWidth, std::min(wanted, rowWidth / 3.0f)));
}
} // namespace

float PlayerSearchResultsList::preferredHeight(int mode, int rowCount)
{
    const auto m = Metrics::of(mode);
    // An empty list is measured as one row. Gaps lie between rows only: 3 rows take 2 gaps.
    const auto n = (float) std::max(rowCount, 1);
    return std::floor(m.headerHeight + m.headerGap + m.rowHeight * n + m.rowGap * (n - 1.0f));
}

PlayerSearchResultsList::PlayerSearchResultsList()
{
    LocaleManager::getInstance().addLocaleListener(this);
    refreshLocalizedText();
}

PlayerSearchResultsList::~PlayerSearchResultsList()
{
    LocaleManager::getInstance().removeLocaleListener(this);
}

// Badges keep their own font size and the models their artwork size, so both are renewed before
// the new layout is applied.
void PlayerSearchResultsList::setLayoutMode(LayoutMode mode)
{
    if (mode == layoutMode)
        return;
    layoutMode = mode;
    for (auto& badge : badges)
        badge->setFontSize(Metrics::of(layoutMode).badgeFontSize);
    rebuildResultModels();
    resized();
    repaint();
}

// Both texts are stored translated, so this has to run again after a change of scope or language.
void PlayerSearchResultsList::refreshLocalizedText()
{
    headerTitle = PlayerSearchModelBuilder::scopeName(scope);
    headerSubtitle = LocaleManager::getInstance().getString("dsppage_search_local_results");
}

// Grows the two pools to the number of results and never shrinks them; resized hides what is left
// over.
void PlayerSearchResultsList::ensureResultSurfaces()
{
    while (rowSurfaces.size() < results.size())
    {
        auto panel = std::make_unique<PlayerHomeCardPanel>();
        addAndMakeVisible(*panel);
        rowSurfaces.push_back(std::move(panel));
    }
    while (badges.size() < results.size())
    {
        auto badge = std::make_unique<HorizontalButton>(juce::String());
        badge->setFontSize(Metrics::of(layoutMode).badgeFontSize);
        badge->setBadgeStyle(true, true, true);
        addAndMakeVisible(*badge);
        badges.push_back(std::move(badge));
    }
    // A badge whose text already fits is left alone, as a reused one often is.
    for (size_t i = 0; i < results.size(); ++i)
        if (badges[i]->getButtonText() != results[i].sourceLabel)
            badges[i]->setStateTexts(results[i].sourceLabel, results[i].sourceLabel);
}

// A bar's share of the artwork's height, fixed by the row's index so that a repaint draws the same
// picture. Row 0 has steps 5, 4, 3 and 2, so its bars are 0.725, 0.65, 0.575 and 0.5 tall; the
// range is 0.35 to 0.725.
float PlayerSearchResultsList::barFraction(int index, int bar)
{
    const int offsets[] = {11, 16, 21, 26};
    // The bar is clamped to 1..4 to stay inside the table, and the second modulo keeps the step at
    // 0..5 for a negative index too.
    const auto step = ((index + offsets[juce::jlimit(1, 4, bar) - 1]) % 6 + 6) % 6;
    return 0.35f + 0.45f * (float) step / 6.0f;
}

void PlayerSearchResultsList::paintBarArtwork(juce::Graphics& g, juce::Rectangle<float> r, int index, bool dimmed)
{
    if (r.getWidth() <= 2.0f || r.getHeight() <= 2.0f)
        return;
    const auto& palette = Theme::ThemeManager::getInstance().getPalette();
    g.setGradientFill(juce::ColourGradient(
        palette.accentPurple.withAlpha((juce::uint8)(dimmed ? 0x47 : 0x94)), r.getX(), r.getY(),
        palette.accentPink.withAlpha((juce::uint8)(dimmed ? 0x57 : 0xB2)), r.getRight(), r.getBottom(), false));
    g.fillRoundedRectangle(r, std::min({r.getHeight() / 2.0f, r.getWidth() / 2.0f, 8.0f}));
    // The bars keep 8 px from each edge. A 40-px square leaves 24, which makes the pitch about 3.4
    // px and a bar about 1.5 px wide; where they would shrink to half a pixel, just the gradient
    // is drawn.
    const auto w = std::max(r.getWidth() - 16.0f, 0.0f), h = std::max(r.getHeight() - 16.0f, 0.0f);
    if (!(w > 4.0f && h > 4.0f))
        return;
    const auto pitch = w / 7.0f, barWidth = 0.45f * pitch;
    if (!(pitch > 0.5f && barWidth > 0.5f))
        return;
    g.setColour(TemplateConstantsV2::Text::PRIMARY.withAlpha((juce::uint8)(dimmed ? 46 : 87)));
    for (int k = 1; k <= 4; ++k)
    {
        const auto bh = h * barFraction(index, k);
        // The offset h - bh makes the bars stand on a common base line.
        if (bh > 0.5f)
            g.fillRoundedRectangle(r.getX() + 8.0f + (float) k * pitch, r.getY() + 8.0f + h - bh, barWidth, bh,
                                   std::min(bh / 2.0f, barWidth / 2.0f));
    }
}

// Makes one model per result, in the same order, so that index i means the same row in both lists.
void PlayerSearchResultsList::rebuildResultModels()
{
    cardModels.clear();
    const auto m = Metrics::of(layoutMode);
    for (size_t i = 0; i < results.size(); ++i)
    {
        PlayerHomeCard::Model model;
        model.style = PlayerHomeCard::Row;
        model.title = results[i].title;
        model.subtitle = results[i].subtitle;
        model.dimmed = results[i].isHint;
        model.artworkSize = m.artworkSize;
        model.eyebrowTrailingInset = m.badgeWidth; // widened with its badge by resized
        model.titleMaxLines = 2;
        model.bodyMaxLines = 3;
        model.accentColour = TemplateConstantsV2::CorePalette::ACCENT_PINK;
        // Captures the index by value and nothing of the list, so a copy of the model can paint on
        // its own.
        model.artworkPainter = [index = (int) i](juce::Graphics& g, juce::Rectangle<float> area, bool, bool dimmed) {
            paintBarArtwork(g, area, index, dimmed);
        };
        cardModels.push_back(std::move(model));
    }
}

// Returns one rectangle per result even when the space runs out: heights and gaps are taken from
// what remains. With 100 px left, rows of 60 and gaps of 10, the rows are 60, 30 and 0 tall. Both
// resized and the painting use it, which keeps the cards on their panels.
std::vector<juce::Rectangle<float>> PlayerSearchResultsList::layoutRows() const
{
    const auto m = Metrics::of(layoutMode);
    const auto width = (float) getWidth();
    auto remaining = (float) getHeight();
    const auto header = std::min(remaining, m.headerHeight);
    remaining -= header;
    const auto gap = std::min(remaining, m.headerGap);
    remaining -= gap;
    auto y = header + gap;
    std::vector<juce::Rectangle<float>> rows;
    for (size_t i = 0; i < results.size(); ++i)
    {
        const auto h = std::min(remaining, m.rowHeight);
        rows.emplace_back(0.0f, y, width, h);
        remaining -= h;
        const auto rowGap = std::min(remaining, m.rowGap);
        remaining -= rowGap;
        y += h + rowGap;
    }
    return rows;
}

void PlayerSearchResultsList::resized()
{
    // Must come first: the loop below indexes a panel and a badge for each result.
    ensureResultSurfaces();
    const auto m = Metrics::of(layoutMode);
    rowBounds = layoutRows();
    // The row less 9 px on either side; a badge ends at its right edge.
    const auto inner = std::max((float) getWidth() - 18.0f, 0.0f);
    for (size_t i = 0; i < rowBounds.size(); ++i)
    {
        const auto badgeWidth = badgeWidthFor(results[i].sourceLabel, m, inner);
        if (i < cardModels.size())
            cardModels[i].eyebrowTrailingInset = badgeWidth; // the eyebrow stops short of its badge
        const auto& row = rowBounds[i];
        rowSurfaces[i]->setBounds(row.toNearestInt());
        rowSurfaces[i]->setVisible(true);
        // The panel goes behind and the badge in front, so a reused pair is stacked correctly
        // wherever it was before.
        rowSurfaces[i]->toBack();
        badges[i]->setBounds(
            juce::Rectangle<float>(9.0f + inner - badgeWidth, row.getY() + 9.0f, badgeWidth, 22.0f).toNearestInt());
        badges[i]->setVisible(true);
        badges[i]->toFront(false);
    }
    // Panels and badges left from a longer list are hidden and kept for reuse.
    for (size_t i = rowBounds.size(); i < rowSurfaces.size(); ++i)
        rowSurfaces[i]->setVisible(false);
    for (size_t i = rowBounds.size(); i < badges.size(); ++i)
        badges[i]->setVisible(false);
}

// Empty because the row panels would cover anything drawn here; the list paints in
// paintOverChildren instead.
void PlayerSearchResultsList::paint(juce::Graphics&) {}

void PlayerSearchResultsList::paintOverChildren(juce::Graphics& g)
{
    const auto m = Metrics::of(layoutMode);
    const auto width = (float) getWidth();
    const auto header = std::min((float) getHeight(), m.headerHeight);
    // The title gets the first 18 px of the header and the subtitle the rest; a list shorter than
    // that leaves the subtitle no height.
    const auto titleLine = std::min(header, 18.0f);
    g.setColour(Theme::readableText(TemplateConstantsV2::Text::PRIMARY));
    g.setFont(juce::Font(m.titleFontSize, juce::Font::bold));
    g.drawText(headerTitle, juce::Rectangle<float>(0.0f, 0.0f, width, titleLine), juce::Justification::centredLeft,
               true);
    if (headerSubtitle.isNotEmpty())
    {
        g.setColour(Theme::readableText(TemplateConstantsV2::Text::PRIMARY.withAlpha((juce::uint8) 0x94)));
        g.setFont(juce::Font(m.subtitleFontSize));
        g.drawText(headerSubtitle, juce::Rectangle<float>(0.0f, titleLine, width, header - titleLine),
                   juce::Justification::centredLeft, true);
    }
    if (results.empty() || width <= 0.0f)
        return;
    const auto rows = layoutRows();
    // The second bound stops the painting at the models that have been built.
    for (size_t i = 0; i < rows.size() && i < cardModels.size(); ++i)
        PlayerHomeCard::draw(g, rows[i], cardModels[i]);
}

// The first row under the pointer ends the search. A hint, an unselectable row or the gap between
// rows reports nothing.
void PlayerSearchResultsList::mouseUp(const juce::MouseEvent& event)
{
    if (!onResultSelected)
        return;
    const auto position = event.position;
    for (size_t i = 0; i < rowBounds.size() && i < results.size(); ++i)
    {
        if (!rowBounds[i].contains(position))
            continue;
        if (results[i].isSelectable && !results[i].isHint)
            onResultSelected(results[i], (int) i);
        // Leaving right after the callback means the loop doesn't go on over results that the
        // callback may have replaced.
        return;
    }
}

void PlayerSearchResultsList::refreshThemeColours()
{
    for (auto& panel : rowSurfaces)
        panel->repaint();
    for (auto& badge : badges)
        badge->refreshThemeColours();
    repaint();
}

// Renews the header alone; the row texts and badges change when the search page hands over newly
// built results.
void PlayerSearchResultsList::localeChanged()
{
    if (MessageThreadRelay::postIfOffMessageThread(
            *this, [](PlayerSearchResultsList& list) { list.localeChanged(); }, false))
        return;
    refreshLocalizedText();
    repaint();
}
