#pragma once
// A hand on the running application for end-to-end tests.
//
// TESSALY_TEST_CLOSE = "button" or "quit": waits until the editor shows in the main window,
// reports it on standard output, and then presses the window's close button or makes the
// system's quit request.
//
// TESSALY_TEST_SCRIPT = a file of steps, one a line, played against the real window once the
// editor shows; every step is reported on standard output ("Tessaly driver: ok 3: click HOME"),
// and the first step that fails ends the run with exit code 1 after a list of every text on
// screen. Lines that are empty or start with '#' are skipped. Steps:
//   click TEXT        a mouse press and release at the centre of the showing component whose text
//                     (a button's text, a label's text, an editor's text, a tooltip or a demo
//                     target id) is TEXT, sent through the window's own peer, so that whatever
//                     lies on top at that point takes it; fails when it is disabled
//   click-until TEXT until OTHER   clicks TEXT on every tick while it shows enabled, until a
//                     component reading OTHER shows
//   click-seen MS TEXT   a hand's click at what it saw: the centre of TEXT's area on the screen,
//                     noted as soon as it shows enabled and drawn at half its strength at least
//                     (a control fading in), pressed and released MS milliseconds
//                     later through the window it showed in, whatever lies at that point by then
//   expect TEXT       waits until a component with TEXT (or the demo target of that id) shows
//   expect-enabled TEXT   the same, and it must be enabled
//   expect-gone TEXT  waits until no component with TEXT shows
//   type TEXT         types TEXT into the text editor that has the keyboard focus (or, when none
//                     has, the one last clicked); fails when that one is read-only or disabled
//   click-at FX FY TEXT   the same click at the point FX, FY of the component's area (0 to 1
//                     from its left and top edges), for a control whose halves differ
//   listen MS LABEL   records the next MS milliseconds of what the simulated device plays (its
//                     samples counted, whatever the time they take) and prints "Tessaly driver:
//                     the demonstration's player waited N blocks for its reading thread during
//                     LABEL" (blocks it played silent meanwhile, its track held), then
//                     "Tessaly driver: listened LABEL <level in dBFS>" (RMS of every output), then
//                     "Tessaly driver: listened LABEL at HZ Hz <level>" for each octave band from
//                     125 Hz to 8 kHz, then, at the demonstration track's rate, how its last
//                     1.5 s stand against that track where they fit it best: "Tessaly driver:
//                     listened LABEL against the track: correlation C gain G dB knob K dB
//                     differing N of M peak difference P dBFS at frame F", N counting the samples
//                     that are not the track's times the player's output knob (K, the gain the
//                     demonstration's level matching applies; 0 while it is off)
//   listen-from-click MS LABEL   the same, from the moment of the click the script came through
//                     last, past the checks (expect lines) between them: what a click starts is
//                     heard from its start however late the checks come (a loaded machine)
//   parameter ID      prints "Tessaly driver: parameter ID = <value>" of the processor's main
//                     parameter tree
//   migrations        waits until the migrations' detection (and an automatic run) has arrived,
//                     then prints each pending migration, "Tessaly driver: migration ID count N
//                     blocked B" (B: the preconditions that block it), each run of the session,
//                     "Tessaly driver: migration ran ID migrated M skipped S failed F", and
//                     "Tessaly driver: migrations N"
//   device            prints "Tessaly driver: device TYPE "NAME" RATE Hz BUFFER samples" of the
//                     audio device open, ", lost" after it while its output is lost ("Tessaly
//                     driver: device none" without one)
//   input             prints "Tessaly driver: input muted|unmuted, N channels open" and, when N is
//                     not 0, ' from "NAME"' (the device's input as it runs now)
//   response          waits until a frequency-response card with a curve shows, then prints
//                     "Tessaly driver: response at HZ Hz card <dB> correction <dB> band <dB>" for
//                     each octave from 125 Hz to 8 kHz: the card's left curve and the target of
//                     the hearing correction the processor designed at HZ, and the card's curve
//                     over the octave band around HZ (the mean of its power, evenly over log
//                     frequency)
//   choose ITEM       picks ITEM in the showing drop-down list that offers it
//   menu ITEM         presses ITEM of an open menu (the Options button's, say), as assistive
//                     technology presses it
//   figures           prints what each performance read-out on screen shows: "Tessaly driver:
//                     figures | CAPTION = VALUE | ... | STATUS LINE"
//   key KEY           a key press (JUCE's description: "escape", "return", "ctrl + a") delivered
//                     to the front-most window, as the system delivers it
//   picture FILE      writes a PNG of the main window
//   texts             prints every text on screen, one a line
//   realtime STATE    takes the audio thread's request for real-time scheduling as ended so
//                     (granted, refused), as the Options menu and the performance data then tell it
//   threads           prints every thread of the process as the system keeps it, one a line,
//                     the message thread (the process's own) first, then the others by id:
//                     "Tessaly driver: thread TID "NAME" nice N class OTHER priority 0 slice S us"
//                     (the class FIFO, RR, BATCH or IDLE and the real-time priority where it is
//                     so; the slice of a thread in the ordinary class, 0 where the system does
//                     not tell)
//   player            prints the silences the demonstration's player and the device have told
//                     of so far: "Tessaly driver: player held blocks H lock misses L device xruns
//                     X" (blocks the reading thread had not filled, blocks played while the
//                     transport was being changed, the device's own underruns; -1 where the
//                     device does not count them)
//   music FILE        switches the music player on and plays FILE (an audio file's absolute path)
//                     at once, as the player's power switch and its list's play do (this program
//                     shows no player view of its own)
//   music             prints "Tessaly driver: music playing|paused at S s of L s": the music
//                     player's transport and its place in the loaded track
//   mark NAME         prints "Tessaly driver: mark NAME" (for tools that measure between marks)
//   follow FILE       from the end of the script on, runs the lines a tool writes to FILE (an
//                     absolute path), as they come, one step after the other: a tool outside the
//                     program (one that gives it real X input) takes its turn between the steps,
//                     seeing each one's "ok" line; "quit" or "close" ends it
//   where TEXT        waits until TEXT (a text, or a demo target id as click takes it) shows
//                     enabled (as expect does; none after the wait) and
//                     prints "Tessaly driver: where TEXT = X Y W H" (its area on the screen, in the
//                     display's pixels), then " on" or " off" for a switch, and for a caption the
//                     control it names: " control X Y W H", with " rows H of N" for a list and
//                     ' reads "CHOICE" item I of N' for a drop-down, followed by a line for each
//                     of its items ("Tessaly driver: where item I TEXT"); "= none" when nothing
//                     showed
//   resize WxH        gives the window's content this size
//   pace N            from now on every test screen built runs its delays and clock N times
//                     as fast, the simulated device calls back N times as often, and the driver
//                     looks N times as often (at least every 5 ms); "pace 1" goes back
//   answer HZ=DB ... until TEXT   a listener with these thresholds (the level the test screen
//                     shows, between the given frequencies on a line in the logarithm of the
//                     frequency) takes the test until TEXT shows: once for each tone that sounds,
//                     a press of the Heard button when its level is at or above the threshold at
//                     its frequency, none otherwise; with "react-clock MS" among the pairs the
//                     press comes MS milliseconds of the clock after the tone was
//                     heard to begin (its first samples played), whatever the output does
//                     meanwhile: a hand on its way (the click lands on whatever lies over the
//                     button by then); each tone is then printed as it begins: "Tessaly driver:
//                     tone N at HZ Hz DB dB sounding at MS, press at MS" (or ", no press"), N the
//                     screen's count of tones started and MS milliseconds of the monotonic clock;
//                     prints
//                     "Tessaly driver: answered N tones, heard M (HZ Hz H/A, ...)", with each
//                     frequency's tones heard of those answered; a tone a lost output cut is not
//                     among them (the test presents it again), and "; C more cut by a lost output,
//                     answered again" follows where there were such; the level is read with the
//                     language's decimal mark ("55,0" in French); then "Tessaly driver: heard data
//                     [...]": the test's answers as its state holds them, in JSON on one line
//   notices MS        reads and answers every box that shows, until none has shown for MS
//                     milliseconds: each is printed once, "Tessaly driver: notice N: TITLE<TAB>
//                     MESSAGE" (the message's line breaks as "\\n"), and one that asks only to be
//                     read is answered by its OK, clicked through the window (the notices about
//                     stored files come one after the other); then "Tessaly driver: notices N"
//   wait MS           lets MS milliseconds pass
//   audit NAME        audits the texts of every window on screen in the current language, as a
//                     reader sees them, through the auditor the program installed (setAuditor),
//                     which prints each finding under NAME; fails when the program has none (the
//                     application's auditor, app/registration/TextAuditStep.cpp, also writes the
//                     pictures it judged into the folder TESSALY_TEST_AUDIT_PICTURES names), and
//                     fails before it audits when what the expect steps since the last action
//                     waited for no longer shows (or what an expect-gone waited away shows again):
//                     the screen it names is gone
//   close | quit      the window's close button, or the system's quit request, after "Tessaly driver:
//                     script finished at <milliseconds since 1970>" (what a test times the end from)
// A step's TEXT matches exactly ("Close" is not the window's "close" button); "*part*" matches
// any text containing "part", ignoring case. A "{key}" in a TEXT stands for the key's text in the
// current language (LocaleManager), and a TEXT that holds one matches ignoring case, so that one
// script walks the program in every language. The waits
// of click and expect last up to 10 seconds; "expect:30 TEXT" waits up to 30.
//
// An editor that does not show within 30 seconds ends the application with exit code 1. With
// TESSALY_TEST_LANGUAGE set to one of the seven codes it first changes the language as the
// language picker does (the main tree's "current_language", then the tables) and reports the
// language and the typeface now drawn; without TESSALY_TEST_CLOSE or a script the application then
// keeps running.

#include "app/standalone/SimulatedAudioIODeviceType.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>

class CustomStandaloneFilterWindow;
class ONYRLimiterAudioProcessor;

class StandaloneTestDriver : private juce::Timer
{
public:
    static constexpr const char* environmentVariable = "TESSALY_TEST_CLOSE";
    static constexpr const char* scriptVariable = "TESSALY_TEST_SCRIPT";
    static constexpr const char* languageVariable = "TESSALY_TEST_LANGUAGE";

    enum class Action
    {
        closeButton,
        systemQuit,
        script,
        keepRunning
    };

    /** A driver for the action the environment names, or null when it names none. */
    static std::unique_ptr<StandaloneTestDriver> fromEnvironment(juce::JUCEApplication& app,
                                                                 CustomStandaloneFilterWindow& window);

    StandaloneTestDriver(Action action, juce::JUCEApplication& app, CustomStandaloneFilterWindow& window,
                         juce::StringArray scriptLines = {}, juce::String language = {});
    ~StandaloneTestDriver() override;

    /** Every showing component of every window on the desktop whose text matches, front-most
        window first. */
    static juce::Array<juce::Component*> findShowing(const juce::String& pattern);
    /** The texts a component shows (its own, not its children's). */
    static juce::StringArray textsOf(juce::Component& component);
    /** The title, message and OK button of one of the application's own dialogs, which draw them
        themselves (component null for any other component). */
    struct DialogBox
    {
        juce::Component* component = nullptr;
        juce::String title, message;
        juce::Button* ok = nullptr;
    };
    static DialogBox dialogBoxOf(juce::Component& component);
    /** The part of the component that its window shows, in screen coordinates (its bounds clipped
        by every ancestor's); empty for one hidden, zero-sized or scrolled away. */
    static juce::Rectangle<int> shownAreaOf(const juce::Component& component);

    /** What the audit step runs: audits every window on screen in the language (a code of
        LocaleManager::languageCodes()), the main window given, printing its findings under the
        name; returns their number. */
    using Auditor =
        std::function<int(juce::Component& mainWindow, const juce::String& name, const juce::String& language)>;
    /** Installed by the program that carries an audit (a registration object); empty: none. */
    static void setAuditor(Auditor auditor);

private:
    void timerCallback() override;
    void runScriptStep();
    /** True when the step is done (passed or failed); false to be called again next tick. */
    bool step(const juce::String& command, const juce::String& argument, int waitMs);
    /** The notices step, on one tick: false until none has shown for quietMs. */
    bool answerNotices(int quietMs);
    /** The answer step, on one tick: false until its text shows. */
    bool answerTones(const juce::String& argument, bool late);
    /** The response step: true once done (or failed). */
    bool printResponse(bool late);
    /** Ends the script, failed for this reason; true (the step is done). */
    bool fail(const juce::String& reason);
    /** A step that waits for what is not there yet: failed with the reason once it is late; true
        (done) then, false (tried again) before. */
    bool failedIfLate(bool late, const juce::String& reason) { return late && fail(reason); }
    void finish(int exitCode);
    void printTexts();
    /** Keeps what the expect steps since the last action named, for the audit step. */
    void noteWhatTheStepNamed(const juce::String& command, const juce::String& argument);
    /** The listen step's report of a recording. */
    void printListened(const juce::String& label, const juce::AudioBuffer<float>& heard, double sampleRate);
    /** The processor of the window's plug-in holder; null without one. */
    ONYRLimiterAudioProcessor* mainProcessor() const;
    /** Starts recording for the listen at script line `line` (its MS); false without a simulated
        device. */
    bool startListening(int line);
    /** After a click: the listen-from-click the script comes to next, past comments and checks,
        records from now. */
    void listenFromTheClick();
    /** Blocks the demonstration's player played silent while its track waited for its reading
        thread (0 without one). */
    juce::int64 onboardingPlayerHeldBlocks() const;
    void changeLanguage();

    Action action;
    juce::String language; // empty: no change
    juce::JUCEApplication& app;
    CustomStandaloneFilterWindow& window;
    juce::StringArray script;
    juce::File followed; // of the follow step: its lines join the script as they are written
    int followedLines = 0;
    juce::Component::SafePointer<juce::Component> lastClicked;
    juce::Component::SafePointer<juce::Component> seenWindow; // of click-seen, while it waits
    juce::Rectangle<int> seenArea;
    juce::uint32 seenMs = 0;
    int nextLine = 0;
    juce::uint32 startedMs = 0, stepStartedMs = 0;
    int ticksShown = 0;
    bool listening = false;
    juce::int64 heldBlocksAtListen = 0;
    int tickIntervalMs = 50;
    int lastToneAnswered = -1, tonesAnswered = 0, tonesHeard = 0, tonesCut = 0; // of the answer step
    int lastHzAnswered = 0;
    bool lastAnswerHeard = false;
    double pressDueMs = 0.0; // of the answer step's clock-timed press; 0: none due
    int toneToHear = 0;      // the tone answered once it is heard to begin (react-clock); 0: none
    bool toneToPress = false;
    double toneLevel = 0.0;
    std::map<int, std::pair<int, int>> answersByTone; // of the answer step: by frequency, answers and heard
    juce::Array<juce::Component::SafePointer<juce::Component>> noticesTold; // of the notices step
    juce::uint32 noticesQuietSinceMs = 0;
    bool finished = false;
    juce::StringArray namedShowing, namedGone; // what the expect steps since the last action named
};
