#include "account/manual/UserManualDialog.h"

#include "account/manual/ManualDocument.h"
#include "account/manual/ManualPagePreview.h"
#include "account/manual/UserManualWindow.h"
#include "common/ExternalOpener.h"
#include "common/LocaleForms.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "ui/dialogs/CustomNotificationDialog.h"

#include <algorithm>

namespace TC = TemplateConstantsV2;

namespace
{
juce::String text(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// The picker's order differs from the interface language index.
constexpr const char* pickerOrder[] = {"en", "de", "es", "fr", "jp", "pt", "ru"};

constexpr int topBarHeight = 40;

constexpr int noticeWidth = 560;

// What installs the desktop's opener (xdg-open) on this system.
constexpr const char* openerInstallCommand = "sudo apt install xdg-utils";
} // namespace

const juce::StringArray& UserManualDialog::pickerCodes()
{
    static const juce::StringArray codes = [] {
        juce::StringArray list;
        for (const auto* code : pickerOrder)
            list.add(code);
        return list;
    }();
    return codes;
}

UserManualDialog::UserManualDialog(const juce::String& languageCode, Services servicesToUse)
    : services(std::move(servicesToUse)), closeButton(text("manual_close")),
      openInBrowserButton(text("manual_open_browser")), searchButton(text("manual_search"))
{
    lookAndFeel.refreshThemeColours();
    languageLabel.setText(text("manual_language_label"), juce::dontSendNotification);

    currentLanguage = languageCode;
    LocaleManager::getInstance().addLocaleListener(this);

    browser = services.createBrowser ? services.createBrowser() : ManualBrowser::create();
    browser->onPageEscape = [this] { closeEnclosingWindowSoon(); };

    addAndMakeVisible(*browser);
    addAndMakeVisible(closeButton);
    addAndMakeVisible(openInBrowserButton);
    addAndMakeVisible(searchBox);
    addAndMakeVisible(searchButton);
    addAndMakeVisible(languageCombo);
    addAndMakeVisible(languageLabel);

    showSearchPlaceholder();
    searchBox.onReturnKey = [this] { performSearch(searchBox.getText()); };
    // Escape closes the window from the search box too.
    searchBox.setEscapeAndReturnKeysConsumed(false);
    // The term sits inside the pill, centred in its height, clear of the rounded ends.
    searchBox.setJustification(juce::Justification::centredLeft);
    searchBox.setIndents(14, 0);

    for (auto* button : {&closeButton, &openInBrowserButton, &searchButton})
    {
        button->setClickingTogglesState(false);
        button->setFontSize(12.0f);
    }
    closeButton.darkStyle = true;
    openInBrowserButton.darkStyle = true;

    searchBox.setLookAndFeel(&lookAndFeel);
    languageCombo.setLookAndFeel(&lookAndFeel);

    languageLabel.setColour(juce::Label::textColourId, TC::Text::PRIMARY.withAlpha((juce::uint8) 0xCC));
    applyThemeColours();

    setupLanguageCombo();

    closeButton.onClick = [this] { closeEnclosingWindow(); };
    // Close closes the window whatever shows over the dialog: a notice does not hold it.
    DialogFrame::keepAboveDialogs(closeButton);
    openInBrowserButton.onClick = [this] { openInSystemBrowser(); };
    searchButton.onClick = [this] { performSearch(searchBox.getText()); };

    loadManualForLanguage(currentLanguage);
    setSize(defaultWidth, defaultHeight);
}

UserManualDialog::~UserManualDialog()
{
    LocaleManager::getInstance().removeLocaleListener(this);
    searchBox.setLookAndFeel(nullptr);
    languageCombo.setLookAndFeel(nullptr);
}

void UserManualDialog::setupLanguageCombo()
{
    languageCodes = pickerCodes();
    languageCombo.clear(juce::dontSendNotification);
    int id = 1;
    for (const auto& code : languageCodes)
        languageCombo.addItem(LocaleManager::languageName(code), id++);

    const int index = languageCodes.indexOf(currentLanguage);
    languageCombo.setSelectedItemIndex(index >= 0 ? index : 0, juce::dontSendNotification);

    languageCombo.onChange = [this] {
        const int selected = languageCombo.getSelectedItemIndex();
        if (selected >= 0 && selected < languageCodes.size())
            setLanguage(languageCodes[selected]);
    };
}

void UserManualDialog::setLanguage(const juce::String& code)
{
    if (code == currentLanguage)
        return;
    currentLanguage = code;
    if (const int index = languageCodes.indexOf(code); index >= 0)
        languageCombo.setSelectedItemIndex(index, juce::dontSendNotification);
    loadManualForLanguage(code);
}

juce::String UserManualDialog::getManualContentForLanguage(const juce::String& code) const
{
    return ManualDocument::contentForLanguage(code);
}

void UserManualDialog::loadManualForLanguage(const juce::String& code)
{
    const auto page = ManualDocument::withSearchScript(getManualContentForLanguage(code));
    // What the page is about, for assistive technology (the browser's own content is not
    // reachable from here): its title and its section headings.
    juce::StringArray headings[3];
    for (const auto& block : ManualPagePreview::readBlocks(page))
        if (block.level == 1 || block.level == 2)
            headings[block.level].add(block.text);
    browser->setTitle(headings[1].joinIntoString(" "));
    browser->setDescription(headings[2].joinIntoString(", "));
    const auto copy = ManualDocument::copyFile(code, true);
    if (ManualDocument::writeCopy(copy, page))
        browser->goToUrl(juce::URL(copy).toString(false));
    else // shown all the same, from memory, saying why no copy could be kept and what mends it
        browser->goToUrl(
            ManualDocument::dataUrl(ManualDocument::withNotice(page, ManualDocument::copyTrouble(code, true))));
}

void UserManualDialog::performSearch(const juce::String& term)
{
    if (browser == nullptr || term.isEmpty())
        return;
    // A term the page does not hold is said in the page, over its top, until the next search.
    browser->evaluateJavascript(
        ManualDocument::searchStatement(term, text("manual_search_none").replace("{term}", LocaleForms::quoted(term))));
}

void UserManualDialog::openInSystemBrowser()
{
    const auto copy = ManualDocument::copyFile(currentLanguage, false);
    const auto page = getManualContentForLanguage(currentLanguage);

    if (page.isEmpty())
    {
        message(juce::MessageBoxIconType::InfoIcon, text("manual_not_available_title"),
                text("manual_not_available_message").replace("{language}", currentLanguage));
        return;
    }
    if (!ManualDocument::writeCopy(copy, page))
    {
        // The manual is there; its copy for the browser is what cannot be written, and the box says why.
        message(juce::MessageBoxIconType::WarningIcon, text("manual_open_error_title"),
                text("manual_open_error_message") + "\n\n"
                    + ManualDocument::noticeText(ManualDocument::copyTrouble(currentLanguage, false)));
        return;
    }
    if (!copy.existsAsFile())
    {
        message(juce::MessageBoxIconType::WarningIcon, text("manual_open_error_title"),
                text("manual_open_error_message"));
        return;
    }
    if (!(services.opener != nullptr ? *services.opener : ExternalOpener::getDefault()).openFile(copy))
        // Nothing could be started to open it (xdg-open is missing): what to install, and the
        // copy to open by hand meanwhile.
        message(juce::MessageBoxIconType::WarningIcon, text("manual_open_no_opener_title"),
                text("manual_open_no_opener_message") + "\n" + openerInstallCommand + "\n\n"
                    + text("manual_open_no_opener_file") + "\n" + copy.getFullPathName());
}

void UserManualDialog::message(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& body)
{
    if (services.showMessage)
    {
        services.showMessage(icon, title, body);
        return;
    }
    // The program's own notice, over the dialog in its window; a later one takes its place. The
    // browser's page is a window of the system's own inside this one, which lies over anything
    // drawn here, hidden or not: it steps out of the dialog's area until the notice is answered.
    notice.reset();
    // Wider than the kit's default: its paths and its command read on lines of their own.
    notice = CustomNotificationDialog::show(
        this, title, body,
        [safe = juce::Component::SafePointer(this)] {
            if (safe == nullptr)
                return;
            safe->notice.reset();
            safe->browser->setVisible(true);
            safe->pageResizedAtMs = juce::Time::getMillisecondCounter();
            safe->resized();
        },
        nullptr, noticeWidth);
    if (notice != nullptr)
    {
        // Escape closes the window as it does without the notice, the notice with it.
        notice->escapeAnswer = [this] { closeEnclosingWindowSoon(); };
        browser->setVisible(false);
        pageResizedAtMs = juce::Time::getMillisecondCounter();
        resized();
    }
}

void UserManualDialog::closeEnclosingWindow()
{
    for (auto* component = getParentComponent(); component != nullptr; component = component->getParentComponent())
    {
        if (auto* window = dynamic_cast<UserManualWindow*>(component))
        {
            window->closeButtonPressed();
            return;
        }
    }
}

void UserManualDialog::closeEnclosingWindowSoon()
{
    juce::MessageManager::callAsync([safe = juce::Component::SafePointer<UserManualDialog>(this)] {
        if (safe != nullptr)
            safe->closeEnclosingWindow();
    });
}

void UserManualDialog::applyThemeColours()
{
    lookAndFeel.refreshThemeColours();

    const auto primary = TC::Text::PRIMARY;
    searchBox.setColour(juce::TextEditor::backgroundColourId, TC::DialogOverlay::COMBO_FILL);
    searchBox.setColour(juce::TextEditor::textColourId, primary);
    searchBox.setColour(juce::TextEditor::highlightedTextColourId, primary);
    searchBox.setColour(juce::TextEditor::outlineColourId, TC::Button::TRANSPARENT_BG);
    searchBox.setColour(juce::TextEditor::focusedOutlineColourId, primary.withAlpha((juce::uint8) 0xE6));
    searchBox.setColour(juce::CaretComponent::caretColourId, primary);
    showSearchPlaceholder();

    languageCombo.setColour(juce::ComboBox::backgroundColourId, TC::DialogOverlay::COMBO_FILL);
    languageCombo.setColour(juce::ComboBox::textColourId, primary);
    languageCombo.setColour(juce::ComboBox::arrowColourId, TC::DialogOverlay::COMBO_ARROW);

    languageLabel.setColour(juce::Label::textColourId, primary.withAlpha((juce::uint8) 0xCC));
}

void UserManualDialog::showSearchPlaceholder()
{
    // Dimmed, yet as readable as any other text of the dialog on both themes' fields.
    searchBox.setTextToShowWhenEmpty(text("manual_search_placeholder"),
                                     TC::Text::PRIMARY.withAlpha((juce::uint8) 0xA8));
}

void UserManualDialog::refreshThemeColours()
{
    applyThemeColours();
    repaint();
}

void UserManualDialog::localeChanged()
{
    if (!juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        juce::Component::SafePointer<UserManualDialog> safe(this);
        juce::MessageManager::callAsync([safe] {
            if (auto* dialog = safe.getComponent())
                dialog->localeChanged();
        });
        return;
    }

    const auto relabel = [](HorizontalButton& button, const char* key) {
        const auto label = text(key);
        button.setStateTexts(label, label);
    };
    relabel(closeButton, "manual_close");
    relabel(openInBrowserButton, "manual_open_browser");
    relabel(searchButton, "manual_search");
    languageLabel.setText(text("manual_language_label"), juce::dontSendNotification);
    showSearchPlaceholder();
    repaint();
}

bool UserManualDialog::pageJustResized() const
{
    return pageResizedAtMs != 0 && juce::Time::getMillisecondCounter() - pageResizedAtMs < pageSettlesMs;
}

void UserManualDialog::paint(juce::Graphics& g)
{
    g.fillAll(TC::CorePalette::DARK_BG);
}

void UserManualDialog::resized()
{
    const int barHeight = juce::jmin(getHeight(), topBarHeight);
    auto bar = juce::Rectangle<int>(0, 0, getWidth(), barHeight).reduced(10, 5);
    bar.setWidth(juce::jmax(bar.getWidth(), 0));

    // Every width and gap takes what is left, never below 0: a narrow dialog squeezes the last
    // controls first.
    const auto fromRight = [&bar](int width) { return bar.removeFromRight(juce::jmin(width, bar.getWidth())); };
    const auto fromLeft = [&bar](int width) { return bar.removeFromLeft(juce::jmin(width, bar.getWidth())); };

    // The three pills are 80, 120 and 80 wide, or as wide as their texts need where the bar has
    // room for it beside the search group (200 + 10 + 70 + 5 + 150).
    const int widths[] = {80, 120, 80};
    HorizontalButton* const buttons[] = {&closeButton, &openInBrowserButton, &searchButton};
    int spare = bar.getWidth() - 435 - (80 + 120 + 80 + 30);
    for (int i = 0; i < 3; ++i)
    {
        const int grown =
            std::clamp(buttons[i]->getWidthClearOfEnds(bar.getHeight()) - widths[i], 0, std::max(spare, 0));
        spare -= grown;
        buttons[i]->setBounds(fromRight(widths[i] + grown));
        fromRight(10);
    }

    searchBox.setBounds(fromLeft(200));
    fromLeft(10);
    languageLabel.setBounds(fromLeft(70));
    fromLeft(5);
    languageCombo.setBounds(fromLeft(150));

    const juce::Rectangle<int> page(10, barHeight, juce::jmax(getWidth() - 20, 0),
                                    juce::jmax(getHeight() - barHeight - 10, 0));
    // Out of the dialog's area while a notice shows, and of another size: the page's window
    // follows the browser when its size changes.
    browser->setBounds(notice != nullptr ? juce::Rectangle<int>(getWidth() + 10, barHeight, 1, 1) : page);
}
