// The controller's tracks, queue, history, modes and listeners, without a bound processor
// (nothing plays; the controller's own state and announcements are what is checked).

#include "tests/player/ControllerFixture.h"

#include <thread>

using namespace tessaly::test::player;

TEST(PlayerTrack, IdsFollowThePathAndTitlesFallBackToTheFileName)
{
    // The id is the 64-bit hash h = 101 h + c over the path's code points, as a signed number.
    auto reference = [](const juce::String& path) {
        // Unsigned on purpose: overflow wraps modulo 2^64, whereas overflow of a signed integer
        // would be undefined. Only the final value is turned into a signed one.
        juce::uint64 h = 0;
        for (auto p = path.getCharPointer(); !p.isEmpty(); ++p)
            h = 101u * h + (juce::uint64) *p;
        return juce::String((juce::int64) h);
    };
    struct Case
    {
        const char* path;
        const char* id;
    };
    // For "/a" the code points are 47 and 97, so h = 101 * 47 + 97 = 4844. An empty path never
    // enters the loop and stays 0.
    const Case cases[] = {{"/a", "4844"}, {"", "0"}};
    for (const auto& c : cases)
        EXPECT_EQ(PlayerController::Track::idForPath(c.path), c.id) << c.path;
    int negatives = 0;
    for (const char* path : {"/Music/Album/01 Song.flac", "/home/me/Music/a very long folder name/track.wav",
                             "/M\xc3\xbcsik/\xe9\x9f\xb3\xe6\xa5\xbd.ogg"})
    {
        // The last path holds non-ASCII characters. Going through CharPointer_UTF8 decodes them as
        // code points, where juce::String's plain char constructor expects ASCII.
        const juce::String text(juce::CharPointer_UTF8{path});
        const auto id = PlayerController::Track::idForPath(text);
        EXPECT_EQ(id, reference(text)) << path;
        negatives += id.startsWith("-") ? 1 : 0;
    }
    // Guards the choice of paths: without a hash above the signed range, the sign handling would
    // go untested.
    EXPECT_GT(negatives, 0) << "some path here hashes to a negative id";

    // With an empty title the file name without its extension is used. The artist has no such
    // fallback and stays empty.
    const PlayerController::Track song(juce::File("/music/Song.mp3"), {}, {});
    EXPECT_EQ(song.title, "Song");
    EXPECT_TRUE(song.artist.isEmpty());
    EXPECT_EQ(song.id, PlayerController::Track::idForPath("/music/Song.mp3"));
    EXPECT_EQ(song.durationSeconds, 0.0);
    EXPECT_EQ(PlayerController::Track(juce::File("/x.wav"), "Named", "Band").title, "Named");

    EXPECT_EQ(PlayerController::commandSourceText(PlayerController::CommandSource::mac_remote), "mac_remote");
    EXPECT_EQ(PlayerController::commandSourceText(PlayerController::CommandSource::internal), "internal");
    // A value outside the enumeration gets a text of its own.
    EXPECT_EQ(PlayerController::commandSourceText((PlayerController::CommandSource) 42), "unknown");
}

TEST_F(ControllerFixture, EnqueueAcceptsExistingFilesOnceAndStartsAnEmptyQueue)
{
    controller->enqueue(track("A"));
    EXPECT_EQ(queueTitles(), "A");
    EXPECT_EQ(controller->getCurrentIndex(), 0) << "the first track of an empty queue starts at once";
    EXPECT_EQ(controller->getCurrentTrack().title, "A");
    EXPECT_EQ(titles(controller->getHistory()), "A");
    EXPECT_EQ(listener.count("queue"), 1);
    EXPECT_EQ(listener.count("track 0 A"), 1);

    // The same file again: no entry, no save, no announcement.
    listener.clear();
    // Deleted so that its absence below proves that none of the three refused calls saved.
    stateFile().deleteFile();
    controller->enqueue(track("A"));
    controller->enqueue(music.getChildFile("missing.mp3"));
    controller->enqueue(music); // a folder
    EXPECT_EQ(queueTitles(), "A");
    EXPECT_TRUE(listener.events.empty());
    EXPECT_FALSE(stateFile().exists());

    // Into a queue that holds tracks: appended, the current track stays.
    controller->enqueue(song("B.flac"));
    EXPECT_EQ(queueTitles(), "A,B");
    EXPECT_EQ(controller->getCurrentIndex(), 0);
    EXPECT_EQ(listener.events, std::vector<std::string>{"queue"});
    EXPECT_TRUE(stateFile().existsAsFile());

    // Every accepted file got a bookmark of its own.
    EXPECT_EQ(bookmarks.getRecords().size(), 2u);
}

TEST_F(ControllerFixture, InsertionKeepsTheCurrentTrackOnItsIndex)
{
    struct Case
    {
        int at;
        const char* queue;
        int current;
    };
    // C is current at index 2. Inserting at 2 takes C's place and pushes it to 3, while inserting
    // at 3 leaves it alone. Positions out of range are clamped: -3 becomes the front and 99 the
    // end.
    const Case cases[] = {
        {2, "A,B,X,C,D", 3}, {3, "A,B,C,X,D", 2}, {-3, "X,A,B,C,D", 3}, {99, "A,B,C,D,X", 2}, {0, "X,A,B,C,D", 3},
    };
    for (const auto& c : cases)
    {
        // Rebuilds the queue for every case, which also removes the X left by the one before.
        // Otherwise the next insertion would be refused as a duplicate.
        controller->replaceQueue(tracks({"A", "B", "C", "D"}), 2, false);
        ASSERT_EQ(controller->getCurrentIndex(), 2);
        EXPECT_TRUE(controller->insertIntoQueue(track("X"), c.at)) << c.at;
        EXPECT_EQ(queueTitles(), c.queue) << c.at;
        EXPECT_EQ(controller->getCurrentIndex(), c.current) << c.at;
        EXPECT_EQ(controller->getCurrentTrack().title, "C") << c.at;
        EXPECT_FALSE(controller->insertIntoQueue(track("X"), 0)) << "a duplicate";
        // A file that does not exist is refused in the same way as a duplicate, with false and no
        // change to the queue.
        EXPECT_FALSE(controller->insertIntoQueue(PlayerController::Track(music.getChildFile("gone.mp3"), {}, {}), 0));
    }

    controller->clearQueue();
    controller->enqueueNext(song("Y.mp3"));
    EXPECT_EQ(controller->getCurrentIndex(), 0) << "inserted at the front of an empty queue, then started";
    controller->enqueueNext(song("Z.mp3"));
    EXPECT_EQ(queueTitles(), "Y,Z") << "right after the current track";
}

TEST_F(ControllerFixture, MovingCountsTheDestinationBeforeTheMove)
{
    struct Case
    {
        int from, to, current;
        const char* queue;
        int newCurrent;
    };
    // The destination names the gap before an entry as numbered before the move. Moving 0 to 2
    // puts A in front of C and gives B,A,C,D, so A ends at index 1. Moving 0 to 4 means behind the
    // last entry. A destination of -4 is clamped to 0, but a source of -1 or 4 makes the call do
    // nothing.
    const Case cases[] = {
        {0, 2, 3, "B,A,C,D", 3},  {0, 4, 0, "B,C,D,A", 3}, {3, 0, 2, "D,A,B,C", 3}, {0, 2, 1, "B,A,C,D", 0},
        {1, 3, 1, "A,C,B,D", 2},  {3, 1, 1, "A,D,B,C", 2}, {2, 2, 1, "A,B,C,D", 1}, {0, -4, 3, "A,B,C,D", 3},
        {-1, 0, 1, "A,B,C,D", 1}, {4, 0, 1, "A,B,C,D", 1},
    };
    for (const auto& c : cases)
    {
        controller->replaceQueue(tracks({"A", "B", "C", "D"}), c.current, false);
        // Remembered by title because the index may change: the same track has to be current
        // afterwards, wherever it ends up.
        const auto currentTitle = controller->getCurrentTrack().title;
        listener.clear();
        controller->moveTrack(c.from, c.to);
        const auto what = std::to_string(c.from) + " to " + std::to_string(c.to);
        EXPECT_EQ(queueTitles(), c.queue) << what;
        EXPECT_EQ(controller->getCurrentIndex(), c.newCurrent) << what;
        EXPECT_EQ(controller->getQueue()[(size_t) controller->getCurrentIndex()].title, currentTitle) << what;
        // Only the source index decides. A move that changes nothing, such as 2 to 2, is still
        // announced.
        const bool inRange = c.from >= 0 && c.from < 4;
        EXPECT_EQ(listener.events, inRange ? std::vector<std::string>{"queue"} : std::vector<std::string>{}) << what;
    }
}

TEST_F(ControllerFixture, RemovingTheCurrentEntryPlaysTheNextOne)
{
    struct Case
    {
        int current, removed;
        const char* queue;
        int newCurrent;
        const char* newTitle;
    };
    // Removing current B at 1 brings C to index 1, which becomes current. Removing the last entry
    // while it is current steps back to the new last one, B. Removing A in front of current C
    // lowers the index from 2 to 1 with C still current. Index 7 does not exist and is ignored.
    const Case cases[] = {
        {1, 1, "A,C", 1, "C"}, {2, 2, "A,B", 1, "B"},   {2, 0, "B,C", 1, "C"},
        {0, 2, "A,B", 0, "A"}, {1, 7, "A,B,C", 1, "B"},
    };
    for (const auto& c : cases)
    {
        controller->replaceQueue(tracks({"A", "B", "C"}), c.current, false);
        controller->removeFromQueue(c.removed);
        EXPECT_EQ(queueTitles(), c.queue) << c.removed;
        EXPECT_EQ(controller->getCurrentIndex(), c.newCurrent) << c.removed;
        EXPECT_EQ(controller->getCurrentTrack().title, c.newTitle) << c.removed;
    }
    // With the only entry gone there is nothing to move on to, so the index becomes -1, the value
    // for no current track.
    controller->replaceQueue(tracks({"A"}), 0, false);
    controller->removeFromQueue(0);
    EXPECT_EQ(controller->getQueueSize(), 0);
    EXPECT_EQ(controller->getCurrentIndex(), -1);
}

TEST_F(ControllerFixture, ReplacingTheQueue)
{
    // A start index past the end falls back to the first entry.
    controller->replaceQueue(tracks({"A", "B", "C"}), 5, false);
    EXPECT_EQ(controller->getCurrentIndex(), 0);
    EXPECT_EQ(listener.count("track 0 A"), 1);

    auto withDuplicate = tracks({"A", "B", "A"});
    withDuplicate.push_back(PlayerController::Track(music.getChildFile("missing.mp3"), {}, {}));
    // The second A and the missing file are left out, so four given tracks become two.
    controller->replaceQueue(withDuplicate, 1, false);
    EXPECT_EQ(queueTitles(), "A,B");
    EXPECT_EQ(controller->getCurrentIndex(), 1);

    listener.clear();
    // Asking for playback with an empty list is allowed. Listeners are told of the emptied queue
    // first and then that no track is current.
    controller->replaceQueue({}, 0, true);
    EXPECT_EQ(controller->getCurrentIndex(), -1);
    EXPECT_TRUE(controller->getCurrentTrack().id.isEmpty());
    EXPECT_EQ(listener.events, (std::vector<std::string>{"queue", "track -1 none"}));

    // Keeping the current track: it leads the new queue and stays current.
    controller->replaceQueue(tracks({"A", "B", "C"}), 2, false);
    controller->replaceQueueKeepingCurrent(tracks({"D", "C", "E"}));
    EXPECT_EQ(queueTitles(), "C,D,E");
    EXPECT_EQ(controller->getCurrentIndex(), 0);
    controller->clearQueue();
    // With nothing current there is no track to put in front, and unlike enqueue() this call does
    // not start the first entry.
    controller->replaceQueueKeepingCurrent(tracks({"D"}));
    EXPECT_EQ(queueTitles(), "D");
    EXPECT_EQ(controller->getCurrentIndex(), -1);
}

// A view showing only the first entries after the current one rebuilds the queue from what it
// shows; the entries it never showed follow, unchanged.
TEST_F(ControllerFixture, ReplacingTheShownEntriesKeepsTheOnesBeyondThem)
{
    struct Case
    {
        int startIndex; // -1: nothing current
        int entriesShown;
        std::vector<const char*> edited;
        const char* expected;
        int expectedIndex;
    };
    // In the first case B is current at index 1 and the window of two covers C and D. The result
    // is B, then the edit D,C, then E,F from beyond the window. A, which lies before the current
    // entry, is dropped. In the last case the B inside the edit goes as well, because B already
    // leads the queue.
    const std::vector<Case> cases{
        {1, 2, {"D", "C"}, "B,D,C,E,F", 0},                       // C and D shown after B, then reordered
        {1, 10, {"C"}, "B,C", 0},                                 // everything was shown
        {1, -1, {"F"}, "B,F", 0},                                 // no window: the edit replaces everything
        {4, 2, {}, "E", 0},                                       // the edit emptied what was shown; nothing beyond
        {-1, 3, {"C", "A"}, "C,A,D,E,F", -1},                     // no current entry: the window starts at 0
        {1, 0, {"A"}, "B,A,C,D,E,F", 0},                          // nothing shown: the whole rest follows
        {1, 2, {"C", "B", "C", "D", "A", "D"}, "B,C,D,A,E,F", 0}, // repeats go, the first of each stays
    };
    for (const auto& c : cases)
    {
        if (c.startIndex >= 0)
        {
            controller->replaceQueue(tracks({"A", "B", "C", "D", "E", "F"}), c.startIndex, false);
        }
        else
        {
            // A queue without a current entry has to be built this way, since replaceQueue() with
            // an index out of range would make the first entry current.
            controller->clearQueue();
            controller->replaceQueueKeepingCurrent(tracks({"A", "B", "C", "D", "E", "F"}));
            ASSERT_EQ(controller->getCurrentIndex(), -1);
        }
        std::vector<PlayerController::Track> edited;
        for (const auto* name : c.edited)
            edited.push_back(track(name));
        controller->replaceQueueKeepingCurrent(edited, c.entriesShown);
        EXPECT_EQ(queueTitles(), c.expected) << c.startIndex << " " << c.entriesShown;
        EXPECT_EQ(controller->getCurrentIndex(), c.expectedIndex) << c.expected;
    }
}

TEST_F(ControllerFixture, ABatchIsAnnouncedOnceAndStartsAnEmptyQueue)
{
    controller->enqueueMultiple(tracks({"A", "B", "C"}));
    EXPECT_EQ(queueTitles(), "A,B,C");
    EXPECT_EQ(listener.count("queue"), 1);
    EXPECT_EQ(controller->getCurrentIndex(), 0);

    listener.clear();
    // Neither call adds anything, the first because both tracks are queued already and the second
    // because it is empty, so no notice goes out.
    controller->enqueueMultiple(tracks({"A", "C"}));
    controller->enqueueMultiple({});
    EXPECT_TRUE(listener.events.empty());
    // B is in the queue and the second D repeats the first, so one track is added and one notice
    // sent.
    controller->enqueueMultiple(tracks({"B", "D", "D"}));
    EXPECT_EQ(queueTitles(), "A,B,C,D");
    EXPECT_EQ(listener.events, std::vector<std::string>{"queue"});
}

TEST_F(ControllerFixture, HistoryIsNewestFirstWithoutDuplicatesAndAtMostFifty)
{
    std::vector<PlayerController::Track> many;
    // One more than the history holds, so exactly one entry has to fall out.
    for (int i = 0; i < 51; ++i)
        many.push_back(track("T" + juce::String(i)));
    controller->replaceQueue(many, 0, false);
    // T0 became current with the replacement above and is played again here. A repeated play moves
    // its entry instead of adding one, so 51 different tracks have passed through at the end.
    for (int i = 0; i < 51; ++i)
        controller->playTrackAtIndex(i, PlayerController::CommandSource::ui);
    auto history = controller->getHistory();
    ASSERT_EQ(history.size(), 50u);
    EXPECT_EQ(history.front().title, "T50");
    EXPECT_EQ(history.back().title, "T1") << "the oldest, T0, was dropped";

    controller->playTrackAtIndex(10, PlayerController::CommandSource::ui);
    // Playing T10 twice in a row must leave it once at the front with T50 right behind it, and the
    // size stays at 50.
    controller->playTrackAtIndex(10, PlayerController::CommandSource::ui);
    history = controller->getHistory();
    EXPECT_EQ(history.size(), 50u);
    EXPECT_EQ(history[0].title, "T10");
    EXPECT_EQ(history[1].title, "T50");

    // Sixty copies of one track show that setHistory() only cuts the list and does not remove
    // duplicates, as playing does.
    std::vector<PlayerController::Track> sixty(60, track("S"));
    controller->setHistory(sixty);
    EXPECT_EQ(controller->getHistory().size(), 50u) << "setHistory keeps the first 50, as given";
    listener.clear();
    controller->clearHistory();
    EXPECT_TRUE(controller->getHistory().empty());
    EXPECT_EQ(listener.events, std::vector<std::string>{"history"});
    // An index outside the queue is ignored, so T10 stays current.
    controller->playTrackAtIndex(99, PlayerController::CommandSource::ui);
    EXPECT_EQ(controller->getCurrentIndex(), 10);
}

TEST_F(ControllerFixture, ModesStepAndAnnounceOnlyChanges)
{
    std::vector<int> repeat;
    for (int i = 0; i < 4; ++i)
    {
        controller->cycleRepeatMode();
        repeat.push_back((int) controller->getRepeatMode());
    }
    // The cycle runs off (0), all (1), one (2) and back to off. The fourth step leaves the mode at
    // all, which the check for unchanged modes below relies on.
    EXPECT_EQ(repeat, (std::vector<int>{1, 2, 0, 1}));
    controller->toggleShuffleMode();
    EXPECT_EQ(controller->getShuffleMode(), PlayerController::ShuffleMode::on);
    controller->toggleShuffleMode();
    EXPECT_EQ(controller->getShuffleMode(), PlayerController::ShuffleMode::off);
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"repeat 1", "repeat 2", "repeat 0", "repeat 1", "shuffle 1", "shuffle 0"}));

    listener.clear();
    // Both modes already have the values set next. With the file gone, a needless save would be
    // seen as well as a needless notice.
    stateFile().deleteFile();
    controller->setRepeatMode(PlayerController::RepeatMode::all);
    controller->setShuffleMode(PlayerController::ShuffleMode::off);
    EXPECT_TRUE(listener.events.empty());
    EXPECT_FALSE(stateFile().exists());

    // The player switch saves and announces once per change.
    controller->setPlayerEnabled(true);
    controller->setPlayerEnabled(true);
    EXPECT_EQ(listener.events, std::vector<std::string>{"enabled on"});
    EXPECT_TRUE((bool) stateJson()["playerEnabled"]);
    EXPECT_FALSE(controller->hasMediaSession()) << "no processor is bound";
}

TEST_F(ControllerFixture, ListenersRegisterOnceAndMayCallBackIntoTheController)
{
    RecordingListener second;
    controller->addListener(&second);
    // The second registration is ignored, or the one change below would be recorded twice. Adding
    // null and removing a listener that was never added have no effect either.
    controller->addListener(&second);
    controller->addListener(nullptr);
    RecordingListener never;
    controller->removeListener(&never);
    controller->setRepeatMode(PlayerController::RepeatMode::one);
    EXPECT_EQ(second.events, std::vector<std::string>{"repeat 2"});

    // A listener that changes the controller, removes another listener and itself while it is
    // being called: no deadlock, and the removed ones are not called again.
    struct Reacting : PlayerController::Listener
    {
        PlayerController* controller = nullptr;
        PlayerController::Listener* victim = nullptr;
        int calls = 0;
        void onRepeatModeChanged(PlayerController::RepeatMode mode) override
        {
            ++calls;
            // Reacts to off only, so the switch to all further down would merely raise the count
            // if this listener were still registered.
            if (mode == PlayerController::RepeatMode::off)
            {
                controller->removeListener(victim);
                controller->removeListener(this);
                controller->setShuffleMode(PlayerController::ShuffleMode::on); // announces in turn
            }
        }
    } reacting;
    reacting.controller = controller.get();
    reacting.victim = &second;
    // Taken out and added again so that it stands behind reacting. In its old place it would hear
    // the change before reacting could remove it.
    controller->removeListener(&second);
    controller->addListener(&reacting);
    controller->addListener(&second);
    second.clear();
    listener.clear();
    controller->setRepeatMode(PlayerController::RepeatMode::off);
    EXPECT_EQ(reacting.calls, 1);
    EXPECT_TRUE(second.events.empty()) << "removed before its turn";
    // The shuffle notice is raised from inside the repeat callback, and this listener still gets
    // the two in the order in which the changes were made.
    EXPECT_EQ(listener.events, (std::vector<std::string>{"repeat 0", "shuffle 1"}));
    controller->setRepeatMode(PlayerController::RepeatMode::all);
    EXPECT_EQ(reacting.calls, 1);
}

TEST_F(ControllerFixture, ARelayHearsTheNoticesItWasMadeForAsOne)
{
    // The views that rebuild from the player's whole state hear it through one relay each.
    struct Counting : PlayerController::Relay
    {
        using Relay::Relay;
        // A plain count is enough, because playerStateChanged() does not say which notice caused
        // it.
        int heard = 0;
        void playerStateChanged() override { ++heard; }
    };
    // The constructor takes the notices to listen for as flags combined with the | operator.
    Counting search(PlayerController::Relay::queue | PlayerController::Relay::history);
    Counting everything(PlayerController::Relay::queue | PlayerController::Relay::track
                        | PlayerController::Relay::transport | PlayerController::Relay::enabled
                        | PlayerController::Relay::history | PlayerController::Relay::loadedPlaylist);
    controller->addListener(&search);
    controller->addListener(&everything);

    // Into an empty queue: the queue, the track and the history, each told as one state change.
    controller->enqueue(track("A"));
    EXPECT_EQ(listener.count("queue"), 1);
    EXPECT_EQ(listener.count("track 0 A"), 1);
    // Each notice the recording listener noted must have reached this relay exactly once, which
    // holds because its mask covers every kind that enqueueing raises.
    EXPECT_EQ(everything.heard, (int) listener.events.size());
    EXPECT_GE(search.heard, 1);
    EXPECT_LT(search.heard, everything.heard) << "the track notice is not one the search relay hears";

    // A notice no relay is made for (the modes) reaches neither; one outside its mask only the other.
    search.heard = everything.heard = 0;
    controller->setRepeatMode(PlayerController::RepeatMode::one);
    // Counts cannot be negative, so a sum of 0 means that neither relay was called.
    EXPECT_EQ(search.heard + everything.heard, 0);
    listener.clear();
    // Set to the opposite of its present value, because setting the same value again would
    // announce nothing.
    controller->setPlayerEnabled(!controller->isPlayerEnabled());
    ASSERT_EQ(listener.count("enabled on") + listener.count("enabled off"), 1);
    EXPECT_EQ(search.heard, 0);
    EXPECT_EQ(everything.heard, 1);
    // The controller belongs to the fixture and outlives these local relays, so they have to be
    // unregistered before the test returns.
    controller->removeListener(&search);
    controller->removeListener(&everything);
}

TEST_F(ControllerFixture, AnnouncementsReachListenersOnTheMessageThread)
{
    struct ThreadListener : PlayerController::Listener
    {
        std::vector<bool> onMessageThread;
        void onShuffleModeChanged(PlayerController::ShuffleMode) override
        {
            // Noted at the moment of the call, as only the callback itself can tell which thread
            // it runs on.
            onMessageThread.push_back(juce::MessageManager::getInstance()->isThisTheMessageThread());
        }
    } threads;
    controller->addListener(&threads);

    controller->setShuffleMode(PlayerController::ShuffleMode::on);
    ASSERT_EQ(threads.onMessageThread.size(), 1u) << "raised on the message thread: before the call returns";

    std::thread worker([&] { controller->setShuffleMode(PlayerController::ShuffleMode::off); });
    // Joined before the vector is read, so the worker is finished. Its notice is still waiting, as
    // the message thread has not handled any messages since.
    worker.join();
    EXPECT_EQ(threads.onMessageThread.size(), 1u) << "raised elsewhere: not yet";
    // Lets the message thread run until the posted notice has arrived or the wait gives up.
    EXPECT_TRUE(tessaly::test::pumpUntil([&] { return threads.onMessageThread.size() == 2; }));
    EXPECT_TRUE(threads.onMessageThread[0]);
    EXPECT_TRUE(threads.onMessageThread[1]);
    controller->removeListener(&threads);

    // A controller that goes before its posted announcements arrive drops them.
    std::thread late([&] { controller->setShuffleMode(PlayerController::ShuffleMode::on); });
    // After the join the change has been made and its announcement posted but not delivered, which
    // is the state the rest of the test needs.
    late.join();
    // Done while the controller still exists, since the next line destroys it.
    controller->removeListener(&listener);
    controller.reset();
    // Gives the posted announcement its chance to run with the controller gone. There is no value
    // to compare: the test passes if handling the message does not touch the destroyed object.
    tessaly::test::pumpFor(20);
}
