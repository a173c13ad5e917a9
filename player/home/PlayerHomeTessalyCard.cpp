/*
 * Draws a hearing-test card in two stacked areas, both derived from the component's height: a text
 * block at the top and, at the bottom, a response graph or a drawn substitute. Page state enters
 * through setSummaryState, which stores it and derives the strings that paintContent later draws.
 * Preview curves are kept in the card apart from the graph, so setPreviewData and setParameters
 * can come in either order. The graph exists only while a hearing-correction tree is attached, and
 * a null graph pointer is what selects the substitute.
 */
#include "player/home/PlayerHomeTessalyCard.h"
#include "common/Plurals.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "hearing/graph/FilterGraphPanel.h"
#include "player/home/PlayerHomeCard.h"
#include "player/home/PlayerHomeHeights.h"
#include "ui/theme/ThemeContrast.h"

#include <cmath>

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

juce::Colour primary(juce::uint8 alpha)
{
    return TemplateConstantsV2::Text::PRIMARY.withAlpha(alpha);
}

constexpr int earSeed = 121;
} // namespace

PlayerHomeTessalyCard::PlayerHomeTessalyCard()
    : eyebrowFont(12.0f, juce::Font::bold), titleFont(16.0f, juce::Font::bold), bodyFont(14.0f, juce::Font::plain),
      statusFont(14.0f, juce::Font::bold), countFont(10.5f, juce::Font::bold)
{
    setInterceptsMouseClicks(false, true); // the graph's in-plot controls take their clicks
    refreshLocalizedText();
}

// Defined here, where FilterGraphPanel is a complete type; the header only declares that class,
// and unique_ptr needs the full type to delete it.
PlayerHomeTessalyCard::~PlayerHomeTessalyCard() = default;

void PlayerHomeTessalyCard::refreshLocalizedText()
{
    // Only the strings fetched by key follow a language change. The texts inside summary are shown
    // as the page supplied them, so new wording for those needs a new state.
    eyebrowText = text("dsppage_home_tessaly_hearing_test_caps");
    titleText = summary.hasTests ? summary.title : text("dsppage_home_tessaly_hearing_test");
    dateLine = summary.dateText.isNotEmpty() ? summary.dateText : text("dsppage_home_date_unavailable");
    statusLine = text(summary.latestCompleted ? "dsppage_home_completed" : "dsppage_home_in_progress_title");
    if (summary.hasTests)
        countLine =
            Plurals::format("count_tests", summary.testCount)
            + text(summary.latestLocal ? "dsppage_home_local_badge_suffix" : "dsppage_home_synced_badge_suffix");
    else
        countLine = text("dsppage_home_no_tests_found");
    repaint();
}

void PlayerHomeTessalyCard::setSummaryState(SummaryState state)
{
    summary = std::move(state);
    refreshLocalizedText();
}

bool PlayerHomeTessalyCard::showsCountLine() const noexcept
{
    // Without tests the line says that none were found, so it waits until a search was requested
    // and is no longer running.
    return summary.hasTests || (summary.requested && !summary.checking);
}

void PlayerHomeTessalyCard::setParameters(const ParameterModel* parameters)
{
    const auto* tree = parameters != nullptr ? parameters->treeIdentity(ONYR_TREE_HEARING_CORRECTION) : nullptr;
    // The tree's address is the test for a change, so a repeated call with the same tree keeps the
    // graph and its view. A first call without a tree also ends here, as correctionTree starts
    // null.
    if (tree == correctionTree)
        return;
    correctionTree = tree;
    graph.reset();
    if (tree != nullptr)
    {
        graph = std::make_unique<FilterGraphPanel>(parameters, nullptr, true);
        graph->setShowHeaderControls(false);
        graph->setHeaderLayoutMode(3);
        graph->setVisibleChannels(true, true);
        graph->setInterceptsMouseClicks(false, true);
        graph->setInPlotChrome();
        graph->ensureInPlotChrome();
        addAndMakeVisible(*graph);
        // A preview may have arrived while there was no graph. pushPreview returned early then,
        // and the kept vectors are delivered here.
        if (hasPreview)
            applyPreviewData();
        else
            clearPreviewData();
    }
    // A new graph has no bounds yet, and the card's own size did not change, so JUCE would not
    // call this by itself.
    resized();
    repaint();
}

void PlayerHomeTessalyCard::setPreviewData(std::vector<float> frequencies, std::vector<float> left,
                                           std::vector<float> right)
{
    previewFrequencies = std::move(frequencies);
    previewLeft = std::move(left);
    previewRight = std::move(right);
    hasPreview = true;
    applyPreviewData();
}

void PlayerHomeTessalyCard::clearPreview()
{
    previewFrequencies.clear();
    previewLeft.clear();
    previewRight.clear();
    hasPreview = false;
    clearPreviewData();
}

void PlayerHomeTessalyCard::applyPreviewData()
{
    pushPreview(true);
}

// Empties the graph's curves but leaves the stored vectors and hasPreview alone; clearPreview is
// the one that forgets the data.
void PlayerHomeTessalyCard::clearPreviewData()
{
    pushPreview(false);
}

void PlayerHomeTessalyCard::pushPreview(bool withData)
{
    if (graph == nullptr)
        return;
    static const std::vector<float> none;
    graph->setGraphData(FilterGraphPanel::hearingTest, withData ? previewFrequencies : none,
                        withData ? previewLeft : none, withData ? previewRight : none,
                        text("dsppage_home_tessaly_results"));
    // The full switch, with its onViewChanged call, runs only when another view is showing.
    // Otherwise the new data just needs a display update.
    if (graph->getCurrentView() != FilterGraphPanel::hearingTest)
    {
        auto& grid = graph->getGrid();
        const bool locked = grid.isYAxisLocked();
        // auto takes a copy, so the old limits survive the view change and a locked axis can be
        // set back to them, still locked. An unlocked axis is left as the switch made it.
        const auto range = grid.getYAxisConfig();
        graph->setCurrentView(FilterGraphPanel::hearingTest);
        graph->syncViewControls();
        graph->updateCurrentDisplay();
        if (locked)
            grid.setYAxisRange(range.minValue, range.maxValue, true);
        if (graph->onViewChanged)
            graph->onViewChanged(FilterGraphPanel::hearingTest);
    }
    else
        graph->updateCurrentDisplay();
}

float PlayerHomeTessalyCard::getWideCardContentHeight(float width, const juce::String& title,
                                                      const juce::String& summaryText)
{
    return PlayerHomeHeights::wideContentHeight(width, title, summaryText);
}

void PlayerHomeTessalyCard::resized()
{
    if (graph == nullptr)
        return;
    const float w = (float) getWidth(), h = (float) getHeight();
    // At a height of 320 the graph is 142 high and starts at 296 + 12 - 142 = 166. At a height of
    // 100 it shrinks to 76 and starts at 12.
    const float g = std::min(std::max(h - 24.0f, 0.0f), (float) graphHeight);
    graph->setBounds(juce::Rectangle<float>(12.0f, std::max(h - 24.0f, 0.0f) + 12.0f - g, std::max(w - 24.0f, 0.0f), g)
                         .toNearestInt());
    graph->toFront(false);
}

void PlayerHomeTessalyCard::refreshThemeColours()
{
    // The card looks up its own colours on every paint, so a repaint is enough for it; the graph
    // has to be told.
    if (graph != nullptr)
        graph->refreshThemeColours();
    repaint();
}

void PlayerHomeTessalyCard::paintContent(juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    // At a height of 320, T is 168 and IH 144, so the text runs from 12 to 156 and ends 10 above
    // the graph's top at 166. The 152 is tied to graphHeight by hand: change both together.
    const float T = std::max(H - 152.0f, 0.0f);
    const float TW = std::max(W - 36.0f, 0.0f);
    const float IH = std::max(T - 24.0f, 0.0f);
    const float EH = std::min(IH, 19.0f);

    PlayerHomeCard::drawChevron(g, {W - 24.0f, T / 2.0f - 12.0f, 24.0f, 24.0f});

    // Eyebrow row: the eyebrow at the left, the page's action label at the right.
    const float labelWidth = std::min(TW, 118.0f);
    g.setFont(eyebrowFont);
    g.setColour(primary(0x94));
    g.drawText(eyebrowText, juce::Rectangle<float>(12.0f, 12.0f, TW - labelWidth, EH), juce::Justification::centredLeft,
               true);
    g.setColour(Theme::readableText(TemplateConstantsV2::CorePalette::ACCENT_PINK.withAlpha((juce::uint8) 0xD1)));
    g.drawText(summary.statusText, juce::Rectangle<float>(12.0f + TW - labelWidth, 12.0f, labelWidth, EH),
               juce::Justification::centredRight, true);

    // Title row: the ear artwork and the wrapped title.
    const float titleY = 12.0f + EH;
    // The 32 is the icon column of 26 plus the gap of 6 used below, so the estimate wraps at the
    // width the title is drawn in.
    const int titleLines =
        PlayerHomeTextMeasure::estimateWrappedLineCount(titleText, titleFont, std::max(TW - 32.0f, 1.0f), 2);
    // One line needs 16 + 2 = 18 and is raised to 28, which leaves room for the 24-pixel artwork;
    // two lines need 36. The outer limit keeps the row inside the text block.
    const float titleH = std::min(IH - EH, std::max((titleFont.getHeight() + 2.0f) * (float) titleLines, 28.0f));
    const float column = std::min(TW, 26.0f);
    const juce::Rectangle<float> iconColumn(12.0f, titleY, column, titleH);
    PlayerHomeCard::drawIconArtwork(g, juce::Rectangle<float>(24.0f, 24.0f).withCentre(iconColumn.getCentre()),
                                    PlayerHomeIcon::Hearing, earSeed, true, false);
    const float gap = std::min(TW - column, 6.0f);
    g.setFont(titleFont);
    g.setColour(primary(0xFF));
    PlayerHomeCard::drawFixedSizeWrappedText(g, titleText,
                                             {12.0f + column + gap, titleY, std::max(TW - column - gap, 0.0f), titleH},
                                             2, 2.0f, juce::Justification::centredLeft, true);

    const float titleBottom = titleY + titleH;
    if (summary.hasTests)
    {
        // The 20 held back keeps the date and status clear of the count line, which is at most 18
        // high. The rest is spent from the top down, so a short card loses the status before the
        // date. With a height of 320 and a two-line title, titleBottom is 67 and rest 69: the
        // status spans 90 to 110 and the count line starts at 138.
        float rest = std::max(12.0f + IH - titleBottom - 20.0f, 0.0f);
        const float dateH = std::min(rest, 19.0f);
        g.setFont(bodyFont);
        g.setColour(primary(0xAD));
        g.drawText(dateLine, juce::Rectangle<float>(12.0f, titleBottom, TW, dateH).toNearestInt(),
                   juce::Justification::centredLeft, true);
        rest -= dateH;
        const float statusGap = std::min(rest, 4.0f);
        rest -= statusGap;
        g.setFont(statusFont);
        // Green for a finished test, amber otherwise, darkened on a light theme until it reads.
        g.setColour(Theme::readableText(summary.latestCompleted ? juce::Colour(0xFF53D769) : juce::Colour(0xFFFFB84D)));
        g.drawText(
            statusLine,
            juce::Rectangle<float>(12.0f, titleBottom + dateH + statusGap, TW, std::min(rest, 20.0f)).toNearestInt(),
            juce::Justification::centredLeft, true);
    }
    else
    {
        g.setFont(bodyFont);
        g.setColour(primary(0xA3));
        PlayerHomeCard::drawFixedSizeWrappedText(g, summary.summaryText,
                                                 {12.0f, titleBottom, TW, std::max(12.0f + IH - titleBottom, 0.0f)}, 3,
                                                 3.0f, juce::Justification::topLeft, false);
    }

    if (showsCountLine())
    {
        g.setFont(countFont);
        g.setColour(Theme::readableOnFill(primary(0x7A), juce::Colours::transparentBlack));
        const float countH = std::min(IH, 18.0f);
        g.drawText(countLine, juce::Rectangle<float>(12.0f, IH + 12.0f - countH, std::max(W - 24.0f, 0.0f), countH),
                   juce::Justification::centredLeft, true);
    }

    if (graph == nullptr)
        paintPlaceholder(g);
}

bool PlayerHomeTessalyCard::showsPlaceholderArt() const noexcept
{
    const float W = (float) getWidth(), H = (float) getHeight();
    const float AW = std::max(W - 48.0f, 0.0f);
    const float AH = std::max(std::min(std::max(H - 24.0f, 0.0f), (float) graphHeight) - 24.0f, 0.0f);
    // Both limits come to a card more than 52 pixels wide and more than 52 high; at 52 the art
    // would be exactly 4 and is left out.
    return graph == nullptr && AW > 4.0f && AH > 4.0f;
}

void PlayerHomeTessalyCard::paintPlaceholder(juce::Graphics& g) const
{
    if (!showsPlaceholderArt())
        return;
    const float W = (float) getWidth(), H = (float) getHeight();
    const float AW = std::max(W - 48.0f, 0.0f);
    // Repeats the height rule of resized, so the art sits 12 pixels inside the rectangle the graph
    // would fill. At a card height of 320 it spans 178 to 296.
    const float area = std::min(std::max(H - 24.0f, 0.0f), (float) graphHeight);
    const float AH = std::max(area - 24.0f, 0.0f);
    const float AY = std::max(H - 24.0f, 0.0f) + 24.0f - area;
    using namespace TemplateConstantsV2;

    g.setGradientFill(juce::ColourGradient(Text::ACCENT.withAlpha((juce::uint8) 0x33), 24.0f, AY,
                                           MobileUI::PINK_GRAD_1.withAlpha((juce::uint8) 0x29), 24.0f + AW, AY + AH,
                                           false));
    g.fillRoundedRectangle({24.0f, AY, AW, AH}, 10.0f);

    // The grid lines start and end 6 pixels inside the art, so an art width of 12 or less leaves
    // them no length.
    if (24.0f + AW - 6.0f > 30.0f)
    {
        g.setColour(primary(0x1A));
        for (int k = 1; k <= 3; ++k)
            g.fillRect(30.0f, std::round(AY + AH * (float) k / 4.0f), 24.0f + AW - 6.0f - 30.0f, 1.0f);
    }

    const float middle = AY + AH / 2.0f;
    const auto curve = [&](float phase1, float phase2) {
        juce::Path path;
        for (int i = 0; i < 18; ++i)
        {
            // 18 points make 17 steps, so t ends at exactly 1 and x runs from 31 to 17 + AW, 7
            // pixels inside either edge. The two waves together move y by at most 0.18 + 0.12 =
            // 0.30 of AH, about 35 pixels at an AH of 118, which keeps the line within the art.
            const float t = (float) i / 17.0f;
            const float x = 31.0f + t * (AW - 14.0f);
            const float y = middle - 0.18f * AH * std::sin(juce::MathConstants<float>::twoPi * 1.14f * t + phase1)
                            - 0.12f * AH * std::cos(juce::MathConstants<float>::twoPi * 0.55f * t + phase2);
            if (i == 0)
                path.startNewSubPath(x, y);
            else
                path.lineTo(x, y);
        }
        return path;
    };
    g.setColour(Text::ACCENT.withAlpha((juce::uint8) 0xDB));
    g.strokePath(curve(0.0f, 0.0f),
                 juce::PathStrokeType(1.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    g.setColour(MobileUI::PINK_GRAD_1.withAlpha((juce::uint8) 0xB2));
    g.strokePath(curve(0.85f, 0.2975f),
                 juce::PathStrokeType(1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
