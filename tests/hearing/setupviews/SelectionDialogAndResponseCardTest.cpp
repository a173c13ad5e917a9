// The selection dialog (sizes, layouts, the posted result) and the frequency-response card (its
// axes, its data sources and what it paints).

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "hearing/setupviews/CustomSelectionDialog.h"
#include "hearing/setupviews/FrequencyResponseCard.h"
#include "tests/hearing/setupviews/SetupViewTestSupport.h"
#include "tests/ui/KitTestSupport.h"
#include "tests/ui/dialogs/BoxKeyboardCheck.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/widgets/TextFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace setupviewtest;
using R = juce::Rectangle<int>;

// Entry i reads 80 + i dB, so levels(3) gives "80 dB", "81 dB" and "82 dB". A count of 0 gives an
// empty list.
juce::StringArray levels(int count)
{
    juce::StringArray out;
    for (int i = 0; i < count; ++i)
        out.add(juce::String(80 + i) + " dB");
    return out;
}

TEST(CustomSelectionDialog, SizeAndSelectionFollowTheChoices)
{
    struct Case
    {
        // `selected` is what the caller asks for, `expectedIndex` what the drop-down ends up with;
        // they differ where the request lies outside the list.
        int choices, selected, height, expectedIndex;
    };
    // The pairs 12 and 13 stand on either side of the height step: up to 12 choices the dialog is
    // 300 high, from 13 on 420. The last two rows are out of range and clamp: -5 becomes 0, and 99
    // among 5 choices becomes 4, the last index.
    const Case cases[] = {{41, 32, 420, 32}, {12, 3, 300, 3}, {13, -5, 420, 0}, {5, 99, 300, 4}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.choices);
        CustomSelectionDialog dialog("Title", "Message", levels(c.choices), c.selected, "Apply", "Cancel");
        EXPECT_EQ(dialog.getWidth(), 450);
        EXPECT_EQ(dialog.getHeight(), c.height);
        // The index is read from the inner combo box, so the clamped value must have reached the
        // control itself and not only the dialog's own state.
        EXPECT_EQ(dialog.dropDown->getComboBox().getSelectedItemIndex(), c.expectedIndex);
    }
}

TEST(CustomSelectionDialog, WideAndNarrowLayouts)
{
    CustomSelectionDialog dialog("Title", "Message", levels(41), 0, "Apply", "Cancel");
    dialog.setSize(450, 420);
    EXPECT_FALSE(dialog.isNarrow());
    // The drop-down is centred: 56 + 338 = 394, which leaves 56 on the right of 450 as well. Both
    // buttons are 100 wide with 20 between them, so the gap's middle is 225, half the width.
    EXPECT_EQ(dialog.dropDown->getBounds(), R(56, 138, 338, 35));
    EXPECT_EQ(dialog.cancelButton.getBounds(), R(115, 360, 100, 40));
    EXPECT_EQ(dialog.okButton.getBounds(), R(235, 360, 100, 40));

    // Resizing the same dialog checks that the layout switches on a live object. Here the margins
    // are 35, the buttons 90 wide and the gap 12: 44 + 90 = 134, then 146, again about the middle
    // at 140.
    dialog.setSize(280, 300);
    EXPECT_TRUE(dialog.isNarrow());
    EXPECT_EQ(dialog.dropDown->getBounds(), R(35, 122, 210, 35));
    EXPECT_EQ(dialog.cancelButton.getBounds(), R(44, 240, 90, 40));
    EXPECT_EQ(dialog.okButton.getBounds(), R(146, 240, 90, 40));
}

// Longer answers widen both buttons alike about the middle, so that the fit rule shows them
// whole at their own size where the dialog has the room, and no further than half its width.
TEST(CustomSelectionDialog, LongerAnswersWidenBothButtonsAboutTheMiddle)
{
    struct Case
    {
        const char *ok, *cancel;
        int width;
    };
    // The first literal is split after its escapes because a hex escape takes in every hex digit
    // that follows: the "be" of the next letters would become part of \x9c. Adjacent literals are
    // joined only after the escapes are read.
    const Case cases[] = {{"\xc3\x9c"
                           "bernehmen",
                           "Abbrechen", 450},
                          {"\xd0\x9f\xd1\x80\xd0\xb8\xd0\xbc\xd0\xb5\xd0\xbd\xd0\xb8\xd1\x82\xd1\x8c", // Применить
                           "\xd0\x9e\xd1\x82\xd0\xbc\xd0\xb5\xd0\xbd\xd0\xb0", 450},
                          {"A very long confirming answer indeed", "Cancel", 450}};
    for (const auto& c : cases)
    {
        // The bytes are UTF-8, so they go through fromUTF8, which also makes length() below count
        // characters and not bytes.
        const auto ok = juce::String::fromUTF8(c.ok), cancel = juce::String::fromUTF8(c.cancel);
        SCOPED_TRACE(ok);
        CustomSelectionDialog dialog("Title", "Message", levels(41), 0, ok, cancel);
        dialog.setSize(c.width, 420);
        // The bounds are copied after setSize, so they belong to the finished layout. Cancel is on
        // the left and OK on the right.
        const auto left = dialog.cancelButton.getBounds(), right = dialog.okButton.getBounds();
        EXPECT_EQ(left.getWidth(), right.getWidth());
        EXPECT_GE(left.getWidth(), 100);
        EXPECT_EQ(right.getX() - left.getRight(), 20);
        // The inner width starts at 56 and is 338 wide, so its middle is 56 + 169 = 225. The left
        // button has to end 10 before it, which is half of the 20 pixel gap.
        EXPECT_EQ(left.getRight() + 10, 56 + 338 / 2); // about the middle of the inner width
        EXPECT_GE(left.getX(), 56 - 10);
        auto& look = CustomSelectionDialog::getDialogLookAndFeel();
        // Lays the button's text out in the dialog's own font, in the button's width less 40 and a
        // height of 32, on at most two lines. The text counts as whole if the layout had to cut
        // nothing off.
        const auto whole = [&](juce::TextButton& button) {
            return !TextFit::layout(button.getButtonText(), look.textFontOf(button), (float) button.getWidth() - 40.0f,
                                    32.0f, 2)
                        .cut;
        };
        // The length picks the rule: the translated answers are under 20 characters and must show
        // whole, while the 36 character answer has to stop at the widest button allowed, (338 -
        // 20) / 2 = 159.
        if (ok.length() < 20)
            EXPECT_TRUE(whole(dialog.okButton) && whole(dialog.cancelButton));
        else
            EXPECT_EQ(left.getWidth(), (338 - 20) / 2); // half the inner width, less the gap
    }
}

TEST(CustomSelectionDialog, TheResultArrivesLaterWithTheDialogDetached)
{
    struct Case
    {
        // Confirming must report the preselected index 7, cancelling must report -1.
        bool confirm;
        int expected;
    };
    for (const auto& c : {Case{true, 7}, Case{false, -1}})
    {
        SCOPED_TRACE(c.confirm ? "confirm" : "cancel");
        // The parent is declared before the dialog, so it is still there when the dialog leaves it
        // or is destroyed.
        juce::Component parent;
        auto dialog = std::make_unique<CustomSelectionDialog>("Title", "Message", levels(41), 7, "Apply", "Cancel");
        parent.addAndMakeVisible(*dialog);
        // -100 means "nothing delivered yet". It has to differ from both real outcomes, 7 and -1,
        // or the wait below could not tell an answer from none.
        int result = -100;
        // Starts as true so that the final EXPECT_FALSE can hold only if the callback ran and
        // found the dialog without a parent.
        bool attachedAtResult = true;
        // The reset has to come last: the line before it still reads through `dialog`, which is
        // null afterwards.
        dialog->onSelectionResult = [&](int index) {
            result = index;
            attachedAtResult = dialog->getParentComponent() != nullptr;
            dialog.reset(); // the owner deletes the dialog in its callback
        };
        (c.confirm ? dialog->okButton : dialog->cancelButton).onClick();
        EXPECT_EQ(result, -100); // not from inside the click
        // Detaching happens within the click, while the result waits for the message loop. In
        // between, the dialog is off the screen but still exists.
        EXPECT_EQ(dialog->getParentComponent(), nullptr);
        dialog->onResult(3); // a second end delivers nothing more
        tessaly::test::pumpUntil([&result] { return result != -100; });
        EXPECT_EQ(result, c.expected);
        EXPECT_FALSE(attachedAtResult);
        // Runs the loop a little longer, so that a second result posted by onResult(3) would have
        // the time to arrive and overwrite the first.
        tessaly::test::pumpFor(10);
        EXPECT_EQ(result, c.expected);
    }
}

TEST(CustomSelectionDialog, ItKeepsTheKeyboardUntilItIsAnswered)
{
    LocaleManager::getInstance().loadLocale("en");
    // The drop-down, CANCEL and OK: Return takes the chosen entry, Escape cancels.
    const tessaly::test::AnswerBox box{
        "selection",
        [](juce::Component& view, juce::StringArray& answers) {
            // Entry 1, "Closed", is preselected, so an unchanged confirmation reports "1" and a
            // cancel "-1", the strings given further down.
            auto shown = std::make_shared<CustomSelectionDialog>(
                "Headphones", "Which one?", juce::StringArray{"Open", "Closed", "In-ear"}, 1, "OK", "Cancel");
            // The callback holds a reference to `answers`, so the list must outlive the dialog.
            // Each delivery adds an entry, which makes a doubled answer show up as a longer list.
            shown->onSelectionResult = [&answers](int index) { answers.add(juce::String(index)); };
            DialogFrame::present(view, *shown, shown->getWidth(), shown->getHeight());
            // The caller gets shared ownership; without it the dialog would be destroyed at the
            // end of this function while still being a child of the view.
            return std::shared_ptr<juce::Component>(shown);
        },
        "1",
        "-1",
        "-1",
        2};
    tessaly::test::checkTheBoxKeepsTheKeyboard(box);
}

TEST(CustomSelectionDialog, ALightBackgroundTakesDarkText)
{
    namespace Overlay = TemplateConstantsV2::DialogOverlay;
    // The two radial colours are made transparent so that no dark gradient lies over the light
    // background and the text colour is judged against the background alone.
    tessaly::test::ColourOverride light{{&Overlay::BACKGROUND, juce::Colour(0xFFF4F4F8)},
                                        {&Overlay::RADIAL_CENTER, juce::Colours::transparentBlack},
                                        {&Overlay::RADIAL_EDGE, juce::Colours::transparentBlack}};
    // A row of wide capital Ms gives broad strokes, so some pixels carry the full text colour and
    // not only the blended tones of smoothed edges. The empty message keeps other text out.
    CustomSelectionDialog dialog("MMMMMMMM", "", levels(3), 0, "Apply", "Cancel");
    dialog.setSize(450, 300);
    const auto image = tessaly::test::render(dialog);
    // The searched area, 410 by 40 from (20, 20), covers the top of the dialog and so leaves the
    // buttons and the drop-down out of the search.
    EXPECT_TRUE(
        tessaly::test::containsColour(image, R(20, 20, 410, 40), TemplateConstantsV2Default::CorePalette::NEAR_BLACK));
}

// ---- Frequency-response card --------------------------------------------------------------------

juce::var records(std::initializer_list<std::pair<double, double>> values, const char* levelKey)
{
    // Builds the shape the state tree holds: an array of objects, each with a "frequency" and a
    // level under the key the caller names. The order given is kept, which lets a test pass
    // unsorted data.
    juce::Array<juce::var> out;
    for (const auto& [frequency, level] : values)
    {
        // DynamicObject is reference counted. The raw pointer becomes owned when it is wrapped in
        // the juce::var below, so it needs no delete.
        auto* o = new juce::DynamicObject();
        o->setProperty("frequency", frequency);
        o->setProperty(levelKey, level);
        out.add(juce::var(o));
    }
    return out;
}

TEST(FrequencyResponseCard, AxesMapFrequencyAndLevelOntoThePlot)
{
    struct Case
    {
        float frequency, level, x, y;
    };
    // The values fit a logarithmic axis from 125 Hz at x = 50 to 20 kHz at x = 390: ln(8) /
    // ln(160) * 340 + 50 = 189.3 for 1 kHz. Levels fall 2.5 pixels per dB from 130 dB at y = 30.
    // 100 Hz, 25 kHz, 40 dB and 140 dB lie outside and land on the edges.
    const Case cases[] = {{1000.0f, 90.0f, 189.3f, 130.0f},
                          {100.0f, 40.0f, 50.0f, 230.0f},
                          {25000.0f, 140.0f, 390.0f, 30.0f},
                          {125.0f, 130.0f, 50.0f, 30.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.frequency);
        EXPECT_NEAR(FrequencyResponseCard::xForFrequency(c.frequency, 400.0f), c.x, 0.05f);
        EXPECT_NEAR(FrequencyResponseCard::yForLevel(c.level, 260.0f), c.y, 0.05f);
    }
}

TEST(FrequencyResponseCard, TheMaximumOutputsWinAndTheStartingLevelsStandIn)
{
    TessalyProcessor processor;
    auto& state = processor.getTree().state;
    FrequencyResponseCard card;
    EXPECT_EQ(card.getBounds(), R(0, 0, 400, 260));

    // An empty array, and not only an absent property, has to make the card fall back to the
    // starting levels.
    state.setProperty("maximum_outputs_original", juce::Array<juce::var>(), nullptr);
    // The records are out of order on purpose: 4000, 500, 1000 must come out as 500, 1000, 4000.
    state.setProperty("frequencies_decibels", records({{4000, 60}, {500, 50}, {1000, 55}}, "starting_db_value"),
                      nullptr);
    card.updateFromFrequencyData(HearingTestModel(processor));
    ASSERT_EQ(card.points.size(), 3u);
    EXPECT_EQ(card.points[0], std::make_pair(500.0f, 50.0f)); // sorted by frequency
    EXPECT_EQ(card.points[2], std::make_pair(4000.0f, 60.0f));

    // One usable record among unusable ones: the plain number and the record without
    // "maximum_output" are skipped, and the single point left still takes precedence over the
    // three starting levels.
    juce::Array<juce::var> mixed;
    mixed.add(42);
    mixed.add(records({{250, 100}}, "maximum_output")[0]);
    mixed.add(records({{8000, 1}}, "starting_db_value")[0]); // lacks maximum_output
    state.setProperty("maximum_outputs_original", mixed, nullptr);
    card.updateFromFrequencyData(HearingTestModel(processor));
    ASSERT_EQ(card.points.size(), 1u);
    EXPECT_EQ(card.points[0], std::make_pair(250.0f, 100.0f));

    // No model at all keeps the last points, whereas a model without either property, as further
    // down, empties them.
    card.updateFromFrequencyData(std::nullopt); // changes nothing
    EXPECT_EQ(card.points.size(), 1u);
    state.removeProperty("maximum_outputs_original", nullptr);
    state.removeProperty("frequencies_decibels", nullptr);
    card.updateFromFrequencyData(HearingTestModel(processor));
    EXPECT_TRUE(card.points.empty());
}

TEST(FrequencyResponseCard, PaintsThePlaceholderOrTheCurve)
{
    EXPECT_EQ(text("freq_response_placeholder"), "Frequency response will appear after submission");
    FrequencyResponseCard card;
    const auto empty = tessaly::test::render(card);

    // A flat curve at 91.8 dB runs along pixel row 125.
    card.points = {{200.0f, 91.8f}, {20000.0f, 91.8f}};
    const auto plotted = tessaly::test::render(card);
    // With a 400 wide card, 200 Hz lies near x = 82 and 20 kHz at 390, so x = 360 is on the line.
    // The level gives y = 30 + (130 - 91.8) * 2.5 = 125.5.
    const auto curve = plotted.getPixelAt(360, 125);
    const auto ear = TemplateConstantsV2::CorePalette::EAR_LEFT;
    EXPECT_GE(curve.getAlpha(), 200);
    // The tolerance of 12 per channel allows for the blending of a smoothed line with what lies
    // under it.
    EXPECT_NEAR(curve.getRed(), ear.getRed(), 12);
    EXPECT_NEAR(curve.getGreen(), ear.getGreen(), 12);
    EXPECT_NEAR(curve.getBlue(), ear.getBlue(), 12);
    EXPECT_EQ(empty.getPixelAt(360, 125).getAlpha(), 0); // no curve and no grid there without data
    // The placeholder text is drawn in the middle of the empty card only.
    EXPECT_FALSE(tessaly::test::differenceBounds(empty, plotted).isEmpty());
}
} // namespace

namespace
{
/** The runs of label ink along the frequency axis's label row: columns with ink, joined where
    fewer than `join` empty columns part them (the glyphs of one label). */
std::vector<juce::Range<int>> labelRuns(const juce::Image& image, int join)
{
    std::vector<juce::Range<int>> runs;
    for (int x = 0; x < image.getWidth(); ++x)
    {
        bool ink = false;
        // Scans 14 pixel rows, 238 to 251 on a 260 high card, and stops at the first inked one.
        // Alpha up to 40 counts as empty, so faint glyph edges do not bridge two labels.
        for (int y = image.getHeight() - 22; y < image.getHeight() - 8 && !ink; ++y)
            ink = image.getPixelAt(x, y).getAlpha() > 40;
        if (!ink)
            continue;
        // A range's end is exclusive, so x minus the end is the number of empty columns between.
        // With join = 3 and a run ending at 15, ink at x = 17 extends it and ink at x = 18 starts
        // a new one.
        if (!runs.empty() && x - runs.back().getEnd() < join)
            runs.back().setEnd(x + 1);
        else
            runs.push_back({x, x + 1});
    }
    return runs;
}

// The frequency labels never touch: where 16k and 20k would read as one ("16k20k") on a narrow
// card, 16k is left out and 20k ends the axis; on a wider card all nine stand apart.
TEST(FrequencyResponseCard, TheFrequencyLabelsStandApart)
{
    const juce::Font font(11.0f);
    // At 400 wide, 16k and 20k are only about 15 pixels apart on the logarithmic axis, so that
    // width takes the case with the label left out.
    for (const int width : {400, 560, 1000})
    {
        SCOPED_TRACE(width);
        FrequencyResponseCard card;
        card.setSize(width, 260);
        const auto runs = labelRuns(tessaly::test::render(card), 3);
        ASSERT_FALSE(runs.empty());
        EXPECT_EQ((int) runs.size(), width == 400 ? 8 : 9);
        // If 16k had run into 20k, the last run would be wider than "20k" measured by itself.
        // Rounding up and one more pixel allow for smoothed edges.
        EXPECT_LE(runs.back().getLength(), (int) std::ceil(font.getStringWidthFloat("20k")) + 1) << "20k alone";
        const int x20k = (int) FrequencyResponseCard::xForFrequency(20000.0f, (float) width);
        // The last run's middle must lie at the 20 kHz position, which shows that the remaining
        // label is 20k and was not shifted to make room.
        EXPECT_NEAR(0.5f * (float) (runs.back().getStart() + runs.back().getEnd()), (float) x20k, 2.0f);
    }
}
} // namespace
