#pragma once
// The hearing-test home's building blocks as tessaly-snapshot draws them, each on the theme's
// backdrop.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "hearing/home/ReportItemCard.h"

class TessalyProcessor;

namespace HomePreviews
{
/** Three saved tests: complete and extendable, in progress, imported. */
std::vector<ReportItemCard::Props> demoTests();

enum class CardState
{
    Plain,
    Editing,
    Ready,      // the progress row with Begin Test
    Gone,       // the progress row after a Resume of a test deleted in another window
    Unreadable, // a local test file another user owns
    // The delete question over the card: a local anonymous test (with its hearing profile), one
    // still in progress (no profile yet), a web-service test, and one whose hearing profile is
    // also kept on this computer.
    DeleteLocal,
    DeleteLocalInProgress,
    DeleteOnline,
    DeleteBoth,
    // A save kept on this computer, waiting to be sent: the card of the save itself (its test not
    // listed otherwise), and a listed test of the account's with one.
    KeptSave,
    WaitingToBeSent
};
std::unique_ptr<juce::Component> createReportCard(CardState state);
/** The saved-tests section at 400 wide, empty until fillTestsList. */
std::unique_ptr<juce::Component> createTestsList();
void fillTestsList(juce::Component& preview);
/** The same with a local test file that cannot be read among them. */
void fillTestsListWithUnreadable(juce::Component& preview);
/** The section while its first answer is on its way, and after an answer that failed (its cards,
    when filled, below the line that says so). */
std::unique_ptr<juce::Component> createTestsListWaiting();
std::unique_ptr<juce::Component> createTestsListFailed();
std::unique_ptr<juce::Component> createHomeTestsPanel();
std::unique_ptr<juce::Component> createHowItWorks();
/** The results section on the processor's test with built-in demonstration results. */
std::unique_ptr<juce::Component> createResultsPanel(TessalyProcessor& processor);
/** The navigation row on the home page: wide at 920 x 40, compact at 350 x 34. */
std::unique_ptr<juce::Component> createTopNavigation(bool compact);
std::unique_ptr<juce::Component> createTopBar();
/** The audio-settings dialog's content (474 x 464) on a device manager of its own. */
std::unique_ptr<juce::Component> createAudioSettings();
} // namespace HomePreviews
