// The built programs started as a user starts them: as an ordinary user, not root, in a fresh home
// laid out as the README's set-up leaves it (tessaly-install-stimuli run by that user), with no
// variable that moves the home (OrdinaryUser.h says how, as root and as an ordinary user). The
// standalone application is played by its own test driver, the plug-in's editor is opened by a
// host of the tests' own (host/EditorNoticesHost.cpp); each reads and answers every notice that
// shows. A fresh start tells nothing; a settings folder that truly cannot be made is told once, by
// the folder in its way; after a start with sudo only the true notices are told, each once, and a
// test that cannot be saved is told with its folder whole and the command that mends it; a folder of
// another user in the way of the stimuli is named, with that command, by tessaly-install-stimuli
// and the program; and the first session's walk runs through.

#include "common/PathConstants.h"
#include "tests/app/NoticeSteps.h"
#include "tests/app/userstart/OrdinaryUser.h"
#include "tests/support/AnotherOwner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>

namespace
{
using tessaly::test::OrdinaryUser;
using tessaly::test::RunResult;

/** A notice as the driver or the host printed it. */
struct Told
{
    juce::String title, message;
};

class UserStart : public ::testing::Test
{
protected:
    std::unique_ptr<OrdinaryUser> user;

    /** What the folder function gives for the user's home (HOME is the user's only while it is
        called, in this test process; the programs are given nothing of the kind). */
    template <typename Function>
    auto inTheUsersHome(Function function) const
    {
        const auto kept = juce::SystemStats::getEnvironmentVariable("HOME", {});
        const auto parent = juce::SystemStats::getEnvironmentVariable("TESSALY_REAL_HOME_PARENT", {});
        ::setenv("HOME", user->home.getFullPathName().toRawUTF8(), 1);
        ::unsetenv("TESSALY_REAL_HOME_PARENT");
        const auto result = function();
        ::setenv("HOME", kept.toRawUTF8(), 1);
        if (parent.isNotEmpty())
            ::setenv("TESSALY_REAL_HOME_PARENT", parent.toRawUTF8(), 1);
        return result;
    }

    /** The user, its home laid out as the README's set-up leaves it: the stimuli installed by the
        user itself. */
    void setUpUser()
    {
        user = std::make_unique<OrdinaryUser>(
            juce::StringArray{TESSALY_STANDALONE_BINARY, TESSALY_VST3_LIBRARY, TESSALY_INSTALL_STIMULI_BINARY,
                              TESSALY_EDITOR_NOTICES_HOST, TESSALY_FIRST_SESSION_WALK});
        ASSERT_TRUE(user->failure.empty()) << user->failure;
        if (!user->whyNot.empty())
            GTEST_SKIP() << user->whyNot;
        std::cout << "as the user " << user->name << ", home " << user->home.getFullPathName()
                  << (tessaly::test::inOwnNamespace() ? " (a tmpfs in a user namespace of the test's own)"
                                                      : " (made for the test)")
                  << std::endl;
        const auto stimuli = user->asUser({user->reachable(TESSALY_INSTALL_STIMULI_BINARY)});
        ASSERT_TRUE(stimuli.finished && stimuli.exitCode == 0) << stimuli.output;
    }

    /** The folders the program's settings live in, for the user's home. */
    std::vector<juce::File> settingsFolders() const { return inTheUsersHome(&PathConstants::getSettingsFolders); }

    juce::File productFolder() const { return inTheUsersHome(&PathConstants::getProductDirectory); }

    /** The folders a notice is true of: a settings folder another's, and, for one that is not
        there, the folder in its way when that is another's. */
    juce::StringArray foldersOfAnother() const
    {
        juce::StringArray named;
        for (const auto& folder : settingsFolders())
        {
            auto standing = folder;
            while (!standing.exists() && standing.getParentDirectory() != standing)
                standing = standing.getParentDirectory();
            if (!user->owns(standing))
                named.addIfNotAlreadyThere(standing.getFullPathName());
        }
        return named;
    }

    /** What the program given (the standalone, or the host that opens the plug-in's editor) makes
        of the command on a virtual display of its own, started as the user or as root in the
        user's home. */
    RunResult onDisplay(const juce::StringArray& command, bool asRoot, const juce::String& script = {}) const
    {
        std::map<juce::String, juce::String> variables{// Nothing listens there: every web-service call fails at once.
                                                       {"TESSALY_API_BASE_URL", "http://127.0.0.1:9/"},
                                                       {"TESSALY_TEST_AUDIO_INPUTS", "2"}};
        if (script.isNotEmpty())
            variables["TESSALY_TEST_SCRIPT"] = script;
        juce::StringArray words{"xvfb-run", "-a", "-s", "-screen 0 1280x800x24"};
        words.addArray(command);
        RunResult result;
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            result =
                asRoot ? user->asRootInTheUsersHome(words, variables, 150000) : user->asUser(words, variables, 150000);
            if (!result.output.contains("Xvfb failed to start"))
                break;
        }
        return result;
    }

    /** The standalone with a script that reads and answers the notices of a start, then quits
        (or plays the steps given first). */
    RunResult startStandalone(bool asRoot = false, const juce::String& steps = "notices 3000\n") const
    {
        const auto script = user->folder.getChildFile("notices.txt");
        EXPECT_TRUE(script.replaceWithText(steps + "quit\n"));
        ::chmod(script.getFullPathName().toRawUTF8(), 0644);
        return onDisplay({user->reachable(TESSALY_STANDALONE_BINARY)}, asRoot, script.getFullPathName());
    }

    /** The notice a run printed with this title; none when there was none. */
    static std::optional<Told> noticeTitled(const RunResult& run, const juce::String& title)
    {
        for (const auto& line : juce::StringArray::fromLines(run.output))
            if (line.startsWith("Tessaly driver: notice ")
                && line.fromFirstOccurrenceOf(": ", false, false)
                       .fromFirstOccurrenceOf(": ", false, false)
                       .startsWith(title + "\t"))
            {
                const auto rest =
                    line.fromFirstOccurrenceOf(": ", false, false).fromFirstOccurrenceOf(": ", false, false);
                return Told{title, rest.fromFirstOccurrenceOf("\t", false, false).replace("\\n", "\n")};
            }
        return std::nullopt;
    }

    /** The command that gives the user's corvane folder back, as the program gives it. */
    juce::String mendCommand() const
    {
        return "sudo chown -R \"$USER\" \""
               + productFolder().getParentDirectory().getParentDirectory().getFullPathName() + "\"";
    }

    /** The plug-in's editor in the tests' host, which reads and answers its notices. */
    RunResult openEditor() const
    {
        return onDisplay({user->reachable(TESSALY_EDITOR_NOTICES_HOST), user->reachable(TESSALY_VST3_LIBRARY), "3000"},
                         false);
    }

    /** The notices a run printed ("PREFIX notice N: TITLE<TAB>MESSAGE"); none when it did not end
        with "PREFIX notices N" for the same number. */
    static std::optional<std::vector<Told>> noticesOf(const RunResult& run, const juce::String& prefix)
    {
        std::vector<Told> told;
        std::optional<int> counted;
        for (const auto& line : juce::StringArray::fromLines(run.output))
            if (line.startsWith(prefix + " notice "))
            {
                const auto rest = line.fromFirstOccurrenceOf(": ", false, false);
                told.push_back({rest.upToFirstOccurrenceOf("\t", false, false),
                                rest.fromFirstOccurrenceOf("\t", false, false).replace("\\n", "\n")});
            }
            else if (line.startsWith(prefix + " notices "))
                counted = line.fromLastOccurrenceOf(" ", false, false).getIntValue();
        if (!counted.has_value() || *counted != static_cast<int>(told.size()))
            return std::nullopt;
        return told;
    }

    /** The run ended well and told exactly one notice naming each folder given, and no other. */
    static void expectNoticesNaming(const RunResult& run, const juce::String& prefix, const juce::StringArray& folders)
    {
        ASSERT_TRUE(run.finished && run.exitCode == 0) << run.output;
        const auto told = noticesOf(run, prefix);
        ASSERT_TRUE(told.has_value()) << run.output;
        juce::String all;
        for (const auto& notice : *told)
            all << notice.title << ": " << notice.message << "\n----\n";
        std::cout << prefix << " " << told->size() << " notice(s)" << (told->empty() ? "" : ":\n" + all) << std::endl;
        EXPECT_EQ(told->size(), static_cast<size_t>(folders.size())) << all;
        for (const auto& folder : folders)
        {
            int naming = 0;
            for (const auto& notice : *told)
                naming += tessaly::test::pathsNamedIn(notice.message).contains(folder) ? 1 : 0;
            EXPECT_EQ(naming, 1) << folder << " is told of once:\n" << all;
        }
        for (const auto& notice : *told)
        {
            const auto named = tessaly::test::pathsNamedIn(notice.message);
            EXPECT_TRUE(
                std::any_of(named.begin(), named.end(), [&](const auto& path) { return folders.contains(path); }))
                << "a notice that is not true:\n"
                << notice.title << ": " << notice.message;
        }
    }
};

TEST_F(UserStart, AFreshStartTellsNothingInTheStandaloneNorInThePlugInsEditor)
{
    TESSALY_TEST_IN_OWN_NAMESPACE();
    // Each program first on a fresh home, and the other one next, as a listener's next start.
    for (const bool standaloneFirst : {true, false})
    {
        SCOPED_TRACE(standaloneFirst ? "the standalone first" : "the plug-in's editor first");
        ASSERT_NO_FATAL_FAILURE(setUpUser());
        if (IsSkipped())
            return;
        for (const bool standalone : {standaloneFirst, !standaloneFirst})
        {
            SCOPED_TRACE(standalone ? "the standalone" : "the plug-in's editor");
            if (standalone)
                expectNoticesNaming(startStandalone(), "Tessaly driver:", {});
            else
                expectNoticesNaming(openEditor(), "Tessaly host:", {});
        }
        user.reset();
    }
}

TEST_F(UserStart, ASettingsFolderThatCannotBeMadeIsToldOnceByTheFolderInItsWay)
{
    TESSALY_TEST_IN_OWN_NAMESPACE();
    ASSERT_NO_FATAL_FAILURE(setUpUser());
    if (IsSkipped())
        return;
    // The product folder read-only: its "state" and "data" cannot be made there, by this user.
    const auto product = productFolder();
    const auto locked = user->asUser({"chmod", "0555", product.getFullPathName()});
    ASSERT_EQ(locked.exitCode, 0) << locked.output;
    const auto probe = user->asUser({"mkdir", product.getChildFile("state").getFullPathName()});
    ASSERT_NE(probe.exitCode, 0) << "the user could still make the state folder";

    expectNoticesNaming(startStandalone(), "Tessaly driver:", {product.getFullPathName()});
    expectNoticesNaming(openEditor(), "Tessaly host:", {product.getFullPathName()});
}

TEST_F(UserStart, AfterAStartWithSudoOnlyTheTrueNoticesAreToldEachOnce)
{
    TESSALY_TEST_WITH_ANOTHER_OWNER();
    ASSERT_NO_FATAL_FAILURE(setUpUser());
    if (IsSkipped())
        return;
    const auto asRoot = startStandalone(true);
    ASSERT_TRUE(asRoot.finished && asRoot.exitCode == 0) << asRoot.output;
    EXPECT_TRUE(user->handOverFailed.isEmpty()) << user->handOverFailed.joinIntoString("\n");
    if (!user->handedOver.isEmpty())
        std::cout << "what the start as the namespace's root made, handed to another owner as root's is:\n  "
                  << user->handedOver.joinIntoString("\n  ") << std::endl;

    const auto ofAnother = foldersOfAnother();
    std::cout << "the start with sudo left these settings folders, or the folders in their way, root's:\n  "
              << ofAnother.joinIntoString("\n  ") << std::endl;
    ASSERT_FALSE(ofAnother.isEmpty()) << "the start with sudo left nothing of root's: nothing to tell";
    const auto standalone = startStandalone();
    expectNoticesNaming(standalone, "Tessaly driver:", ofAnother);
    const auto editor = openEditor();
    expectNoticesNaming(editor, "Tessaly host:", foldersOfAnother());
    // Every one of them says what mends it: the corvane folder given back.
    for (const auto& [run, prefix] : {std::pair{&standalone, "Tessaly driver:"}, std::pair{&editor, "Tessaly host:"}})
        if (const auto told = noticesOf(*run, prefix))
            for (const auto& notice : *told)
                EXPECT_TRUE(notice.message.endsWith("\n" + mendCommand())) << notice.title << ": " << notice.message;
}

TEST_F(UserStart, AfterAStartWithSudoATestThatCannotBeSavedIsToldWithItsFolderAndWhatMendsIt)
{
    TESSALY_TEST_WITH_ANOTHER_OWNER();
    ASSERT_NO_FATAL_FAILURE(setUpUser());
    const auto asRoot = startStandalone(true);
    ASSERT_TRUE(asRoot.finished && asRoot.exitCode == 0) << asRoot.output;

    // The listener's next start, through the setup to the test on this computer.
    const auto run = startStandalone(false, "pace 100\n"
                                            "expect:30 {top_nav_take_new_test}\n"
                                            "notices 2000\n"
                                            "click {top_nav_take_new_test}\n"
                                            "expect {profile_form_not_signed_in}\n"
                                            "click {profile_form_placeholder_headphone}\n"
                                            "type Sony\n"
                                            "click {profile_form_device_not_listed}\n"
                                            "click {profile_form_continue_button}\n"
                                            "expect {audio_setup_checklist_title}\n"
                                            "click {audio_setup_checklist_continue}\n"
                                            "expect {ty_sound_check_title}\n"
                                            "click {ty_sound_check_continue}\n"
                                            "expect:30 {setup_local_test_title}\n"
                                            "click {setup_local_test_button}\n"
                                            "notices 3000\n");
    ASSERT_TRUE(run.finished && run.exitCode == 0) << run.output;
    const auto error = noticeTitled(run, "Error");
    ASSERT_TRUE(error.has_value()) << run.output;
    const auto data = productFolder().getChildFile("data");
    EXPECT_TRUE(error->message.startsWith("The test cannot be saved, because this folder belongs to another user:\n"))
        << error->message;
    EXPECT_EQ(tessaly::test::pathsNamedIn(error->message), juce::StringArray(data.getFullPathName())) << error->message;
    EXPECT_TRUE(error->message.endsWith("\n" + mendCommand())) << error->message;
}

TEST_F(UserStart, AProductFolderOfAnotherUserIsNamedByTheStimuliInstallAndByTheProgram)
{
    TESSALY_TEST_WITH_ANOTHER_OWNER();
    user = std::make_unique<OrdinaryUser>(juce::StringArray{TESSALY_STANDALONE_BINARY, TESSALY_INSTALL_STIMULI_BINARY});
    ASSERT_TRUE(user->ready()) << user->whyNot;
    // The music folder the user's, the product folder in it root's, as a start with sudo made it.
    const auto product = productFolder();
    const auto made = user->asUser({"mkdir", "-p", product.getParentDirectory().getFullPathName()});
    ASSERT_EQ(made.exitCode, 0) << made.output;
    const auto byRoot = user->asRootInTheUsersHome({"mkdir", product.getFullPathName()});
    ASSERT_EQ(byRoot.exitCode, 0) << byRoot.output;
    ASSERT_FALSE(user->owns(product));

    const auto install = user->asUser({user->reachable(TESSALY_INSTALL_STIMULI_BINARY)});
    ASSERT_TRUE(install.finished) << install.output;
    EXPECT_EQ(install.exitCode, 1) << install.output;
    EXPECT_TRUE(install.output.contains(product.getFullPathName() + " belongs to another user")) << install.output;
    EXPECT_TRUE(install.output.contains(mendCommand())) << install.output;

    const auto run = startStandalone();
    ASSERT_TRUE(run.finished && run.exitCode == 0) << run.output;
    const auto error = noticeTitled(run, "Error");
    ASSERT_TRUE(error.has_value()) << run.output;
    EXPECT_TRUE(error->message.contains("The hearing-test audio cannot be installed, because this folder belongs to "
                                        "another user:"))
        << error->message;
    EXPECT_FALSE(error->message.contains("Reinstall")) << error->message;
    EXPECT_TRUE(tessaly::test::pathsNamedIn(error->message).contains(product.getFullPathName())) << error->message;
    // The folder given back, then the installer by its full path: one command that works as written.
    const auto lastLine = error->message.fromLastOccurrenceOf("\n", false, false);
    EXPECT_TRUE(lastLine.startsWith(mendCommand() + " && /")) << error->message;
    const auto installer = juce::File(lastLine.fromFirstOccurrenceOf(" && ", false, false));
    EXPECT_EQ(installer.getFileName(), "tessaly-install-stimuli") << error->message;
    EXPECT_EQ(user->asUser({"test", "-x", installer.getFullPathName()}).exitCode, 0) << error->message;
}

TEST_F(UserStart, TheFirstSessionsWalkRunsThroughAsTheUser)
{
    TESSALY_TEST_IN_OWN_NAMESPACE();
    ASSERT_NO_FATAL_FAILURE(setUpUser());
    if (IsSkipped())
        return;
    const auto run =
        onDisplay({user->reachable(TESSALY_STANDALONE_BINARY)}, false, user->reachable(TESSALY_FIRST_SESSION_WALK));
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.output.contains("Tessaly driver: script finished")) << run.output;
    EXPECT_FALSE(run.output.contains("Tessaly driver: FAIL")) << run.output;
}
} // namespace
