/*
 * Lets the listener find and confirm a headphone among three sources: their own entries, the
 * calibrated names and the community database. Typing starts a short delay on the timer, after
 * which performSearch filters the lists and updateResultLabels builds the rows. Rows, drop-downs
 * and the banner lead to selectDevice, which stores the choice, prepares the confirm button and
 * reports through onDeviceChosen; the "not listed" button fills the same fields itself. One timer
 * serves both the delayed search and the spinner shown between beginSubmitting and endSubmitting.
 * Whatever shows or hides a part has to update the preferred height where it counts that part, and
 * lay the view out again.
 */
#include "hearing/setupviews/UnifiedDeviceSearch.h"

#include "common/AppConstants.h"
#include "common/ExternalOpener.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "hearing/setupviews/ComponentAvailability.h"
#include "hearing/setupviews/LocaleRefresh.h"
#include "ui/theme/ThemeContrast.h"

#include <algorithm>
#include <cmath>

namespace
{
// The text is looked up at the time of the call, so a widget that keeps it stays in the old
// language until relabel sets it again.
juce::String localised(const char* key)
{
    return LocaleManager::getInstance().getString(key);
}

// Both states get the same text and a click does not toggle, so the result behaves as a plain push
// button.
std::unique_ptr<HorizontalButton> makeButton(const char* key, bool dark)
{
    const auto text = localised(key);
    auto button = std::make_unique<HorizontalButton>(text);
    button->setStateTexts(text, text);
    button->setClickingTogglesState(false);
    button->darkStyle = dark;
    return button;
}

// Replaces the text of an existing button, again the same for both states, as makeButton set it.
void setStateText(HorizontalButton& button, const char* key)
{
    const auto text = localised(key);
    button.setStateTexts(text, text);
    button.updateButtonText();
}

void styleLabel(LabelComponent& label, const juce::String& text, float size, bool bold, juce::Colour colour,
                juce::Justification justification)
{
    label.setText(text);
    label.setFont(juce::Font(size, bold ? juce::Font::bold : juce::Font::plain));
    label.setTextColour(colour);
    label.setJustification(justification);
    label.setUnderline(false);
}

juce::String licenceText()
{
    return localised("community_db_copyright_line1") + " " + localised("community_db_copyright_line2");
}

// Only text is folded to lower case here; the caller has to pass the query in lower case already,
// or capitals in it would never match.
bool containsQuery(const juce::String& text, const juce::String& lowerQuery)
{
    return text.toLowerCase().contains(lowerQuery);
}

void setLinkText(juce::HyperlinkButton& link, const juce::String& text)
{
    if (link.getButtonText() != text)
    {
        link.setButtonText(text);
        link.repaint();
    }
}

// Wall-clock time. The callers use only differences of it: the quiet time since the last key and
// the age of the spinner.
juce::int64 nowMs()
{
    return juce::Time::currentTimeMillis();
}
} // namespace

// ---- Result rows ------------------------------------------------------------------------------

juce::String UnifiedDeviceSearch::ResultLabel::displayName() const
{
    // The calibrated mark is tested before the uuid, so a row carries one symbol at most: a tick
    // for calibrated, a star for the listener's own, none for the community database.
    if (isCalibrated)
        return juce::String::charToString((juce::juce_wchar) 0x2713) + " " + entry.fullName;
    if (entry.uuid.isNotEmpty())
        return juce::String::charToString((juce::juce_wchar) 0x2605) + " " + entry.fullName;
    return entry.fullName;
}

juce::String UnifiedDeviceSearch::ResultLabel::badgeText() const
{
    // The tick in front of the name already tells a calibrated row apart, so it gets no badge. Own
    // headphones show their measurement state, the others the source they came from.
    if (isCalibrated)
        return {};
    return entry.uuid.isNotEmpty() ? userHeadphoneBadge(entry) : entry.source;
}

void UnifiedDeviceSearch::ResultLabel::mouseUp(const juce::MouseEvent& event)
{
    // Releasing after a drag does not choose the row. The handler set by updateResultLabels ends
    // in selectDevice, which deletes the rows including this one, so no member may be touched
    // after the call.
    if (!event.mouseWasDraggedSinceMouseDown() && onClick)
        onClick();
}

void UnifiedDeviceSearch::ResultLabel::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    if (isMouseOver())
    {
        g.setColour(TemplateConstantsV2::Onboarding::TYFlow::RESULT_HOVER_BG);
        // The highlight is inset by 2 pixels on each side; the sizes are held at zero so that a
        // tiny row never asks for a negative rectangle.
        g.fillRoundedRectangle(2.0f, 2.0f, (float) std::max(w - 4, 0), (float) std::max(h - 4, 0), 6.0f);
    }
    const juce::Rectangle<int> box(10, 2, std::max(w - 20, 0), std::max(h - 4, 0));
    g.setColour(Theme::readableText(TemplateConstantsV2::Text::PRIMARY.withAlpha(1.0f)));
    g.setFont(juce::Font(14.0f));
    g.drawText(displayName(), box, juce::Justification::centredLeft, true);
    const auto badge = badgeText();
    if (badge.isNotEmpty())
    {
        g.setColour(Theme::readableText(TemplateConstantsV2::Text::SECONDARY.withAlpha((juce::uint8) 0xB2)));
        g.setFont(juce::Font(11.0f));
        g.drawText(badge, box, juce::Justification::centredRight, true);
    }
}

// ---- Construction -----------------------------------------------------------------------------

UnifiedDeviceSearch::UnifiedDeviceSearch()
{
    namespace Text = TemplateConstantsV2::Text;
    styleLabel(headerLabel, localised("unified_search_header"), 14.0f, false, Text::PRIMARY,
               juce::Justification::topLeft);
    addAndMakeVisible(headerLabel);

    styleLabel(bannerLabel, {}, 13.0f, true, Text::PRIMARY, juce::Justification::centredLeft);
    // The banner parts are added hidden; showBanner and hideBanner switch them together.
    addChildComponent(bannerLabel);
    bannerUseButton = makeButton("unified_recent_use", false);
    addChildComponent(*bannerUseButton);
    bannerDismissButton = makeButton("unified_recent_dismiss", true);
    addChildComponent(*bannerDismissButton);

    addAndMakeVisible(searchInput);
    addAndMakeVisible(resultsContainer);

    notListedButton = makeButton("unified_device_not_listed", true);
    addAndMakeVisible(*notListedButton);

    addMeasurementLink.setButtonText(localised("unified_add_own_measurement"));
    addMeasurementLink.setFont(juce::Font(12.0f, juce::Font::bold), false, juce::Justification::centredLeft);
    addMeasurementLink.onClick = [] { ExternalOpener::getDefault().openUrl(AppConstants::headphoneResponsePageUrl()); };
    addAndMakeVisible(addMeasurementLink);

    calibratedDropdown = std::make_unique<RoundedDropDownContainer>();
    calibratedDropdown->setFontHeight(12.0f);
    // Only the heading item goes in here. The calibrated names follow when updateFootnote runs.
    calibratedDropdown->setItems({localised("unified_calibrated_placeholder")});
    addAndMakeVisible(*calibratedDropdown);

    userDropdown = std::make_unique<RoundedDropDownContainer>();
    userDropdown->setFontHeight(12.0f);
    rebuildUserDropdownItems();
    addChildComponent(*userDropdown);

    styleLabel(licenceLabel, licenceText(), 11.0f, false, Text::SECONDARY, juce::Justification::centred);
    addAndMakeVisible(licenceLabel);
    licenceLink.setButtonText(localised("community_db_license_link"));
    licenceLink.setFont(juce::Font(12.0f, juce::Font::bold), false, juce::Justification::centred);
    licenceLink.onClick = [] { ExternalOpener::getDefault().openUrl(AppConstants::communityDatabaseLicenceUrl()); };
    addAndMakeVisible(licenceLink);

    styleLabel(selectionLabel, localised("unified_no_device"), 14.0f, true, Text::PRIMARY,
               juce::Justification::centredLeft);
    addAndMakeVisible(selectionLabel);
    styleLabel(levelHelpLabel, localised("unified_volume_help"), 12.0f, false, Text::SECONDARY,
               juce::Justification::centred);
    addChildComponent(levelHelpLabel);
    styleLabel(levelLabel, localised("unified_volume_label"), 14.0f, false, Text::PRIMARY,
               juce::Justification::centred);
    addChildComponent(levelLabel);
    levelEditor.setMultiLine(false);
    // Three digits still allow values up to 999; levelFromText brings them down to 200.
    levelEditor.setInputRestrictions(3, "0123456789");
    levelEditor.setText("112", juce::dontSendNotification);
    addChildComponent(levelEditor);

    submitButton = makeButton("unified_confirm_device", false);
    // There is nothing to confirm yet, so the button starts unavailable and is enabled with the
    // first selection.
    ComponentAvailability::set(*submitButton, false, 0.4f);
    addAndMakeVisible(*submitButton);
    styleLabel(confirmedLabel, localised("unified_device_confirmed"), 16.0f, true, Text::PRIMARY,
               juce::Justification::centred);
    addChildComponent(confirmedLabel);

    // The handlers below hold a SafePointer instead of this, so one that runs after the view was
    // deleted finds null and returns.
    juce::Component::SafePointer<UnifiedDeviceSearch> safe(this);
    calibratedDropdown->getComboBox().onChange = [safe] {
        if (safe == nullptr)
            return;
        const int item = safe->calibratedDropdown->getComboBox().getSelectedItemIndex();
        // Item 0 is the heading, so list positions are one ahead of the array: item 3 means
        // calibratedNames[2]. Choosing the heading, or no item at all (-1), does nothing.
        if (item >= 1 && item <= safe->calibratedNames.size())
            safe->selectDevice(calibratedEntry(safe->calibratedNames[item - 1]), true);
    };
    userDropdown->getComboBox().onChange = [safe] {
        if (safe == nullptr)
            return;
        const int item = safe->userDropdown->getComboBox().getSelectedItemIndex();
        // The same shift by one as for the calibrated list; the upper bound keeps the index inside
        // userHeadphones.
        if (item >= 1 && item <= safe->userHeadphones.size())
            safe->selectDevice(safe->userHeadphones[item - 1], false);
    };
    notListedButton->onClick = [safe] {
        if (safe == nullptr)
            return;
        // A device that is not listed still counts as a selection and can be confirmed. It is
        // reported with fixed placeholder names, and since the level row is hidden no reference
        // level can be typed for it.
        AutoEqService::DeviceIndexEntry unknown;
        unknown.manufacturer = "UNKNOWN";
        unknown.model = "UNKNOWN";
        unknown.fullName = "UNKNOWN UNKNOWN";
        unknown.source = "User";
        safe->selectedEntry = unknown;
        safe->selectedName = unknown.fullName;
        safe->selectedSource = "Calibrated headphones";
        safe->hasSelection = true;
        safe->selectionLabel.setText(localised("unified_unknown_device"));
        safe->selectionLabel.setTextColour(TemplateConstantsV2::Text::PRIMARY);
        for (juce::Component* c : {(juce::Component*) &safe->levelHelpLabel, (juce::Component*) &safe->levelLabel,
                                   (juce::Component*) &safe->levelEditor})
            c->setVisible(false);
        ComponentAvailability::set(*safe->submitButton, true, 0.4f);
        if (safe->onDeviceChosen)
            safe->onDeviceChosen(safe->selectedName, safe->selectedSource, safe->selectedEntry);
        // onDeviceChosen runs outside code that may delete this view, so the pointer is tested
        // again before the layout, which closes the gap left by the hidden level row.
        if (safe != nullptr)
            safe->resized();
    };
    bannerUseButton->onClick = [safe] {
        if (safe == nullptr)
            return;
        // Copied before the banner is hidden, because hideBanner runs onHeightChanged and outside
        // code could put another entry into bannerEntry there.
        const auto entry = safe->bannerEntry;
        safe->hideBanner();
        safe->selectDevice(entry, false);
    };
    bannerDismissButton->onClick = [safe] {
        if (safe == nullptr)
            return;
        // Remembers the uuid so that callers can leave this headphone out of later banners; a
        // repeated dismissal adds no duplicate.
        dismissedRecentBannerUuids().addIfNotAlreadyThere(safe->bannerEntry.uuid);
        safe->hideBanner();
    };

    searchInput.addListener(this);
    levelEditor.addListener(this);
    LocaleManager::getInstance().addLocaleListener(this);
    // The same base height that updatePreferredHeight uses for a view without results, banner or
    // own headphones.
    getProperties().set("preferredHeight", 550);
    // This also sets the placeholder texts of both editors, which are not set anywhere above, so
    // it has to come after the widgets were created.
    refreshThemeColours();
}

UnifiedDeviceSearch::~UnifiedDeviceSearch()
{
    // The editors and the locale manager hold plain pointers to this listener. The locale manager
    // in particular is shared and would otherwise go on calling a deleted view.
    searchInput.removeListener(this);
    levelEditor.removeListener(this);
    stopTimer();
    LocaleManager::getInstance().removeLocaleListener(this);
    for (int i = resultLabels.size(); --i >= 0;)
        resultLabels.remove(i);
}

// ---- Search -----------------------------------------------------------------------------------

AutoEqService::DeviceIndexEntry UnifiedDeviceSearch::calibratedEntry(const juce::String& name)
{
    AutoEqService::DeviceIndexEntry entry;
    entry.fullName = name;
    // The name is split at its first space: "Alpha Beta 5" gives the manufacturer "Alpha" and the
    // model "Beta 5". A name without a space becomes the manufacturer and leaves the model empty.
    // The uuid stays empty, which keeps the entry from being taken for one of the listener's own.
    const int space = name.indexOfChar(' ');
    entry.manufacturer = space < 0 ? name : name.substring(0, space);
    entry.model = space < 0 ? juce::String() : name.substring(space + 1);
    entry.source = "Calibrated";
    return entry;
}

juce::Array<UnifiedDeviceSearch::SearchResult> UnifiedDeviceSearch::buildSearchResults(const juce::String& query,
                                                                                       int maxResults) const
{
    // Trimmed and lowered once here, as containsQuery expects. A query of spaces alone therefore
    // counts as empty.
    const auto q = query.trim().toLowerCase();
    juce::Array<SearchResult> results;
    const auto add = [&results](const AutoEqService::DeviceIndexEntry& entry, bool calibrated) {
        SearchResult result;
        static_cast<AutoEqService::DeviceIndexEntry&>(result) = entry;
        result.isCalibrated = calibrated;
        results.add(result);
    };
    // The whole query has to occur in one of the three fields; its words are not looked up
    // separately.
    const auto matches = [&q](const AutoEqService::DeviceIndexEntry& entry) {
        return containsQuery(entry.fullName, q) || containsQuery(entry.manufacturer, q)
               || containsQuery(entry.model, q);
    };

    // The order of the three groups is their priority, because the list is cut from its end. An
    // empty query lists the listener's own headphones and nothing else.
    for (const auto& own : userHeadphones)
        if (q.isEmpty() || matches(own))
            add(own, false);
    if (q.isNotEmpty())
    {
        // Lower-case names of the calibrated hits, kept to recognise community entries for the
        // same device below.
        juce::StringArray matchedCalibrated;
        for (const auto& name : calibratedNames)
            if (containsQuery(name, q))
            {
                matchedCalibrated.add(name.toLowerCase());
                add(calibratedEntry(name), true);
            }
        for (const auto& device : communityDevices)
        {
            if (!matches(device))
                continue;
            const auto lowerName = device.fullName.toLowerCase();
            // Containment is tested both ways: with "alpha one" among the calibrated hits, the
            // community entries "Alpha One (2nd sample)" and "Alpha" are both left out. Calibrated
            // names that did not match the query take no part in this.
            const bool copy = std::any_of(matchedCalibrated.begin(), matchedCalibrated.end(),
                                          [&lowerName](const juce::String& calibrated) {
                                              return lowerName.contains(calibrated) || calibrated.contains(lowerName);
                                          });
            if (!copy)
                add(device, false);
        }
    }
    // Community hits go first, then calibrated ones. With a limit of 10, 3 own, 4 calibrated and
    // 20 community hits leave room for 3 of the community entries.
    while (results.size() > maxResults)
        results.removeLast();
    return results;
}

void UnifiedDeviceSearch::performSearch()
{
    // The search box may be empty here; the rows then show the listener's own headphones.
    searchResults = buildSearchResults(searchInput.getText(), 10);
    updateResultLabels();
    updatePreferredHeight();
}

void UnifiedDeviceSearch::selectDevice(const AutoEqService::DeviceIndexEntry& entry, bool calibrated)
{
    // The choice is stored before anything else because entry may belong to a result row that is
    // deleted further down, in updateResultLabels. Code after that call has to use the stored
    // copies.
    selectedEntry = entry;
    selectedName = entry.fullName;
    // Calibrated is decided by the flag, own headphones by a uuid, and the rest counts as
    // community. The strings are handed to onDeviceChosen as they are and are not translated.
    selectedSource = calibrated                ? "Calibrated headphones"
                     : entry.uuid.isNotEmpty() ? "My headphones"
                                               : "Community database";
    hasSelection = true;

    juce::String text = entry.fullName;
    if (calibrated)
        text << " " << localised("unified_calibrated_suffix");
    else if (entry.uuid.isNotEmpty())
        text << " (" << userHeadphoneBadge(entry) << ")";
    selectionLabel.setText(text);
    selectionLabel.setTextColour(TemplateConstantsV2::Text::PRIMARY);

    if (userDropdown != nullptr)
    {
        // An own headphone is looked up by uuid, so two entries with the same name stay distinct.
        // Any other device leaves item at 0, which puts the drop-down back on its heading.
        int item = 0;
        if (entry.uuid.isNotEmpty())
            for (int i = 0; i < userHeadphones.size(); ++i)
                if (userHeadphones[i].uuid == entry.uuid)
                {
                    item = i + 1;
                    break;
                }
        // Without dontSendNotification the change would run the drop-down's handler and select a
        // device a second time.
        userDropdown->setSelectedItemIndex(item, juce::dontSendNotification);
        userDropdown->syncComboThemeColours();
        userDropdown->scheduleAsyncComboThemeSync();
    }

    // Only an own headphone with a stored level above zero changes the reference level; zero or
    // less means that the current level stays. A stored 104.6 is rounded to 105, and values beyond
    // 200 are held at 200.
    if (!calibrated && entry.uuid.isNotEmpty() && entry.defaultOneKhzDbVolume > 0.0f)
    {
        referenceLevel = juce::jlimit(0, 200, (int) std::lround(entry.defaultOneKhzDbVolume));
        levelEditor.setText(juce::String(referenceLevel), juce::dontSendNotification);
        // The editor was filled silently, so textEditorTextChanged does not run and the new level
        // has to be reported here.
        if (onLevelChanged)
            onLevelChanged(referenceLevel);
    }
    // Calibrated devices need no level from the listener; for the others the three parts of the
    // level row appear together, as resized expects.
    for (juce::Component* c :
         {(juce::Component*) &levelHelpLabel, (juce::Component*) &levelLabel, (juce::Component*) &levelEditor})
        c->setVisible(!calibrated);
    ComponentAvailability::set(*submitButton, true, 0.4f);

    // Emptied silently, so that clearing the box is not taken for typing and does not start a
    // search.
    searchInput.setText({}, juce::dontSendNotification);
    searchResults.clear();
    updateResultLabels();
    updatePreferredHeight();

    // The members are passed, not entry, which may have been deleted together with its row by now.
    if (onDeviceChosen)
        onDeviceChosen(selectedName, selectedSource, selectedEntry);
    // Showing or hiding the level row does not change this view's own size, so JUCE does not call
    // resized by itself.
    resized();
}

void UnifiedDeviceSearch::setUserHeadphoneEntries(const juce::Array<AutoEqService::DeviceIndexEntry>& entries)
{
    userHeadphones = entries;
    rebuildUserDropdownItems();
    // The visibility has to be set before updatePreferredHeight below, which adds the drop-down's
    // space only when it is visible.
    if (userDropdown != nullptr)
        userDropdown->setVisible(!userHeadphones.isEmpty());
    // With an empty box the rows are these very headphones, so they are rebuilt at once. With text
    // in it, the present rows stay until the next search.
    if (searchInput.getParentComponent() != nullptr && searchInput.getText().isEmpty())
        performSearch();
    updatePreferredHeight();
    resized();
}

void UnifiedDeviceSearch::updateFootnote()
{
    if (calibratedDropdown == nullptr)
        return;
    // There is a first item in either case, "none" or the heading, so that the names start at
    // position 1 as the selection handler assumes.
    juce::StringArray items{calibratedNames.isEmpty() ? localised("unified_calibrated_none")
                                                      : localised("unified_calibrated_placeholder")};
    items.addArray(calibratedNames);
    calibratedDropdown->setItems(items);
    calibratedDropdown->setSelectedItemIndex(0, juce::dontSendNotification);
    calibratedDropdown->syncComboThemeColours();
    calibratedDropdown->scheduleAsyncComboThemeSync();
    resized();
}

void UnifiedDeviceSearch::rebuildUserDropdownItems()
{
    if (userDropdown == nullptr)
        return;
    // The heading keeps the positions one ahead of userHeadphones. Refilling puts the drop-down
    // back on it, while the stored selection stays as it is.
    juce::StringArray items{localised("unified_my_headphones")};
    for (const auto& own : userHeadphones)
        items.add(own.fullName + "  (" + userHeadphoneBadge(own) + ")");
    userDropdown->setItems(items);
    userDropdown->setSelectedItemIndex(0, juce::dontSendNotification);
    userDropdown->syncComboThemeColours();
    userDropdown->scheduleAsyncComboThemeSync();
}

juce::String UnifiedDeviceSearch::userHeadphoneBadge(const AutoEqService::DeviceIndexEntry& entry)
{
    // The tests go from general to special: without a BK5128 measurement the plain badge is
    // enough. The over-ear warning comes before transferApplied and wins whatever that flag says.
    if (!entry.measuredOnBk5128)
        return localised("unified_my_headphones");
    if (entry.transferWarning == "over_ear_no_transfer")
        return localised("unified_bk_over_ear");
    return localised(entry.transferApplied ? "unified_bk_corrected" : "unified_bk_not_corrected");
}

juce::StringArray& UnifiedDeviceSearch::dismissedRecentBannerUuids()
{
    // One list for all views, kept until the program ends and not stored by this code. showBanner
    // does not look into it, so the caller has to test it first.
    static juce::StringArray uuids;
    return uuids;
}

int UnifiedDeviceSearch::resultsHeightFor(int rows)
{
    // Rows stand in two columns, 32 pixels each, plus 8 spare. Five results need three lines: 3 *
    // 32 + 8 = 104. No results give 8, raised to 32; ten give 168, cut to 160, which still holds
    // five full lines.
    return juce::jlimit(32, 160, (rows + 1) / 2 * 32 + 8);
}

void UnifiedDeviceSearch::updateResultLabels()
{
    // The rows leave the container before they are deleted. The calls that change searchResults
    // have to come here afterwards, because the rows are not updated on their own.
    resultsContainer.removeAllChildren();
    for (int i = resultLabels.size(); --i >= 0;)
        resultLabels.remove(i);
    juce::Component::SafePointer<UnifiedDeviceSearch> safe(this);
    for (const auto& result : searchResults)
    {
        auto* row = resultLabels.add(new ResultLabel());
        row->entry = result;
        row->isCalibrated = result.isCalibrated;
        // The entry is captured by value because selectDevice clears searchResults while it
        // handles the click.
        row->onClick = [safe, entry = row->entry, calibrated = result.isCalibrated] {
            if (safe != nullptr)
                safe->selectDevice(entry, calibrated);
        };
        resultsContainer.addAndMakeVisible(row);
    }
    resized();
}

void UnifiedDeviceSearch::updatePreferredHeight()
{
    // The numbers follow the layout in resized: the banner takes 36 + 10, the drop-down 32 + 10.
    // With results, banner and own headphones the view asks for 700 + 46 + 42 = 788. A change to
    // those strips has to be made here too.
    int height = searchResults.isEmpty() ? 550 : 700;
    if (bannerVisible)
        height += 46;
    if (userDropdown != nullptr && userDropdown->isVisible())
        height += 42;
    // The owner reads the wish from this property, so it is set before onHeightChanged announces
    // it.
    getProperties().set("preferredHeight", height);
    if (onHeightChanged)
        onHeightChanged();
}

int UnifiedDeviceSearch::levelFromText(const juce::String& text)
{
    // An empty field stands for the default of 112, which its placeholder shows as well. Otherwise
    // the leading digits count: "90" gives 90, "250" is held at 200.
    if (text.isEmpty())
        return 112;
    return juce::jlimit(0, 200, text.initialSectionContainingOnly("0123456789").getIntValue());
}

void UnifiedDeviceSearch::textEditorTextChanged(juce::TextEditor& editor)
{
    if (&editor == &searchInput)
    {
        // Each key moves lastEditMs forward, so the search waits until typing pauses for 250 ms.
        // With a tick of 100 ms it runs roughly 250 to 350 ms after the last key.
        searchPending = true;
        lastEditMs = nowMs();
        // A running timer is left alone: during a submission it ticks every 30 ms for the spinner,
        // and starting it again would slow that to 100 ms.
        if (!isTimerRunning())
            startTimer(100);
    }
    else if (&editor == &levelEditor)
    {
        // Reported on each edit without delay: typing 105 into an empty field passes on 1, 10 and
        // 105.
        referenceLevel = levelFromText(levelEditor.getText());
        if (onLevelChanged)
            onLevelChanged(referenceLevel);
    }
}

void UnifiedDeviceSearch::timerCallback()
{
    // During a submission a tick only moves the spinner; no search runs, so the rows do not change
    // meanwhile.
    if (submitting)
    {
        repaint();
        return;
    }
    if (searchPending && nowMs() - lastEditMs >= 250)
    {
        searchPending = false;
        performSearch();
    }
    // With no search waiting there is nothing left to do, and the next key starts the timer again.
    if (!searchPending && !submitting)
        stopTimer();
}

void UnifiedDeviceSearch::showBanner(const AutoEqService::DeviceIndexEntry& entry)
{
    bannerEntry = entry;
    bannerLabel.setText(localised("unified_recent_banner").replace("{name}", entry.fullName));
    // Set before the height and the layout are worked out, since both read this flag to make room
    // for the strip.
    bannerVisible = true;
    bannerLabel.setVisible(true);
    bannerUseButton->setVisible(true);
    bannerDismissButton->setVisible(true);
    updatePreferredHeight();
    resized();
    repaint();
}

void UnifiedDeviceSearch::hideBanner()
{
    // Hiding twice must not announce a height change that did not happen.
    if (!bannerVisible)
        return;
    bannerVisible = false;
    bannerLabel.setVisible(false);
    bannerUseButton->setVisible(false);
    bannerDismissButton->setVisible(false);
    updatePreferredHeight();
    resized();
    repaint();
}

// ---- Submitting and reset ---------------------------------------------------------------------

void UnifiedDeviceSearch::beginSubmitting()
{
    submitting = true;
    // The spinner's angle is counted from here, so each submission starts at zero degrees.
    submitStartMs = nowMs();
    if (submitButton->getParentComponent() != nullptr)
    {
        submitButton->setEnabled(false);
        // paint draws the spinner behind the child components, so the button is made translucent
        // to let it show through.
        submitButton->setAlpha(0.6f);
    }
    // Replaces a slower search interval that may be running.
    startTimer(30);
    repaint();
}

void UnifiedDeviceSearch::showSubmitButton()
{
    if (submitButton->getParentComponent() == nullptr)
        return;
    submitButton->setVisible(true);
    // The button comes back after a success had hidden it, but can be used only if a device is
    // selected.
    ComponentAvailability::set(*submitButton, hasSelection, 0.4f);
}

void UnifiedDeviceSearch::endSubmitting(bool succeeded)
{
    if (succeeded && getParentComponent() == nullptr)
        return;
    submitting = false;
    stopTimer();
    if (succeeded)
    {
        // The confirmation takes the button's place; both have the same bounds, so only one of
        // them may be visible. After a failure the button returns for another try.
        if (submitButton->getParentComponent() != nullptr)
            submitButton->setVisible(false);
        confirmedLabel.setVisible(true);
    }
    else
    {
        showSubmitButton();
        confirmedLabel.setVisible(false);
    }
    repaint();
}

void UnifiedDeviceSearch::updateSubmitButtonForTest(bool testExists)
{
    if (getParentComponent() == nullptr || submitButton->getParentComponent() == nullptr)
        return;
    // A test alone is not enough: without a selected device the button stays unavailable.
    ComponentAvailability::set(*submitButton, testExists && hasSelection, 0.4f);
}

void UnifiedDeviceSearch::resetSelection()
{
    if (getParentComponent() == nullptr)
        return;
    // Ends a running submission first, so that neither the spinner nor the confirmation outlives
    // the selection.
    submitting = false;
    stopTimer();
    showSubmitButton();
    confirmedLabel.setVisible(false);
    repaint();

    searchInput.setText({}, juce::dontSendNotification);
    searchResults.clear();
    updateResultLabels();
    updatePreferredHeight();
    selectedName = {};
    selectedSource = {};
    selectedEntry = {};
    // The level and its text go back to the same default that levelFromText gives for an empty
    // field.
    referenceLevel = 112;
    levelEditor.setText("112", juce::dontSendNotification);
    selectionLabel.setText(localised("unified_no_device"));
    selectionLabel.setTextColour(TemplateConstantsV2::Text::PRIMARY);
    for (juce::Component* c :
         {(juce::Component*) &levelHelpLabel, (juce::Component*) &levelLabel, (juce::Component*) &levelEditor})
        c->setVisible(false);
    hasSelection = false;
    for (auto* dropdown : {calibratedDropdown.get(), userDropdown.get()})
        if (dropdown != nullptr)
        {
            dropdown->setSelectedItemIndex(0, juce::dontSendNotification);
            dropdown->syncComboThemeColours();
        }
    // showSubmitButton ran above while hasSelection could still be true and may have enabled the
    // button, so it is disabled once more.
    if (submitButton->getParentComponent() != nullptr)
        ComponentAvailability::set(*submitButton, false, 0.4f);
    // Empty values tell the owner that no device is chosen any more.
    if (onDeviceChosen)
        onDeviceChosen({}, {}, {});
    resized();
    repaint();
}

// ---- Layout and painting ----------------------------------------------------------------------

void UnifiedDeviceSearch::resized()
{
    // The strips are cut from the top one after another, so a hidden part that is skipped lets all
    // that follows move up. When the space runs out, the remaining strips get no height.
    auto area = getLocalBounds().reduced(12);
    const int w = area.getWidth();
    const auto gap = [&area](int n) { area.removeFromTop(n); };

    headerLabel.setBounds(area.removeFromTop(36));
    gap(10);
    if (bannerVisible)
    {
        auto strip = area.removeFromTop(36);
        // The buttons are cut from the right, dismiss first, and the label gets the rest. The
        // minimums keep the widths from exceeding what a narrow view has left.
        bannerDismissButton->setBounds(strip.removeFromRight(std::min(100, strip.getWidth())));
        strip.removeFromRight(6);
        bannerUseButton->setBounds(strip.removeFromRight(std::min(100, strip.getWidth())));
        bannerLabel.setBounds(strip.withTrimmedRight(std::min(8, strip.getWidth())));
        gap(10);
    }
    searchInput.setBounds(area.removeFromTop(32));
    gap(10);
    resultsContainer.setBounds(area.removeFromTop(resultsHeightFor(resultLabels.size())));
    // Two columns with 12 pixels between them. In a container of 412 pixels each is 200 wide and
    // the second starts at 212, so row index 3 lands at x 212, y 32.
    const int column = (resultsContainer.getWidth() - 12) / 2;
    for (int i = 0; i < resultLabels.size(); ++i)
        resultLabels[i]->setBounds(i % 2 == 0 ? 0 : column + 12, i / 2 * 32, column, 32);

    gap(10);
    {
        auto strip = area.removeFromTop(28);
        notListedButton->setBounds(strip.removeFromRight(std::min(200, w)));
        addMeasurementLink.setBounds(strip.getX(), strip.getY() + 2, strip.getWidth(),
                                     strip.getHeight() < 5 ? 0 : strip.getHeight() - 4);
    }
    gap(10);
    if (userDropdown != nullptr && userDropdown->isVisible())
    {
        userDropdown->setBounds(area.removeFromTop(32));
        gap(10);
    }
    if (calibratedDropdown != nullptr)
        calibratedDropdown->setBounds(area.removeFromTop(32));
    gap(10);
    selectionLabel.setBounds(area.removeFromTop(24));
    gap(10);
    // The help label stands for the whole level row, so its three parts have to be shown and
    // hidden together.
    if (levelHelpLabel.isVisible())
    {
        levelHelpLabel.setBounds(area.removeFromTop(32));
        gap(4);
        auto strip = area.removeFromTop(28);
        levelLabel.setBounds(strip.removeFromLeft(std::min(140, w)));
        strip.removeFromLeft(8);
        levelEditor.setBounds(strip.removeFromLeft(std::min(70, strip.getWidth())));
        gap(10);
    }
    // This box is placed without being cut from the area; the gap of 54 below accounts for its 44
    // pixels and 10 more.
    const juce::Rectangle<int> submitBox(area.getX() + w / 2 - 100, area.getY(), 200, 44);
    submitButton->setBounds(submitBox);
    confirmedLabel.setBounds(submitBox);
    gap(54);
    licenceLabel.setBounds(area.removeFromTop(18));
    gap(2);
    licenceLink.setBounds(area.removeFromTop(18).withSizeKeepingCentre(400, 18));
}

void UnifiedDeviceSearch::paint(juce::Graphics& g)
{
    if (!submitting || submitButton == nullptr || submitButton->getParentComponent() == nullptr)
        return;
    const auto bounds = submitButton->getBounds().toFloat();
    const auto centre = bounds.getCentre();
    // One turn takes a second: after 250 ms the angle is 250 * 0.36 = 90 degrees, and the
    // remainder starts it over at 1000.
    const float degrees = (float) ((nowMs() - submitStartMs) % 1000) * 0.36f;
    {
        // The saved state ends the rotation with this block, so the text below is drawn upright.
        juce::Graphics::ScopedSaveState state(g);
        g.addTransform(juce::AffineTransform::rotation(juce::degreesToRadians(degrees), centre.x, centre.y));
        juce::Path arc;
        // Three quarters of a circle; the open quarter makes the turning visible.
        arc.addCentredArc(centre.x, centre.y, 12.0f, 12.0f, 0.0f, 0.0f, juce::MathConstants<float>::pi * 1.5f, true);
        g.setColour(TemplateConstantsV2::Text::PRIMARY.withAlpha(1.0f));
        g.strokePath(arc, juce::PathStrokeType(2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
    g.setColour(Theme::readableText(TemplateConstantsV2::Text::PRIMARY));
    g.setFont(juce::Font(12.0f));
    g.drawText(localised("unified_processing"), (int) bounds.getX(), (int) bounds.getY() + 5,
               std::max((int) bounds.getWidth(), 0), std::max((int) bounds.getHeight() + 40, 0),
               juce::Justification::centredTop, true);
}

// ---- Theme and language -----------------------------------------------------------------------

void UnifiedDeviceSearch::applyEditorContrast(TransparentTextEditor& editor, const juce::String& placeholder)
{
    // The fill may be translucent, so its channels are multiplied by alpha, which is its look over
    // black: white at half alpha counts as mid grey. The text colour is chosen for contrast with
    // that result.
    const auto fill = editor.findColour(juce::TextEditor::backgroundColourId);
    const float a = fill.getFloatAlpha();
    const auto premultiplied =
        juce::Colour::fromFloatRGBA(fill.getFloatRed() * a, fill.getFloatGreen() * a, fill.getFloatBlue() * a, 1.0f);
    const auto contrast =
        Theme::contrastColour(premultiplied, TemplateConstantsV2::Text::PRIMARY, TemplateConstantsV2::Text::LABEL)
            .withAlpha(1.0f);
    editor.textColour = contrast;
    editor.setColour(juce::CaretComponent::caretColourId, contrast);
    editor.setColour(juce::TextEditor::focusedOutlineColourId, contrast);
    editor.placeholderText = placeholder;
    editor.placeholderColour = contrast.withAlpha((juce::uint8) 0xB2);
    // JUCE takes the placeholder's text and colour together, which is why this method needs the
    // text even when only the theme changed.
    editor.setTextToShowWhenEmpty(placeholder, editor.placeholderColour);
    editor.repaint();
}

void UnifiedDeviceSearch::refreshThemeColours()
{
    for (auto* label :
         {&headerLabel, &licenceLabel, &selectionLabel, &levelHelpLabel, &levelLabel, &confirmedLabel, &bannerLabel})
        label->refreshThemeColours();
    for (auto* button : {notListedButton.get(), bannerUseButton.get(), bannerDismissButton.get(), submitButton.get()})
        if (button != nullptr)
            button->refreshThemeColours();
    for (auto* dropdown : {calibratedDropdown.get(), userDropdown.get()})
        if (dropdown != nullptr)
            dropdown->refreshThemeColours();
    applyEditorContrast(searchInput, localised("unified_search_placeholder"));
    applyEditorContrast(levelEditor, "112");
    // The links are plain JUCE buttons without a theme refresh of their own, so their colour is
    // set from here.
    for (auto* link : {&addMeasurementLink, &licenceLink})
        link->setColour(juce::HyperlinkButton::textColourId,
                        Theme::readableText(TemplateConstantsV2::GraphPalette::BRIGHT_PURPLE));
    for (auto* row : resultLabels)
        row->repaint();
    resultsContainer.repaint();
    repaint();
}

void UnifiedDeviceSearch::localeChanged()
{
    LocaleRefresh::post(*this, [](UnifiedDeviceSearch& view) { view.relabel(); });
}

void UnifiedDeviceSearch::relabel()
{
    headerLabel.setText(localised("unified_search_header"));
    applyEditorContrast(searchInput, localised("unified_search_placeholder"));
    setStateText(*notListedButton, "unified_device_not_listed");
    setLinkText(addMeasurementLink, localised("unified_add_own_measurement"));
    rebuildUserDropdownItems();
    setStateText(*bannerUseButton, "unified_recent_use");
    setStateText(*bannerDismissButton, "unified_recent_dismiss");
    // The name is built into the translated sentence, so the text is made again from the stored
    // entry; a hidden banner gets its text in showBanner.
    if (bannerVisible)
        bannerLabel.setText(localised("unified_recent_banner").replace("{name}", bannerEntry.fullName));
    levelHelpLabel.setText(localised("unified_volume_help"));
    levelLabel.setText(localised("unified_volume_label"));
    setStateText(*submitButton, "unified_confirm_device");
    confirmedLabel.setText(localised("unified_device_confirmed"));
    licenceLabel.setText(licenceText());
    setLinkText(licenceLink, localised("community_db_license_link"));
    updateFootnote();
    // Besides the colours this repaints the result rows, which look up their badges while painting
    // and so change language without being rebuilt.
    refreshThemeColours();
    repaint();
}
