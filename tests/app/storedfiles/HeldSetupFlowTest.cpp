// The hearing test's quick setup when the folder of the local test files belongs to another user,
// as a start with sudo leaves it: the test cannot be created, the listener reads the true error,
// the folder named whole and the command that mends it, is led back to the form, which names them
// too, and no later Continue claims that the test is still being prepared; once the folder takes
// writes again, the form's Continue creates the test.
// This executable's threads cannot write past permissions (tests/support/ReadOverride.h).

#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "common/PathText.h"
#include "processor/hearingtest/TessalyProcessor.h"
#include "tests/app/NoticeSteps.h"
#include "tests/app/storedfiles/HostileStoredFiles.h"
#include "tests/hearing/setup/SetupViewFixture.h"
#include "ui/dialogs/TYDialogCard.h"
#include "ui/widgets/TextFit.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using namespace setuptest;

/** Whether a box of that width can lay the message out at all: no word of it is wider than the
    box's lines (a temporary home's names may make one so). */
bool layable(const juce::String& message, int width)
{
    const auto font = TYDialogCard::messageFont(width);
    const auto words = juce::StringArray::fromTokens(message.replace("\n", " "), " ", "");
    return std::none_of(words.begin(), words.end(), [&](const juce::String& word) {
        return font.getStringWidthFloat(word) > static_cast<float>(TYDialogCard::messageWidth(width));
    });
}

/** As the error box lays the message out: nothing cut, and each line of a path stands whole on a
    line of its own. */
bool laysOutWhole(const juce::String& message, int width)
{
    const auto drawn = TextFit::layout(message, TYDialogCard::messageFont(width),
                                       static_cast<float>(TYDialogCard::messageWidth(width)), 1000.0f, 40);
    if (drawn.cut)
        return false;
    // A path's lines: the one that starts it, and each after a line that ends with the "/" it
    // was broken after.
    juce::String previous;
    for (const auto& line : juce::StringArray::fromLines(message))
    {
        if ((line.startsWith("/") || (previous.endsWithChar('/') && !line.containsChar(' ')))
            && !drawn.lines.contains(line))
            return false;
        previous = line;
    }
    return true;
}

class HeldSetupFlow : public SetupViewFixture
{
protected:
    HeldSetupFlow()
    {
        AppState::getInstance().setOffline(true); // the test is taken on this computer
        view->processor = &tessaly;
        view->initialiseQuickSetupFlow();
        view->onStartTest = [this] { ++starts; };
    }

    ~HeldSetupFlow() override
    {
        view.reset();
        giveBack(); // so that the temporary home can go
    }

    /** The folder of the local test files, made and then given to another user. */
    juce::File holdTestsFolder()
    {
        const auto folder = PathConstants::getProductDirectory().getChildFile("data/tests");
        EXPECT_TRUE(folder.createDirectory().wasOk());
        EXPECT_TRUE(storedfiles::giveToAnotherOwner(folder, 0755));
        EXPECT_FALSE(folder.getChildFile("probe").create().wasOk()) << "this thread could still write there";
        held = folder;
        return folder;
    }

    void giveBack()
    {
        if (held != juce::File())
        {
            EXPECT_TRUE(tessaly::test::takeBackFromAnotherOwner(held));
        }
        held = juce::File();
    }

    /** The error box tells the folder of another user, whole on lines of its own, and the command
        that gives it back, as the guide tells a preset that cannot be kept. */
    bool tellsTheFolderAndItsMend(const juce::File& folder)
    {
        const auto message = dialogMessage();
        if (layable(message, view->errorDialog->getWidth()) && !laysOutWhole(message, view->errorDialog->getWidth()))
            return false;
        return message.startsWith(LocaleManager::getInstance().getString("setup_local_test_folder_foreign") + "\n")
               && tessaly::test::pathsNamedIn(message) == juce::StringArray(folder.getFullPathName())
               && message.endsWith("\n" + PathText::mendCommand(folder, true));
    }

    void click(juce::Button& button)
    {
        button.triggerClick();
        pumpFor(30);
    }

    TessalyProcessor tessaly;
    juce::File held;
    int starts = 0;
};
} // namespace

TEST_F(HeldSetupFlow, ATestThatCannotBeCreatedIsToldTrulyAndLeadsBackToTheForm)
{
    TESSALY_TEST_WITH_ANOTHER_OWNER();
    const auto folder = holdTestsFolder();
    const auto creationError = [&] { return tellsTheFolderAndItsMend(folder); };
    EXPECT_TRUE(PathText::mendCommand(folder, true)
                    .endsWith("\"" + PathConstants::getSharedDirectory().getParentDirectory().getFullPathName() + "\""))
        << "the whole corvane folder is given back, as a start with sudo leaves all of it";

    // TAKE A NEW HEARING TEST: the express path straight to the checklist; the creation fails.
    view->performExpressPathToChecklist();
    EXPECT_EQ(view->quickSetupStep, 1);
    ASSERT_TRUE(pumpUntil([&] { return view->errorDialog != nullptr; }, 10000));
    EXPECT_EQ(dialogTitle(), "Error");
    EXPECT_TRUE(creationError()) << dialogMessage();
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);

    // Going on regardless, to the sound check and its Continue, again and again: each time the
    // true error, never that the test is still being prepared, and nothing starts.
    click(*view->quickChecklist->continueButton);
    ASSERT_EQ(view->quickSetupStep, 2);
    for (int press = 0; press < 5; ++press)
    {
        click(*view->quickSoundCheck->continueButton);
        EXPECT_TRUE(creationError()) << dialogMessage();
        EXPECT_FALSE(dialogMessage().contains("still being prepared"));
        EXPECT_FALSE(view->startWhenPrepared);
    }
    pumpFor(300);
    EXPECT_EQ(starts, 0);

    // Its OK leads back to the form, which names the folder; the form's Continue tries again.
    click(view->errorDialog->getCloseButton());
    EXPECT_EQ(view->quickSetupStep, 0);
    auto& form = *view->quickProfileForm;
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.quickStatusLabel.getText(), "The test could not be saved in this folder:\n"
                                                   + folder.getFullPathName()
                                                   + "\nTo save tests again, run this in a terminal and start Tessaly "
                                                     "again:\n"
                                                   + PathText::mendCommand(folder, true));
    EXPECT_TRUE(form.quickStatusLabel.isVisible() && !form.quickStatusLabel.getBounds().isEmpty());
    EXPECT_TRUE(form.continueButton->isVisible());

    // Still held: the same error, and back again.
    view->errorDialog.reset();
    click(*form.continueButton);
    ASSERT_TRUE(pumpUntil([&] { return view->errorDialog != nullptr; }, 10000));
    EXPECT_TRUE(creationError()) << dialogMessage();
    click(view->errorDialog->getCloseButton());
    EXPECT_EQ(view->quickSetupStep, 0);

    // The folder given back: the test is created and prepared, and the sound check starts it.
    giveBack();
    view->errorDialog.reset();
    click(*form.continueButton);
    ASSERT_TRUE(pumpUntil([&] { return view->expressTestReady; }, 15000));
    EXPECT_EQ(view->errorDialog, nullptr);
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles, "anonymous-test-*.json"), 1);
    EXPECT_EQ(form.quickStatusLabel.getText(), "Test created, please proceed");
    click(*view->quickChecklist->continueButton);
    click(*view->quickSoundCheck->continueButton);
    ASSERT_TRUE(pumpUntil([&] { return starts > 0; }, 10000));
}

TEST_F(HeldSetupFlow, ATestFileThatCannotTakeTheDeviceEndsTheFlowAsAFailedCreationDoes)
{
    TESSALY_TEST_WITH_ANOTHER_OWNER();
    const auto folder = PathConstants::getProductDirectory().getChildFile("data/tests");
    view->performExpressPathToChecklist();

    // The file is written on its thread; before its completion runs here (nothing is pumped), the
    // folder becomes another user's, so the device cannot be written into the file.
    const auto files = [&] { return folder.getNumberOfChildFiles(juce::File::findFiles, "anonymous-test-*.json"); };
    for (int waited = 0; waited < 10000 && files() == 0; waited += 5)
        juce::Thread::sleep(5);
    ASSERT_EQ(files(), 1);
    ASSERT_TRUE(storedfiles::giveToAnotherOwner(folder, 0755));
    held = folder;

    ASSERT_TRUE(pumpUntil([&] { return view->errorDialog != nullptr; }, 10000));
    EXPECT_TRUE(tellsTheFolderAndItsMend(folder)) << dialogMessage();
    pumpFor(300);
    EXPECT_FALSE(view->expressTestReady) << "a test that cannot be kept was prepared";
    click(*view->quickChecklist->continueButton);
    click(*view->quickSoundCheck->continueButton);
    EXPECT_FALSE(dialogMessage().contains("still being prepared")) << dialogMessage();
    EXPECT_EQ(starts, 0);
    click(view->errorDialog->getCloseButton());
    EXPECT_EQ(view->quickSetupStep, 0);
}

TEST_F(HeldSetupFlow, TheErrorNamesAHomeWithAHyphenWholeAndItsCommandOnALineOfItsOwn)
{
    // The folders of a user named with a hyphen and a digit, as the system names such homes: the
    // box breaks lines only between words or at a hyphen, so a path given whole would break in
    // the middle of the user's name.
    const juce::File data("/home/tessaly-files-2/Music/corvane/product/TESSALY/data");
    const auto file = data.getChildFile("tests/anonymous-test-20270101-160452.json");
    const int width = GettingSetupFlowView::localFailureDialogWidth;
    const juce::String mend = "sudo chown -R \"$USER\" \"/home/tessaly-files-2/Music/corvane\"";
    for (const auto& message : {GettingSetupFlowView::localCreationFailureMessage(file, data, true, mend, width),
                                GettingSetupFlowView::localCreationFailureMessage(file, {}, false, {}, width)})
    {
        SCOPED_TRACE(message.toStdString());
        ASSERT_TRUE(layable(message, width));
        EXPECT_TRUE(laysOutWhole(message, width));
        EXPECT_EQ(tessaly::test::pathsNamedIn(message).size(), 1);
    }
}
