#pragma once

#include "account/landing/LandingLooks.h"
#include "common/LocaleListener.h"
#include "ui/dialogs/DialogFrame.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/HorizontalButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The card in which the listener accepts the terms of service and the privacy policy: a title,
    an introduction, a note on data use, links to both pages (opened by the desktop's browser), an
    "I agree" checkbox and a Continue button enabled only while the box is ticked. Continue hands
    the terms' version to onAccept; recording the acceptance is the owner's business, and the
    owner keeps and hides the card. A tall card centres its block; a short one squeezes its lowest
    rows. While it shows it holds the keyboard as the other boxes do (DialogFrame::BlockBehind):
    the keyboard starts at "I agree", which Space ticks, Tab goes round the checkbox, the links and
    Continue (a ring shows where), Return answers with Continue (nothing while the box is not
    ticked; at a link it opens that link) and Escape does what onDismiss does. Message thread (localeChanged may arrive on another thread and re-posts itself). */
class TermsClickwrapDialog : public juce::Component,
                             public Theme::ThemeRefreshable,
                             public juce::AsyncUpdater,
                             public LocaleListener
{
public:
    struct Options
    {
        juce::String version;
        juce::String termsUrl;   // may be empty: the link then does nothing
        juce::String privacyUrl; // likewise
        bool termsUpdated = false;
    };

    TermsClickwrapDialog(const Options& options, std::function<void(const juce::String&)> onAccept);
    ~TermsClickwrapDialog() override;

    /** Shows or hides the two-line hero title above the card's title (a deferred layout follows). */
    void setHeroTitleVisible(bool visible);
    bool isHeroTitleVisible() const noexcept { return heroTitleVisible; }

    void updateCopy();
    void applyThemeColours();
    /** Lays out once more, later, on the message thread; requests before it runs add nothing. */
    void scheduleDeferredLayout();
    void applyLayout(bool force);
    bool isLayoutPending() const noexcept { return layoutPending; }

    /** The wrapped height of text in font at width, plus 4; 0 for an empty text or no width. */
    static int measureWrappedHeight(const juce::String& text, const juce::Font& font, int width);
    /** The "I agree" box's height at the width: one line's (28), or two lines' (40) where one
        line would set its words below nine tenths of the kit's size. */
    int agreeBoxHeightFor(int width) const;

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void refreshThemeColours() override;
    void localeChanged() override;
    void handleAsyncUpdate() override;

    // Children, for the owner's layout and the tests.
    juce::Label heroTop, heroBottom, title, intro, dataNote;
    juce::ToggleButton agreeBox;
    juce::TextButton viewTermsButton, viewPrivacyButton;
    HorizontalButton continueButton;

    /** How many full layouts ran (each changes the children's bounds). */
    int getLayoutCount() const noexcept { return layoutCount; }

    /** Escape: the owner's way out of the page, when it offers one (nothing while empty). */
    std::function<void()> onDismiss;

private:
    Options options;
    std::function<void(const juce::String&)> onAccept;
    LoginLinkLookAndFeel linkLook;
    juce::Rectangle<int> lastLayoutBounds;
    bool layoutPending = false;
    bool heroTitleVisible = true;
    int layoutCount = 0;
    /** Nothing behind the card (the sign-in form it stands in front of, say) is reached while it
        shows; a layer kept above the dialogs, the page's language picker, stays free. */
    DialogFrame::BlockBehind blockBehind{*this,
                                         [this] {
                                             if (onDismiss)
                                                 onDismiss();
                                         },
                                         &agreeBox};

    JUCE_DECLARE_WEAK_REFERENCEABLE(TermsClickwrapDialog)
    JUCE_DECLARE_NON_COPYABLE(TermsClickwrapDialog)
};
