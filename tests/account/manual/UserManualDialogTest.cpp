// The manual dialog with a recording browser: what it shows for a language, the picker, search,
// opening in the system browser, the layout and the texts of another interface language.

#include "account/manual/ManualDocument.h"
#include "account/manual/UserManualDialog.h"
#include "common/LocaleForms.h"
#include "common/LocaleManager.h"
#include "common/XdgExternalOpener.h"
#include "ui/dialogs/CustomNotificationDialog.h"
#include "tests/account/manual/ManualTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using Dialog = tessaly::test::ManualFixture;

/** The statement the dialog sends for a term: the term, and what the page says where it finds
    nothing. */
juce::String search(const juce::String& term)
{
    // The term goes in twice, bare as what to look for and quoted inside the no-match text. That
    // text comes from the locale loaded at the moment of the call, so a test must build its
    // expected statement while the dialog's interface language is still loaded.
    return ManualDocument::searchStatement(
        term,
        LocaleManager::getInstance().getString("manual_search_none").replace("{term}", LocaleForms::quoted(term)));
}

juce::String moveAsideCommand(const juce::File& place)
{
    return "mv -n \"" + place.getFullPathName() + "\" \"" + place.getFullPathName() + ".moved\"";
}

juce::String fileUrl(const juce::File& file)
{
    // The URLs are compared as strings, so the expected one is built by juce::URL too, with false
    // to leave out any query parameters.
    return juce::URL(file).toString(false);
}

TEST_F(Dialog, EnglishStandsInWhileThePickerKeepsTheChosenLanguage)
{
    // Only the English manual is installed, so German has to fall back to it.
    install("en");
    auto dialog = makeDialog("de");
    auto& browser = browserOf(*dialog);

    EXPECT_EQ(dialog->getCurrentLanguage(), "de");
    EXPECT_EQ(dialog->getLanguageCombo().getText(), "DEUTSCH (DE)");
    ASSERT_EQ(browser.urls.size(), 1);
    // The copy is named after the chosen language, although its content is the English manual.
    EXPECT_EQ(browser.urls[0], fileUrl(copies().getChildFile("ONYRONE_UserManual_de_temp.html")));
    EXPECT_TRUE(browser.shownPage().contains("Tessaly User Manual"));
    EXPECT_TRUE(browser.shownPage().contains("window.juceSearchManual"));

    // triggerClick posts the click instead of running it, so the message loop must turn before the
    // opener is asked for anything.
    dialog->getOpenInBrowserButton().triggerClick();
    tessaly::test::pumpUntil([this] { return !opener.openedFiles.empty(); });
    ASSERT_EQ(opener.openedFiles.size(), 1u);
    const auto opened = opener.openedFiles[0];
    EXPECT_EQ(opened, copies().getChildFile("ONYRONE_UserManual_de.html"));
    EXPECT_TRUE(opened.loadFileAsString().contains("Tessaly User Manual"));
    // The two copies differ: the _temp one for the embedded browser carries the search script, the
    // one for the system browser does not.
    EXPECT_FALSE(opened.loadFileAsString().contains("juceSearchManual"));
    EXPECT_TRUE(messages.empty());
}

TEST_F(Dialog, ACodeOutsideThePickerShowsEnglishInThePicker)
{
    install("en");
    // The code is kept exactly as given, so the upper-case "EN" matches no picker entry any more
    // than "it" does, and both fall back to English.
    for (const char* code : {"EN", "it"})
    {
        auto dialog = makeDialog(code);
        EXPECT_EQ(dialog->getCurrentLanguage(), code);
        EXPECT_EQ(dialog->getLanguageCombo().getText(), "ENGLISH (EN)");
        EXPECT_TRUE(browserOf(*dialog).shownPage().contains("Tessaly User Manual"));
    }
}

TEST_F(Dialog, WithoutAnyManualTheNotInstalledPageIsShownAndSearchable)
{
    // Nothing is installed in the temporary HOME, not even the English manual that would otherwise
    // stand in.
    auto dialog = makeDialog("jp");
    auto& browser = browserOf(*dialog);
    const auto page = browser.shownPage();
    EXPECT_TRUE(page.contains("Manual Not Installed"));
    EXPECT_TRUE(page.contains(ManualDocument::expectedManualFile("jp").getFullPathName()));
    // The path it names is the one looked in: under the home folder, not under "/Users".
    EXPECT_TRUE(ManualDocument::expectedManualFile("jp").isAChildOf(home.home));
    EXPECT_EQ(ManualDocument::expectedManualFile("jp"), PathConstants::getManualFileForLanguage("jp"));
    EXPECT_TRUE(page.contains("juceSearchManual"));

    // The statement list is compared whole, so this also proves that loading the page sent no
    // statement of its own.
    dialog->performSearch("manual");
    EXPECT_EQ(browser.statements, juce::StringArray(search("manual")));
}

TEST_F(Dialog, TheBrowserNamesThePageItShowsForAssistiveTechnology)
{
    // The installed page and the not-installed page tell apart by their section headings.
    {
        // This dialog is closed before the manual is installed, and a second one is made
        // afterwards to load the installed page.
        auto dialog = makeDialog("en");
        EXPECT_EQ(browserOf(*dialog).getDescription(), "Manual Not Installed");
    }
    install("en");
    auto dialog = makeDialog("en");
    EXPECT_EQ(browserOf(*dialog).getTitle(), "Tessaly User Manual");
    EXPECT_TRUE(browserOf(*dialog).getDescription().isNotEmpty());
    EXPECT_FALSE(browserOf(*dialog).getDescription().contains("Not Installed"));
}

TEST_F(Dialog, AnEmptyManualShowsAnEmptyPageAndCannotBeOpenedInTheBrowser)
{
    // The manual exists but has no content. It counts as found, so the page stays empty and the
    // not-installed page does not take its place.
    install("en").replaceWithText("");
    auto dialog = makeDialog("en");
    EXPECT_EQ(browserOf(*dialog).shownPage(), "");

    // A direct call, unlike a triggered click, has its outcome recorded by the time it returns, so
    // no pumping is needed.
    dialog->openInSystemBrowser();
    EXPECT_TRUE(opener.nothingOpened());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, juce::MessageBoxIconType::InfoIcon);
    EXPECT_EQ(messages[0].title, "Manual Not Available");
    EXPECT_EQ(messages[0].text, "The user manual for language 'en' is not available.");
}

TEST_F(Dialog, WhereNoCopyCanBeWrittenTheManualIsShownSayingWhatIsInTheWayAndWhatMendsIt)
{
    TESSALY_TEST_WITH_ANOTHER_OWNER();
    install("en");
    const auto cache = home.home.getChildFile(".cache");
    struct Case
    {
        const char* what;
        // Run inside the loop, after the clean-up, so building the table touches no files. The
        // ASSERT macros need a function returning void, and one that fails leaves only this
        // lambda, not the test.
        std::function<void()> make;
        // The path the notice must name: the place that is blocked, which may lie above the copy
        // itself.
        juce::File place;
        juce::String why;
        juce::String command; // empty: none is given
    };
    const Case cases[] = {
        {"the cache folder another user's, closed to others, as a start with sudo leaves it",
         [&] { giveAway(cache, 0700); }, cache, "It belongs to another user (nobody).", chownCommand(cache)},
        {"the copies' folder another user's", [&] { giveAway(copies(), 0755); }, copies(),
         "It belongs to another user (nobody).", chownCommand(copies())},
        // Moved aside whole, so that nothing that stood there is lost.
        {"a file in the cache folder's place", [&] { ASSERT_TRUE(cache.replaceWithText("x")); }, cache,
         "Something that is not a folder stands in its place.", moveAsideCommand(cache)},
        {"a file in the copies' folder's place",
         [&] {
             // The folder above must exist before a file can be written in the copies' folder's
             // place.
             ASSERT_TRUE(copies().getParentDirectory().createDirectory());
             ASSERT_TRUE(copies().replaceWithText("x"));
         },
         copies(), "Something that is not a folder stands in its place.", moveAsideCommand(copies())},
        {"folders in the copies' places",
         [&] {
             // Creating "keep" also makes the folders above it, so a folder that is not empty
             // stands under the copy's own file name.
             ASSERT_TRUE(copies().getChildFile("ONYRONE_UserManual_pt_temp.html/keep").create().wasOk());
             // The system browser's copy has a name of its own and must be blocked too, or
             // openInSystemBrowser below would succeed.
             ASSERT_TRUE(copies().getChildFile("ONYRONE_UserManual_pt.html/keep").create().wasOk());
         },
         copies().getChildFile("ONYRONE_UserManual_pt_temp.html"),
         "The copy could not be written.",
         {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // This must come before the deletion: a folder of another owner with mode 0700 cannot be
        // emptied by this user.
        takeBackAll();
        cache.deleteRecursively();
        cache.deleteFile();
        c.make();
        // These are bare pointers to browsers owned by the previous round's dialog, which is gone
        // by now. The messages are cleared so that each round can expect exactly one.
        browsers.clear();
        messages.clear();

        // Declared before the dialog, so it is in force when the constructor looks at the folders
        // and is lifted only after the dialog is destroyed.
        tessaly::test::ScopedReadOverride asAUser(false);
        auto dialog = makeDialog("pt");
        auto& browser = browserOf(*dialog);
        ASSERT_EQ(browser.urls.size(), 1);
        // With no file to point the browser at, the page itself travels in the URL, after the
        // comma.
        EXPECT_TRUE(browser.urls[0].startsWith("data:text/html;charset=utf-8,"));

        // The manual itself (the English one stands in for Portuguese), searchable, under a notice
        // that names the place, why, and the command on a line of its own.
        const auto page = browser.shownPage();
        EXPECT_TRUE(page.contains("<h2 id=\"section-2\">Headphones and the output device</h2>"));
        EXPECT_TRUE(page.contains("window.juceSearchManual"));
        // The notice stands before the manual's first h1. Cutting it out keeps the manual's own
        // text from satisfying the checks below.
        const auto notice = page.substring(page.indexOf("class=\"notice\""), page.indexOf("<h1>"));
        EXPECT_TRUE(notice.contains(juce::String::fromUTF8("<h2>The manual\xe2\x80\x99s copy cannot be kept</h2>")))
            << notice;
        // Long paths carry wbr break hints, which are taken out before comparing. The surrounding
        // ">" and "</code>" pin the whole path, so .cache does not pass for .cache/tessaly/manual.
        EXPECT_TRUE(notice.replace("<wbr>", "").contains(">" + c.place.getFullPathName() + "</code>")) << notice;
        EXPECT_TRUE(notice.contains("<p>" + c.why + "</p>")) << notice;
        if (c.command.isNotEmpty())
        {
            // In the page the command's double quotes are escaped as &quot;, while the message box
            // further down shows them plain.
            EXPECT_TRUE(notice.replace("<wbr>", "").contains(">" + c.command.replace("\"", "&quot;") + "</code></p>"))
                << notice;
        }
        else
        {
            EXPECT_FALSE(notice.contains("terminal")) << notice;
        }
        dialog->performSearch("headphones");
        EXPECT_EQ(browser.statements, juce::StringArray(search("headphones")));

        // The system browser's copy cannot be written either: the box says why and what mends it.
        dialog->openInSystemBrowser();
        EXPECT_TRUE(opener.nothingOpened());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].icon, juce::MessageBoxIconType::WarningIcon);
        EXPECT_EQ(messages[0].title, "Manual Open Error");
        EXPECT_TRUE(messages[0].text.startsWith("Manual file could not be created on disk.\n\n"));
        EXPECT_TRUE(messages[0].text.contains(c.why)) << messages[0].text;
        // One comparison covers both kinds of case: a command must be the last line of the text,
        // and where there is none the text must not end in a bare line break.
        EXPECT_EQ(messages[0].text.endsWith("\n" + c.command), c.command.isNotEmpty()) << messages[0].text;
    }
}

TEST_F(Dialog, WithoutTheDesktopsOpenerOpenInBrowserSaysWhatToInstallInTheProgramsOwnNotice)
{
    // A desktop without xdg-open: the opener cannot start. The dialog says so over itself, in its
    // own notice (not a system box), with the command that installs the opener and the copy to
    // open meanwhile; the page, a window of its own that would lie over the notice, steps aside
    // until the notice is answered.
    install("en");
    // The path names a file that does not exist in the temporary HOME, so starting it fails
    // whatever the machine has installed.
    XdgExternalOpener missing(home.home.getChildFile("no-xdg-open").getFullPathName());
    auto s = services();
    s.opener = &missing;
    // With no message callback the dialog shows its own notice instead of handing the text out.
    s.showMessage = {};
    // Declared before the dialog, which it does not own, so the dialog is destroyed first and
    // leaves its parent while that still exists.
    juce::Component window;
    window.setSize(1000, 700);
    UserManualDialog dialog("en", s);
    window.addAndMakeVisible(dialog);
    dialog.setBounds(window.getLocalBounds());

    dialog.getOpenInBrowserButton().triggerClick();
    tessaly::test::pumpUntil([&] { return dialog.getNotice() != nullptr; });
    auto* notice = dialog.getNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getParentComponent(), &dialog);
    EXPECT_EQ(notice->getTitle(), "The browser could not be started");
    const auto copy = copies().getChildFile("ONYRONE_UserManual_en.html");
    // The copy is written before the opener is tried, so it is there for the listener although
    // nothing could open it.
    EXPECT_TRUE(copy.existsAsFile());
    EXPECT_TRUE(notice->getMessage().contains("xdg-open")) << notice->getMessage();
    EXPECT_TRUE(notice->getMessage().contains("\nsudo apt install xdg-utils\n")) << notice->getMessage();
    EXPECT_TRUE(notice->getMessage().endsWith("\n" + copy.getFullPathName())) << notice->getMessage();
    EXPECT_FALSE(dialog.getBrowser().isVisible());
    EXPECT_FALSE(dialog.getLocalBounds().intersects(dialog.getBrowser().getBounds()))
        << "a hidden page's window still lies over what is drawn here";

    // Answering the notice removes it, so the local pointer must not be used after the pumping;
    // the dialog is asked again instead.
    notice->getOkButton().triggerClick();
    tessaly::test::pumpUntil([&] { return dialog.getNotice() == nullptr; });
    EXPECT_EQ(dialog.getNotice(), nullptr);
    EXPECT_TRUE(dialog.getBrowser().isVisible());
    // The page returns to its full place: 980 is 1000 less 10 at each side, and 650 is 700 less
    // the 40 above it and 10 below.
    EXPECT_EQ(dialog.getBrowser().getBounds(), juce::Rectangle<int>(10, 40, 980, 650));
}

TEST_F(Dialog, ThePickerAndTheOpenerLoadOnlyAnotherLanguage)
{
    install("en");
    install("fr");
    auto dialog = makeDialog("en");
    auto& browser = browserOf(*dialog);

    // The language is already shown, so the only load remains the one made by the constructor.
    dialog->setLanguage("en");
    EXPECT_EQ(browser.urls.size(), 1);

    // Indices start at 0, so this is the fourth entry. The synchronous notification runs the
    // change handler before the call returns, so the checks need no pumping.
    dialog->getLanguageCombo().setSelectedItemIndex(3, juce::sendNotificationSync); // FRANÇAIS
    EXPECT_EQ(dialog->getCurrentLanguage(), "fr");
    ASSERT_EQ(browser.urls.size(), 2);
    EXPECT_TRUE(browser.shownPage().contains(juce::String::fromUTF8("Manuel d’utilisation")));

    dialog->getLanguageCombo().setSelectedItemIndex(3, juce::sendNotificationSync);
    EXPECT_EQ(browser.urls.size(), 2);

    dialog->setLanguage("it"); // not in the picker: the picker stays where it was
    // The literal is split because a hex escape takes every hex digit after it: the A of AIS would
    // become part of \x87.
    EXPECT_EQ(dialog->getLanguageCombo().getText(), juce::String::fromUTF8("FRAN\xc3\x87"
                                                                           "AIS (FR)"));
    // The page is loaded for "it" all the same, as the third load after "en" and "fr".
    EXPECT_EQ(browser.urls.size(), 3);
}

TEST_F(Dialog, SearchSendsOneStatementForATermAndNothingForAnEmptyBox)
{
    auto dialog = makeDialog("en");
    auto& browser = browserOf(*dialog);

    dialog->getSearchButton().triggerClick();
    // A click that should do nothing leaves no condition to wait for, so the loop runs for a short
    // fixed time.
    tessaly::test::pumpFor(20);
    EXPECT_TRUE(browser.statements.isEmpty());

    dialog->getSearchBox().setText("say \"hi\"");
    dialog->getSearchButton().triggerClick();
    tessaly::test::pumpUntil([&] { return !browser.statements.isEmpty(); });
    EXPECT_EQ(browser.statements, juce::StringArray(search("say \"hi\"")));
    // Where it finds nothing, the page says so in the interface's words, the term quoted.
    const auto none = ManualDocument::searchCallOf(browser.statements[0])->noMatchText;
    // The term has quotes of its own and is quoted once more, so the text ends in two quotes and a
    // full stop.
    EXPECT_TRUE(none.startsWith("Nothing in this manual matches \"say") && none.endsWith("\"hi\"\".")) << none;

    dialog->getSearchBox().setText("again");
    // The handler is called directly, so its statement is there at once, as the second in the
    // list.
    dialog->getSearchBox().onReturnKey();
    EXPECT_EQ(browser.statements[1], search("again"));
}

TEST_F(Dialog, InEveryLanguageTheBarsPillsHoldTheirTextsClearOfTheirEnds)
{
    for (const auto& language : LocaleManager::languageCodes())
    {
        SCOPED_TRACE(language);
        LocaleManager::getInstance().loadLocale(language);
        auto dialog = makeDialog(language);
        // Checked first, since the widths below mean something only if the buttons already carry
        // this language's texts.
        ASSERT_EQ(dialog->getOpenInBrowserButton().getButtonText(),
                  LocaleManager::getInstance().getString("manual_open_browser"));
        for (auto* button : {&dialog->getCloseButton(), &dialog->getOpenInBrowserButton(), &dialog->getSearchButton()})
        {
            // The text at the button's own size, with half the height free at each end.
            const juce::Font font(button->getFontSize(), juce::Font::bold);
            // For a button 127 wide and 30 high the text may take at most 97, which leaves 15 at
            // each end.
            EXPECT_GE((float) button->getWidth(),
                      font.getStringWidthFloat(button->getButtonText()) + (float) button->getHeight())
                << button->getButtonText();
            // The text must fit at its nominal size, not by being shrunk.
            EXPECT_EQ(button->getShownFontSize(), button->getFontSize()) << button->getButtonText();
        }
        // The search group keeps its place; the pills do not run into it.
        EXPECT_EQ(dialog->getLanguageCombo().getBounds(), juce::Rectangle<int>(295, 5, 150, 30));
        EXPECT_GT(dialog->getSearchButton().getX(), dialog->getLanguageCombo().getRight());
    }
    // LocaleManager is shared by the whole process, so the last language of the loop would
    // otherwise stay loaded.
    LocaleManager::getInstance().loadLocale("en");
}

TEST_F(Dialog, TheTopBarAndBrowserTakeTheirPlacesAt1000By700)
{
    auto dialog = makeDialog("en");
    ASSERT_EQ(dialog->getBounds(), juce::Rectangle<int>(0, 0, 1000, 700));

    // "Open in Browser" needs 127 to read clear of the pill's ends, which the bar has room for.
    EXPECT_EQ(dialog->getCloseButton().getBounds(), juce::Rectangle<int>(910, 5, 80, 30));
    // The right-hand group is laid out from the right edge with gaps of 10: Close starts at 1000 -
    // 10 - 80 = 910, this button at 910 - 10 - 127 = 773, Search at 773 - 10 - 80 = 683.
    EXPECT_EQ(dialog->getOpenInBrowserButton().getBounds(), juce::Rectangle<int>(773, 5, 127, 30));
    EXPECT_EQ(dialog->getSearchButton().getBounds(), juce::Rectangle<int>(683, 5, 80, 30));
    EXPECT_EQ(dialog->getSearchBox().getBounds(), juce::Rectangle<int>(10, 5, 200, 30));
    // The left-hand group runs from the left edge: the box ends at 210 and the label starts 10
    // further on at 220. It ends at 290, and the picker follows after 5.
    EXPECT_EQ(dialog->getLanguageLabel().getBounds(), juce::Rectangle<int>(220, 5, 70, 30));
    EXPECT_EQ(dialog->getLanguageCombo().getBounds(), juce::Rectangle<int>(295, 5, 150, 30));
    EXPECT_EQ(dialog->getBrowser().getBounds(), juce::Rectangle<int>(10, 40, 980, 650));

    // Narrow: the last controls from each end give way first.
    dialog->setSize(400, 30);
    EXPECT_EQ(dialog->getCloseButton().getBounds(), juce::Rectangle<int>(310, 5, 80, 20));
    // Search ends at 170 and Close starts at 310. With gaps of 10 that leaves 120 for "Open in
    // Browser", less than the 127 it takes in the wide bar.
    EXPECT_EQ(dialog->getSearchButton().getBounds(), juce::Rectangle<int>(90, 5, 80, 20));
    // What is left for the box is 90 less a margin and a gap of 10 each, and nothing remains for
    // the picker.
    EXPECT_EQ(dialog->getSearchBox().getBounds().getWidth(), 70);
    EXPECT_EQ(dialog->getLanguageCombo().getWidth(), 0);
    // The bar takes the whole height of 30, so the browser starts at the bottom edge with no
    // height instead of a negative one.
    EXPECT_EQ(dialog->getBrowser().getBounds(), juce::Rectangle<int>(10, 30, 380, 0));
}

TEST_F(Dialog, TheButtonsArePlainPushButtonsAndFollowTheInterfaceLanguage)
{
    auto dialog = makeDialog("en");
    EXPECT_TRUE(dialog->getCloseButton().darkStyle);
    EXPECT_TRUE(dialog->getOpenInBrowserButton().darkStyle);
    EXPECT_FALSE(dialog->getSearchButton().darkStyle);
    EXPECT_FALSE(dialog->getSearchButton().getClickingTogglesState());
    EXPECT_EQ(dialog->getSearchButton().getFontSize(), 12.0f);
    EXPECT_EQ(dialog->getSearchBox().getTextToShowWhenEmpty(), "Search manual...");

    LocaleManager::getInstance().loadLocale("de");
    // The new texts arrive through the message loop, so the Close button's text is awaited before
    // the others are read. The literal is split because the e after \x9f is itself a hex digit.
    tessaly::test::pumpUntil([&] {
        return dialog->getCloseButton().getButtonText()
               == juce::String::fromUTF8("Schlie\xc3\x9f"
                                         "en");
    });
    EXPECT_EQ(dialog->getLanguageLabel().getText(), "Sprache:");
    EXPECT_EQ(dialog->getSearchBox().getTextToShowWhenEmpty(), "Handbuch durchsuchen...");
    // The interface language changes the dialog's texts, not the manual chosen in it.
    EXPECT_EQ(dialog->getLanguageCombo().getText(), "ENGLISH (EN)");
    LocaleManager::getInstance().loadLocale("en");
    // The change back to English is delivered while the dialog still exists.
    tessaly::test::pumpFor(20);
}
} // namespace
