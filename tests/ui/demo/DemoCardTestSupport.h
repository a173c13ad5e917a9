#pragma once
// The bench of the demonstration-card tests: HOME in a temporary folder, the English tables, a
// real player prepared at 44.1 kHz in blocks of 512, small tone files in WAV, FLAC and Ogg, and
// block rendering that waits for the read-ahead.

#include "common/LocaleManager.h"
#include "tests/common/TempHome.h"
#include "tests/player/PlayerTestSupport.h"
#include "tests/support/MessagePump.h"
#include "player/views/DemoAudioPlayerCard.h"

#include <gtest/gtest.h>

namespace tessaly::test
{
class DemoCardBench : public ::testing::Test
{
protected:
    static constexpr int blockSize = 512;

    TempHome home;
    MacSecurityScopedBookmarks bookmarks{std::make_shared<player::FakeBookmarkPlatform>()};
    AudioPlayerProcessor audio{bookmarks};
    juce::File folder = home.root.getChildFile("audio");

    DemoCardBench()
    {
        LocaleManager::getInstance().loadLocale("en");
        audio.prepareToPlay(44100.0, blockSize);
    }

    juce::File tone(const juce::String& name, int frames = 22050, const juce::String& kind = "wav")
    {
        player::ToneFile shape;
        shape.frames = frames;
        shape.bits = 16;
        return player::writeTone(folder.getChildFile(name), shape, kind);
    }

    juce::File garbage(const juce::String& name)
    {
        auto file = folder.getChildFile(name);
        folder.createDirectory();
        file.replaceWithText("this is not audio at all, only words that no reader takes");
        return file;
    }

    /** frames of the player's output, a block at a time once the read-ahead holds it. */
    juce::AudioBuffer<float> renderAudio(int frames)
    {
        juce::AudioBuffer<float> out(2, frames), block(2, blockSize);
        juce::MidiBuffer midi;
        for (int done = 0; done < frames; done += blockSize)
        {
            player::waitForReadAhead(audio, blockSize + 64);
            audio.processBlock(block, midi);
            const int n = std::min(blockSize, frames - done);
            for (int ch = 0; ch < 2; ++ch)
                out.copyFrom(ch, done, block, ch, 0, n);
        }
        return out;
    }

    /** Clicks a button the way a user does (the click arrives as a posted message). */
    static void click(juce::Button& button)
    {
        bool clicked = false;
        auto previous = button.onClick;
        button.onClick = [&] {
            clicked = true;
            if (previous)
                previous();
        };
        button.triggerClick();
        pumpUntil([&] { return clicked; }, 2000);
        button.onClick = previous;
    }
};
} // namespace tessaly::test
