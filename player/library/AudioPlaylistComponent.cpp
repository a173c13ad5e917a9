/*
 * Keeps an ordered vector of tracks and shows it as a numbered, reorderable list under a title and
 * a row of buttons. setTracks, addTracks, removeTrack and moveTrack change the vector first, then
 * rebuild the cached row texts, then refresh the list, because the list asks back for the row
 * count and paints from those texts. Clicks and row drags arrive through the list's callbacks and
 * onRowMoved, and button clicks are passed on to the owner's callbacks. Files dragged in from
 * outside pass through fileDropGapAt and filesDropped into addTracks. savePlaylist turns the
 * current vector into JSON text when asked.
 */
#include "player/library/AudioPlaylistComponent.h"

#include "common/LocaleManager.h"
#include "processor/player/MacSecurityScopedBookmarks.h"
#include "processor/player/PlayerController.h"
#include "processor/player/PlayerJsonFile.h"
#include "player/library/PlayerIcons.h"
#include "ui/demo/RepostToMessageThread.h"
#include "ui/theme/ThemeContrast.h"

#include <algorithm>
#include <cmath>

namespace TC = TemplateConstantsV2;

namespace
{
// Applied to the list in the constructor; paintContent and the drop position code read it back
// from the list instead of using this constant.
constexpr int rowHeight = 54;

// Looked up on each call, so localeChanged gets the text of the language now in force.
juce::String genericTitle()
{
    return LocaleManager::getInstance().getString("audioplaylist_title");
}

/** Where an index ends up after the track at `from` moved to `to` (its place after the move). */
int followMove(int index, int from, int to)
{
    // A negative index means no row is marked, and a move must not turn it into a real one.
    if (index < 0)
        return index;
    if (index == from)
        return to;
    // The track moved down past this row, so the row slides up into the space it left. With from 0
    // and to 3, index 2 becomes 1.
    if (from < index && index <= to)
        return index - 1;
    // The track moved up past this row, which makes room by sliding down. With from 3 and to 0,
    // index 1 becomes 2.
    if (to <= index && index < from)
        return index + 1;
    return index;
}
} // namespace

AudioPlaylistComponent::AudioPlaylistComponent()
    : AudioPlaylistComponent(PlayerController::getInstance(), MacSecurityScopedBookmarks::getInstance())
{
}

AudioPlaylistComponent::AudioPlaylistComponent(PlayerController& c, MacSecurityScopedBookmarks& b)
    : controller(c), bookmarks(b)
{
    borderThickness = 1.0f;
    applyColours();

    titleLabel.setText(genericTitle(), juce::dontSendNotification);
    titleLabel.setFont(juce::Font(16.0f, juce::Font::bold));
    titleLabel.setJustificationType(juce::Justification::centredLeft);
    addAndMakeVisible(titleLabel);

    table.setDataSource(this);
    table.getTable().setRowHeight(rowHeight);
    table.setSelectionBarEnabled(false);
    // The index is stored before the owner is called, so a handler that reads getSelectedIndex
    // already gets the clicked row.
    table.onRowClicked = [this](int row) {
        selectedIndex = row;
        if (onTrackClicked)
            onTrackClicked(row);
    };
    table.onRowDoubleClicked = [this](int row) {
        if (onTrackDoubleClicked)
            onTrackDoubleClicked(row);
    };
    // Playback starts from one row: the list hands its rows over in ascending order, so for a
    // selection of 2, 4 and 7 the front is row 2.
    table.onPlaySelection = [this](const std::vector<int>& rows) {
        if (!rows.empty() && onTrackDoubleClicked)
            onTrackDoubleClicked(rows.front());
    };
    table.onQueueSelection = [this](const std::vector<int>& rows) {
        if (onQueueTracks)
            onQueueTracks(rows);
    };
    addAndMakeVisible(table);

    // Shared setup for the five buttons. Only shuffle is given a toggling click; the others are
    // plain actions that hold no on or off state.
    const auto setUp = [this](ToggleIconButtonComponent& button, const char* icon, bool toggles) {
        button.setIconFromSvg(PlayerIcons::svg(icon));
        button.setIconPadding(7.0f);
        button.setClickingTogglesState(toggles);
        addAndMakeVisible(button);
    };
    setUp(playButton, PlayerIcons::play, false);
    setUp(shuffleButton, PlayerIcons::shuffle, true);
    setUp(addButton, PlayerIcons::addToLibrary, false);
    setUp(editButton, PlayerIcons::edit, false);
    setUp(deleteButton, PlayerIcons::trash, false);
    // The button starts from the controller's current mode, silently, because this is a display of
    // that mode and not a request to change it.
    shuffleButton.setToggleState(controller.getShuffleMode() == PlayerController::ShuffleMode::on,
                                 juce::dontSendNotification);

    playButton.onClick = [this] {
        if (onPlayClicked)
            onPlayClicked();
    };
    // The click has already flipped the toggle, so the state read here is the new one. The
    // controller is set before the owner is told, so the callback runs with the new mode
    // requested.
    shuffleButton.onClick = [this] {
        const int state = shuffleButton.getToggleState() ? 1 : 0;
        controller.setShuffleMode(state == 1 ? PlayerController::ShuffleMode::on : PlayerController::ShuffleMode::off);
        if (onShuffleToggled)
            onShuffleToggled(state);
    };
    addButton.onClick = [this] {
        if (onAddClicked)
            onAddClicked();
    };
    editButton.onClick = [this] {
        if (onEditClicked)
            onEditClicked();
    };
    deleteButton.onClick = [this] {
        if (onDeleteClicked)
            onDeleteClicked();
    };

    // Registered last, when the title label and the other members that localeChanged uses are set
    // up.
    LocaleManager::getInstance().addLocaleListener(this);
}

AudioPlaylistComponent::~AudioPlaylistComponent()
{
    // Unregistered first, so the locale manager no longer holds this object as a listener while
    // the rest is taken apart.
    LocaleManager::getInstance().removeLocaleListener(this);
    onTrackClicked = nullptr;
    onTrackDoubleClicked = nullptr;
    onTracksChanged = nullptr;
    onQueueTracks = nullptr;
    onPlayClicked = nullptr;
    onShuffleToggled = nullptr;
    onAddClicked = nullptr;
    onEditClicked = nullptr;
    onDeleteClicked = nullptr;
    onDuplicatesSkipped = nullptr;
    // The button handlers capture this object, so they are dropped before its members are
    // destroyed.
    for (auto* button : {&playButton, &shuffleButton, &addButton, &editButton, &deleteButton})
        button->onClick = nullptr;
    // The list holds a plain pointer to this object as its data source. Clearing it makes the list
    // count zero rows instead of calling back into a card that is going away.
    table.setDataSource(nullptr);
}

// Shared by the constructor and refreshThemeColours. The label and the panel fields hold copies of
// the theme colours, so a repaint alone would not pick up a new theme.
void AudioPlaylistComponent::applyColours()
{
    backgroundColour = TC::AudioBrowser::PANEL_BG_SOLID;
    borderColour = TC::AudioBrowser::WHITE_19;
    titleLabel.setColour(juce::Label::textColourId, TC::Text::PRIMARY.withAlpha((juce::uint8) 0xB2));
}

// Row numbers come from positions in the vector, so this has to run after every insertion, removal
// or move. A track titled "Intro" at index 0 gets "1." and "1. Intro"; painting reads these stored
// texts and formats nothing itself.
void AudioPlaylistComponent::rebuildRowDisplayStrings()
{
    for (size_t i = 0; i < tracks.size(); ++i)
    {
        auto& track = tracks[i];
        track.durationText = PlaylistItem::formatDuration(track.durationSeconds);
        track.rowNumberText = juce::String((int) i + 1) + ".";
        track.rowLabel = track.rowNumberText + " " + track.title;
    }
}

// Does not call onTracksChanged, unlike adding, removing or moving, so an owner that fills the
// card is not told of its own change.
void AudioPlaylistComponent::setTracks(const std::vector<PlaylistItem>& items, const juce::String& title, int selected,
                                       int playing)
{
    tracks = items;
    // An empty title leaves the label as it is, including a name set by an earlier call. Once a
    // name has been given, the flag stops localeChanged from overwriting it.
    if (title.isNotEmpty())
    {
        titleLabel.setText(title, juce::dontSendNotification);
        showsGenericTitle = false;
    }
    // With three tracks last is 2, so a request for row 7 becomes 2 and -5 becomes -1. With no
    // tracks both ends of the range are -1 and nothing is marked.
    const int last = (int) tracks.size() - 1;
    selectedIndex = std::clamp(selected, -1, std::max(-1, last));
    playingIndex = std::clamp(playing, -1, std::max(-1, last));
    for (size_t i = 0; i < tracks.size(); ++i)
        tracks[i].isPlaying = (int) i == playingIndex;
    rebuildRowDisplayStrings();
    // The list must learn the new row count before a row is selected, since a list box ignores a
    // selection beyond the rows it knows of.
    table.refresh();
    table.setActiveRow(playingIndex);
    if (selectedIndex >= 0)
    {
        table.selectRow(selectedIndex);
        table.getTable().scrollToEnsureRowIsOnscreen(selectedIndex);
    }
    else
        table.clearSelection();
}

void AudioPlaylistComponent::addTracks(const juce::Array<juce::File>& files, int insertIndex)
{
    std::vector<juce::File> duplicates;
    int added = 0;
    for (const auto& file : files)
    {
        // Folders fail existsAsFile too, so they are skipped here without being reported as
        // duplicates.
        if (file.getFullPathName().isEmpty() || !file.existsAsFile())
            continue;
        const auto path = file.getFullPathName();
        // Searches the vector as it grows, so a path that occurs twice in the same batch is caught
        // the second time. Ignoring case treats "A.wav" and "a.wav" as one file.
        const bool listed = std::any_of(tracks.begin(), tracks.end(), [&](const PlaylistItem& track) {
            return track.file.getFullPathName().equalsIgnoreCase(path);
        });
        if (listed)
        {
            duplicates.push_back(file);
            continue;
        }
        // Reached only after the duplicate check, so a bookmark is requested just for files that
        // join the list.
        bookmarks.storeBookmarkForPath(file, false);
        PlaylistItem item(file, {}, {});
        if (insertIndex < 0 || insertIndex >= (int) tracks.size())
            tracks.push_back(std::move(item));
        else
            tracks.insert(tracks.begin() + insertIndex++, std::move(item));
        ++added;
    }
    // Reported before the early return below, so the owner hears of duplicates even when the whole
    // batch was already listed.
    if (!duplicates.empty() && onDuplicatesSkipped)
        onDuplicatesSkipped(duplicates);
    // Nothing changed, so there is no refresh and no onTracksChanged.
    if (added == 0)
        return;
    rebuildRowDisplayStrings();
    table.refresh();
    if (onTracksChanged)
        onTracksChanged();
}

bool AudioPlaylistComponent::removeTrack(int row)
{
    if (row < 0 || row >= (int) tracks.size())
        return false;
    tracks.erase(tracks.begin() + row);
    const int count = (int) tracks.size();
    // Removing from a list whose last row was selected selects the new last row: with five tracks
    // and row 4 selected, the result is 3. Removing the only track gives -1, which clears the
    // selection below.
    if (selectedIndex >= count)
        selectedIndex = count - 1;
    // Removing the playing track leaves no row marked. If the removed row was above it, the mark
    // follows its track up: playing 4, removed 1, gives 3.
    if (playingIndex == row)
        playingIndex = -1;
    else if (playingIndex > row)
        --playingIndex;
    rebuildRowDisplayStrings();
    table.refresh();
    table.setActiveRow(playingIndex);
    if (selectedIndex >= 0)
        table.selectRow(selectedIndex);
    else
        table.clearSelection();
    repaint();
    if (onTracksChanged)
        onTracksChanged();
    return true;
}

void AudioPlaylistComponent::moveTrack(int from, int insertIndex)
{
    const int count = (int) tracks.size();
    if (from < 0 || from >= count)
        return;
    // insertIndex names a gap, from 0 above the first row to count below the last, so count itself
    // is a valid value here.
    const int target = std::clamp(insertIndex, 0, count);
    // Taking the track out closes up the rows below it, so a gap further down loses one. In A B C
    // D E, moving row 1 to gap 4 gives to = 3 and the order A C D B E.
    const int to = from < target ? target - 1 : target;
    // The track is moved out into a local first, because erase destroys the element at its old
    // place.
    auto moved = std::move(tracks[(size_t) from]);
    tracks.erase(tracks.begin() + from);
    tracks.insert(tracks.begin() + to, std::move(moved));

    // Both marks use the final position to, not the gap, so that they stay on the same tracks.
    selectedIndex = followMove(selectedIndex, from, to);
    playingIndex = followMove(playingIndex, from, to);
    rebuildRowDisplayStrings();
    table.refresh();
    table.setActiveRow(playingIndex);
    if (selectedIndex >= 0)
        table.selectRow(selectedIndex);
    if (onTracksChanged)
        onTracksChanged();
}

juce::String AudioPlaylistComponent::formatTime(juce::Time time)
{
    return time.toISO8601(true);
}

bool AudioPlaylistComponent::isDroppableAudioFile(const juce::String& path)
{
    // The dot is part of the comparison: "Song.MP3" passes, while a file named just "mp3" does
    // not.
    for (const char* extension : {".wav", ".mp3", ".aiff", ".flac", ".m4a", ".ogg"})
        if (path.endsWithIgnoreCase(extension))
            return true;
    return false;
}

bool AudioPlaylistComponent::savePlaylist(const juce::File& file)
{
    // Fresh values for a new playlist; they stay in use when the existing file yields no object or
    // lacks these properties.
    auto id = juce::Uuid().toString();
    auto created = formatTime(juce::Time::getCurrentTime());
    juce::String oldName;
    if (file.existsAsFile())
    {
        const auto old = PlayerJsonFile::readListed(file);
        if (old.isObject())
        {
            // A missing property falls back to an empty var, whose text is empty, so the checks
            // below treat missing and blank alike.
            const auto oldId = old.getProperty("id", {}).toString();
            const auto oldCreated = old.getProperty("created", {}).toString();
            oldName = old.getProperty("name", {}).toString();
            if (oldId.isNotEmpty())
                id = oldId;
            if (oldCreated.isNotEmpty())
                created = oldCreated;
        }
    }

    // The title on the card wins. Only when it is empty does the name come from the existing file,
    // and after that from the file name without its extension.
    auto name = titleLabel.getText();
    if (name.isEmpty())
        name = oldName.isNotEmpty() ? oldName : file.getFileNameWithoutExtension();

    juce::Array<juce::var> trackList;
    for (const auto& track : tracks)
    {
        // The raw pointer is reference counted: wrapping it in a juce::var takes ownership, so
        // nothing is deleted by hand. The same holds for root below.
        auto* entry = new juce::DynamicObject();
        // The full path is written under both keys, "path" and "file"; keep the two the same when
        // changing either.
        entry->setProperty("path", track.file.getFullPathName());
        entry->setProperty("file", track.file.getFullPathName());
        entry->setProperty("title", track.title);
        entry->setProperty("artist", track.artist);
        entry->setProperty("duration", track.durationSeconds);
        trackList.add(juce::var(entry));
    }

    auto* root = new juce::DynamicObject();
    root->setProperty("id", id);
    root->setProperty("name", name);
    root->setProperty("created", created);
    root->setProperty("modified", formatTime(juce::Time::getCurrentTime()));
    root->setProperty("tracks", trackList);
    return PlayerJsonFile::writeText(file, PlayerJsonFile::toText(juce::var(root)));
}

int AudioPlaylistComponent::fileDropGapAt(juce::Point<int> position) const
{
    // Counted from the top of the data, as the list's own drop gaps are.
    return table.insertIndexAt(position - table.getPosition());
}

void AudioPlaylistComponent::resized()
{
    // Eight pixels of margin on each side, cut off at zero for a very small card.
    const int w = std::max(0, getWidth() - 16);
    const int h = std::max(0, getHeight() - 16);
    const int headerHeight = std::min(h, 30);
    titleLabel.setBounds(8, 8, w, headerHeight);
    // Keeps the 30-pixel buttons centred on the header when it is squeezed: a header of 10 pixels
    // spans 8 to 18, and buttons at -2 share its centre at 13.
    const int buttonY = 8 - (30 - headerHeight) / 2;
    // Five buttons of 30 with four gaps of 6 make 174. On a card 416 wide, w is 400 and x0 113, so
    // the row runs from 121 to 295, centred on 208.
    const int x0 = (w - 174) / 2;
    int x = x0 + 8;
    for (auto* button : {&playButton, &shuffleButton, &addButton, &editButton, &deleteButton})
    {
        button->setBounds(x, buttonY, 30, 30);
        x += 36;
    }
    // The gap shrinks before the list's height could turn negative.
    const int gap = std::min(h - headerHeight, 4);
    table.setBounds(8, 8 + headerHeight + gap, w, h - headerHeight - gap);
}

void AudioPlaylistComponent::paintContent(juce::Graphics& g)
{
    if (!fileDragActive || fileDropIndex < 0)
        return;
    auto& list = const_cast<DraggableTableComponent&>(table).getTable();
    // Converts the gap from data to card coordinates. With the list at y 42, rows of 54 and a
    // scroll of 54, gap 3 lies at 42 + 162 - 54 = 150.
    const int lineY = table.getY() + fileDropIndex * list.getRowHeight() - list.getViewport()->getViewPositionY();
    g.setColour(TC::AudioBrowser::ACCENT_GRADIENT_1);
    g.fillRect(table.getX() + 4, lineY - 1, table.getWidth() - 8, 2);
}

void AudioPlaylistComponent::localeChanged()
{
    // When the call has been passed on to the message thread, this one ends before it touches a
    // component.
    if (repostToMessageThread(this, &AudioPlaylistComponent::localeChanged))
        return;
    // A playlist's own name stays; only the generic title follows the language.
    if (showsGenericTitle)
        titleLabel.setText(genericTitle(), juce::dontSendNotification);
    repaint();
}

void AudioPlaylistComponent::refreshThemeColours()
{
    // The panel, the list and the buttons hold their colours separately, so each is refreshed
    // before the one repaint.
    applyColours();
    table.refreshThemeColours();
    for (auto* button : {&playButton, &shuffleButton, &addButton, &editButton, &deleteButton})
        button->refreshThemeColours();
    repaint();
}

int AudioPlaylistComponent::getNumRows()
{
    return (int) tracks.size();
}

void AudioPlaylistComponent::paintRowContent(juce::Graphics& g, int row, int width, int height, bool isSelected,
                                             bool isActive, bool)
{
    if (row < 0 || row >= (int) tracks.size())
        return;
    // The dimmed lines and the playing title keep their colour as far as it reads on the row.
    const auto shade = DraggableTableComponent::rowShade(row, isSelected);
    const auto onRow = [&shade](juce::Colour text) { return Theme::readableOnFill(text, shade); };
    const auto& track = tracks[(size_t) row];
    // A row of 54 gives a 50-pixel square with 2 pixels above and below it, and text that starts
    // at x 62.
    const int thumb = height - 4;
    const juce::Rectangle<float> square{6.0f, 2.0f, (float) thumb, (float) thumb};
    if (track.artwork.isValid())
    {
        // Restores the clip at the end of this block; without it the title and duration would be
        // cut to the artwork square.
        juce::Graphics::ScopedSaveState saved(g);
        juce::Path clip;
        clip.addRoundedRectangle(square, 5.0f);
        g.reduceClipRegion(clip);
        const auto& image = track.artwork;
        if (image.getWidth() > 0 && image.getHeight() > 0)
        {
            // The larger ratio makes the image cover the square and the clip trims the excess. A
            // 200 by 100 image on a 50-pixel square gets scale 0.5 and is drawn 100 by 50, losing
            // 25 pixels on both sides.
            const float scale =
                std::max((float) thumb / (float) image.getWidth(), (float) thumb / (float) image.getHeight());
            const float w = (float) image.getWidth() * scale;
            const float h = (float) image.getHeight() * scale;
            g.setOpacity(1.0f); // drawImage takes the alpha of the last colour set
            g.drawImage(image, {square.getCentreX() - w / 2.0f, square.getCentreY() - h / 2.0f, w, h});
        }
    }
    else
    {
        rowPainter.paintGlyphTile(g, height, 3.0f, LibraryRowPainter::noteGlyphText());
    }

    const int textX = thumb + 12;
    // Stays 0 without a duration text, which leaves that width to the title and artist.
    int durationColumn = 0;
    if (track.durationText.isNotEmpty())
    {
        g.setColour(onRow(TC::Text::PRIMARY.withAlpha((juce::uint8) 0x8C)));
        g.setFont(rowTextFont);
        g.drawText(track.durationText, width - 54, 0, 48, height, juce::Justification::centredRight, false);
        durationColumn = 48;
    }
    // In a row 400 wide with a duration, 400 - 62 - 48 - 12 leaves 278, so the text ends at 340,
    // before the duration column at 346.
    const int textWidth = width - textX - durationColumn - 12;
    const int titleHeight = (int) (height * 0.55);
    if (isActive)
    {
        g.setColour(onRow(TC::AudioBrowser::ACCENT_GRADIENT_1));
        g.setFont(activeTitleFont);
    }
    else
    {
        g.setColour(TC::Text::PRIMARY.withAlpha((juce::uint8) 0xF2));
        g.setFont(titleFont);
    }
    g.drawText(track.rowLabel, textX, 0, textWidth, titleHeight, juce::Justification::centredLeft, true);
    g.setColour(onRow(TC::Text::PRIMARY.withAlpha((juce::uint8) 0x99)));
    g.setFont(rowTextFont);
    g.drawText(track.artist, textX, titleHeight, textWidth, (int) (height * 0.45), juce::Justification::centredLeft,
               true);
}

void AudioPlaylistComponent::onRowMoved(int fromRow, int insertIndex)
{
    moveTrack(fromRow, insertIndex);
}

bool AudioPlaylistComponent::isInterestedInFileDrag(const juce::StringArray& files)
{
    // One audio file is enough to accept the whole drag; filesDropped sorts out the others.
    return std::any_of(files.begin(), files.end(), [](const juce::String& path) { return isDroppableAudioFile(path); });
}

void AudioPlaylistComponent::fileDragEnter(const juce::StringArray&, int x, int y)
{
    fileDragActive = true;
    fileDropIndex = fileDropGapAt({x, y});
    repaint();
}

void AudioPlaylistComponent::fileDragMove(const juce::StringArray&, int x, int y)
{
    fileDropIndex = fileDropGapAt({x, y});
    repaint();
}

void AudioPlaylistComponent::fileDragExit(const juce::StringArray&)
{
    fileDragActive = false;
    fileDropIndex = -1;
    repaint();
}

void AudioPlaylistComponent::filesDropped(const juce::StringArray& paths, int x, int y)
{
    fileDragActive = false;
    // The gap is measured before addTracks changes the rows.
    const int gap = fileDropGapAt({x, y});
    // Only the audio files of a drop join the list, not whatever else was dragged along with them.
    juce::Array<juce::File> files;
    for (const auto& path : paths)
    {
        // juce::File expects an absolute path, so anything else is dropped before one is built.
        if (!juce::File::isAbsolutePath(path))
            continue;
        const juce::File file(path);
        if (isDroppableAudioFile(path) && file.existsAsFile())
            files.add(file);
    }
    addTracks(files, gap);
    fileDropIndex = -1;
    repaint();
}
