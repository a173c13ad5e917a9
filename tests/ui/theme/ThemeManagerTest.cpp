/*
 * Checks that a new seed set given to the theme manager rewrites its palette and a large set of
 * global colour variables, while an equivalent set changes nothing. Most tests set seeds and then
 * read those globals directly, so what they see depends on the last set applied. Fixed tables pin
 * exact values for five themes, and snapshots compare the whole set across sequences of changes.
 * Further tests cover the asynchronous change message, allocation, the contrast helpers that read
 * the current theme, saving the seeds into a state tree and the list of editor roots.
 */
#include "tests/support/AllocationCounter.h"
#include "tests/support/BareAudioProcessor.h"
#include "tests/ui/theme/ThemeTestSupport.h"
#include "ui/theme/FactoryThemes.h"
#include "ui/theme/ThemeContrast.h"
#include "ui/theme/ThemeEngine.h"

#include <gtest/gtest.h>

namespace
{
using namespace tessaly::test;
using Theme::ThemePalette;
namespace C = TemplateConstantsV2;
namespace Factory = Theme::FactoryThemes;

// Counts change callbacks for as long as it exists. It registers in the constructor and leaves in
// the destructor, so the broadcaster must outlive it. Delivery is asynchronous: calls stays at 0
// until the message loop has been pumped.
class CountingListener : public juce::ChangeListener
{
public:
    explicit CountingListener(juce::ChangeBroadcaster& b) : broadcaster(b) { broadcaster.addChangeListener(this); }
    ~CountingListener() override { broadcaster.removeChangeListener(this); }
    void changeListenerCallback(juce::ChangeBroadcaster*) override { ++calls; }

    juce::ChangeBroadcaster& broadcaster;
    int calls = 0;
};

// The palette of each column of themedColourColumns.
constexpr juce::uint32 expectedPalettes[ThemePalette::numColours][numThemedColourColumns] = {
    //  theme 1     theme 6     theme 7     theme 8     theme 10
    {0xFF0A0A0Au, 0xFF1B1630u, 0xFF19172Bu, 0xFFFAFAFAu, 0xFFE4E2EEu}, // darkBg
    {0xFF1A1A1Au, 0xFF241D40u, 0xFF22203Bu, 0xFFFAFBFFu, 0xFFF5F4F9u}, // darkBgRaised
    {0xFF0C0213u, 0xFF201A39u, 0xFF1E1C34u, 0xFFF9FAFFu, 0xFFEDECF3u}, // darkPurpleBlack
    {0xFF4E198Eu, 0xFF4A3C8Cu, 0xFF1D1831u, 0xFFF7F9FFu, 0xFFF5F4FCu}, // backgroundColour1
    {0xFF1A1A2Eu, 0xFF1F1F2Cu, 0xFF000000u, 0xFFF2F3F7u, 0xFFE6E5EBu}, // darkNavy
    {0xFF7F39D0u, 0xFFB8A1ECu, 0xFF916FECu, 0xFF5C47B2u, 0xFF523CB2u}, // borderAccent1
    {0xFF666666u, 0xFF4F408Cu, 0xFF4E4887u, 0x2E030408u, 0x2E030408u}, // borderGray
    {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF030408u, 0xFF030408u}, // textPrimary
    {0xFFD3D3D3u, 0xFFD3D3D3u, 0xFFD3D3D3u, 0xFF374151u, 0xFF374151u}, // textSecondary
    {0x99FFFFFFu, 0x99FFFFFFu, 0x99FFFFFFu, 0xFF4B5563u, 0xFF4B5563u}, // textHint
    {0xFFC315FFu, 0xFFE04DFFu, 0xFF4C63F7u, 0xFF3E5CB2u, 0xFF8B18B2u}, // accentPink
    {0xFFE519FFu, 0xFFEB50FFu, 0xFF4F5CF7u, 0xFF4B6FD6u, 0xFFA71DD6u}, // accentPinkBright
    {0xFF511CE3u, 0xFFB39DFFu, 0xFF7C5CFFu, 0xFF5C47B2u, 0xFF523CB2u}, // accentPurple
    {0xFF7030E8u, 0xFFBDA6FFu, 0xFF8D6CFFu, 0xFF644DC2u, 0xFF5941C2u}, // hoverPurple
    {0xFFAA14F0u, 0xFFCF49F0u, 0xFF4861E8u, 0xFF4262BDu, 0xFF931ABDu}, // purpleMagenta
    {0xFF008000u, 0xFF58869Cu, 0xFF2A7B9Cu, 0xFF2A7B9Cu, 0xFF165973u}, // success
    {0xFFFF9800u, 0xFFFF9800u, 0xFFFF9800u, 0xFFFF9800u, 0xFFFF9800u}, // warningOrange
    {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u}, // danger
    {0xFF5518FFu, 0xFFBF4FFFu, 0xFF4E85F7u, 0xFF519FFFu, 0xFF9718FFu}, // leftChannel
    {0xFFFF00F4u, 0xFFCB8FFFu, 0xFFA345FFu, 0xFFA345FFu, 0xFF902FF2u}, // rightChannel
    {0xFF6A0BF2u, 0xFFB294FFu, 0xFF7B4EFFu, 0xFF7B4EFFu, 0xFF6035E5u}, // waveformPurple
    {0xFFD00FF2u, 0xFFDB45F2u, 0xFF4454EAu, 0xFF476CF2u, 0xFFC10FF2u}, // waveformPink
};

// Every palette entry and every themed colour, alpha included, for the default theme and four
// others worked from the formulas: any wrong row (slot, base, step, alpha, order) shows here.
TEST_F(ThemeManagerTest, FactoryThemesWriteTheirWholeTable)
{
    // Indexed by column, not by theme number: the columns are themes 1, 6, 7, 8 and 10, so theme 7
    // is the second one expected without a backing.
    const bool backing[numThemedColourColumns] = {false, true, false, true, true};

    // Start from a light theme so that the default column is a rewrite, not the start-up state.
    manager.setSeeds(Factory::seeds(Factory::lightPreview));
    // Themes are applied on top of one another without a reset between them, so a colour that a
    // pass fails to write keeps the previous theme's value and shows up as a mismatch.
    for (int column = 0; column < numThemedColourColumns; ++column)
    {
        const int theme = themedColourColumns[column];
        manager.setSeeds(Factory::seeds(theme));

        // Comparing hex text keeps alpha in the check and makes a failure print readable values.
        for (const auto& e : themedColours())
            EXPECT_EQ(hex(*e.colour), hex(juce::Colour(e.argb[column]))) << "theme " << theme << ": " << e.name;
        EXPECT_EQ(C::RoundedPanel::MOBILE_BACKING_ENABLED, backing[column]) << "theme " << theme;
        for (int i = 0; i < ThemePalette::numColours; ++i)
            EXPECT_EQ(hex(manager.getPalette().*ThemePalette::entries[i]),
                      hex(juce::Colour(expectedPalettes[i][column])))
                << "theme " << theme << ": palette entry " << i;
    }

    // The default palette is the one the engine builds; a light one is partly taken from what
    // its pass wrote.
    manager.setSeeds({});
    const auto built = Theme::ThemeEngine::buildPalette({});
    for (auto entry : ThemePalette::entries)
        EXPECT_EQ(manager.getPalette().*entry, built.*entry);
    manager.setSeeds(Factory::seeds(10));
    EXPECT_EQ(manager.getPalette().darkPurpleBlack, C::CorePalette::DARK_PURPLE_BLACK);
    EXPECT_EQ(manager.getPalette().accentPink, C::CorePalette::ACCENT_PINK);
}

TEST_F(ThemeManagerTest, EverySeedChangeRewritesTheWholeSet)
{
    manager.setSeeds({});
    const auto dark = ThemedSnapshot::take();

    manager.setSeeds(Factory::seeds(Factory::lightPreview));
    const auto light = ThemedSnapshot::take();
    // Guards the equality checks below: they would also pass if changing the seeds moved nothing.
    EXPECT_GT(light.differencesFrom(dark).size(), 300u);
    EXPECT_TRUE(light.backingFlag);

    manager.setSeeds({});
    EXPECT_EQ(ThemedSnapshot::take().differencesFrom(dark), std::vector<std::string>{})
        << "the dark pass puts back everything a light pass changed";

    // The light theme is reached a second time from dark, so its result must not depend on what
    // was written before.
    manager.setSeeds(Factory::seeds(Factory::lightPreview));
    EXPECT_EQ(ThemedSnapshot::take().differencesFrom(light), std::vector<std::string>{});

    // Through another dark theme and back: the same holds.
    manager.setSeeds(Factory::seeds(6));
    manager.setSeeds({});
    EXPECT_EQ(ThemedSnapshot::take().differencesFrom(dark), std::vector<std::string>{});
}

TEST_F(ThemeManagerTest, EqualSeedsWriteNothingAndSendNothing)
{
    CountingListener listener(manager);
    const auto seeds = Factory::seeds(3);
    manager.setSeeds(seeds);
    // The first message has to arrive before the equal sets are tried; otherwise it could merge
    // with one sent by mistake and hide it.
    ASSERT_TRUE(pumpUntil([&] { return listener.calls == 1; }));

    // Poke a themed colour: an equal seed set must not rewrite it.
    const juce::Colour marker(0x12345678u);
    C::CorePalette::DARK_BG = marker;

    auto nearly = seeds;
    // The shift of 0.00005 is well inside the 0.00009 that the seed tests accept as equivalent, so
    // this set differs in its bits but counts as equal.
    nearly.pastelAmount += 0.00005f;
    nearly.sunlightStackedPastel -= 0.00005f;
    manager.setSeeds(nearly);
    manager.setSeeds(seeds);
    // Gives a message sent by mistake time to arrive; without the pump the count would still read
    // 1.
    pumpFor(30);

    EXPECT_EQ(C::CorePalette::DARK_BG, marker);
    EXPECT_EQ(listener.calls, 1);
    EXPECT_TRUE(manager.getSeeds().isEquivalentTo(seeds));
}

TEST_F(ThemeManagerTest, SeveralChangesBeforeTheLoopRunsGiveOneCallback)
{
    CountingListener listener(manager);
    manager.setSeeds(Factory::seeds(2));
    manager.setSeeds(Factory::seeds(10));
    // A ChangeBroadcaster merges messages that are still pending, so these three calls, made
    // without running the loop, collapse into one callback.
    manager.setSeeds(Factory::seeds(4));
    EXPECT_EQ(listener.calls, 0) << "the message is asynchronous";

    ASSERT_TRUE(pumpUntil([&] { return listener.calls > 0; }));
    // Keeps the loop running after the first callback, since a second one might only be on its
    // way.
    pumpFor(30);
    EXPECT_EQ(listener.calls, 1);
}

TEST_F(ThemeManagerTest, ASeedChangeAllocatesNothing)
{
    // It runs on every slider step of the colour editor: palette, dark pass, light pass, ramps.
    auto nudged = Factory::seeds(Factory::lightPreview);
    // Applied before counting starts, so that the first counted call goes from light to light, as
    // a step in the colour editor would. The nudged accent must really differ, or setSeeds would
    // treat the set as equal and the test would measure nothing.
    manager.setSeeds(nudged);
    nudged.accentSecondary = juce::Colour(0xFF40A0FFu);

    // Counting covers everything from here on, including the building of the seeds of theme 6,
    // whose dark background makes the second counted call a change from light to dark.
    AllocationScope scope;
    manager.setSeeds(nudged);
    manager.setSeeds(Factory::seeds(6));
    EXPECT_EQ(scope.count(), 0u);
}

TEST_F(ThemeManagerTest, WhiteBackgroundWithGreyTintGivesPureGreys)
{
    // White and grey both have saturation 0, and their hue reads as 0, which is red. A derivation
    // that added saturation regardless would turn these surfaces reddish.
    manager.setSeeds(makeSeeds(0xFFFFFFFFu, 0xFF808080u, 0xFFC315FFu, 0xFF511CE3u));

    EXPECT_EQ(hex(C::CorePalette::DARK_BG), "FFFFFFFF");
    // This entry lies 0.24 below the background's brightness: 1.0 - 0.24 = 0.76.
    EXPECT_EQ(C::CorePalette::NEAR_BLACK, juce::Colour(0.0f, 0.0f, 0.76f, (juce::uint8) 0xff));
    EXPECT_EQ(hex(C::CorePalette::DARK_BG_RAISED), "FFFFFFFF") << "brightness clamps at 1";
    for (const auto* surface :
         {&C::CorePalette::DARK_BG_RAISED, &C::CorePalette::DARK_PURPLE_BLACK, &C::CorePalette::DARK_NAVY,
          &C::CorePalette::DARK_CONTROL, &C::CorePalette::DARK_ELEMENT, &C::CorePalette::DARK_PURPLE_PILL,
          &C::CorePalette::TRACK_GRAY, &C::MasterTint::BACKGROUND_COLOR_1, &C::MasterTint::BACKGROUND_COLOR_2,
          &C::DialogOverlay::BACKGROUND, &C::Graph::PLOT_BACKGROUND, &C::Meter::SECTION_BG, &C::Browser::ROW_EVEN,
          &C::Browser::SEARCH_BG, &C::RoundedPanel::HERO_PNG_LIGHT_THEME_SUBTLE_FILL_2})
        EXPECT_EQ(surface->getSaturation(), 0.0f) << hex(*surface);
}

TEST_F(ThemeManagerTest, GreyOrBlackAccentsTurnSlate)
{
    // Primary accent grey, secondary black; and a nearly grey one (saturation 0.07).
    for (juce::uint32 greyish : {0xFF808080u, 0xFF8F8A85u})
    {
        manager.setSeeds(makeSeeds(0xFFF4F4F4u, 0xFF4A3A8Au, greyish, 0xFF000000u));
        const struct
        {
            const juce::Colour* colour;
            const char* expected;
        } cases[] = {
            {&C::CorePalette::ACCENT_PINK, "FF4B5563"},          {&C::CorePalette::ACCENT_PINK_BRIGHT, "FF4B5563"},
            {&C::CorePalette::GRADIENT_PINK_START, "D14B5563"},  {&C::Button::HOVER_FILL_1, "2E4B5563"},
            {&C::DialogOverlay::RADIAL_EDGE, "004B5563"},        {&C::CorePalette::ACCENT_PURPLE, "FF4B5563"},
            {&C::DialogOverlay::FIELD_OUTLINE, "B84B5563"},      {&C::RoundedPanel::BORDER_GRADIENT_1, "754B5563"},
            {&C::Onboarding::TYFlow::BORDER_GRAD_1, "FF4B5563"},
        };
        // The expected values share the slate 4B5563 and differ only in their leading alpha pair,
        // from 00 to FF: the replacement must leave the opacity of an entry alone.
        for (const auto& c : cases)
            EXPECT_EQ(hex(*c.colour), c.expected) << hex(juce::Colour(greyish));
    }
}

TEST_F(ThemeManagerTest, LightAccentsKeepTheirSaturationInRangeAndReadAsTextOnTheRows)
{
    // A fully saturated red is held at 0.92; a faint pink (saturation 0.1) is raised to 0.46.
    // Both are drawn as text too: too light at 0.78 and 0.70 to read on the list rows, they are
    // darkened (their hue kept) until they do.
    manager.setSeeds(makeSeeds(0xFFF4F4F4u, 0xFF4A3A8Au, 0xFFFF0000u, 0xFFFAE1E1u));
    // Saturation is read back from 8-bit channels, so it needs a tolerance. The hue check can be
    // exact, because a red with equal green and blue has hue 0 at any brightness.
    EXPECT_NEAR(C::CorePalette::ACCENT_PINK.getSaturation(), 0.92f, 0.005f);
    EXPECT_LT(C::CorePalette::ACCENT_PINK.getBrightness(), 0.78f);
    EXPECT_EQ(C::CorePalette::ACCENT_PINK.getHue(), 0.0f);
    EXPECT_NEAR(C::CorePalette::ACCENT_PURPLE.getSaturation(), 0.46f, 0.03f);
    EXPECT_LT(C::CorePalette::ACCENT_PURPLE.getBrightness(), 0.70f);
    for (const auto* text : {&C::CorePalette::ACCENT_PINK, &C::CorePalette::ACCENT_PURPLE, &C::Browser::TEXT_CATEGORY,
                             &C::Status::AUTH_OK, &C::Status::WARNING, &C::CorePalette::WARNING_RED})
    {
        // Both grounds are checked, since a colour that reads on the background can still miss the
        // ratio on a list row.
        EXPECT_GE(Theme::contrastRatio(*text, C::Browser::ROW_ODD), 4.5) << hex(*text);
        EXPECT_GE(Theme::contrastRatio(*text, C::CorePalette::DARK_BG), 4.5) << hex(*text);
    }

    // A dark accent that reads already is left at its brightness.
    manager.setSeeds(makeSeeds(0xFFF4F4F4u, 0xFF4A3A8Au, 0xFF1020A0u, 0xFF511CE3u));
    // 0.78 is the level a primary accent is given before any darkening, not the brightness of the
    // seed, which is A0 / FF = 0.63.
    EXPECT_NEAR(C::CorePalette::ACCENT_PINK.getBrightness(), 0.78f, 0.003f);
}

TEST_F(ThemeManagerTest, LightShadesStayAboveTheirFloor)
{
    // Brightness 0.51: shade (0.05, -0.34) would reach 0.17 and stops at 0.18.
    manager.setSeeds(makeSeeds(0xFF828282u, 0xFF4A3A8Au, 0xFFC315FFu, 0xFF511CE3u));
    // The background is 82 / FF = 0.51 and grey, so the shade's 0.05 of saturation is not added
    // and the result stays a pure grey.
    EXPECT_EQ(C::CorePalette::TRACK_GRAY, juce::Colour(0.0f, 0.0f, 0.18f, (juce::uint8) 0xff));
    // The same stopped grey, 0.18 x 255 = 46 = 2E, under the track's own alpha of 66.
    EXPECT_EQ(hex(C::Slider::TRACK_BACKGROUND), "662E2E2E");
    EXPECT_EQ(hex(C::CorePalette::NEAR_BLACK), "FF454545"); // 0.51 - 0.24
}

TEST_F(ThemeManagerTest, AFaintMarkOnATranslucentFillGainsOnlyTheOpacityItNeeds)
{
    // One dark and one light theme, so the ink is white in the first pass and near black in the
    // second.
    for (const int theme : {1, Factory::lightPreview})
    {
        SCOPED_TRACE(theme);
        manager.setSeeds(Factory::seeds(theme));
        const auto ink = C::Text::PRIMARY.withAlpha(1.0f);
        const auto fill = C::AudioBrowser::WHITE_12;
        const auto base = C::CorePalette::DARK_BG.withAlpha(1.0f);
        for (const double minimum : {4.5, 3.0})
        {
            const auto faint = ink.withAlpha((juce::uint8) 0x30);
            // The helper is given no background, so its answer belongs to the theme in force; call
            // it again after the seeds change.
            const auto mark = Theme::readableOnFill(faint, fill, minimum);
            EXPECT_EQ(mark.withAlpha(1.0f), ink) << "only the opacity moves";
            EXPECT_GT(mark.getAlpha(), faint.getAlpha());
            EXPECT_LT(mark.getAlpha(), 0xFF) << "no further than it must";
            // Contrast is measured between opaque colours. The fill is therefore laid over the
            // opaque background first, and the mark over that, before the two are compared.
            const auto ground = base.overlaidWith(fill);
            // The result clears the requested minimum by a margin of 1.5: at least 6.0 when 4.5 is
            // asked for, and 4.5 when 3.0 is.
            EXPECT_GE(Theme::contrastRatio(ground.overlaidWith(mark), ground), minimum + 1.5);
            // A mark that reads already stays as it is.
            EXPECT_EQ(Theme::readableOnFill(mark, fill, minimum), mark);
        }
    }
}

TEST_F(ThemeManagerTest, ASetBackTextDimsOnlyAsFarAsItStillReads)
{
    for (const int theme : {1, Factory::lightPreview})
    {
        SCOPED_TRACE(theme);
        manager.setSeeds(Factory::seeds(theme));
        const auto ink = C::Text::PRIMARY.withAlpha(1.0f);
        const auto base = C::CorePalette::DARK_BG.withAlpha(1.0f);
        // The transparent fill stands for text drawn straight on the background, where the ground
        // below is simply base.
        for (const auto fill : {juce::Colours::transparentBlack, C::AudioBrowser::WHITE_12})
        {
            const float opacity = Theme::readableOpacity(ink, 0.2f, fill);
            EXPECT_GT(opacity, 0.2f) << "a fifth of the ink reads on no ground";
            EXPECT_LT(opacity, 1.0f) << "the text stays set back";
            const auto ground = base.overlaidWith(fill);
            // The ink is opaque here, so multiplying its alpha by the opacity gives exactly the
            // strength at which the text would be drawn.
            EXPECT_GE(Theme::contrastRatio(ground.overlaidWith(ink.withMultipliedAlpha(opacity)), ground), 5.0);
            // An opacity that reads already is kept.
            EXPECT_FLOAT_EQ(Theme::readableOpacity(ink, opacity, fill), opacity);
        }
        // Ink the colour of the ground never reads: the text is drawn in full.
        EXPECT_FLOAT_EQ(Theme::readableOpacity(base, 0.4f), 1.0f);
    }
}

TEST_F(ThemeManagerTest, LightThemeInksTextButKeepsWhiteHighlights)
{
    manager.setSeeds(Factory::seeds(Factory::lightPreview));
    for (const auto* ink : {&C::Text::PRIMARY, &C::Text::LABEL, &C::Button::ICON_COLOR, &C::Dropdown::TEXT,
                            &C::Graph::AXIS_LABEL, &C::Onboarding::TEXT_PRIMARY, &C::AdaptTimeline::EVENT_LABEL_TEXT})
        EXPECT_EQ(hex(*ink), "FF030408");
    // The mask drops the alpha byte, because these overlays differ in opacity and share only the
    // ink. Despite the WHITE in some names, they hold dark ink in a light theme.
    for (const auto* tinted : {&C::MobileUI::TEXT_WHITE_50, &C::AudioBrowser::WHITE_12, &C::Dropdown::SEPARATOR_DARK,
                               &C::Onboarding::WHITE_OVERLAY_12})
        EXPECT_EQ(tinted->getARGB() & 0xFFFFFFu, 0x030408u) << hex(*tinted);
    EXPECT_EQ(hex(C::Text::SECONDARY), "FF374151");
    EXPECT_EQ(hex(C::Text::HINT), "FF4B5563");
    // Highlights are the exception: they stay white under their own alpha, 8C here and B8 for the
    // panel border.
    EXPECT_EQ(hex(C::Dropdown::SEPARATOR_LIGHT), "8CFFFFFF");
    EXPECT_EQ(hex(C::RoundedPanel::BORDER_GRADIENT_2), "B8FFFFFF");
    EXPECT_EQ(C::Onboarding::TYFlow::PANEL_BG, C::CorePalette::DARK_PURPLE_BLACK) << "themed onboarding panel";
}

// Records property names in the order they are reported, repeats included. A ValueTree skips
// writes that leave a value as it was, so the log lists actual changes rather than attempts.
class PropertyLog : public juce::ValueTree::Listener
{
public:
    void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier& id) override { ids.add(id.toString()); }
    juce::StringArray ids;
};

// The eight seeds go into the state by their keys, and only what changed reaches the state's
// listeners again; a state without a main tree takes nothing.
TEST_F(ThemeManagerTest, SavesTheEightSeedsIntoTheStateByTheirKeys)
{
    // The background carries alpha 80 so that its loss on saving can be seen. The amounts 0.25,
    // -0.5 and 0.75 are exact in binary, so widening them from float to double leaves them equal.
    manager.setSeeds(makeSeeds(0x80112233u, 0xFF4A3A8Au, 0xFFABCDEFu, 0xFF010203u, 0.25f, -0.5f, 0.75f, true));

    BareAudioProcessor processor;
    juce::AudioProcessorValueTreeState parameters{
        processor,
        nullptr,
        "Parameters",
        {std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"drive", 0}, "Drive", 0.0f, 1.0f, 0.5f)}};
    const StateModel state{ParameterTrees{&parameters}};
    auto& tree = parameters.state;
    PropertyLog log;
    // Attached after the parameter state is built, so that only the properties written by the save
    // are logged.
    tree.addListener(&log);
    manager.saveTo(state);

    const juce::StringArray order{"theme_seed_background_base",         "theme_seed_panel_tint",
                                  "theme_seed_accent_primary",          "theme_seed_accent_secondary",
                                  "theme_seed_pastel_amount",           "theme_seed_sunlight_base_pastel",
                                  "theme_seed_sunlight_stacked_pastel", "theme_seed_sunlight_panel_backing"};
    EXPECT_EQ(log.ids, order);
    EXPECT_EQ(tree["theme_seed_background_base"].toString(), "#112233") << "alpha is not stored";
    EXPECT_EQ(tree["theme_seed_panel_tint"].toString(), "#4A3A8A");
    EXPECT_EQ(tree["theme_seed_accent_primary"].toString(), "#ABCDEF");
    EXPECT_EQ(tree["theme_seed_accent_secondary"].toString(), "#010203");
    // The type is checked as well as the value, because a var holding text would convert to the
    // same number or flag.
    EXPECT_TRUE(tree["theme_seed_pastel_amount"].isDouble());
    EXPECT_DOUBLE_EQ((double) tree["theme_seed_pastel_amount"], 0.25);
    EXPECT_DOUBLE_EQ((double) tree["theme_seed_sunlight_base_pastel"], -0.5);
    EXPECT_DOUBLE_EQ((double) tree["theme_seed_sunlight_stacked_pastel"], 0.75);
    EXPECT_TRUE(tree["theme_seed_sunlight_panel_backing"].isBool());
    EXPECT_TRUE((bool) tree["theme_seed_sunlight_panel_backing"]);

    // Only changed values reach the listener the second time.
    auto seeds = manager.getSeeds();
    seeds.pastelAmount = 0.5f;
    manager.setSeeds(seeds);
    log.ids.clear();
    manager.saveTo(state);
    EXPECT_EQ(log.ids, juce::StringArray{"theme_seed_pastel_amount"});
    // The log is declared after the parameters and destroyed before them, so it must leave the
    // tree's listener list first.
    tree.removeListener(&log);

    const StateModel none{ParameterTrees{}};
    manager.saveTo(none); // nothing to write into, and nothing fails
}

TEST_F(ThemeManagerTest, EditorRootsKeepOrderAndDropDeletedOnes)
{
    auto a = std::make_unique<juce::Component>();
    auto b = std::make_unique<juce::Component>();
    auto c = std::make_unique<juce::Component>();
    // Reads the manager's list as raw pointers in list order; an entry whose component has been
    // deleted comes out as null.
    const auto roots = [&] {
        std::vector<juce::Component*> out;
        for (const auto& r : manager.getEditorRoots())
            out.push_back(r.getComponent());
        return out;
    };

    manager.registerEditorRoot(a.get());
    manager.registerEditorRoot(b.get());
    // Registering a component again neither adds a second entry nor moves it behind b.
    manager.registerEditorRoot(a.get());
    EXPECT_EQ(roots(), (std::vector<juce::Component*>{a.get(), b.get()}));

    a.reset();
    EXPECT_EQ(roots(), (std::vector<juce::Component*>{nullptr, b.get()})) << "deleted until pruned";
    // Added while the dead entry may still be in the list; pruning must then remove that one and
    // keep b ahead of c.
    manager.registerEditorRoot(c.get());
    manager.pruneEditorRoots();
    EXPECT_EQ(roots(), (std::vector<juce::Component*>{b.get(), c.get()}));

    // Unregistering also drops entries whose editor is gone.
    b.reset();
    manager.unregisterEditorRoot(c.get());
    EXPECT_TRUE(roots().empty());
}

TEST_F(ThemeManagerTest, LightPreviewAndDefaultHelpers)
{
    EXPECT_TRUE(Theme::isLightSeed(Factory::seeds(Factory::lightPreview).backgroundBase));
    EXPECT_TRUE(Theme::isLightSeed(Factory::seeds(10).backgroundBase));
    // Theme 1 is the default itself, and numbers outside the range fall back to it: -1 and 0
    // below, 11 above.
    for (int n : {-1, 0, 1, 11})
        EXPECT_TRUE(Factory::seeds(n).isDefault()) << n;
    const auto eight = Factory::seeds(8);
    EXPECT_EQ(hex(eight.panelTint), "FF0E121D");
    EXPECT_FLOAT_EQ(eight.sunlightBasePastel, -0.29f);
    EXPECT_TRUE(eight.sunlightPanelBacking);

    // Taken before any seeds are set here, so the final comparison relies on the fixture starting
    // the test in the default theme.
    const auto dark = ThemedSnapshot::take();
    Factory::applyLightPreview();
    EXPECT_TRUE(manager.getSeeds().isEquivalentTo(eight));
    EXPECT_EQ(hex(C::Text::PRIMARY), "FF030408");
    Factory::applyDefault();
    EXPECT_TRUE(manager.getSeeds().isDefault());
    EXPECT_EQ(ThemedSnapshot::take().differencesFrom(dark), std::vector<std::string>{});
}
} // namespace
