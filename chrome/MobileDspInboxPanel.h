#pragma once
// The inbox section of a home page: a section title over one card button that counts the unread
// messages (or unread pro tips) and previews the first of them; a tap in its chevron zone or a
// left swipe asks the owner to open the inbox. The ordinary card asks to be shown only while
// something is unread; the standing card always does and advertises the inbox and its tips. The
// owner reads `isShown` (told through onShownChanged) and lays its page out.

#include "common/LocaleListener.h"
#include "ui/theme/ThemeFollowing.h"
#include "chrome/NavigationCardButton.h"
#include "ui/theme/ThemeRefreshable.h"
#include "ui/widgets/RoundedPanelBase.h"

#include <functional>
#include <memory>

namespace Inbox
{
class Registry;
}

class MobileDspInboxPanel : public RoundedPanelBase, public Theme::ThemeRefreshable, public LocaleListener
{
public:
    /** The registry may be null; it must outlive the panel. */
    MobileDspInboxPanel(Inbox::Registry* registry, bool standing);
    ~MobileDspInboxPanel() override;

    std::function<void()> onOpenInbox;
    std::function<void()> onShownChanged;

    void refreshFromRegistry();

    bool isShown() const noexcept { return shown; }
    bool isStanding() const noexcept { return standing; }
    Inbox::Registry* getRegistry() const noexcept { return registry; }
    NavigationCardButton& getCard() noexcept { return *card; }
    const juce::String& getLabelText() const noexcept { return labelText; }
    juce::Rectangle<int> getLabelArea() const noexcept { return labelArea; }

    void paintContent(juce::Graphics& g) override;
    void refreshThemeColours() override;
    void localeChanged() override;
    void resized() override;

private:
    Inbox::Registry* registry = nullptr;
    const bool standing;
    int listenerId = -1;
    bool shown = false;
    std::unique_ptr<NavigationCardButton> card;
    juce::String labelText;
    juce::Rectangle<int> labelArea;

    // Last but the leak detector, so that no theme change reaches the view once it starts to go.
    Theme::ThemeFollowing themeFollowing{[this] { refreshThemeColours(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobileDspInboxPanel)
};
