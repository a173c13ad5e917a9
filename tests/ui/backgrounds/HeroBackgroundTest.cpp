// The hero picture: its style per theme, the wave built at once for the default theme, the wave
// layer cache's shared and merged builds, and the logo mark.

#include "tests/support/Gate.h"
#include "tests/ui/backgrounds/BackgroundTestSupport.h"
#include "ui/backgrounds/HeroPainter.h"
#include "ui/backgrounds/HeroRenderer.h"
#include "ui/backgrounds/HeroWaveLayerCache.h"
#include "ui/backgrounds/TessalyHeroBackground.h"
#include "ui/theme/FactoryThemes.h"
#include "ui/theme/ThemeEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>

namespace
{
using namespace tessaly::test;
using HeroBackground::Painter;
using HeroBackground::Style;
using HeroBackground::WaveArt;
using HeroBackground::WaveLayerCache;

/** A small two-hue wave PNG of its own, so each test has a cache slot of its own. */
WaveArt freshWaveArt(bool decodable = true)
{
    static std::deque<juce::MemoryBlock> pngs; // the data must outlive the process-wide cache
    juce::Image wave(juce::Image::ARGB, 240, 40, true);
    {
        juce::Graphics g(wave);
        g.setColour(juce::Colour(0.75f, 0.8f, 0.3f, 0.9f));
        g.fillRect(0, 10, 240, 15);
        g.setColour(juce::Colour(0.9f, 0.7f, 0.85f, 0.9f));
        g.fillRect(0, 25, 240, 15);
    }
    auto& png = pngs.emplace_back();
    juce::MemoryOutputStream out(png, false);
    juce::PNGImageFormat().writeImageToStream(wave, out);
    out.flush();
    if (!decodable)
        std::memset(png.getData(), 0x5A, png.getSize());
    WaveArt art = HeroBackground::ripplesWave();
    art.data = static_cast<const char*>(png.getData());
    art.dataSize = (int) png.getSize();
    return art;
}

class HeroTest : public ThemeManagerTest
{
protected:
    void TearDown() override
    {
        WaveLayerCache::getInstance().setWorkerHook({});
        ThemeManagerTest::TearDown();
    }

    /** A host of the given size with a painter of the art. */
    struct Host
    {
        Host(const WaveArt& art, int w = 160, int h = 100) : painter(component, 1.15f, true, art)
        {
            component.setSize(w, h);
            painter.onWaveLayerChanged = [this] { ++changes; };
        }
        juce::Component component;
        Painter painter;
        int changes = 0;
    };

    /** Holds every worker at the start of each build until the gate opens. */
    void holdWorkers()
    {
        cache.setWorkerHook([this] {
            ++workerBuilds;
            gate.enterAndWait();
        });
    }

    WaveLayerCache& cache = WaveLayerCache::getInstance();
    Gate gate;
    std::atomic<int> workerBuilds{0};
};

TEST_F(HeroTest, TheDefaultThemeBuildsItsWaveAtOnce)
{
    Host host(HeroBackground::tessalyWave());
    EXPECT_TRUE(host.painter.isWaveLayerCurrent()); // no placeholder, not even for one frame
    const auto embedded =
        juce::ImageCache::getFromMemory(HeroBackground::tessalyWave().data, HeroBackground::tessalyWave().dataSize);
    const auto& wave = host.painter.getWaveLayer();
    ASSERT_EQ(wave.getBounds(), embedded.getBounds());
    // Only the brightness differs (1.15): the same hues, brighter.
    const auto before = embedded.getPixelAt(1000, 470), after = wave.getPixelAt(1000, 470);
    EXPECT_NEAR(after.getHue(), before.getHue(), 0.01f);
    EXPECT_GT(after.getBrightness(), before.getBrightness());

    // The hero background paints it and never animates.
    TessalyHeroBackground background(HeroBackground::tessalyWave());
    background.setSize(320, 200);
    EXPECT_TRUE(background.getPainter().isWaveLayerCurrent());
    EXPECT_FALSE(background.isTimerRunning());
    const auto picture = paintOf(background);
    EXPECT_EQ(picture.getPixelAt(5, 5).getAlpha(), 0xFF);
}

TEST_F(HeroTest, TheStyleFollowsTheSeedsAndALightThemeTakesItsBackgroundSeed)
{
    const auto dark = Style::fromTheme({}, true, 1.15f);
    EXPECT_EQ(dark.baseColour, juce::Colour(0xFF060010u));
    EXPECT_EQ(dark.glowColour, juce::Colour(0xFF650175u));
    EXPECT_EQ(dark.waveLift, 0.0f);
    EXPECT_TRUE(dark.waveNeedsRetint()); // brightness 1.15
    EXPECT_FALSE(Style::fromTheme({}, true, 1.0f).waveNeedsRetint());

    const auto seeds = Theme::FactoryThemes::seeds(Theme::FactoryThemes::lightPreview);
    const auto light = Style::fromTheme(seeds, true, 1.15f);
    EXPECT_EQ(light.baseColour, seeds.backgroundBase.withAlpha((juce::uint8) 0xff));
    EXPECT_EQ(light.brightness, 1.0f);
    EXPECT_EQ(light.glowColour, Theme::Detail::applyPastelAmount(seeds).accentPrimary);
    EXPECT_EQ(light.waveLift, 1.0f);

    auto other = light;
    other.glowColour = juce::Colours::red; // not part of the wave layer
    EXPECT_TRUE(other.waveLayerEquals(light));
    other.brightness = 1.1f;
    EXPECT_FALSE(other.waveLayerEquals(light));
}

TEST_F(HeroTest, PaintersWithEqualStylesShareOneBuildAndEachHearsOnce)
{
    manager.setSeeds(Theme::FactoryThemes::seeds(3));
    const auto art = freshWaveArt();
    holdWorkers();
    const int buildsBefore = cache.getBuildCount();

    Host first(art), second(art);
    first.painter.ensureWaveLayer();
    ASSERT_TRUE(gate.waitForEntered(1));              // the build under way
    second.painter.ensureWaveLayer();                 // the same style: it waits for that build
    EXPECT_FALSE(first.painter.isWaveLayerCurrent()); // the unthemed art meanwhile
    EXPECT_TRUE(first.painter.getWaveLayer().isValid());
    gate.openNow();

    ASSERT_TRUE(pumpUntil([&] { return first.painter.isWaveLayerCurrent() && second.painter.isWaveLayerCurrent(); }));
    pumpFor(20);
    EXPECT_EQ(workerBuilds.load(), 1);
    EXPECT_EQ(cache.getBuildCount(), buildsBefore + 1);
    EXPECT_EQ(first.changes, 1);
    EXPECT_EQ(second.changes, 1);
    EXPECT_EQ(first.painter.getWaveLayer().getPixelData(), second.painter.getWaveLayer().getPixelData());
}

TEST_F(HeroTest, AThemeChangeDuringABuildEndsWithTheLatestStyle)
{
    manager.setSeeds(Theme::FactoryThemes::seeds(3));
    const auto art = freshWaveArt();
    holdWorkers();

    Host host(art);
    host.painter.ensureWaveLayer();
    ASSERT_TRUE(gate.waitForEntered(1)); // building for theme 3
    const Style stale = host.painter.getStyle();

    manager.setSeeds(Theme::FactoryThemes::seeds(5));
    pumpUntil([&] { return host.changes == 1; }, 1000); // the theme refresh asks again
    EXPECT_FALSE(host.painter.getStyle().waveLayerEquals(stale));
    gate.openNow();

    ASSERT_TRUE(pumpUntil([&] { return host.painter.isWaveLayerCurrent(); }));
    pumpFor(20);
    EXPECT_EQ(workerBuilds.load(), 2); // the worker built again before calling its waiters
    EXPECT_EQ(host.changes, 2);        // the refresh and the one wave that matches
    EXPECT_TRUE(cache.getWaveIfReady(host.painter.getStyle()).isValid());
    EXPECT_FALSE(cache.getWaveIfReady(stale).isValid());
}

TEST_F(HeroTest, AWaveThatDoesNotDecodeIsAskedForOnce)
{
    manager.setSeeds(Theme::FactoryThemes::seeds(3));
    gate.openNow();
    holdWorkers();
    Host host(freshWaveArt(false));
    host.painter.ensureWaveLayer();
    ASSERT_TRUE(pumpUntil([&] { return host.painter.isWaveLayerCurrent(); }));
    pumpFor(50);
    EXPECT_EQ(workerBuilds.load(), 1);
    EXPECT_FALSE(host.painter.getWaveLayer().isValid());
    juce::Image picture(juce::Image::ARGB, 160, 100, true);
    juce::Graphics g(picture);
    host.painter.paint(g, {0, 0, 160, 100}); // base, glows and mark only
    EXPECT_EQ(picture.getPixelAt(80, 50).getAlpha(), 0xFF);
}

TEST_F(HeroTest, AResizeOrAThemeChangeRendersTheFrameAgain)
{
    Host host(HeroBackground::tessalyWave());
    juce::Image canvas(juce::Image::ARGB, 300, 200, true);
    {
        juce::Graphics g(canvas);
        host.painter.paint(g, {0, 0, 160, 100});
    }
    const auto* frame = host.painter.getFrameCache().getPixelData();
    {
        juce::Graphics g(canvas);
        host.painter.paint(g, {0, 0, 160, 100});
    }
    EXPECT_EQ(host.painter.getFrameCache().getPixelData(), frame); // one image draw
    {
        juce::Graphics g(canvas);
        host.painter.paint(g, {0, 0, 300, 200});
    }
    EXPECT_EQ(host.painter.getFrameCache().getWidth(), 300);

    manager.setSeeds(Theme::FactoryThemes::seeds(3));
    pumpUntil([&] { return host.changes == 1; }, 1000);
    EXPECT_FALSE(host.painter.getFrameCache().isValid());
}

TEST(HeroRenderer, TheMarkIsTheLargestPathOfTheLogo)
{
    const juce::String svg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 50">
        <path d="M0 0 H10 V10 H0 Z"/>
        <g><PATH d="M20 0 H60 V40 H20 Z M30 10 H50 V30 H30 Z"/></g>
        <path d="M70 0 H100 V20 H70 Z"/>
        <path/>
        </svg>)";
    const auto mark = HeroBackground::Renderer::largestSvgPath(svg);
    EXPECT_EQ(mark.getBounds(), juce::Rectangle<float>(20.0f, 0.0f, 40.0f, 40.0f));
    EXPECT_FALSE(mark.isUsingNonZeroWinding()); // the inner square is a hole
    EXPECT_FALSE(mark.contains(40.0f, 20.0f));
    EXPECT_TRUE(mark.contains(25.0f, 20.0f));

    EXPECT_TRUE(HeroBackground::Renderer::largestSvgPath("not svg").isEmpty());
    EXPECT_TRUE(HeroBackground::Renderer::largestSvgPath("<svg><rect width='4' height='4'/></svg>").isEmpty());

    // The embedded logo's mark is its round emblem, not one of the letters.
    const auto logo = HeroBackground::Renderer::getLogoMarkPath().getBounds();
    EXPECT_NEAR(logo.getWidth(), 53.4f, 0.5f);
    EXPECT_NEAR(logo.getHeight(), 53.4f, 0.5f);
}
} // namespace
