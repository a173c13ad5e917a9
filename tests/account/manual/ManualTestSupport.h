#pragma once
// What the manual tests share: HOME in a temporary folder, the stand-in manuals installed on
// request, and a browser and message boxes that record what the dialog asked of them.

#include "account/manual/ManualBrowser.h"
#include "account/manual/ManualDocument.h"
#include "account/manual/UserManualDialog.h"
#include "common/LocaleManager.h"
#include "common/PathConstants.h"
#include "tests/common/TempHome.h"
#include "tests/support/AnotherOwner.h"
#include "tests/support/ReadOverride.h"
#include "tests/support/FakeExternalOpener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tessaly::test
{
class RecordingManualBrowser : public ManualBrowser
{
public:
    void goToUrl(const juce::String& address) override { urls.add(address); }
    void evaluateJavascript(const juce::String& statement) override { statements.add(statement); }

    /** The text of the page last shown: the file of a file URL, or what follows a data URL's comma. */
    juce::String shownPage() const
    {
        const auto last = urls[urls.size() - 1];
        if (last.startsWith("data:"))
            return ManualDocument::pageOfDataUrl(last);
        return juce::URL(last).getLocalFile().loadFileAsString();
    }

    juce::StringArray urls;
    juce::StringArray statements;
};

struct ShownMessage
{
    juce::MessageBoxIconType icon;
    juce::String title;
    juce::String text;
};

class ManualFixture : public ::testing::Test
{
protected:
    ManualFixture() { LocaleManager::getInstance().loadLocale("en"); }

    /** Services whose browsers, opener and message boxes are this fixture's. */
    UserManualDialog::Services services()
    {
        UserManualDialog::Services s;
        s.createBrowser = [this] {
            auto browser = std::make_unique<RecordingManualBrowser>();
            browsers.push_back(browser.get());
            return browser;
        };
        s.opener = &opener;
        s.showMessage = [this](juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text) {
            messages.push_back({icon, title, text});
        };
        return s;
    }

    std::unique_ptr<UserManualDialog> makeDialog(const juce::String& code)
    {
        return std::make_unique<UserManualDialog>(code, services());
    }

    static RecordingManualBrowser& browserOf(UserManualDialog& dialog)
    {
        return static_cast<RecordingManualBrowser&>(dialog.getBrowser());
    }

    /** The manual folder of the product folder, or of the real-path product folder. */
    juce::File manualFolder(bool realPath = false) const
    {
        return (realPath ? PathConstants::getProductDirectoryRealPath() : PathConstants::getProductDirectory())
            .getChildFile("data/manual");
    }

    /** Installs the stand-in manual of a language; returns its file. */
    juce::File install(const juce::String& code, bool realPath = false) const
    {
        const auto name = "Tessaly_UserManual_" + code + "_Embed.html";
        const auto target = manualFolder(realPath).getChildFile(name);
        target.getParentDirectory().createDirectory();
        juce::File(TESSALY_MANUAL_FIXTURES).getChildFile(name).copyFileTo(target);
        return target;
    }

    /** The folder of the dialog's copies. */
    juce::File copies() const { return home.home.getChildFile(".cache/tessaly/manual"); }

    /** Hands the folder (made where missing) to another owner with the mode given, as a start with
        sudo leaves it; it is taken back when the test ends. */
    void giveAway(const juce::File& folder, mode_t mode)
    {
        ASSERT_TRUE(folder.createDirectory().wasOk());
        ASSERT_TRUE(giveToAnotherOwner(folder, mode)) << folder.getFullPathName();
        givenAway.push_back(folder);
    }

    /** Takes back everything given away, last first. */
    void takeBackAll()
    {
        for (auto it = givenAway.rbegin(); it != givenAway.rend(); ++it)
            takeBackFromAnotherOwner(*it);
        givenAway.clear();
    }

    ~ManualFixture() override { takeBackAll(); }

    /** "sudo chown -R "$USER" "<folder>"", as the program's notices give it. */
    static juce::String chownCommand(const juce::File& folder)
    {
        return "sudo chown -R \"$USER\" \"" + folder.getFullPathName() + "\"";
    }

    TempHome home;
    std::vector<juce::File> givenAway;
    FakeExternalOpener opener;
    std::vector<RecordingManualBrowser*> browsers;
    std::vector<ShownMessage> messages;
};
} // namespace tessaly::test
