// The spectrogram as its pictures show it, at their sizes: the axis labels keep clear of one
// another (a short axis shows a thinned set that keeps its ends), and every channel pill holds its
// text in each language.

#include "common/LocaleManager.h"
#include "common/LocaleStrings.h"
#include "hearing/spectrogram/HearingTestSpectrogramView.h"
#include "hearing/spectrogram/SharedSpectrogramContainer.h"
#include "hearing/spectrogram/SpectrogramPreview.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"
#include "tests/common/TempHome.h"
#include "tests/ui/KitTestSupport.h"
#include "ui/theme/LanguageFonts.h"
#include "ui/widgets/PreviewBackdrop.h"
#include "ui/widgets/RoundedPanelBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace tessaly::test;

namespace
{
// Picks the SpectrogramPreview factory that build() calls. The tests also branch on Fixed: that
// view must show its full set of labels, and it is left out of the pill test.
enum class Kind
{
    Standard3D,
    StandardClassic,
    Fixed,
    Container,
    ContainerWithSettings
};

// The size applies to the whole preview. The spectrogram inside may be smaller, so the tests paint
// with the component's own width and height.
struct View
{
    // Used only in the failure trace; nothing looks a view up by it.
    const char* name;
    Kind kind;
    int width, height;
};

// The pictures of the spectrogram, at their sizes.
const View views[] = {
    {"spectrogram", Kind::Standard3D, 340, 250},
    {"spectrogram-wide", Kind::Standard3D, 700, 250},
    {"spectrogram-classic", Kind::StandardClassic, 340, 250},
    {"spectrogram-wide-classic", Kind::StandardClassic, 700, 250},
    {"spectrogram-fixed", Kind::Fixed, 900, 305},
    {"spectrogram-container", Kind::Container, 900, 520},
    {"spectrogram-container-settings", Kind::ContainerWithSettings, 900, 520},
    {"spectrogram-container-compact", Kind::ContainerWithSettings, 400, 300},
};

// Builds each picture around a real processor, in a chosen language. Locale and fonts are set
// through process-wide calls, so they outlast a test.
struct SpectrogramPictures : ::testing::Test
{
    // Puts English back for whichever test runs next. The destructor body runs before the members
    // are destroyed, so the processor that useLanguage() writes to still exists.
    ~SpectrogramPictures() override { useLanguage("en"); }

    // The code must be one of languageCodes(), since its position there is what the parameter and
    // the state property store. Call this before build(), so that the preview is created and laid
    // out with the new texts and fonts.
    void useLanguage(const char* code)
    {
        const int index = LocaleManager::languageCodes().indexOf(code);
        processor->models().parameters.setLanguage(index);
        tree().state.setProperty("current_language", index, nullptr);
        LanguageFonts::apply(code);
        LocaleManager::getInstance().loadLocale(code);
    }

    std::unique_ptr<juce::Component> build(const View& view)
    {
        // Stays null until a case assigns it, and setSize() below dereferences it, so a new Kind
        // needs a case of its own.
        std::unique_ptr<juce::Component> preview;
        switch (view.kind)
        {
            case Kind::Standard3D: preview = SpectrogramPreview::createStandard(1); break;
            case Kind::StandardClassic: preview = SpectrogramPreview::createStandard(0); break;
            case Kind::Fixed: preview = SpectrogramPreview::createFixed(processor->models().parameters); break;
            case Kind::Container:
                preview = SpectrogramPreview::createContainer(processor->models().parameters, false);
                break;
            case Kind::ContainerWithSettings:
                preview = SpectrogramPreview::createContainer(processor->models().parameters, true);
                break;
        }
        preview->setSize(view.width, view.height);
        return preview;
    }

    // Looks for a spectrogram placed directly in the backdrop, then one inside the hearing test
    // view, then one inside the shared container; a new kind of preview must hold one of the
    // three. The reference points into the preview, so the caller has to keep the preview alive
    // while using it.
    static SpectrogramComponent& spectrogramOf(juce::Component& preview)
    {
        auto& backdrop = dynamic_cast<PreviewBackdrop&>(preview);
        if (auto* s = backdrop.find<SpectrogramComponent>())
            return *s;
        if (auto* view = backdrop.find<HearingTestSpectrogramView>())
            return view->getSpectrogram();
        return backdrop.find<SharedSpectrogramContainer>()->spectrogram;
    }

    juce::AudioProcessorValueTreeState& tree() { return processor->getMainTree(); }

    // Declared before the processor, so it is constructed first and destroyed last: the
    // processor's whole life falls within it.
    TempHome home;
    std::unique_ptr<ONYRLimiterAudioProcessor> processor = std::make_unique<ONYRLimiterAudioProcessor>();
};

juce::String describe(const SpectrogramComponent::PaintReport& report)
{
    juce::String text;
    for (const auto& label : report.drawnLabels)
        text << label.text << " " << label.box.toString() << "; ";
    return text;
}

// Compares each pair once, as j starts after i: three labels give three comparisons. Empty boxes
// fail on their own, because an empty rectangle intersects nothing and would pass the overlap
// check unnoticed. A report without labels passes, which is why the callers also look for
// particular texts.
void expectNoOverlap(const SpectrogramComponent::PaintReport& report)
{
    const auto& labels = report.drawnLabels;
    for (size_t i = 0; i < labels.size(); ++i)
    {
        EXPECT_FALSE(labels[i].box.isEmpty()) << labels[i].text;
        for (size_t j = i + 1; j < labels.size(); ++j)
            EXPECT_FALSE(labels[i].box.intersects(labels[j].box))
                << labels[i].text << " and " << labels[j].text << ": " << describe(report);
    }
}

// Matches the whole text, so "20" is not satisfied by "20k" or "-20".
bool drawn(const SpectrogramComponent::PaintReport& report, const juce::String& text)
{
    return std::any_of(report.drawnLabels.begin(), report.drawnLabels.end(),
                       [&](const auto& label) { return label.text == text; });
}
} // namespace

TEST_F(SpectrogramPictures, AxisLabelsKeepClearOfOneAnotherAndKeepTheAxesEnds)
{
    for (const char* language : {"en", "jp"})
    {
        useLanguage(language);
        for (const auto& view : views)
        {
            SCOPED_TRACE(juce::String(view.name) + " " + language);
            auto preview = build(view);
            auto& s = spectrogramOf(*preview);
            // The report describes the last paint, so painting has to come before any check on it.
            // The reference taken below is used again after the second paint.
            paintInto(s.getWidth(), s.getHeight(), [&s](juce::Graphics& g) { s.paint(g); });
            const auto& report = s.getLastPaintReport();
            expectNoOverlap(report);
            // The open settings card lets the plot show through its backing: no label lies under it.
            auto* container = dynamic_cast<PreviewBackdrop&>(*preview).find<SharedSpectrogramContainer>();
            // Only the previews built with settings open enter here; for views without a container
            // the lookup gives null.
            if (container != nullptr && container->isSettingsOverlayVisible())
            {
                // Kept as a copy taken while the card is open. It is compared directly with label
                // boxes, which works because card and spectrogram are expected to share one
                // coordinate space.
                const auto card = container->overlayPanels[0]->getBounds();
                EXPECT_EQ(s.getLabelsCoveredArea(), card);
                for (const auto& label : report.drawnLabels)
                    EXPECT_FALSE(label.box.intersects(card)) << label.text << ": " << describe(report);
                // Closed, the card gives the labels back.
                container->setSettingsOverlayVisible(false);
                // The covered area has to be empty as soon as the card closes, but the labels come
                // back only with a new paint, hence the repaint before the next checks.
                EXPECT_TRUE(s.getLabelsCoveredArea().isEmpty());
                paintInto(s.getWidth(), s.getHeight(), [&s](juce::Graphics& g) { s.paint(g); });
                expectNoOverlap(report);
            }
            // Both ends of the level axis and of the frequency axis are always labelled.
            for (const auto* end : {"0", "-100", "20", "20k"})
                EXPECT_TRUE(drawn(report, end)) << end << ": " << describe(report);
            // Where the axes have room, every value is labelled.
            if (view.kind == Kind::Fixed)
            {
                // An exact count of 17, so a single thinned label fails here although the checks
                // on the axis ends would still pass. The six are the levels 0 to -100 in steps of
                // 20.
                EXPECT_EQ(report.drawnLabels.size(), 2u + 9u + 6u) << describe(report);
            }
        }
    }
}

TEST_F(SpectrogramPictures, AxisLabelsKeepClearAtOtherAnglesFloorsAndSizes)
{
    // Settings for a bare component, written straight to its fields without a preview or processor
    // parameters, to reach angles and floors the pictures don't have.
    struct Case
    {
        int projection;
        float yaw, pitch, floor;
        int width, height;
        bool bothEnds; // false: the level axis is shorter than two labels, only its top is labelled
    };
    const Case cases[] = {
        {1, 20.0f, 20.0f, -100.0f, 340, 250, true}, // the level axis at the back
        {1, -60.0f, 25.0f, -90.0f, 340, 250, true}, // a last level off the 20 dB steps
        {0, 0.0f, 0.0f, -100.0f, 340, 250, true},   // the depth labels moved right of the level axis
        {0, -60.0f, 25.0f, -20.0f, 340, 250, true}, // two levels only
        {1, -18.0f, 16.0f, -100.0f, 200, 150, false}, {1, -18.0f, 16.0f, -100.0f, 1200, 700, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.projection) + " " + juce::String(c.yaw) + " " + juce::String(c.floor) + " "
                     + juce::String(c.width));
        // A new component for each case, so no angle, floor or report carries over from the one
        // before.
        SpectrogramComponent s;
        s.projectionMode = c.projection;
        s.yawDegrees = c.yaw;
        s.pitchDegrees = c.pitch;
        s.dbFloor = c.floor;
        s.setSize(c.width, c.height);
        paintInto(c.width, c.height, [&s](juce::Graphics& g) { s.paint(g); });
        const auto& report = s.getLastPaintReport();
        expectNoOverlap(report);
        for (const auto& end : {juce::String("0"), juce::String("20"), juce::String("20k")})
            EXPECT_TRUE(drawn(report, end)) << end << ": " << describe(report);
        // Checks both directions: with bothEnds false the floor's label must be absent, so at 200
        // x 150 a drawn "-100" is a failure. The cast gives the label's form, -90.0f becoming
        // "-90".
        EXPECT_EQ(drawn(report, juce::String((int) c.floor)), c.bothEnds) << describe(report);
    }
}

TEST_F(SpectrogramPictures, ChannelPillsHoldTheirTextInEveryLanguage)
{
    for (const char* language : {"en", "ru", "jp", "pt", "de", "es", "fr"})
    {
        useLanguage(language);
        for (const auto& view : views)
        {
            if (view.kind == Kind::Fixed) // the test screen shows no control row
                continue;
            SCOPED_TRACE(juce::String(view.name) + " " + language);
            auto preview = build(view);
            auto& s = spectrogramOf(*preview);
            // Starts as an empty rectangle at 0, so the first pill passes the overlap check and
            // only needs an x of 0 or more.
            juce::Rectangle<int> previous;
            for (auto& button : s.channelButtons)
            {
                const auto text = button->getButtonText();
                // An empty text, or one that starts with a bracket, does not count as a label;
                // without this check an empty pill would pass the width test below.
                EXPECT_TRUE(text.isNotEmpty() && !text.startsWith("[")) << text;
                // Measured at the button's own font size, after useLanguage() has applied the
                // language's fonts, so the width belongs to the language under test.
                const juce::Font font(button->getFontSize(), juce::Font::bold);
                const auto bounds = button->getBounds();
                // The text's width is rounded up and must leave 4 pixels spare in total: a pill 44
                // wide may hold a text up to 40 wide.
                EXPECT_LE(std::ceil(font.getStringWidthFloat(text)), (float) bounds.getWidth() - 4.0f)
                    << text << " in " << bounds.toString();
                EXPECT_TRUE(s.getLocalBounds().contains(bounds)) << text << " " << bounds.toString();
                // Pills may touch but not overlap: after one that ends at x 96, the next may start
                // at 96 but not at 95.
                EXPECT_FALSE(bounds.intersects(previous)) << text << " " << bounds.toString();
                EXPECT_GE(bounds.getX(), previous.getRight()) << text; // in order, left to right
                previous = bounds;
            }
        }
    }
}
