#pragma once
// The list of saved playlists of the phone-style music library: one row per playlist file of the
// playlists folder (named by the file), with new, rename and delete buttons. It scans the folder
// on a background thread (the newest scan wins), filters the names by a search text, sorts them by
// date added, date modified or name, shows the player's loaded playlist selected, and hands the
// chosen file to its host through callbacks. Paths are compared exactly: on Linux "Mix.json" and
// "mix.json" are two playlists.
//
// Threads: the message thread; refresh and localeChanged post themselves when called elsewhere,
// scanForPlaylists may be called from any thread.

#include "common/LocaleListener.h"
#include "ui/widgets/RoundedPanelBase.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

class AudioPlayerProcessor;
class PlayerController;
class PlaylistManager;
class TargetRegistry;

class MobilePlaylistView : public RoundedPanelBase, public LocaleListener
{
public:
    static constexpr int rowHeight = 56;
    enum SortOrder
    {
        dateAdded = 0,
        dateModified = 1,
        alphabetical = 2
    };

    explicit MobilePlaylistView(AudioPlayerProcessor& player);
    /** On the given controller and playlist manager (tests). */
    MobilePlaylistView(AudioPlayerProcessor& player, PlayerController& controller, PlaylistManager& playlists);
    ~MobilePlaylistView() override;

    std::function<void(const juce::File&)> onPlaylistSelected;
    std::function<void()> onCreatePlaylist;
    std::function<void(const juce::File&)> onRenamePlaylist;
    std::function<void(const juce::File&)> onDeletePlaylist;

    void scanForPlaylists();
    void refresh(); // posting
    juce::File getTargetPlaylistFile() const;
    bool hasTargetPlaylist() const;
    void setSearchQuery(const juce::String& query);
    void setSortMode(int mode);
    int getSortMode() const noexcept { return sortMode; }
    void registerDemoTargets(TargetRegistry& registry);

    /** Takes the result of a scan (the scan's own thread posts it here). Results of a scan older
        than the newest one applied are dropped. */
    void applyScanResult(juce::uint64 scanNumber, const juce::Array<juce::File>& files);
    /** A click on a visible row, as the list reports it. */
    void rowClicked(int row);
    void rowSelectionChanged(int lastRowSelected);

    const juce::Array<juce::File>& getAllPlaylistFiles() const noexcept { return allFiles; }
    const juce::Array<juce::File>& getVisibleFiles() const noexcept { return visibleFiles; }
    const juce::StringArray& getDisplayNames() const noexcept { return displayNames; }
    int getSelectedRow() const noexcept { return selectedRow; }
    juce::ListBox& getList() noexcept { return *list; }
    const juce::Label& getTitleLabel() const noexcept { return titleLabel; }
    ToggleIconButtonComponent& getNewButton() noexcept { return *newButton; }
    ToggleIconButtonComponent& getRenameButton() noexcept { return *renameButton; }
    ToggleIconButtonComponent& getDeleteButton() noexcept { return *deleteButton; }

    void resized() override;
    void paintContent(juce::Graphics& g) override;
    void localeChanged() override;

private:
    class PlaylistListModel;

    void updateButtonStates();
    std::unique_ptr<ToggleIconButtonComponent> makeButton(const char* path,
                                                          std::function<void(MobilePlaylistView&)> action);

    PlayerController& controller;
    PlaylistManager& playlists;
    AudioPlayerProcessor& player;
    juce::Font emptyFont{14.0f};
    juce::Array<juce::File> allFiles;
    juce::Array<juce::File> visibleFiles;
    juce::StringArray displayNames;
    int sortMode = dateModified;
    juce::String searchText;
    std::unique_ptr<PlaylistListModel> model;
    std::unique_ptr<juce::ListBox> list;
    juce::Label titleLabel;
    std::unique_ptr<ToggleIconButtonComponent> newButton, renameButton, deleteButton;
    int selectedRow = -1;
    std::shared_ptr<std::atomic<juce::uint64>> scanCounter = std::make_shared<std::atomic<juce::uint64>>(0);
    juce::uint64 appliedScan = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MobilePlaylistView)
};
