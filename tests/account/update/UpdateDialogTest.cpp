// The update dialog: its blocks and measures, where it sits in its host, the notes row, Dismiss,
// and the installer download with its status line, result and close.

#include "account/update/InstallerDownload.h"
#include "account/update/NoUpdateDialog.h"
#include "account/update/UpdateDialog.h"
#include "tests/account/update/UpdateTestSupport.h"
#include "ui/dialogs/DialogPillButtonLookAndFeel.h"
#include "tests/support/FakeExternalOpener.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/dialogs/BoxKeyboardCheck.h"

#include <gtest/gtest.h>

namespace
{
using tessaly::test::HttpReply;
using tessaly::test::releaseRecord;
using Rect = juce::Rectangle<int>;

class Update : public tessaly::test::UpdateFixture
{
protected:
    /** A dialog for the record inside a host of the given size. */
    UpdateDialog& show(const VersionCheckService::VersionInfo& info, bool notesOpen, int hostWidth = 800,
                       int hostHeight = 600)
    {
        // The host gets its size before the dialog is placed, because positionInParent() works out
        // the bounds from the parent.
        host.setSize(hostWidth, hostHeight);
        // A second show() in the same test deletes the earlier dialog, and any reference returned
        // for it is dangling from then on. The host and the opener stay the same.
        dialog = std::make_unique<UpdateDialog>(info, notesOpen);
        // The fake opener records addresses and files instead of handing them to the desktop, and
        // the folder lies in the temporary home. Both have to be set before a download starts.
        dialog->setExternalOpener(opener);
        dialog->setDownloadFolder(folder);
        host.addAndMakeVisible(*dialog);
        dialog->positionInParent();
        return *dialog;
    }

    // The host is declared before the dialog, so the dialog is destroyed first, while its parent
    // still exists.
    juce::Component host;
    std::unique_ptr<UpdateDialog> dialog;
    tessaly::test::FakeExternalOpener opener;
    juce::File folder = home.home.getChildFile("Downloads");
};

TEST_F(Update, TheDialogShowsTheVersionNotesRowAndTwoButtons)
{
    auto& d = show(releaseRecord(), false);
    EXPECT_EQ(d.getTitleLabel().getText(), "Update Available");
    EXPECT_EQ(d.getVersionLabel().getText(), "Version 1.0.0 (2025-03-01)");
    ASSERT_NE(d.getNotesToggle(), nullptr);
    EXPECT_EQ(d.getNotesToggle()->text, "What's new");
    EXPECT_FALSE(d.getNotesViewport()->isVisible());
    EXPECT_EQ(d.getDownloadButton().getButtonText(), "Download Update");
    ASSERT_NE(d.getDismissButton(), nullptr);
    EXPECT_EQ(d.getDismissButton()->getButtonText(), "Dismiss");
    EXPECT_FALSE(d.getProgressBar().isVisible());
    EXPECT_FALSE(d.getStatusLabel().isVisible());
    // The two sides are compared as addresses: the button has to use the one shared look of the
    // dialogs, not merely one of the same type.
    EXPECT_EQ(&d.getDownloadButton().getLookAndFeel(),
              static_cast<juce::LookAndFeel*>(&UpdateDialog::getDialogLookAndFeel()));

    // Without a release date the brackets go as well, so no empty "()" is left behind the version.
    auto undated = releaseRecord();
    undated.releaseDate = {};
    EXPECT_EQ(UpdateDialog(undated, false).getVersionLabel().getText(), "Version 1.0.0");
}

TEST_F(Update, BlocksTakeTheNormalOrTheCompactMeasures)
{
    struct Case
    {
        int width;
        bool forced;
        Rect title, version, notesRow, download, dismiss;
    };
    // The compact measures start below a width of 380. At 450 the margins of 30 leave 390 for the
    // text; at 379 margins of 16 leave 347. The buttons are centred as a pair: 185 + 15 + 185 =
    // 385, and (450 - 385) / 2 rounds down to 32. A forced update has one button, centred alone:
    // (450 - 220) / 2 = 115.
    const Case cases[] = {
        {450, false, {30, 20, 390, 40}, {30, 68, 390, 30}, {30, 116, 390, 30}, {32, 160, 185, 40}, {232, 160, 185, 40}},
        {380, false, {30, 20, 320, 40}, {30, 68, 320, 30}, {30, 116, 320, 30}, {32, 160, 150, 40}, {197, 160, 150, 40}},
        {379, false, {16, 16, 347, 34}, {16, 58, 347, 24}, {16, 94, 347, 30}, {12, 160, 172, 40}, {194, 160, 172, 40}},
        {450, true, {30, 20, 390, 40}, {30, 68, 390, 30}, {30, 116, 390, 30}, {115, 160, 220, 40}, {}},
        {379, true, {16, 16, 347, 34}, {16, 58, 347, 24}, {16, 94, 347, 30}, {99, 160, 180, 40}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.width) + (c.forced ? " forced" : ""));
        // No host is needed here, since setting the size is enough to lay out the children.
        UpdateDialog d(releaseRecord("1.0.0", "Notes", c.forced), false);
        d.setSize(c.width, UpdateDialog::normalHeight);
        EXPECT_EQ(d.isCompact(), c.width < 380);
        EXPECT_EQ(d.getTitleLabel().getBounds(), c.title);
        EXPECT_EQ(d.getTitleLabel().getFont().getHeight(), c.width < 380 ? 18.0f : 24.0f);
        EXPECT_EQ(d.getVersionLabel().getBounds(), c.version);
        EXPECT_EQ(d.getNotesToggle()->getBounds(), c.notesRow);
        EXPECT_EQ(d.getDownloadButton().getBounds(), c.download);
        // A forced update has no Dismiss button at all, the getter returns null, so its bounds may
        // be read only after a check.
        EXPECT_EQ(d.getDismissButton() != nullptr, !c.forced);
        if (d.getDismissButton() != nullptr)
        {
            EXPECT_EQ(d.getDismissButton()->getBounds(), c.dismiss);
        }
    }
}

TEST_F(Update, ThePlaceFollowsTheAnchorAreaOrTheHostsLowerLeftCorner)
{
    struct Case
    {
        const char* name;
        int hostWidth, hostHeight;
        bool notesOpen;
        std::optional<Rect> anchor;
        Rect expected;
    };
    // Without an anchor the dialog keeps 24 from the left and 40 from the bottom: in a host of 400
    // by 600 it is 400 - 48 = 352 wide and sits at 600 - 40 - 220 = 340. With an anchor it is at
    // most 520 wide, centred, and 12 below the top: 100 + (1000 - 520) / 2 = 340 and 50 + 12 = 62.
    const Case cases[] = {
        {"a host 400 wide", 400, 600, false, {}, {24, 340, 352, 220}},
        {"a host 300 high", 800, 300, false, {}, {24, 40, 450, 220}},
        {"notes open", 800, 800, true, {}, {24, 280, 450, 480}},
        {"notes open in a low host", 800, 400, true, {}, {24, 24, 450, 336}},
        {"a zero anchor", 1000, 600, false, Rect(), {240, 36, 520, 220}},
        {"an anchor 1000 wide", 1200, 600, false, Rect(100, 50, 1000, 400), {340, 62, 520, 220}},
        {"a narrow anchor", 1200, 600, false, Rect(100, 50, 300, 400), {112, 62, 276, 220}},
        {"a tiny anchor", 1200, 600, false, Rect(10, 10, 30, 20), {22, 22, 6, 1}},
        {"an anchor with open notes", 1200, 900, true, Rect(0, 0, 600, 900), {40, 12, 520, 480}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto& d = show(releaseRecord(), c.notesOpen, c.hostWidth, c.hostHeight);
        // No anchor and an empty anchor are different cases. The first uses the lower left corner,
        // the second is centred in the host, at (1000 - 520) / 2 = 240. An anchor too small for
        // its margins still leaves a height of 1: 20 - 24 would be negative.
        d.hasAnchorArea = c.anchor.has_value();
        d.anchorArea = c.anchor.value_or(Rect());
        d.positionInParent();
        EXPECT_EQ(d.getBounds(), c.expected);
    }

    // The provider's current area wins over the one given at creation.
    auto& d = show(releaseRecord(), false, 1200, 600);
    // The fixed area of 100 by 100 would give a width of 100 - 24 = 76, so the expected 520 can
    // come only from the provider.
    d.hasAnchorArea = true;
    d.anchorArea = {0, 0, 100, 100};
    d.anchorAreaProvider = [] { return Rect(100, 50, 1000, 400); };
    d.positionInParent();
    EXPECT_EQ(d.getBounds(), Rect(340, 62, 520, 220));
}

TEST_F(Update, TheNotesRowOpensAndClosesTheNotes)
{
    auto& d = show(releaseRecord(), false);
    // The closed bounds are kept to show that opening and closing the notes returns the dialog to
    // exactly the same place.
    const auto closedBounds = d.getBounds();

    // The handler is called directly, so the test needs neither a window on screen nor a mouse
    // event.
    d.getNotesToggle()->onClick();
    EXPECT_TRUE(d.areNotesExpanded());
    EXPECT_EQ(d.getNotesToggle()->text, "Hide notes");
    EXPECT_TRUE(d.getNotesToggle()->expanded);
    // The dialog grows upwards. Its lower edge stays at 560 while the height goes from 220 to 480,
    // which moves the top from 340 to 80.
    EXPECT_EQ(d.getBounds(), Rect(24, 80, 450, 480));
    EXPECT_TRUE(d.getNotesViewport()->isVisible());
    EXPECT_EQ(d.getNotesViewport()->getBounds(), Rect(30, 164, 390, 200));
    EXPECT_EQ(d.getNotesLabel()->getWidth(), 382);
    // Two short lines still get the full 200 of the viewport as the label's height; only longer
    // notes make it grow beyond that.
    EXPECT_EQ(d.getNotesLabel()->getHeight(), 200);
    EXPECT_EQ(d.getNotesLabel()->getText(), "Faster start\nNew themes");

    d.getNotesToggle()->onClick();
    EXPECT_FALSE(d.areNotesExpanded());
    EXPECT_EQ(d.getNotesToggle()->text, "What's new");
    EXPECT_EQ(d.getBounds(), closedBounds);

    // Notes asked open at the start; long notes make the label taller than its viewport.
    juce::String lines;
    for (int i = 0; i < 60; ++i)
        lines << "Line " << i << " of the notes\n";
    // This call deletes the first dialog, so d must not be used below it.
    auto& open = show(releaseRecord("1.0.0", lines.trimEnd()), true);
    EXPECT_EQ(open.getHeight(), 480);
    EXPECT_EQ(open.getNotesToggle()->text, "Hide notes");
    EXPECT_GT(open.getNotesLabel()->getHeight(), open.getNotesViewport()->getHeight());
}

TEST_F(Update, WithoutNotesThereIsNoNotesRow)
{
    // The notes are asked open but there are none, so the request is ignored and the dialog keeps
    // its closed height of 220. The three getters return null in this case, which callers have to
    // expect.
    auto& d = show(releaseRecord("1.0.0", ""), true);
    EXPECT_EQ(d.getNotesToggle(), nullptr);
    EXPECT_EQ(d.getNotesViewport(), nullptr);
    EXPECT_EQ(d.getNotesLabel(), nullptr);
    EXPECT_FALSE(d.areNotesExpanded());
    EXPECT_EQ(d.getHeight(), 220);
}

TEST_F(Update, DismissTakesTheDialogOffAtOnceAndTellsTheOwnerLater)
{
    auto& d = show(releaseRecord(), false);
    int dismissed = 0;
    d.onDismiss = [&] { ++dismissed; };

    // The dialog leaves its parent within the click, but the owner hears of it in a later message.
    // An owner may therefore delete the dialog in onDismiss without pulling it away from under its
    // own click handler.
    d.getDismissButton()->onClick();
    EXPECT_EQ(d.getParentComponent(), nullptr);
    EXPECT_EQ(dismissed, 0);
    tessaly::test::pumpUntil([&] { return dismissed > 0; });
    EXPECT_EQ(dismissed, 1);
    // The callback is emptied once it has been used, so the owner cannot be told a second time.
    EXPECT_FALSE(d.onDismiss);
}

TEST_F(Update, NothingBehindTheDialogCanBePressedUntilItIsAnswered)
{
    juce::TextButton signIn("SIGN IN");
    // getComponentAt() passes over components that are not visible, so the host has to be made
    // visible even though it has no window.
    host.setVisible(true);
    host.setSize(800, 600);
    host.addAndMakeVisible(signIn);
    signIn.setBounds(600, 20, 160, 40); // clear of the dialog in the lower left
    const auto centre = signIn.getBounds().getCentre();
    // This has to hold before the dialog is shown, or the check that the button is covered would
    // prove nothing.
    ASSERT_EQ(host.getComponentAt(centre), &signIn);

    auto& d = show(releaseRecord(), false);
    // The dialog covers x 24 to 474 and y 340 to 560, far from the button. What keeps the click
    // from it must therefore reach beyond the dialog's own bounds, and it must hold even when the
    // button is brought to the front.
    signIn.toFront(false);
    EXPECT_NE(host.getComponentAt(centre), &signIn);
    auto* dismiss = d.getDismissButton();
    EXPECT_EQ(host.getComponentAt(host.getLocalPoint(dismiss, dismiss->getLocalBounds().getCentre())), dismiss);
    d.getDismissButton()->onClick();
    EXPECT_EQ(host.getComponentAt(centre), &signIn);
    // Only the button is left as a child: whatever covered the host goes together with the dialog.
    EXPECT_EQ(host.getNumChildComponents(), 1);
}

TEST_F(Update, ACompleteDownloadIsRevealedAndTheDialogClosesAfterwards)
{
    server.on("GET", "/files/Tessaly.pkg", HttpReply::text(200, "installer"));
    auto& d = show(releaseRecord(), false);
    int finished = 0;
    d.onDownloadFinished = [&] { ++finished; };

    d.downloadFileInBackground(address("files/Tessaly.pkg"));
    // No message has been pumped yet, so these checks see the state the call itself sets up,
    // before any result can arrive.
    EXPECT_TRUE(d.isDownloadInProgress());
    EXPECT_FALSE(d.getDownloadButton().isEnabled());
    EXPECT_FALSE(d.getDismissButton()->isEnabled());
    EXPECT_FALSE(d.getNotesToggle()->isVisible());
    EXPECT_TRUE(d.getProgressBar().isVisible());
    EXPECT_EQ(d.getProgressBar().getBounds(), Rect(30, 128, 390, 12));
    EXPECT_EQ(d.getStatusLabel().getText(), "Downloading");

    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return !d.isDownloadInProgress(); }, 10000));
    EXPECT_EQ(d.getStatusLabel().getText(), "Download Complete");
    EXPECT_EQ(d.getDownloadButton().getButtonText(), "Download Complete");
    EXPECT_FALSE(d.getDownloadButton().isEnabled());
    EXPECT_EQ(d.getProgress(), 1.0);
    // The count is asserted because the next line reads the first entry.
    ASSERT_EQ(opener.revealedFiles.size(), 1u);
    EXPECT_EQ(opener.revealedFiles[0], folder.getChildFile("Tessaly-1.0.0.pkg"))
        << "the product's name and the release's version";
    EXPECT_TRUE(opener.urls.empty());

    // 1500 ms later the dialog leaves; the owner hears of it in a later message.
    EXPECT_TRUE(d.isCloseScheduled());
    // The close is called by hand to spare the test the wait. It works like Dismiss: off the host
    // at once, the owner told after the next messages run.
    d.closeAfterDownload();
    EXPECT_EQ(d.getParentComponent(), nullptr);
    EXPECT_EQ(finished, 0);
    tessaly::test::pumpUntil([&] { return finished > 0; });
    EXPECT_EQ(finished, 1);
}

TEST_F(Update, AFailedDownloadOpensTheAddressInTheBrowser)
{
    server.on("GET", "/files/Tessaly.pkg", HttpReply::text(404, "<html>gone</html>"));
    auto& d = show(releaseRecord(), false);

    d.downloadFileInBackground(address("files/Tessaly.pkg"));
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return !d.isDownloadInProgress(); }, 10000));
    EXPECT_EQ(d.getStatusLabel().getText(), "Download Failed");
    EXPECT_EQ(d.getDownloadButton().getButtonText(), "Download Failed");
    // The browser gets the same address the download was given, once, and no file is revealed.
    EXPECT_EQ(opener.urls, std::vector<juce::String>{address("files/Tessaly.pkg")});
    EXPECT_TRUE(opener.revealedFiles.empty());
    EXPECT_TRUE(folder.findChildFiles(juce::File::findFilesAndDirectories, true).isEmpty());
    EXPECT_TRUE(d.isCloseScheduled());

    // An address that may not be fetched is not opened either.
    auto& plain = show(releaseRecord(), false);
    // Plain http to a host that is not loopback is refused, so the fallback to the browser is left
    // out too. The opener is shared by both dialogs, and its one entry is still the one from the
    // first failure.
    plain.downloadFileInBackground("http://downloads.example/Tessaly.pkg");
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return !plain.isDownloadInProgress(); }, 10000));
    EXPECT_EQ(plain.getStatusLabel().getText(), "Download Failed");
    EXPECT_EQ(opener.urls.size(), 1u);
}

TEST_F(Update, TheStatusLineShowsThePercentageOnlyWithALength)
{
    // A negative value stands for an unknown length and shows no number. The percentage is cut off
    // and not rounded: 0.429 gives 42.9 and reads 42%, so 100% appears only when everything has
    // arrived.
    EXPECT_EQ(UpdateDialog::statusText(-1.0), "Downloading");
    EXPECT_EQ(UpdateDialog::statusText(0.0), "Downloading 0%");
    EXPECT_EQ(UpdateDialog::statusText(0.429), "Downloading 42%");
    EXPECT_EQ(UpdateDialog::statusText(1.0), "Downloading 100%");

    // A body without a length reads "Downloading" while it arrives.
    const std::string piece(20000, 'x');
    server.on("GET", "/slow.pkg", HttpReply::chunks({piece, piece, piece, piece, piece}, 150));
    auto& d = show(releaseRecord(), false);
    d.downloadFileInBackground(address("slow.pkg"));
    // Progress turns negative once a report without a total has come in. Calling the timer's
    // function by hand then refreshes the status line without waiting for its next tick.
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return d.getProgress() < 0.0; }, 10000));
    d.timerCallback();
    EXPECT_EQ(d.getStatusLabel().getText(), "Downloading");
    ASSERT_TRUE(tessaly::test::pumpUntil([&] { return !d.isDownloadInProgress(); }, 10000));
    EXPECT_EQ(d.getStatusLabel().getText(), "Download Complete");
}

TEST_F(Update, ARecordWithoutAFittingAddressDownloadsNothing)
{
    auto info = releaseRecord();
    info.downloadUrlMac = {};
    info.downloadUrlMacAuv2 = {};
    auto& d = show(info, false);
    // With both addresses empty it does not matter which bundle the test program runs from: there
    // is nothing to choose. The dialog must stay as it was, with the button ready to be pressed
    // again.
    d.startDownload(juce::File::getSpecialLocation(juce::File::currentExecutableFile),
                    juce::File(InstallerDownload::defaultBundlePath));
    EXPECT_FALSE(d.isDownloadInProgress());
    EXPECT_TRUE(d.getDownloadButton().isEnabled());
    EXPECT_FALSE(d.getProgressBar().isVisible());
}

TEST_F(Update, ADialogDeletedDuringItsDownloadLetsTheFileArriveQuietly)
{
    const std::string piece(20000, 'x');
    server.on("GET", "/files/Tessaly.pkg", HttpReply::chunks({piece, piece, piece}, 100));
    show(releaseRecord(), false).downloadFileInBackground(address("files/Tessaly.pkg"));
    // Waiting for the second request makes sure the dialog is deleted while the body is on its
    // way, and not during the probe.
    ASSERT_TRUE(server.waitForRequests(2, 10000)); // the probe, then the download itself
    dialog.reset();

    EXPECT_TRUE(
        tessaly::test::pumpUntil([&] { return folder.getChildFile("Tessaly-1.0.0.pkg").existsAsFile(); }, 10000));
    // A message still queued for the deleted dialog would run in this time. The file has arrived
    // by now, so anything revealed or opened would show up in the opener.
    tessaly::test::pumpFor(100);
    EXPECT_TRUE(opener.nothingOpened());
}
TEST_F(Update, TheUpdateBoxesKeepTheKeyboardUntilTheyAreAnswered)
{
    // The update box over a view: Download answers as it starts (here it only says so), Dismiss as
    // it does; a forced update has no Dismiss and Escape leaves it up.
    const auto updateBox = [this](bool forced) {
        // The inner function runs after the outer one has returned, so it takes a copy of the
        // flag; a reference to the parameter would be dangling.
        return [this, forced](juce::Component& view, juce::StringArray& answers) {
            auto info = releaseRecord();
            info.forceUpdate = forced;
            auto box = std::make_shared<UpdateDialog>(info, false);
            box->setExternalOpener(opener);
            box->setDownloadFolder(folder);
            box->onDismiss = [&answers] { answers.add("dismissed"); };
            auto* raw = box.get();
            // This replaces the button's own handler, so no download starts. It holds a plain
            // pointer because a shared one, stored inside the box it owns, would keep the box
            // alive for ever.
            box->getDownloadButton().onClick = [&answers, raw] {
                answers.add("download");
                raw->closeAfterDownload();
            };
            view.addAndMakeVisible(*box);
            box->positionInParent();
            return std::shared_ptr<juce::Component>(box);
        };
    };
    const tessaly::test::AnswerBox boxes[] = {
        {"update", updateBox(false), "download", "dismissed", "dismissed"},
        {"forced update", updateBox(true), "download", "download", ""},
        {"up to date (it deletes itself)",
         [](juce::Component& view, juce::StringArray& answers) {
             // The notice deletes itself when closed. The shared pointer returned below therefore
             // gets a deleter that does nothing, or the notice would be deleted twice.
             auto* notice = NoUpdateDialog::showOver(view);
             notice->getOkButton().onClick = [&answers, notice] {
                 answers.add("ok");
                 notice->close();
             };
             return std::shared_ptr<juce::Component>(notice, [](juce::Component*) {});
         },
         "ok", "ok", nullptr},
    };
    for (const auto& box : boxes)
        tessaly::test::checkTheBoxKeepsTheKeyboard(box);
}
} // namespace
