// The demonstration's cards and round controls: narrow and wide metrics, the status dot, the
// switch's readable labels, the response points handed to the card, the arrows' release rule, the embedded play button and the
// compact column's tap.

#include "processor/ProcessorModels.h"
#include "tests/onboarding/demonstration/DemonstrationFixture.h"
#include "tests/ui/KitTestSupport.h"

#include "ui/demo/DemoFrequencyResponseCard.h"
#include "ui/demo/TargetRegistry.h"
#include "ui/theme/ThemeContrast.h"
#include "ui/widgets/TextFit.h"

#include "common/TemplateConstantsV2.h"

using juce::Point;
using tessaly::test::mouseAt;
using tessaly::test::pumpFor;
using tessaly::test::pumpUntil;

namespace
{
// Adds a press-and-release helper to the shared fixture. Mouse handlers are called directly on the
// components, so no window, hit test or event queue takes part unless a test opens a window
// itself.
class DemonstrationCards : public demotest::DemonstrationFixture
{
protected:
    // The press lands at (1, 1), near the top left corner and inside the target, so the outcome
    // depends on the release point alone. Both points are in the target's own coordinates.
    void release(juce::Component& target, Point<float> at)
    {
        target.mouseDown(mouseAt(target, {1.0f, 1.0f}));
        target.mouseUp(mouseAt(target, at));
    }
};
} // namespace

// Checks both sides of the layout limit: 520 is the widest narrow card and 521 the narrowest wide
// one. The instruction card and the switch card must change over at the same width.
TEST_F(DemonstrationCards, CardsAreNarrowBelow521)
{
    DemonstrationPanel::InstructionCard card;
    ASSERT_EQ(card.getLines().size(), 4);
    struct Case
    {
        int width;
        float firstDotTop; // narrow rows are 34 high from 120, wide ones 24 from 82
        float rowStep;
    };
    // At 520 the dots start at 132, 166 and 200; at 521 they start at 89, 113 and 137. The added
    // 12 and 7 are the dot's offset inside its row.
    for (const auto& c : {Case{520, 120.0f + 12.0f, 34.0f}, Case{521, 82.0f + 7.0f, 24.0f}})
    {
        SCOPED_TRACE(c.width);
        const auto dots = card.bulletDotsFor(c.width);
        ASSERT_EQ(dots.size(), 3u);
        EXPECT_FLOAT_EQ(dots[0].getY(), c.firstDotTop);
        EXPECT_FLOAT_EQ(dots[1].getY() - dots[0].getY(), c.rowStep);
        const float inner = (float) (c.width - 32);
        // The text column is capped at 480 and centred. At 520 the inner width is 488, so the dot
        // sits at 4 + 16 = 20; at 521 it is 489, which gives 4.5 + 16 = 20.5.
        EXPECT_FLOAT_EQ(dots[0].getX(), (inner - std::min(inner, 480.0f)) / 2.0f + 16.0f);
    }
    card.setLines({"body only"});
    EXPECT_TRUE(card.bulletDotsFor(600).empty()) << "only the body line: no bullet";

    DemonstrationPanel::MasterToggleCard toggleCard;
    for (const auto& [width, base] : {std::pair{520, 200}, std::pair{521, 210}})
    {
        // 200 or 210 wide, or as wide as the labels need to read whole inside their halves.
        toggleCard.setSize(width, 140);
        // With labels that fit the base, 520 gives a 200 wide switch at x 160, and 521 gives a 210
        // wide one at x 155, since the integer division drops the half of 155.5. Longer labels
        // widen the switch and move it left by half the gain.
        const int toggleWidth = std::max(base, toggleCard.getToggle().getWidthToShowLabels(44));
        EXPECT_EQ(toggleCard.getToggle().getBounds(),
                  juce::Rectangle<int>((width - toggleWidth) / 2, 36, toggleWidth, 44));
    }
}

TEST_F(DemonstrationCards, TheSwitchCardsHintStaysInsideItsFrameInEveryLanguage)
{
    // The compact column's short card and the full layout's wide one.
    DemonstrationPanel::MasterToggleCard card;
    for (const auto& language : LocaleManager::languageCodes())
        for (const auto& [width, height, wide] :
             {std::tuple{338, 95, false}, std::tuple{328, 95, false}, std::tuple{266, 120, true}})
        {
            SCOPED_TRACE(language + " " + juce::String(width) + "x" + juce::String(height));
            LocaleManager::getInstance().loadLocale(language);
            card.setWide(wide);
            card.setSize(width, height);
            // Kept in from the rounded corners, the hint still reads whole.
            juce::StringArray cut;
            // The watcher has to exist before the card is drawn, as it gathers the texts that are
            // cut during the render. It lives for one size and language, so a cut is reported
            // under the right trace.
            const TextFit::CutWatcher watcher([&cut](const TextFit::Cut& c) { cut.add(c.text); });
            const auto image = tessaly::test::render(card);
            EXPECT_TRUE(cut.isEmpty()) << cut.joinIntoString(" | ");
            // Along the middle of the bottom frame line the colour changes only gently: no glyph
            // crosses it.
            const int y = height - 2;
            // The 20 pixels at either end are left out because the rounded corners bend the line
            // there. For a width of 338 the pixels read run from 20 to 317.
            for (int x = 21; x < width - 20; ++x)
            {
                const auto a = image.getPixelAt(x - 1, y), b = image.getPixelAt(x, y);
                // The step adds up the change of the three colour channels, so it can reach 765. A
                // limit of 24 allows about 8 per channel, enough for a gradient but not for the
                // edge of a contrasting glyph.
                const int step = std::abs(a.getRed() - b.getRed()) + std::abs(a.getGreen() - b.getGreen())
                                 + std::abs(a.getBlue() - b.getBlue());
                ASSERT_LT(step, 24) << "at x " << x;
            }
        }
    // The locale manager is shared by the whole process, so the language is put back for whatever
    // runs next. The fixture's constructor loads English as well, which covers a test that an
    // ASSERT ended early.
    LocaleManager::getInstance().loadLocale("en");
}

// The intro's bullets are set alike in every language, no one smaller than the others (the first
// German one is the longest), and the switch grows as far as its card has room for labels that
// need more than its 200 px (PERSÖNLICH), which then read whole inside their halves.
TEST_F(DemonstrationCards, TheBulletsShareOneSizeAndTheSwitchGrowsForItsLabels)
{
    auto& locale = LocaleManager::getInstance();
    for (const auto& language : LocaleManager::languageCodes())
    {
        SCOPED_TRACE(language);
        locale.loadLocale(language);
        DemonstrationPanel::InstructionCard card;
        card.refreshLocalizedText();
        // One width from each side of the 521 limit, so both the wide and the narrow arrangement
        // are measured.
        for (const int width : {548, 420})
        {
            const auto font = card.bulletFontFor(width);
            const auto boxes = card.bulletTextBoxesFor(width);
            ASSERT_EQ(boxes.size(), 3u);
            // The shared size may shrink for a long language, but not below 16 times the floor
            // scale. The 0.01 absorbs float rounding.
            EXPECT_GE(font.getHeight(), 16.0f * TextFit::floorScale - 0.01f);
            // The paragraph above reads at the bullets' size, whole, neither larger nor smaller.
            const auto paragraph = card.paragraphBoxFor(width);
            // The box is laid out again with the bullets' font and the line count of its
            // arrangement, four lines when narrow and three when wide. If layout had to shrink the
            // text here, the paragraph would no longer match the bullets.
            const auto laidParagraph = TextFit::layout(card.getLines()[0], font, paragraph.getWidth(),
                                                       paragraph.getHeight(), width < 521 ? 4 : 3);
            EXPECT_FALSE(laidParagraph.shrunk) << card.getLines()[0] << " at " << width;
            EXPECT_FALSE(laidParagraph.cut);
            for (size_t i = 0; i < boxes.size(); ++i)
            {
                const auto laid = TextFit::layout(card.getLines()[(int) i + 1], font, boxes[i].getWidth(),
                                                  boxes[i].getHeight(), width < 521 ? 2 : 1);
                EXPECT_FALSE(laid.shrunk) << card.getLines()[(int) i + 1] << " at " << width;
                EXPECT_FALSE(laid.cut);
            }
        }

        DemonstrationPanel::MasterToggleCard toggleCard;
        toggleCard.setSize(266, 120);
        const auto& toggle = toggleCard.getToggle();
        EXPECT_GE(toggle.getWidth(), 200);
        // The card is 266 wide, so 8 and 258 leave a margin of 8 on both sides and room for a
        // switch of at most 250.
        EXPECT_GE(toggle.getX(), 8);
        EXPECT_LE(toggle.getRight(), 258);
        // The width follows the labels between two bounds: a need of 190 gives 200, 230 gives 230
        // and 300 gives 250.
        EXPECT_EQ(toggle.getWidth(), std::max(200, std::min(toggle.getWidthToShowLabels(44), 250)));
        const juce::Font font(toggle.labelFontHeight, juce::Font::bold);
        // A label has half the switch less an inset on both sides. It is measured in capitals,
        // which are usually wider than the stored spelling, on one line of the switch's height.
        for (const auto& label : {toggle.getOriginalLabel(), toggle.getPersonalLabel()})
            EXPECT_FALSE(TextFit::layout(label.toUpperCase(), font,
                                         0.5f * (float) toggle.getWidth() - 2.0f * toggle.labelInset(), 44.0f, 1)
                             .cut)
                << label;
    }
    locale.loadLocale("en");
}

TEST_F(DemonstrationCards, TheSwitchSetsTheSideNotChosenBackOnlyAsFarAsItStillReads)
{
    // The theme's text on both sides; the side not chosen fainter, yet readable on the track.
    DemonstrationPanel::MasterToggleCard card;
    const auto& toggle = card.getToggle();
    ASSERT_TRUE(toggle.useCustomLabelColours);
    EXPECT_EQ(toggle.activeLabelColour, TemplateConstantsV2::Text::PRIMARY);
    const auto inactive = toggle.inactiveLabelColour;
    // Both colours are made opaque before they are compared, so this checks the hue alone; the
    // alpha is bounded separately below.
    EXPECT_EQ(inactive.withAlpha(1.0f), TemplateConstantsV2::Text::PRIMARY.withAlpha(1.0f));
    EXPECT_GT(inactive.getAlpha(), 0x66);
    EXPECT_LT(inactive.getAlpha(), 0xFF);
    // Contrast is worked out between opaque colours, so the translucent fill is first flattened
    // onto the dark background. Its alpha of 0x30 is about 19 percent.
    const auto track = TemplateConstantsV2::CorePalette::DARK_BG.withAlpha(1.0f).overlaidWith(
        TemplateConstantsV2::Button::GLASS_OFF_FILL.withAlpha((juce::uint8) 0x30));
    // The faint label is flattened onto the track in the same way, giving the colour that is
    // really seen. 4.5 to 1 is the WCAG AA minimum for text of normal size.
    EXPECT_GE(Theme::contrastRatio(track.overlaidWith(inactive), track), 4.5);
}

TEST_F(DemonstrationCards, TheSwitchCardFollowsTheSwitchAndTheStatusDotTheLanguage)
{
    DemonstrationPanel::MasterToggleCard card;
    EXPECT_EQ(card.titleText(), "ORIGINAL AUDIO");
    card.getToggle().setToggleState(true, juce::sendNotificationSync);
    card.getToggle().setToggleState(true, juce::sendNotificationSync);
    EXPECT_TRUE(card.isPersonalSelected());
    EXPECT_EQ(card.getStateRepaints(), 1) << "the same state twice repaints once";
    EXPECT_EQ(card.titleText(), "PERSONALIZED AUDIO");

    DemonstrationPanel::StatusCard status;
    struct Case
    {
        const char* language;
        juce::String status;
        bool green;
    };
    // The dot is green when the status equals the current language's word for ready, exactly. A
    // trailing space breaks the match, and so does the English word while German is loaded.
    const std::vector<Case> cases{
        {"en", "Ready", true}, {"en", "Ready ", false}, {"de", "Ready", false}, {"de", "Bereit", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.language) + " " + c.status);
        LocaleManager::getInstance().loadLocale(c.language);
        // One card goes through all four cases, so the colour must be worked out from the present
        // text and language when asked, not kept from an earlier answer.
        status.status = c.status;
        EXPECT_EQ(status.statusDotColour() == TemplateConstantsV2::Onboarding::STATUS_GREEN, c.green);
    }
    LocaleManager::getInstance().loadLocale("en");
}

TEST_F(DemonstrationCards, TheOutputKnobWritesItsValueInTheNewLanguageAtOnce)
{
    // The language changes while the demonstration is open: the OUTPUT knob's read-out takes the
    // new language's decimal mark with the listeners' notification, not at the next start.
    auto& knob = panel->getAudioPlayerCard().getOutputGainKnob();
    knob.getSlider().setValue(-12.0, juce::sendNotificationSync);
    auto& locale = LocaleManager::getInstance();
    // After the first entry, each language uses the other decimal mark than the one before it, so
    // a read-out left over from the previous step cannot pass.
    for (const auto& [language, expected] :
         {std::pair{"en", "-12.0"}, std::pair{"de", "-12,0"}, std::pair{"jp", "-12.0"}, std::pair{"ru", "-12,0"},
          std::pair{"en", "-12.0"}})
    {
        SCOPED_TRACE(language);
        locale.loadLocale(language);
        // The change reaches the knob through the message loop, so the text is awaited rather than
        // read straight after the language is loaded.
        EXPECT_TRUE(pumpUntil([&knob, text = juce::String(expected)] {
            return knob.getValueLabel().getText() == text;
        })) << knob.getValueLabel().getText();
    }
}

TEST_F(DemonstrationCards, TheResponseCardGetsAtMostAboutTwoHundredPoints)
{
    struct Case
    {
        size_t frequencies, leftLength;
        size_t expectedPoints, expectedLeft;
    };
    // The counts fit a step taken by whole division by 200: 201 / 200 is 1 and keeps 201 points,
    // while 400 / 200 is 2 and keeps 200. A left curve of 150 points taken at indices 0, 2, up to
    // 148 gives 75.
    const std::vector<Case> cases{
        {200, 200, 200, 200}, {201, 201, 201, 201}, {400, 400, 200, 200}, {400, 150, 200, 75}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.frequencies) + " with a left curve of " + std::to_string(c.leftLength));
        PresetNetworkService::PresetResponse response;
        response.success = true;
        response.name = "P";
        response.filter_response.computed = true;
        for (size_t i = 0; i < c.frequencies; ++i)
        {
            // A right value equals its index and a left value is the negated index, so a value
            // found on the card tells which source point it came from.
            response.filter_response.frequencies.push_back(20.0 + (double) i * 10.0);
            response.filter_response.right_db.push_back((double) i);
            if (i < c.leftLength)
                response.filter_response.left_db.push_back(-(double) i);
        }
        panel->handleVeziRozozaResponse(response, {});
        DemoFrequencyResponseCard card;
        panel->populateFrequencyResponseCard(card);
        EXPECT_EQ(card.getRightValues().size(), c.expectedPoints);
        EXPECT_EQ(card.getLeftValues().size(), c.expectedLeft);
        // Index 1 on the card holds source point 2, which shows that points are skipped evenly and
        // not simply cut off after 200.
        if (c.frequencies == 400)
        {
            EXPECT_FLOAT_EQ(card.getRightValues()[1], 2.0f) << "every second point";
        }
        EXPECT_TRUE(panel->getVersionList().versions.back().hasCurve);
    }

    // Without a computed response the card is left as it is.
    PresetNetworkService::PresetResponse plain;
    plain.success = true;
    // The panel still holds the curve of the last case here. The newer response has none, so the
    // old curve must not reach a card filled afterwards.
    panel->handleVeziRozozaResponse(plain, {});
    DemoFrequencyResponseCard untouched;
    panel->populateFrequencyResponseCard(untouched);
    EXPECT_TRUE(untouched.getRightValues().empty());
    EXPECT_FALSE(panel->getVersionList().versions.back().hasCurve);
}

TEST_F(DemonstrationCards, ArrowsFireOnAReleaseInsideOnly)
{
    DemonstrationPanel::NavigationArrow arrow(false);
    arrow.setSize(36, 36);
    int clicks = 0;
    arrow.onClick = [&clicks] { ++clicks; };
    struct Case
    {
        Point<float> at;
        int fires;
    };
    // The bounds are half open: on a 36 by 36 arrow, 35 is the last coordinate inside and 36 is
    // already outside, as is -1.
    const std::vector<Case> cases{{{35.0f, 35.0f}, 1}, {{36.0f, 10.0f}, 0}, {{10.0f, 36.0f}, 0}, {{-1.0f, 5.0f}, 0}};
    for (const auto& c : cases)
    {
        clicks = 0;
        release(arrow, c.at);
        EXPECT_EQ(clicks, c.fires) << c.at.toString();
        // The press ends with the release wherever that lands, so a miss leaves no pressed state
        // behind for the next case.
        EXPECT_FALSE(arrow.isPressed());
    }

    // Leaving clears the press: coming back before the release fires nothing.
    clicks = 0;
    arrow.mouseDown(mouseAt(arrow, {5.0f, 5.0f}));
    arrow.mouseExit(mouseAt(arrow, {50.0f, 5.0f}));
    arrow.mouseEnter(mouseAt(arrow, {5.0f, 5.0f}));
    // This release is inside the arrow, so a click would be counted if the exit had not dropped
    // the press.
    arrow.mouseUp(mouseAt(arrow, {5.0f, 5.0f}));
    EXPECT_EQ(clicks, 0);

    // The back arrow of the intro is dimmed and ignores clicks; its target still navigates.
    TargetRegistry registry(&processor->models().parameters);
    panel->registerDemoTargets(registry);
    int back = 0, forward = 0;
    panel->onNavigateBack = [&back] { ++back; };
    panel->onNavigateForward = [&forward] { ++forward; };
    auto& backArrow = panel->getBackArrow();
    EXPECT_FALSE(backArrow.isArrowEnabled());
    EXPECT_TRUE(backArrow.circleFill().colour == TemplateConstantsV2::Onboarding::WHITE_OVERLAY_12);
    release(backArrow, {5.0f, 5.0f});
    EXPECT_EQ(back, 0);
    // The named target goes past the arrow's enabled check, so this is the call that raises the
    // count from 0 to 1.
    registry.trigger("onboarding.demo.prevArrow");
    EXPECT_EQ(back, 1);

    // Forward, any rating button and the target each end a fitting first.
    release(panel->getForwardArrow(), {5.0f, 5.0f});
    // The button's callback is run without a mouse event, as the second of the three ways forward.
    panel->getRatingSection().getButton(2).onClick();
    registry.trigger("onboarding.demo.nextArrow");
    EXPECT_EQ(forward, 3);
    // The recording guide has noted its calls since the fixture was built, so exactly three also
    // means that going back did not abandon a fitting.
    EXPECT_EQ(std::count(guide->calls.begin(), guide->calls.end(), "abandonFitting"), 3);

    DemonstrationPanel::EmbeddableForwardArrow chatArrow;
    int pressed = 0;
    chatArrow.onClick = [&pressed] { ++pressed; };
    chatArrow.mouseDown(mouseAt(chatArrow, {}));
    chatArrow.mouseDown(mouseAt(chatArrow, {}));
    EXPECT_EQ(pressed, 2) << "fires on each press";
}

TEST_F(DemonstrationCards, ThePlayButtonRestartsFromTheBeginning)
{
    auto& player = *processor->getOnboardingPlayer();
    // The processor is prepared before the track is loaded, and the source is asserted because the
    // position and transport checks below depend on it.
    processor->prepareToPlay(48000.0, 512);
    panel->getAudioPlayerCard().loadDemoTrack();
    ASSERT_TRUE(player.hasSource());

    DemonstrationPanel::EmbeddablePlayButton button(player);
    button.setSize(36, 36);
    int started = 0;
    button.onPlayStarted = [&started] { ++started; };

    // 0.3 lies well past the 0.05 allowed below, so playback that resumed from here would fail the
    // check.
    player.setPlaybackPosition(0.3);
    button.mouseDown(mouseAt(button, {}));
    EXPECT_TRUE(player.isTransportPlaying());
    EXPECT_TRUE(button.showsPause());
    EXPECT_LT(player.getPosition(), 0.05) << "from 0, not from where it stood";
    EXPECT_EQ(started, 1);

    button.mouseDown(mouseAt(button, {}));
    EXPECT_FALSE(player.isTransportPlaying());
    EXPECT_FALSE(button.showsPause());
    // The second press stops the player. The callback reports starts, so its count stays at 1.
    EXPECT_EQ(started, 1);
    processor->releaseResources();
}

TEST_F(DemonstrationCards, ATapOnTheColumnReleasesATextField)
{
    // Keyboard focus needs components that are showing on the desktop, so this test hosts the
    // panel in a real window.
    tessaly::test::DesktopWindow window(370, 700);
    window.root.addAndMakeVisible(host);
    host.setVisible(true);
    panel->setVisible(true);
    resize(370, 700, true);
    panel->setDemoStep(1);
    pumpFor(30);

    auto& content = panel->getCompactScrollContent();
    auto& input = panel->getChatPanel().getInputEditor();
    // A disabled component cannot take the keyboard focus in JUCE.
    input.setEnabled(true);
    struct Case
    {
        float drag;
        bool released;
    };
    // A release 9 pixels from the press still counts as a tap and one 10 pixels away is a drag.
    // The field is focused again on each turn, because the tap of the first case takes the focus
    // away.
    for (const auto& c : {Case{9.0f, true}, Case{10.0f, false}})
    {
        // Another window of the display may hold the system's keyboard: the field asks for it until
        // it has it.
        ASSERT_TRUE(tessaly::test::awaitKeyboardFocus(input, [&] { input.grabKeyboardFocus(); })) << c.drag;
        content.mouseDown(mouseAt(content, {20.0f, 20.0f}));
        content.mouseUp(mouseAt(content, {20.0f + c.drag, 20.0f}));
        EXPECT_EQ(!input.hasKeyboardFocus(false), c.released) << c.drag;
    }

    // With a control that is not a text field focused, a tap changes nothing.
    auto& arrow = panel->getForwardArrow();
    arrow.setWantsKeyboardFocus(true);
    ASSERT_TRUE(tessaly::test::awaitKeyboardFocus(arrow, [&] { arrow.grabKeyboardFocus(); }));
    content.mouseDown(mouseAt(content, {20.0f, 20.0f}));
    content.mouseUp(mouseAt(content, {20.0f, 20.0f}));
    EXPECT_TRUE(arrow.hasKeyboardFocus(false));
    // The host belongs to the fixture and outlives this local window, so it is taken out before
    // the window goes.
    window.root.removeChildComponent(&host);
}

TEST_F(DemonstrationCards, TheConversationSectionSendsOnlyText)
{
    DemonstrationPanel::AIConversationSection section;
    std::vector<juce::String> sent;
    section.onMessageSent = [&sent](const juce::String& text) { sent.push_back(text); };
    // The section may already hold messages, so the check compares with the count before sending
    // instead of with zero.
    const auto before = section.getMessages().size();
    section.getEditor().setText("   ");
    section.send();
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(section.getMessages().size(), before);
    // The spaces around the text are trimmed: the blank text above becomes empty and is dropped,
    // while this one is sent as "more bass" and clears the editor.
    section.getEditor().setText("  more bass ");
    section.send();
    EXPECT_EQ(sent, std::vector<juce::String>{"more bass"});
    EXPECT_EQ(section.getEditor().getText(), "");
    EXPECT_FALSE(section.getMessages().back().fromAssistant);
}
