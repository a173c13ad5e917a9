// DemoSpeechPanel: the playlist of walkthroughs and custom tutorials, and the playback-speed
// button with its popup.

#include "ui/demo/DemoSpeechPanel.h"

#include "ui/theme/ThemeContrast.h"

#include "common/LocaleManager.h"
#include "common/Plurals.h"
#include "common/TemplateConstantsV2.h"
#include "ui/demo/DemoIcons.h"
#include "ui/widgets/TextFit.h"
#include "ui/demo/DemoScript.h"

#include <cmath>
#include "ui/widgets/RowSize.h"

namespace
{
juce::Colour primaryText(juce::uint8 alpha = 0xff)
{
    return TemplateConstantsV2::Text::PRIMARY.withAlpha(alpha);
}

// Tries four sources in order: the table under the current language, the table under "en", the
// shared text for the key, then the text passed in. An empty translation counts as missing, so a
// blank entry for the current language still falls through to English.
juce::String localized(const std::unordered_map<juce::String, juce::String>& byLanguage, const juce::String& key,
                       const juce::String& current)
{
    const auto& locale = LocaleManager::getInstance();
    for (const auto& language : {locale.getCurrentLanguage(), juce::String("en")})
        if (const auto it = byLanguage.find(language); it != byLanguage.end() && it->second.isNotEmpty())
            return it->second;
    // a key missing from the tables keeps the text the entry has
    const auto text = DemoScript::textForKey(key);
    return text.isNotEmpty() ? text : current;
}
} // namespace

// Gives null for an index outside the list, including the -1 that stands for "nothing selected",
// so callers can pass a selection index unchecked and test the result.
HorizontalButton* DemoSpeechPanel::getWalkthroughRow(int index) const
{
    return juce::isPositiveAndBelow(index, (int) walkthroughRows.size()) ? walkthroughRows[(size_t) index].get()
                                                                         : nullptr;
}

HorizontalButton* DemoSpeechPanel::getTutorialRow(int index) const
{
    return juce::isPositiveAndBelow(index, (int) tutorialRows.size()) ? tutorialRows[(size_t) index].get() : nullptr;
}

// Replaces all walkthroughs and drops the walkthrough selection; the tutorial list and its
// selection stay as they are. The new rows get no bounds here, those come from layoutPlaylist.
void DemoSpeechPanel::setDemoEntries(const std::vector<DemoEntry>& entries)
{
    walkthroughEntries = entries;
    selectedWalkthrough = -1;
    setSelectedPlaybackSlowdown(0.0f);
    speedPopup->setVisible(false);
    pausedForSpeedPopup = false;
    // Has to run before the rows are built, because each row takes its entry's title in the
    // constructor. The old rows still exist at this point, which is why the loop in
    // refreshLocalizedEntries stops at the shorter of the two lists.
    refreshLocalizedEntries();

    walkthroughRows.clear();
    for (size_t j = 0; j < walkthroughEntries.size(); ++j)
    {
        auto row = std::make_unique<HorizontalButton>(walkthroughEntries[j].title);
        row->setFontSize(16.0f);
        row->setClickingTogglesState(false);
        // Only the first three walkthroughs (j = 0, 1, 2) can be chosen; later ones are listed
        // dimmed. selectPlaylistItem also refuses a disabled row, so a call that does not come
        // from a click is held to the same limit.
        const bool available = j < 3;
        row->setEnabled(available);
        row->setAlpha(available ? 1.0f : 0.4f);
        // The row's position is captured by value, which holds because walkthrough rows are only
        // ever replaced as a whole here, not removed one by one.
        row->onClick = [this, j] { selectPlaylistItem((int) j); };
        // Added without being shown: showPlaylist and switchTab decide the visibility according to
        // the open tab.
        addChildComponent(*row);
        walkthroughRows.push_back(std::move(row));
    }
    repaint();
    refreshPlaybackSpeedUi();
}

// Replaces the whole tutorial list rather than adding to it. Rows and entries are built in the
// same loop so that one index addresses both vectors, which removeEntry and selectPlaylistItem
// rely on.
void DemoSpeechPanel::appendTutorialEntries(const juce::Array<TutorialInfo>& tutorials)
{
    tutorialRows.clear();
    tutorialEntries.clear();
    selectedTutorial = -1;
    for (const auto& t : tutorials)
    {
        DemoEntry entry;
        entry.title = t.title;
        entry.description = t.description;
        entry.stepCount = t.step_count;
        entry.id = t.id;
        tutorialEntries.push_back(entry);

        auto row = std::make_unique<HorizontalButton>(t.title);
        row->setFontSize(14.0f);
        row->setClickingTogglesState(false);
        // The rows are children of the scrolled content, not of the panel, so they show only while
        // tutorialListViewport is visible.
        tutorialListContent.addAndMakeVisible(*row);
        tutorialRows.push_back(std::move(row));
    }
    bindTutorialRows();
    resized();
    repaint();
    refreshPlaybackSpeedUi();
}

// Each callback holds its row's position as a number, so it must run again whenever positions
// shift. With four rows, removing row 1 moves the old row 2 to position 1; without rebinding, a
// click on it would still select 2.
void DemoSpeechPanel::bindTutorialRows()
{
    for (size_t i = 0; i < tutorialRows.size(); ++i)
        tutorialRows[i]->onClick = [this, i] { selectPlaylistItem((int) i); };
}

void DemoSpeechPanel::removeEntry(int index)
{
    // An index outside the list is ignored, before either vector or the selection is touched.
    if (!juce::isPositiveAndBelow(index, (int) tutorialEntries.size()))
        return;
    tutorialEntries.erase(tutorialEntries.begin() + index);
    if (juce::isPositiveAndBelow(index, (int) tutorialRows.size()))
    {
        tutorialListContent.removeChildComponent(tutorialRows[(size_t) index].get());
        tutorialRows.erase(tutorialRows.begin() + index);
    }
    bindTutorialRows();
    // Keeps the selection on the same tutorial after the shift. With 3 selected, removing 1 makes
    // it 2, and removing 5 leaves it at 3; removing 3 itself clears the selection and hides the
    // two buttons that act on it.
    if (index == selectedTutorial)
    {
        selectedTutorial = -1;
        playButton.setVisible(false);
        deleteButton.setVisible(false);
    }
    else if (index < selectedTutorial)
    {
        --selectedTutorial;
    }
    resized();
    refreshPlaybackSpeedUi();
    repaint();
}

// Looks the walkthrough texts up again for the current language and passes the titles on to
// existing rows. Tutorials are left out, since appendTutorialEntries gives them plain titles and
// descriptions without keys or language tables.
void DemoSpeechPanel::refreshLocalizedEntries()
{
    for (auto& entry : walkthroughEntries)
    {
        entry.title = localized(entry.titlesByLanguage, entry.titleKey, entry.title);
        entry.description = localized(entry.descriptionsByLanguage, entry.descriptionKey, entry.description);
        // Overwritten only when the key yields a text, so a missing translation leaves the earlier
        // detail in place.
        if (const auto detail = DemoScript::textForKey(entry.detailKey); detail.isNotEmpty())
            entry.detail = detail;
    }
    for (size_t i = 0; i < juce::jmin(walkthroughRows.size(), walkthroughEntries.size()); ++i)
        walkthroughRows[i]->setStateTexts(walkthroughEntries[i].title, walkthroughEntries[i].title);
    refreshPlaybackSpeedUi();
}

void DemoSpeechPanel::showPlaylist()
{
    // The mode must change before refreshPlaybackSpeedUi runs at the end, because that call hides
    // the speed button for any mode other than Narration.
    mode = Mode::Playlist;
    narrationText.clear();
    pendingNarrationText.clear();
    fadePhase = 0;
    stopTimer();
    // Both pause flags are reset directly and the popup is hidden without closeSpeedPopup, so
    // returning to the playlist does not call onPauseToggle.
    paused = false;
    pausedForSpeedPopup = false;
    setSelectedPlaybackSlowdown(0.0f);
    speedPopup->setVisible(false);

    for (juce::Component* c :
         std::initializer_list<juce::Component*>{&pauseButton, &backButton, &stopButton, &nextButton, &skipButton,
                                                 &cardPrimaryButton, &cardSecondaryButton})
        c->setVisible(false);
    walkthroughsTabButton.setVisible(true);
    customTutorialsTabButton.setVisible(true);
    closeButton.setVisible(true);

    const bool tutorialsTab = currentTab == PlaylistTab::CustomTutorials;
    for (auto& row : walkthroughRows)
        row->setVisible(!tutorialsTab);
    tutorialListViewport.setVisible(tutorialsTab);
    // Safe to set on either tab, because a row inside the hidden viewport is not drawn.
    for (auto& row : tutorialRows)
        row->setVisible(true);
    const bool validTutorial = juce::isPositiveAndBelow(selectedTutorial, (int) tutorialEntries.size());
    playButton.setVisible(tutorialsTab ? validTutorial : selectedWalkthrough >= 0);
    deleteButton.setVisible(tutorialsTab && validTutorial);

    if (auto* parent = getParentComponent())
    {
        const int pw = parent->getWidth();
        // A parent 800 wide gives a 460 x 370 panel, one 400 wide gives 310 x 480 (326 - 16), and
        // one 300 wide gives 284 x 480.
        centreWithSize(pw >= 500 ? 460 : juce::jmin(pw, 326) - 16, pw < 500 ? 480 : 370);
    }
    // Stops a running animation where it stands; otherwise its next step could overwrite the alpha
    // set on the following line.
    juce::Desktop::getInstance().getAnimator().cancelAnimation(this, false);
    setAlpha(1.0f);
    setVisible(true);
    toFront(false);
    // Needs the final position, so it comes after centreWithSize.
    captureBlurredBackgroundForBounds(getBounds());
    // Called explicitly because JUCE calls resized() only when the size changes, and the panel may
    // already have this size.
    layoutPlaylist();
    refreshPlaybackSpeedUi();
    repaint();
}

// Choosing the open tab again changes nothing and keeps its selection. A real switch clears the
// selection of both tabs, resets the speed and hides the play and delete buttons until a row is
// chosen.
void DemoSpeechPanel::switchTab(PlaylistTab tab)
{
    if (tab == currentTab)
        return;
    currentTab = tab;
    setSelectedPlaybackSlowdown(0.0f);
    speedPopup->setVisible(false);
    pausedForSpeedPopup = false;
    walkthroughsTabButton.setSelected(tab == PlaylistTab::Walkthroughs);
    customTutorialsTabButton.setSelected(tab == PlaylistTab::CustomTutorials);
    for (auto& row : walkthroughRows)
        row->setVisible(false);
    for (auto& row : tutorialRows)
        row->setVisible(false);
    tutorialListViewport.setVisible(false);
    selectedWalkthrough = selectedTutorial = -1;
    playButton.setVisible(false);
    deleteButton.setVisible(false);
    if (tab == PlaylistTab::Walkthroughs)
    {
        for (auto& row : walkthroughRows)
            row->setVisible(true);
    }
    else
    {
        tutorialListViewport.setVisible(true);
        for (auto& row : tutorialRows)
            row->setVisible(true);
    }
    layoutPlaylist();
    refreshPlaybackSpeedUi();
    repaint();
}

// The index refers to the list of the open tab; rows of both lists call this same method. At most
// one of selectedTutorial and selectedWalkthrough is set afterwards, as choosing in one list
// clears the other.
void DemoSpeechPanel::selectPlaylistItem(int index)
{
    // These resets come before the index is checked, so even a refused choice returns the speed to
    // 0 and closes the popup.
    setSelectedPlaybackSlowdown(0.0f);
    speedPopup->setVisible(false);
    pausedForSpeedPopup = false;

    if (currentTab == PlaylistTab::CustomTutorials)
    {
        if (index < 0 || index >= (int) tutorialRows.size())
            return;
        selectedTutorial = index;
        selectedWalkthrough = -1;
        for (size_t i = 0; i < tutorialRows.size(); ++i)
            tutorialRows[i]->setSelected((int) i == index);
        // The range check above used the rows; this one makes sure that an entry stands behind the
        // row before it can be played or deleted.
        const bool valid = index < (int) tutorialEntries.size();
        playButton.setVisible(valid);
        deleteButton.setVisible(valid);
    }
    else
    {
        // Only an existing, disabled row is refused. An index without a row goes on: -1 is stored,
        // deselects every row and hides the play button.
        if (auto* row = getWalkthroughRow(index); row != nullptr && !row->isEnabled())
            return;
        selectedWalkthrough = index;
        selectedTutorial = -1;
        for (size_t i = 0; i < walkthroughRows.size(); ++i)
            walkthroughRows[i]->setSelected((int) i == index);
        playButton.setVisible(juce::isPositiveAndBelow(index, (int) walkthroughEntries.size()));
        deleteButton.setVisible(false);
    }
    refreshPlaybackSpeedUi();
    repaint();
}

// Positive values shorten the duration and negative ones lengthen it, since the time is divided by
// 1 + slowdown. The limits keep the divisor between 0.5 and 2: 60000 ms becomes 40000 at 0.5,
// 30000 at 1 and 120000 at -0.5. The result is at least 1 ms.
int DemoSpeechPanel::scaleDuration(int milliseconds, float slowdown)
{
    const auto factor = juce::jmax(0.1, 1.0 + (double) juce::jlimit(-0.5f, 1.0f, slowdown));
    return juce::jmax(1, (int) std::lrint((double) milliseconds / factor));
}

juce::String DemoSpeechPanel::formatEstimatedDuration(int milliseconds)
{
    const auto& locale = LocaleManager::getInstance();
    // Rounds to whole seconds before choosing the format, so 59600 ms counts as 60 and reads as
    // one minute. Anything that rounds to 0, such as 400 ms, is shown as 1 second.
    const auto s = (juce::int64) std::lrint((float) (juce::uint32) milliseconds / 1000.0f);
    const auto n = juce::jmax((juce::int64) 1, s);
    if (s >= 60)
    {
        // 95000 ms gives 1 minute and 35 seconds; 120000 ms has no remainder and takes the format
        // with minutes only.
        const auto m = n / 60, r = n % 60;
        if (r != 0)
            return locale.getString("demo_duration_minutes_seconds_format")
                .replace("{minutes}", juce::String(m))
                .replace("{seconds}", juce::String(r));
        return locale.getString("demo_duration_minutes_format").replace("{minutes}", juce::String(m));
    }
    return locale.getString("demo_duration_seconds_format").replace("{seconds}", juce::String(n));
}

// The pointer leads into one of the entry vectors, so it must not be kept across setDemoEntries,
// appendTutorialEntries or removeEntry. An index out of range gives null.
const DemoSpeechPanel::DemoEntry* DemoSpeechPanel::selectedEntry() const
{
    if (currentTab == PlaylistTab::CustomTutorials)
        return juce::isPositiveAndBelow(selectedTutorial, (int) tutorialEntries.size())
                   ? &tutorialEntries[(size_t) selectedTutorial]
                   : nullptr;
    return juce::isPositiveAndBelow(selectedWalkthrough, (int) walkthroughEntries.size())
               ? &walkthroughEntries[(size_t) selectedWalkthrough]
               : nullptr;
}

// Composes the texts anew on each call, so paintPlaylist shows a changed speed at the next
// repaint. With nothing selected, valid is not set here and the introduction is drawn instead.
DemoSpeechPanel::SelectedTexts DemoSpeechPanel::getSelectedTexts() const
{
    SelectedTexts texts;
    const auto* entry = selectedEntry();
    if (entry == nullptr)
        return texts;
    const auto& locale = LocaleManager::getInstance();
    texts.valid = true;
    texts.title = entry->title;
    // A copy, so the duration sentence appended below does not pile up in the entry from one call
    // to the next.
    texts.description = entry->description.trim();
    juce::StringArray meta;
    // An entry without a positive estimate shows its detail text in the meta line instead, if it
    // has one.
    if (entry->estimatedDurationMs > 0)
    {
        const auto d = formatEstimatedDuration(scaleDuration(entry->estimatedDurationMs, selectedPlaybackSlowdown));
        // The sentence takes the duration without a leading "~", while the meta line keeps it.
        const auto bare = d.startsWith("~") ? d.substring(1) : d;
        if (texts.description.isNotEmpty())
        {
            // A sentence that ends in a full-width mark ("。") runs on without a space.
            const auto last = texts.description.getLastCharacter();
            // "Learn the mixer" is continued with ". " and "Learn the mixer." with a single space;
            // an empty description gets no separator at all.
            const bool ended = last == '.' || last == '!' || last == '?';
            const bool endedWide = last == 0x3002 || last == 0xFF01 || last == 0xFF1F;
            texts.description << (endedWide ? "" : ended ? " " : ". ");
        }
        texts.description << locale.getString("demo_playlist_set_aside_about").replace("{duration}", bare);
        meta.add(d);
    }
    else if (entry->detail.isNotEmpty())
    {
        meta.add(entry->detail);
    }
    if (entry->stepCount >= 1)
        meta.add(Plurals::format("demo_playlist_steps", entry->stepCount));
    texts.meta = meta.joinIntoString(juce::CharPointer_UTF8(" \xc2\xb7 "));
    return texts;
}

// Shares its margins and offsets with paintPlaylist, which draws the headings and texts around
// these components. A number changed here usually has to change there too.
void DemoSpeechPanel::layoutPlaylist()
{
    const int w = getWidth(), h = getHeight();
    const int aw = juce::jmax(0, w - 28), ah = juce::jmax(0, h - 28);
    const bool wide = isWideLayout();
    closeButton.setBounds(w - 34, 6, 28, 28);

    const int header = juce::jmin(ah, 26);
    const int tabRow = juce::jmin(ah - header, 32);
    // The wide layout has two columns with a gap of 12 between them. At a width of 460, aw is 432
    // and cw is 210, so each tab is 102 wide and they start at 14 and 122.
    const int cw = wide ? juce::jmin(aw, (aw - 12) / 2) : aw;
    const int tabWidth = (cw - 6) / 2;
    walkthroughsTabButton.setBounds(14, 40, tabWidth, juce::jmin(26, tabRow));
    customTutorialsTabButton.setBounds(14 + tabWidth + 6, 40, tabWidth, juce::jmin(26, tabRow));

    const int pitch = wide ? 35 : 32, rowHeight = wide ? 30 : 28;
    for (size_t i = 0; i < walkthroughRows.size(); ++i)
        walkthroughRows[i]->setBounds(14, 72 + pitch * (int) i, cw, rowHeight);

    const int rest = juce::jmax(0, h - 14 - 72);
    // Room for at least three rows, 96 pixels, even when there are fewer. paintPlaylist uses the
    // same formula to place the narrow layout's text below the list.
    const int listHeight = juce::jmax(3, (int) walkthroughRows.size()) * 32;
    tutorialListViewport.setBounds(14, 72, cw, wide ? rest : juce::jmin(rest, listHeight));
    // Never lower than the viewport, so scrolling starts only once the rows need more: at a pitch
    // of 35, ten rows take 350.
    tutorialListContent.setSize(cw, juce::jmax(tutorialListViewport.getHeight(), pitch * (int) tutorialRows.size()));
    for (size_t i = 0; i < tutorialRows.size(); ++i)
        tutorialRows[i]->setBounds(0, pitch * (int) i, cw, rowHeight);

    // Each list, and the two tabs, at one size: the one every entry's text reads at.
    const auto buttonsOf = [](const std::vector<std::unique_ptr<HorizontalButton>>& rows) {
        std::vector<HorizontalButton*> buttons;
        for (const auto& row : rows)
            buttons.push_back(row.get());
        return buttons;
    };
    RowSize::shareButtons(16.0f, buttonsOf(walkthroughRows));
    RowSize::shareButtons(14.0f, buttonsOf(tutorialRows));
    RowSize::shareButtons(11.0f, {&walkthroughsTabButton, &customTutorialsTabButton});

    if (wide)
    {
        // The play button keeps 14 pixels from the right and bottom edges; the smaller delete
        // button sits 8 to its left, with both centred at h - 35.
        playButton.setBounds(w - 56, h - 56, 42, 42);
        deleteButton.setBounds(w - 96, h - 51, 32, 32);
    }
    else
    {
        playButton.setBounds(w - 52, h - 52, 38, 38);
        deleteButton.setBounds(w - 88, h - 48, 30, 30);
    }
}

void DemoSpeechPanel::paintPlaylist(juce::Graphics& g)
{
    const auto& locale = LocaleManager::getInstance();
    const int w = getWidth(), h = getHeight();
    const int aw = juce::jmax(0, w - 28);
    const bool wide = isWideLayout();
    // Must equal the column width layoutPlaylist uses when wide; the second column then starts at
    // 14 + cw + 12, written as cw + 26.
    const int cw = (aw - 12) / 2;

    g.setColour(Theme::readableText(primaryText(0x99)));
    if (wide)
    {
        g.setFont(juce::Font(12.0f, juce::Font::bold));
        g.drawText(locale.getString("demo_playlist_series_title"), 14, 14, juce::jmax(0, cw), 26,
                   juce::Justification::centredLeft, true);
        g.drawText(locale.getString("demo_playlist_about_title"), cw + 26, 14, juce::jmax(0, aw - cw - 12), 26,
                   juce::Justification::centredLeft, true);
    }
    else
    {
        g.setFont(juce::Font(11.0f, juce::Font::bold));
        g.drawText(locale.getString("demo_playlist_series_title"), 14, 14, aw, 26, juce::Justification::centredLeft,
                   true);
    }

    if (currentTab == PlaylistTab::CustomTutorials && tutorialEntries.empty())
    {
        g.setColour(Theme::readableText(primaryText(0x66)));
        const int width = wide ? juce::jmax(0, cw - 8) : (w > 36 ? w - 36 : 0);
        TextFit::draw(g, locale.getString("demo_tutorials_empty_state"),
                      juce::Rectangle<int>(18, 78, width, juce::jmax(0, h - 92)).toFloat(),
                      juce::Font(wide ? 13.0f : 12.0f, juce::Font::italic), juce::Justification::centredTop, 3, this);
    }

    // Counts walkthrough rows on both tabs, so the text below the list does not jump when the tab
    // changes.
    const int listHeight = juce::jmax(3, (int) walkthroughRows.size()) * 32;
    const int x = wide ? cw + 26 : 14;
    const int width = wide ? juce::jmax(0, aw - cw - 12) : aw;
    int y = wide ? 44 : listHeight + 78;
    // Ends the text above the play button. Wide, it runs from 44 to h - 64, with the button's top
    // at h - 56; narrow, it ends at h - 58, with the button's top at h - 52.
    const int available = wide ? juce::jmax(0, h - 108) : juce::jmax(0, juce::jmax(0, h - 28) - listHeight - 108);
    const int titleHeight = juce::jmin(available, wide ? 24 : 22);
    const auto texts = getSelectedTexts();

    g.setColour(Theme::readableText(primaryText()));
    g.setFont(juce::Font(wide ? 18.0f : 15.0f, juce::Font::bold));
    g.drawText(texts.valid ? texts.title : locale.getString("demo_playlist_intro_title"), x, y, width, titleHeight,
               juce::Justification::centredLeft, true);
    y += titleHeight;

    g.setColour(Theme::readableText(primaryText(0xbf)));
    const juce::Font bodyFont(wide ? 14.0f : 12.0f);
    g.setFont(bodyFont);
    if (!texts.valid)
    {
        TextFit::draw(g, locale.getString("demo_playlist_intro_body"),
                      juce::Rectangle<int>(x, y, width, available - titleHeight).toFloat(), bodyFont,
                      juce::Justification::topLeft, wide ? 5 : 6, this);
        return;
    }
    // The meta line below starts after this reserved height, not after the last line of text.
    // Since titleHeight never exceeds available, the remainder cannot turn negative.
    const int descHeight = juce::jmin(available - titleHeight, wide ? 78 : 64);
    TextFit::draw(g, texts.description, juce::Rectangle<int>(x, y, width, descHeight).toFloat(), bodyFont,
                  juce::Justification::topLeft, wide ? 4 : 5, this);
    y += descHeight;
    if (texts.meta.isNotEmpty())
    {
        g.setColour(Theme::readableText(primaryText(0x80)));
        g.setFont(juce::Font(wide ? 12.0f : 11.0f));
        g.drawText(texts.meta, x, y, width, juce::jmin(available - titleHeight - descHeight, wide ? 18 : 16),
                   juce::Justification::centredLeft, true);
    }
}

// ---- playback speed ----------------------------------------------------------------------------

void DemoSpeechPanel::closeSpeedPopup()
{
    speedPopup->setVisible(false);
    // Resumes only if the popup caused the pause and it still holds; if playback was resumed
    // meanwhile, another toggle would pause it again. The flag is read before it is cleared, and
    // cleared before the callback runs.
    const bool resume = pausedForSpeedPopup && paused;
    pausedForSpeedPopup = false;
    if (resume && onPauseToggle)
        onPauseToggle();
}

void DemoSpeechPanel::togglePlaybackSpeedPopup()
{
    const auto* entry = selectedEntry();
    if (entry == nullptr || !entry->speedAdjustable || speedPopup == nullptr)
        return;

    if (speedPopup->isVisible())
    {
        closeSpeedPopup();
        return;
    }

    // Stays false when playback was already paused, so closing the popup leaves it paused.
    pausedForSpeedPopup = false;
    if (!paused && onPauseToggle)
    {
        pausedForSpeedPopup = true;
        onPauseToggle();
    }

    auto* parent = getParentComponent();
    // The popup belongs to the panel's parent, because a child of the panel would be clipped to
    // the panel's own bounds.
    if (parent != nullptr && speedPopup->getParentComponent() != parent)
    {
        if (auto* old = speedPopup->getParentComponent())
            old->removeChildComponent(speedPopup.get());
        parent->addChildComponent(*speedPopup);
    }
    speedPopup->backgroundSourceProvider = backgroundSourceProvider;
    speedPopup->setValue(selectedPlaybackSlowdown);
    // getBounds() is relative to the parent, which is now the popup's parent as well, so both use
    // the same coordinates.
    speedPopup->showPopup(parent != nullptr ? getBounds() : juce::Rectangle<int>());
}

// The one place that changes the speed: it limits the value, then updates the popup and reports
// it. The callback runs on every call, even if the value stays the same, so the resets to 0
// elsewhere are reported too.
void DemoSpeechPanel::setSelectedPlaybackSlowdown(float slowdown)
{
    selectedPlaybackSlowdown =
        juce::jlimit(DemoPlaybackSpeedPopup::minSlowdown, DemoPlaybackSpeedPopup::maxSlowdown, slowdown);
    speedButton.setIconFromSvg(DemoIcons::svg(DemoIcons::hourglass));
    if (speedPopup != nullptr)
        speedPopup->setValue(selectedPlaybackSlowdown);
    if (onPlaybackSlowdownChanged)
        onPlaybackSlowdownChanged(selectedPlaybackSlowdown);
    repaint();
}

void DemoSpeechPanel::refreshPlaybackSpeedUi()
{
    speedButton.setIconFromSvg(DemoIcons::svg(DemoIcons::hourglass));
    const auto* entry = selectedEntry();
    // The button needs both a running narration and a selected entry that allows a speed change.
    const bool available = mode == Mode::Narration && entry != nullptr && entry->speedAdjustable;
    speedButton.setVisible(available);
    if (!available && speedPopup != nullptr)
    {
        // Hides the popup without calling onPauseToggle, unlike closeSpeedPopup.
        speedPopup->setVisible(false);
        pausedForSpeedPopup = false;
    }
}
