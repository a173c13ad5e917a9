/*
 * Builds a self-contained picture of the profile browser. Preview writes eight CSV files into a
 * temporary folder, points a HearingProfileBrowserPanel at it and sets the panel straight to its
 * open state. create() hands the picture out as a plain juce::Component; fillDemo() casts it back,
 * turns cloud sync off and posts a row selection. The files must exist before the first reload,
 * and the browser has to go before its folder does.
 */
#include "hearing/browser/ProfileBrowserPreview.h"

#include "common/FolderWalk.h"
#include "common/StateKeys.h"

#include "common/LocaleManager.h"
#include "common/PathConstants.h"

#include "hearing/browser/HearingProfileBrowserPanel.h"
#include "processor/ProcessorModels.h"
#include "ui/widgets/PreviewBackdrop.h"

namespace ProfileBrowserPreview
{
namespace
{
class Preview : public PreviewBackdrop
{
public:
    Preview(const ProcessorModels& models, int width, int height) : PreviewBackdrop(width, height)
    {
        writeLibrary();
        browser = std::make_unique<HearingProfileBrowserPanel>(models, nullptr, nullptr, false);
        browser->setLibraryFolder(folder.getFile());
        // The picture's own small library, listed at once.
        browser->listSource = [root = folder.getFile()] { return HearingProfileList::scanLibrary(root); };
        addAndMakeVisible(*browser);
        browser->topInset = 0;
        browser->panelWidth = width;
        // Sets the end state of the slide directly instead of starting the animation.
        browser->shown = true;
        browser->slideProgress = 1.0f;
        browser->setVisible(true);
        reload();
    }

    ~Preview() override
    {
        // The browser goes first because its list source reads this folder. The folder is then
        // emptied explicitly: juce::TemporaryFile deletes without recursion and would leave a
        // folder that still has files in it.
        browser.reset();
        (void) FolderWalk::remove(folder.getFile());
    }

    /** Selects a row of table 1 as a click does. */
    void select(const juce::String& name)
    {
        // Searches the filtered rows, so a profile hidden by the current filter is not found, and
        // a name without a match selects nothing. The index passed on is the position in this
        // filtered list.
        const auto& rows = browser->getFilteredProfiles();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].name == name)
                browser->getTableModel(0).cellClicked(
                    static_cast<int>(i), 2,
                    juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f,
                                     0.0f, browser.get(), browser.get(), juce::Time::getCurrentTime(), {},
                                     juce::Time::getCurrentTime(), 1, false));
    }

    void reload()
    {
        // The order matters: the filtered list is derived from the loaded one, and the frost is
        // recaptured once the panel has its place.
        browser->loadProfileList();
        browser->rebuildFilteredList();
        browser->placeInParent();
        browser->recaptureFrostIfSettled();
    }

    HearingProfileBrowserPanel& panel() { return *browser; }

    void resized() override
    {
        PreviewBackdrop::resized();
        if (browser != nullptr)
        {
            browser->panelWidth = getWidth();
            browser->placeInParent();
        }
    }

private:
    void writeLibrary()
    {
        // A header and one data row, shared by all the files: 1000 in the first column, 20 in the
        // right and 25 in the left.
        const char* rows = "freqReducedClean,rightResultsClean,leftResultsClean\n1000,20,25\n";
        // The factory profiles come named in the language of the install; the listener's own keep
        // the names they were given.
        const auto factory = [](const char* folder, const char* key) {
            // If the key's text is "Flat", "Factory/Default/" gives "Factory/Default/Flat.csv".
            return juce::String(folder) + LocaleManager::getInstance().getString(key) + ".csv";
        };
        for (const juce::String& path :
             {factory("Factory/Default/", "profilepreview_flat"),
              factory("Factory/Default/", "profilepreview_gentle_highs"),
              factory("Factory/", "profilepreview_presence_lift"), factory("Factory/", "profilepreview_warm_and_clear"),
              juce::String("Server/synced/Clinic test [id=srv-5f2c9a].csv"),
              juce::String("Server/synced/Home test, March [id=srv-81d0e4].csv"),
              juce::String("User/Quiet room [id=anon-3b7e].csv"),
              juce::String("User/Morning check [id=anon-a41c].csv")})
        {
            // The parent folder is created first, since writing a file does not create missing
            // directories.
            const auto file = folder.getFile().getChildFile(path);
            (void) PathConstants::createFolder(file.getParentDirectory());
            file.replaceWithText(rows);
        }
    }

    // Declared before the browser, so it is constructed earlier and destroyed later.
    juce::TemporaryFile folder{"profile-library"};
    std::unique_ptr<HearingProfileBrowserPanel> browser;
};
} // namespace

std::unique_ptr<juce::Component> create(const ProcessorModels& models, int width, int height)
{
    return std::make_unique<Preview>(models, width, height);
}

void fillDemo(juce::Component& view, const StateModel& state)
{
    // A component that create() did not make fails the cast, and then the state is left untouched
    // as well.
    auto* preview = dynamic_cast<Preview*>(&view);
    if (preview == nullptr)
        return;
    state.set(StateKeys::cloudSyncMode, false);
    // After the browser's own reaction to the change, which it posts and which clears selections.
    juce::Component::SafePointer<Preview> safe(preview);
    juce::MessageManager::callAsync([safe] {
        if (auto* p = safe.getComponent())
            p->select("Quiet room");
    });
}
} // namespace ProfileBrowserPreview
