#pragma once
// A phone-style music view on a controller of its own (ControllerFixture): the view gets a player
// of its own and the phone size, and goes before the controller and the player.

#include "tests/player/ControllerFixture.h"

#include "processor/player/AudioPlayerProcessor.h"

#include <memory>

namespace tessaly::test::player
{
template <typename View>
class MobileViewFixture : public ControllerFixture
{
protected:
    std::unique_ptr<AudioPlayerProcessor> viewPlayer;
    std::unique_ptr<View> view;

    /** The view under test on the fixture's player. */
    virtual std::unique_ptr<View> makeView(AudioPlayerProcessor& player) = 0;

    void SetUp() override
    {
        ControllerFixture::SetUp();
        viewPlayer = std::make_unique<AudioPlayerProcessor>(bookmarks);
        view = makeView(*viewPlayer);
        view->setSize(390, 700);
    }

    void TearDown() override
    {
        view.reset();
        ControllerFixture::TearDown();
        viewPlayer.reset();
    }
};
} // namespace tessaly::test::player
