/*
 * Gives each panel test a clean start from singletons that outlive it. The constructor and
 * destructor both run resetEngine, so no queue, history or mode passes from one test to the next.
 * A test calls makePanel first, then showFully or advance, which move the fake time in now and
 * tick the panel by hand instead of waiting for a real timer. The helpers songFile and songs put
 * files on disk for the tracks handed to the engine.
 */
#pragma once
// A desktop player panel on the process's player controller and playlist manager, in a temporary
// home, with a parameter tree of its own (or none), its slide on a test clock, and helpers that
// make short audio files and fill the engine.

#include "processor/player/AudioPlayerProcessor.h"
#include "processor/player/PlayerController.h"
#include "processor/player/PlaylistManager.h"
#include "desktop/player/AudioPlayerPanel.h"
#include "tests/common/TempHome.h"
#include "tests/player/PlayerTestSupport.h"
#include "tests/support/BareAudioProcessor.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ParameterModelOver.h"

#include "common/LocaleManager.h"
#include "common/PathConstants.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tessaly::test::player
{
class PlayerPanelFixture : public ::testing::Test
{
protected:
    using View = AudioPlayerPanel::MainView;
    using Track = PlayerController::Track;
    using Source = PlayerController::CommandSource;

    PlayerPanelFixture()
    {
        LocaleManager::getInstance().initialize("en");
        resetEngine();
        host.setSize(1200, 800);
        host.setVisible(true);
    }

    // The panel goes before the engine is reset, so the reset's changes find no panel to update.
    // The members are still alive here, so the playlist reload still happens inside the temporary
    // home.
    ~PlayerPanelFixture() override
    {
        panel.reset();
        resetEngine();
    }

    static void resetEngine()
    {
        auto& c = PlayerController::getInstance();
        c.stop(Source::ui);
        c.replaceQueue({}, 0, false);
        c.setHistory({});
        c.clearLoadedPlaylistSession();
        c.setRepeatMode(PlayerController::RepeatMode::off);
        c.setShuffleMode(PlayerController::ShuffleMode::off);
        c.setPlayerEnabled(false);
        c.claimAudioProcessor(nullptr, nullptr, true);
        PlaylistManager::getInstance().loadPlaylistList();
        // Runs the message loop briefly, so messages posted by the calls above arrive now and not
        // in the middle of the test.
        pumpFor(10);
    }

    static juce::AudioProcessorValueTreeState::ParameterLayout panelLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout l;
        l.add(std::make_unique<juce::AudioParameterBool>(juce::ParameterID{"demoPlayerEnabled", 1}, "Player", false));
        for (const auto* id : {"input", "drive", "output"})
            l.add(std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{id, 1}, id,
                                                              juce::NormalisableRange<float>(-24.0f, 24.0f), 0.0f));
        return l;
    }

    // Any earlier panel is destroyed before the new one is built, so two never exist together.
    // Without the tree the panel gets an empty optional for its models.
    AudioPlayerPanel& makePanel(bool withTree = true, int width = 1200, int height = 800)
    {
        panel.reset();
        host.setSize(width, height);
        panel = std::make_unique<AudioPlayerPanel>(
            audioPlayer, withTree ? std::optional<ViewModels>(models.view()) : std::nullopt, nullptr);
        // addChildComponent leaves the panel invisible, unlike addAndMakeVisible, so a test sees
        // it closed until show.
        host.addChildComponent(*panel);
        panel->setBounds(0, 0, width, height);
        // The clock reads now at every call, so a later advance moves the slide without setting
        // the clock again.
        panel->getSlideTimeline().setClock([this] { return now; });
        return *panel;
    }

    /** show, then the slide's last tick. */
    void showFully()
    {
        panel->show();
        advance(300);
    }

    // Makes at most one tick per call, however large ms is: advance(300) is one jump, not many
    // frames. When nothing slides, only the time moves.
    void advance(int ms)
    {
        now += ms;
        if (panel->isSliding())
            panel->timerCallback();
    }

    /** A file that exists (not audio unless `tone`). */
    static juce::File songFile(const juce::String& name, bool tone = false)
    {
        auto file = PathConstants::getProductDirectory().getChildFile("music").getChildFile(name + ".wav");
        file.getParentDirectory().createDirectory();
        // A tone is written anew at each call, 264600 frames or six seconds at 44.1 kHz. The plain
        // form keeps a file that is already there, so it never overwrites a tone of the same name.
        if (tone)
        {
            ToneFile shape;
            shape.frames = 44100 * 6;
            return writeTone(file, shape);
        }
        if (!file.existsAsFile())
            file.replaceWithText("x");
        return file;
    }

    // songs(2) gives Song0 and Song1. A second call with the same prefix names the same files, so
    // lists that must differ need different prefixes.
    static std::vector<Track> songs(int count, const juce::String& prefix = "Song")
    {
        std::vector<Track> tracks;
        for (int i = 0; i < count; ++i)
            tracks.emplace_back(songFile(prefix + juce::String(i)), prefix + juce::String(i), "Artist");
        return tracks;
    }

    static std::vector<juce::String> titlesOf(const std::vector<PlaylistItem>& items)
    {
        std::vector<juce::String> titles;
        for (const auto& item : items)
            titles.push_back(item.title);
        return titles;
    }

    static std::vector<juce::String> titlesOf(const std::vector<Track>& tracks)
    {
        std::vector<juce::String> titles;
        for (const auto& track : tracks)
            titles.push_back(track.title);
        return titles;
    }

    static PlayerController& engine() { return PlayerController::getInstance(); }

    // The order of the members matters: the home exists before anything that may read files, the
    // processor before the tree that refers to it, and the tree before its models. Destruction
    // runs the other way.
    TempHome home;
    BareAudioProcessor bare;
    juce::AudioProcessorValueTreeState tree{bare, nullptr, "Parameters", panelLayout()};
    ModelsOver models{tree};
    AudioPlayerProcessor audioPlayer;
    juce::Component host;
    juce::int64 now = 100000;
    std::unique_ptr<AudioPlayerPanel> panel;
};
} // namespace tessaly::test::player
