#pragma once
// What the phone-style root panel asks of the carousel host it places between the top bar and
// the preview strip (the Sound page host with its pages and bottom sheet). The host is built by
// a factory the application installs; without one the root panel has no host and skips every
// step that needs it.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class MobilePlayerContentView;
class ONYRLimiterAudioProcessor;
class TargetRegistry;

class MobileScrollHost
{
public:
    virtual ~MobileScrollHost() = default;

    virtual juce::Component& getComponent() = 0;

    // ---- the carousel ----
    /** The carousel's current page; -1 without a carousel. */
    virtual int getCurrentPage() const = 0;
    virtual void goToPage(int page, bool animate) = 0;
    virtual void setPageDotsShown(bool shown) = 0;
    virtual void setSwipePageRange(int first, int last) = 0;
    virtual juce::String getSoundPageTitle(int page) const = 0;

    // ---- the bottom sheet ----
    virtual void openModuleSheet(int module, bool animate) = 0;
    virtual void openMainPanelSheet(bool animate) = 0;
    virtual void openLibrarySheet(const juce::String& page, bool animate) = 0;
    virtual void showProfilePopupForSlot(int slot) = 0;
    /** Open, or still sliding. */
    virtual bool isSheetOpen() const = 0;
    /** The carousel page of the sheet's content: 3 for a foreign guest or the main page, 4 to 8
        for the five module pages. */
    virtual int getSheetPage() const = 0;
    virtual juce::Component* getSheetGuest() const = 0;
    /** Closes the sheet at once (no slide). */
    virtual void closeSheetNow() = 0;
    /** Closes the sheet when it holds that guest: at once, or sliding out when animate is set. */
    virtual void closeGuestSheet(juce::Component& guest, bool animate) = 0;
    /** Shows a component of the owner's in the sheet like a page; closed is told when the sheet
        has closed; dragFilter answers whether a press may start a dismiss drag. */
    virtual void openGuestSheet(juce::Component& guest, std::function<void()> closed,
                                std::function<bool(const juce::MouseEvent&)> dragFilter) = 0;
    /** Where the sheet may lie: its parent, the host's own area and the sheet frame there. */
    virtual void setSheetFrames(juce::Component& stage, juce::Rectangle<int> ownArea, juce::Rectangle<int> frame) = 0;

    // ---- the pages ----
    virtual void setPlayerExpanded(bool expanded) = 0;
    virtual void setPlayerLibraryContentView(MobilePlayerContentView* view) = 0;
    virtual void setActiveDeviceName(const juce::String& name, bool isLocal) = 0;
    virtual void setAudioDeviceSummary(const juce::String& device, const juce::String& detail, const juce::String& status) = 0;
    virtual void setSearchQuery(const juce::String& query) = 0;
    virtual void registerDemoTargets(TargetRegistry& registry) = 0;

    // ---- told to the root panel ----
    std::function<void(int page)> onPageChanged;
    std::function<void()> onLibraryTabRequested;
    std::function<void(int module)> onOpenModule;
    std::function<void()> onOpenMainPanel;
    std::function<void()> onOpenLearn;
    std::function<void()> onSettingsRequested;
    std::function<void()> onAssistantButton;
    std::function<void(const juce::String&)> onAssistantRequest;
    /** The player home page's cards (hearing personalisation, crossfeed, headphone correction,
        hearing test, response graph, learn, account, assistant with its mode, adaptive drive,
        audio settings). */
    struct HomeNavigation
    {
        std::function<void()> hearingPersonalization, crossfeed, headphoneCorrection, hearingTest, responseGraph, learn,
            account, adaptiveDrive, audioSettings;
        std::function<void(int mode)> assistant;
    } homeNavigation;

    using Factory = std::function<std::unique_ptr<MobileScrollHost>(juce::AudioProcessorValueTreeState&,
                                                                    ONYRLimiterAudioProcessor&)>;
    /** The factory the application installs; empty in lower layers' tests. */
    static Factory& factory()
    {
        static Factory installed;
        return installed;
    }
};
