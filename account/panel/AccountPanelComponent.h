#pragma once
// The account page: the account's address and log-in state with LOGOUT and SIGN IN, the e-mail
// updates picker (read and written on the web service by MarketingConsentService), the
// delete-account accordion behind its confirmation toggle (these two only while signed in), the
// contact links, CHECK FOR UPDATES, the version and legal lines and a close button.
//
// The panel keeps no session of its own. It shows the session as it is (showSession, which it
// also runs at every change of the session: a sign-in, a sign-out, an expiry, a renewal); owners
// may still write userName, accountEmail and isLoggedIn and call refreshInfo. LOGOUT ends the
// session (AccountSession::signOut) on every page, whoever owns it, and then calls the owner's
// onLogout; every other action button only calls the owner's callback. Three layouts: the
// desktop dialog card (480 by 735 by default), the desktop section cards (cardStyle) and the
// one-column mobile layout, which reports the height it needs in contentHeight. Message thread
// only; posted calls and demonstration triggers hold weak references.

#include "account/panel/AccountSession.h"
#include "common/LocaleListener.h"
#include "ui/dialogs/CustomNoticeDialog.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/HorizontalButton.h"
#include "ui/widgets/RoundedDropDownContainer.h"
#include "ui/widgets/RoundedPanelBase.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <array>
#include <functional>
#include <memory>

class TargetRegistry;

class AccountPanelComponent : public juce::Component, public Theme::ThemeRefreshable, public LocaleListener
{
public:
    static constexpr int defaultWidth = 480;
    static constexpr int defaultHeight = 735;
    /** The trademark owner's notices, shown in the owner's own words in every language. */
    static constexpr const char* vstTrademarkNotice =
        "VST is a trademark of Steinberg Media Technologies GmbH, Registered in Europe and other countries.";
    static constexpr const char* asioTrademarkNotice =
        "ASIO is a trademark of Steinberg Media Technologies GmbH, Registered in Europe and other countries.";

    /** A card behind one section of the card layout; it ignores the mouse. */
    class SectionCard : public RoundedPanelBase
    {
    public:
        SectionCard();
    };

    /** The delete-account accordion; on light themes it gains a thin outline. */
    class DeleteAccountAccordionPanel : public RoundedPanelBase
    {
    public:
        explicit DeleteAccountAccordionPanel(bool mobileLayout);
        void paint(juce::Graphics& g) override;
    };

    /** The desktop layouts size the panel 480 by 735. */
    explicit AccountPanelComponent(bool mobileLayout);
    ~AccountPanelComponent() override;

    // ---- owner ------------------------------------------------------------------------------------
    std::function<void()> onContentHeightChanged;
    std::function<void()> onLogout;
    std::function<void()> onSignIn;
    std::function<void()> onCheckForUpdates;
    std::function<void()> onDeleteAccount;
    std::function<void()> onClose;

    const bool mobileLayout;
    bool cardStyle = false;
    int contentHeight = 0;
    bool showCloseInMobileLayout = false;
    /** The flat look of the page inside a drawer; set through setDrawerStyle. */
    bool drawerStyle = false;
    /** Stores the flag; a change lays the page out again and repaints it. */
    void setDrawerStyle(bool drawer);

    juce::String userName;
    juce::String accountEmail;
    bool isLoggedIn = false;

    /** Writes the three fields from the session as it is (AccountSession::current) and refreshes
        the account lines; runs by itself at every change of the session. */
    void showSession();

    /** Rewrites the two account lines and the enabled state of LOGOUT and SIGN IN from the fields,
        and shows the e-mail updates and the delete-account accordion only while signed in (a
        signed-out listener can use neither). */
    void refreshInfo();
    /** DELETE ACCOUNT is enabled only while the accordion is open and the toggle is on. */
    void updateDeleteAccountButtonState();
    void registerDemoTargets(TargetRegistry& registry);

    /** The notice owners give DELETE ACCOUNT: nothing was deleted, and the contact address to
        write to for a deletion. Shown over the top-level component; the panel keeps it. */
    void showDeleteAccountNotice();
    CustomNoticeDialog* getDeleteAccountNotice() noexcept { return deleteAccountNotice.get(); }

    /** Loads the current e-mail choice from the service (dimmed and "Off" while signed out). */
    void fetchEmailOptInStatus();
    void populateEmailOptInItems();

    /** True for an address of Apple's relay domain (blanks around it and case do not matter). */
    static bool isHiddenRelayAddress(const juce::String& address);

    void applyThemeColours();
    void refreshThemeColours() override;
    void localeChanged() override;
    void paint(juce::Graphics& g) override;
    /** The accordion's chevron, drawn over the accordion. */
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;

    // ---- children (for the owners' and the tests' checks) -------------------------------------------
    std::array<SectionCard, 5> sectionCards;
    juce::Label titleLabel, accountEmailLabel, loginStatusLabel;
    std::unique_ptr<HorizontalButton> logoutButton, signInButton;
    juce::Label emailOptInTitleLabel;
    std::unique_ptr<RoundedDropDownContainer> emailOptInPicker;
    DeleteAccountAccordionPanel deleteAccountAccordion;
    juce::Label deleteAccountHeaderLabel;
    juce::TextButton deleteAccountHeaderButton;
    juce::Label deleteAccountInfoLabel;
    juce::ToggleButton deleteAccountConfirmToggle;
    std::unique_ptr<HorizontalButton> deleteAccountButton;
    juce::Label contactLabel;
    juce::HyperlinkButton contactEmailLink, communityLink, websiteLink;
    juce::Label softwareLabel;
    std::unique_ptr<HorizontalButton> checkForUpdatesButton;
    juce::Label versionLabel, copyrightLabel, vstTrademarkLabel, asioTrademarkLabel;
    std::unique_ptr<ToggleIconButtonComponent> closeButton;

    bool isDeleteAccountExpanded() const noexcept { return deleteAccountExpanded; }
    void toggleDeleteAccountAccordion();
    const std::array<int, 5>& getDividers() const noexcept { return dividerY; }

private:
    /** Shows or hides the parts only a signed-in listener can use; a hidden accordion closes. */
    void showSignedInSections(bool shown);

    /** Relays the picker's choices to the panel. */
    struct PickerRelay : RoundedDropDownContainer::Listener
    {
        std::function<void(int)> onChoice;
        void dropdownChanged(RoundedDropDownContainer*, int index) override
        {
            if (onChoice)
                onChoice(index);
        }
    };

    void handleEmailOptInDropdownChanged(int index);
    /** Selects silently, with the updating flag set, and brings the picker's colours up to date. */
    void showEmailChoice(int index);
    void relabel();
    void layoutMobile();
    void layoutDesktop();
    void layoutAccordion();
    /** The account line's height: `shown` for the address alone, `withNote` with the relay note,
        or what its lines need at the label's own size in `width`, where that is more. */
    int emailLineHeight(int shown, int withNote, int width) const;
    /** Widens the first two of the desktop links row's columns (the third takes the rest) when a
        link's text does not fit its column, `height` being the row's. */
    void shareLinkRow(int& first, int& second, int third, int height) const;

    bool updatingEmailOptIn = false;
    PickerRelay pickerRelay;
    bool deleteAccountExpanded = false;
    bool emailNoteShown = false;
    int mobilePickerWidth = 0; // the mobile column's picker width, also DELETE ACCOUNT's widest
    std::array<int, 5> dividerY{-1, -1, -1, -1, -1};
    std::unique_ptr<CustomNoticeDialog> deleteAccountNotice;
    AccountSession::Listener sessionChanges{[this] { showSession(); }};

    JUCE_DECLARE_WEAK_REFERENCEABLE(AccountPanelComponent)
    JUCE_DECLARE_NON_COPYABLE(AccountPanelComponent)
};
