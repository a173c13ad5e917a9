/*
 * Paints a mock view and puts a DemoSpeechPanel over it in the state picked by the Show value
 * given at construction. The panel is built, parented to host and given its entries first; the
 * setSize that ends the constructor then triggers resized, which fits host and calls present. A
 * later size change takes the same path, so the state is put up again for the new bounds. paint
 * and present share spotlightArea, so the block drawn behind the panel is the area the narration
 * points at.
 */
#include "app/snapshot/LearnPanelPreview.h"

#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/demo/DemoSpeechPanel.h"

namespace
{
namespace Palette = TemplateConstantsV2::CorePalette;

std::vector<DemoSpeechPanel::DemoEntry> walkthroughs()
{
    // The walkthroughs the program lists, under their own titles and descriptions.
    const std::pair<const char*, const char*> keys[] = {
        {"demo_playlist_quick_title", "demo_playlist_quick_desc"},
        {"demo_playlist_simple_walkthrough_title", "demo_playlist_simple_walkthrough_desc"},
        {"demo_playlist_essentials_title", "demo_playlist_essentials_desc"},
        {"demo_playlist_navigation_title", "demo_playlist_navigation_desc"},
        {"demo_playlist_hearing_home_title", "demo_playlist_hearing_home_desc"}};
    auto& locale = LocaleManager::getInstance();
    std::vector<DemoSpeechPanel::DemoEntry> list;
    for (int i = 0; i < 5; ++i)
    {
        DemoSpeechPanel::DemoEntry e;
        e.titleKey = keys[i].first;
        e.descriptionKey = keys[i].second;
        e.title = locale.getString(e.titleKey);
        e.description = locale.getString(e.descriptionKey);
        // Made-up figures that grow down the list: the first entry gets 60000 ms and 6 steps, the
        // fifth 180000 ms and 14 steps.
        e.estimatedDurationMs = 60000 + 30000 * i;
        e.stepCount = 6 + 2 * i;
        list.push_back(e);
    }
    return list;
}
} // namespace

LearnPanelPreview::LearnPanelPreview(Show what) : show(what)
{
    panel = std::make_unique<DemoSpeechPanel>();
    addAndMakeVisible(host);
    host.addChildComponent(*panel);
    panel->setDemoEntries(walkthroughs());
    // Must stay last: it runs resized and so present, which uses the panel and its entries.
    setSize(960, 840);
}

LearnPanelPreview::~LearnPanelPreview()
{
    // The animator belongs to the desktop and outlives this view, so a slide still under way is
    // dropped before the panel goes; false leaves the panel where it stands.
    juce::Desktop::getInstance().getAnimator().cancelAnimation(panel.get(), false);
    panel.reset();
}

juce::Rectangle<int> LearnPanelPreview::spotlightArea() const
{
    // At 960 by 840 this gives x 24, y 96, 444 wide and 280 high; jmax holds the width at zero for
    // a view narrower than 72.
    return {24, 96, juce::jmax(0, getWidth() / 2 - 36), juce::jmax(0, getHeight() / 3)};
}

void LearnPanelPreview::paint(juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    g.setGradientFill(
        juce::ColourGradient(Palette::DARK_BG_RAISED, 0.0f, 0.0f, Palette::DARK_PURPLE_BLACK, w, h, false));
    g.fillAll();
    g.setColour(Palette::DARK_BG);
    g.fillRoundedRectangle(16.0f, 16.0f, w - 32.0f, 56.0f, 12.0f);
    // stand-ins of panels: something with edges and colour for the backdrop to blur
    const auto spot = spotlightArea().toFloat();
    g.setColour(Palette::DARK_BG);
    g.fillRoundedRectangle(spot, 12.0f);
    g.setGradientFill(juce::ColourGradient(Palette::ACCENT_PINK, spot.getX(), spot.getY(), Palette::ACCENT_PURPLE,
                                           spot.getRight(), spot.getBottom(), false));
    g.fillRoundedRectangle(spot.reduced(24.0f).withTrimmedTop(spot.getHeight() * 0.4f), 8.0f);
    // Starts 16 below the spotlight block and ends 24 above the bottom edge: at 840 high it runs
    // from y 392 for 424, down to 816.
    const auto lower = juce::Rectangle<float>(24.0f, spot.getBottom() + 16.0f, w - 48.0f,
                                              juce::jmax(0.0f, h - spot.getBottom() - 40.0f));
    g.setColour(Palette::DARK_BG);
    g.fillRoundedRectangle(lower, 12.0f);
    for (int i = 0; i < 6; ++i)
    {
        const auto bar = juce::Rectangle<float>(lower.getX() + 24.0f + (float) i * 56.0f, lower.getY() + 24.0f, 32.0f,
                                                juce::jmax(0.0f, lower.getHeight() - 48.0f));
        g.setColour(Palette::ACCENT_PURPLE.withAlpha(0.35f + 0.1f * (float) i));
        // The trim cycles through 0.2, 0.3 and 0.4 of the bar's height, so bars 0 and 3 are
        // equally tall while their opacity still differs.
        g.fillRoundedRectangle(bar.withTrimmedTop(bar.getHeight() * (0.2f + 0.1f * (float) (i % 3))), 6.0f);
    }
}

void LearnPanelPreview::resized()
{
    host.setBounds(getLocalBounds());
    present();
}

void LearnPanelPreview::present()
{
    auto& animator = juce::Desktop::getInstance().getAnimator();
    panel->hide();
    switch (show)
    {
        case Show::Narration:
        case Show::SpeedPopup:
            panel->selectPlaylistItem(0);
            panel->showNarration(LocaleManager::getInstance().getString("demo_wt_raise_drive"), {}, spotlightArea(),
                                 spotlightArea(), true, 2, 10);
            break;
        case Show::Card:
            panel->showCard(LocaleManager::getInstance().getString("demo_consent_title"),
                            LocaleManager::getInstance().getString("demo_consent_message"),
                            LocaleManager::getInstance().getString("demo_consent_start"),
                            LocaleManager::getInstance().getString("demo_consent_cancel"), {}, {});
            break;
        case Show::Playlist:
            panel->switchTab(DemoSpeechPanel::PlaylistTab::Walkthroughs);
            panel->showPlaylist();
            panel->selectPlaylistItem(0);
            break;
        case Show::TutorialsTab:
            panel->showPlaylist();
            panel->switchTab(DemoSpeechPanel::PlaylistTab::CustomTutorials);
            break;
    }
    // a snapshot shows where the panel settles, not the first frame of its slide
    animator.cancelAnimation(panel.get(), true);
    panel->setAlpha(1.0f);
    // Comes after cancelAnimation with true has moved the panel to its final bounds; taken
    // earlier, the blur could match a place along the slide.
    panel->captureBlurredBackgroundForBounds(panel->getBounds());
    if (show == Show::SpeedPopup)
        panel->togglePlaybackSpeedPopup();
}
