#pragma once

#include "common/ParameterModel.h"
// The hearing-test card of both player home pages: an eyebrow with the page's action label, the
// newest test's name, date and state (or, without tests, the page's hint), a count line, and below
// them a response graph bound to the hearing-correction tree that shows the active hearing-test
// profile as a preview. Without a tree the graph's place shows placeholder art.
//
// The card takes no clicks itself (its page's hit regions handle them). Message thread only.

#include "common/LocaleListener.h"
#include "ui/theme/ThemeRefreshable.h"
#include "player/home/PlayerHomeCardPanel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

class FilterGraphPanel;

class PlayerHomeTessalyCard : public PlayerHomeCardPanel, public Theme::ThemeRefreshable
{
public:
    /** The card's copy of its page's hearing-test state, replaced whole by the page. */
    struct SummaryState
    {
        bool hasTests = false;
        bool latestCompleted = false;
        bool latestLocal = false;
        bool requested = false;
        bool checking = false;
        juce::int32 testCount = 0;
        juce::String title, dateText, statusText, summaryText;
    };

    /** The graph's place: at most this high, inside a 12-pixel margin at the bottom. */
    static constexpr int graphHeight = 142;

    PlayerHomeTessalyCard();
    ~PlayerHomeTessalyCard() override;

    /** Rebuilds the five display texts from the state in the current language. */
    void refreshLocalizedText();
    /** Replaces the state and relabels the card. */
    void setSummaryState(SummaryState state);
    const SummaryState& getSummaryState() const noexcept { return summary; }

    /** Attaches the parameters: builds the graph on their hearing-correction tree (another tree
        rebuilds it; none, or no such tree, removes it and brings back the placeholder art). */
    void setParameters(const ParameterModel* parameters);
    FilterGraphPanel* getGraph() const noexcept { return graph.get(); }

    /** The preview the page fills from the active hearing-test profile. */
    void setPreviewData(std::vector<float> frequencies, std::vector<float> left, std::vector<float> right);
    void clearPreview();
    bool hasPreviewData() const noexcept { return hasPreview; }
    /** Shows the preview (or an empty set) as the graph's hearing-test view; nothing without a graph. */
    void applyPreviewData();
    void clearPreviewData();

    /** The text block's height for a width, title and summary (the caller adds the graph). */
    static float getWideCardContentHeight(float width, const juce::String& title, const juce::String& summary);

    // The display texts, for the page's tests and its demonstration targets.
    const juce::String& getEyebrowText() const noexcept { return eyebrowText; }
    const juce::String& getTitleText() const noexcept { return titleText; }
    const juce::String& getDateText() const noexcept { return dateLine; }
    const juce::String& getStatusLineText() const noexcept { return statusLine; }
    const juce::String& getCountText() const noexcept { return countLine; }
    /** Whether the count line is drawn for the current state. */
    bool showsCountLine() const noexcept;
    /** Whether the placeholder art is drawn at the current size (no graph, room for it). */
    bool showsPlaceholderArt() const noexcept;

    void resized() override;
    void paintContent(juce::Graphics& g) override;
    void refreshThemeColours() override;

private:
    void pushPreview(bool withData);
    void paintPlaceholder(juce::Graphics& g) const;

    const void* correctionTree = nullptr; // the identity of the graph's tree, for a change
    std::unique_ptr<FilterGraphPanel> graph;
    SummaryState summary;
    juce::String eyebrowText, titleText, dateLine, statusLine, countLine;
    std::vector<float> previewFrequencies, previewLeft, previewRight;
    bool hasPreview = false;
    juce::Font eyebrowFont, titleFont, bodyFont, statusFont, countFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PlayerHomeTessalyCard)
};
