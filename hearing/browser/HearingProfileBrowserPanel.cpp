// The browser panel: construction, layout, painting, the slide, the controls, language, theme and
// cloud-mode changes, and its demonstration targets.

#include "hearing/browser/HearingProfileBrowserPanel.h"

#include "ui/theme/ThemeContrast.h"

#include "common/LegacyDemoTargetIds.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "hearing/graph/PanelIcons.h"
#include "migration/dialog/MigrationDialog.h"
#include "net/AppState.h"
#include "processor/ProcessorModels.h"
#include "ui/demo/DemoTargetRegistration.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widgets/AnimationCurves.h"

#include <cmath>

namespace
{
namespace Colours = TemplateConstantsV2;

juce::String text(const char* key)
{
    // Nothing is cached here: the text is looked up at each call. A component keeps the string it
    // was given, so after a language change it shows the old wording until localeChanged() sets it
    // again.
    return LocaleManager::getInstance().getString(key);
}

void setButtonText(HorizontalButton& button, const juce::String& t)
{
    // Both states get the same text, so toggling a filter button does not change its wording. A
    // button that already shows the text is left alone.
    if (button.getButtonText() != t)
        button.setStateTexts(t, t);
}

/** The column titles' accent, read on the frosted card's tint over the theme's surfaces. */
juce::Colour columnTitleColour()
{
    return Theme::readableOnFill(Colours::Button::PINK_GRADIENT_1, Colours::AudioPlayer::FROSTED_TINT);
}

// A dimmed control keeps its place in the layout at 35 percent opacity and, being disabled, takes
// no clicks.
void dim(juce::Component& c, bool enabled)
{
    c.setEnabled(enabled);
    c.setAlpha(enabled ? 1.0f : 0.35f);
}
} // namespace

HearingProfileBrowserPanel::TableFrame::TableFrame()
{
    cornerRadius = 15.0f;
    backgroundColour = Colours::RoundedPanel::DEFAULT_BACKGROUND;
    borderColour = Colours::RoundedPanel::DEFAULT_BORDER;
    transparentBackground = true;
    borderThickness = 0.0f;
}

void HearingProfileBrowserPanel::TableFrame::setFrameBorderColour(juce::Colour colour)
{
    borderColour = colour;
    repaint();
}

HearingProfileBrowserPanel::HearingProfileBrowserPanel(const ProcessorModels& modelsToUse, SlotCallback chosen,
                                                       SlotCallback averageLoaded, bool embeddedPanel)
    : models(modelsToUse), onProfileChosen(std::move(chosen)), onAverageProfileLoaded(std::move(averageLoaded)),
      embedded(embeddedPanel)
{
    // The locale manager and the theme manager are shared objects that now hold a raw pointer to
    // this panel. The destructor must undo both registrations, or the next language or theme
    // change would call a deleted object.
    LocaleManager::getInstance().addLocaleListener(this);
    Theme::ThemeManager::getInstance().addChangeListener(this);
    // The listener captures a plain this, which holds only as long as cloudModeListening does.
    // That is why the member is declared last and is reset early in the destructor.
    cloudModeListening = models.state.listen({StateKeys::cloudSyncMode}, [this] { cloudModeChanged(); });
    setLookAndFeel(&lookAndFeel);
    setOpaque(false);

    auto frost = frostCard.getSettings();
    frost.blurRadius = 16;
    frost.cornerRadius = 15.0f;
    frost.tint = Colours::AudioPlayer::FROSTED_TINT;
    frost.borderEnabled = false;
    frost.glowEnabled = false;
    frost.fallbackFillEnabled = false;
    frost.enhancedEffects = false;
    frost.hideDuringCapture = this;
    frostCard.setSettings(frost);
    frostCard.setInterceptsMouseClicks(false, false);

    // The browser's background follows no parameter (the background parameters are the main
    // tree's): it shows the default style, still.
    background = std::make_unique<DynamicBackgroundContainer>(true);
    background->setRoundedCorners(true, 15.0f);
    addChildComponent(*background);

    // The click handlers below hold a SafePointer in place of this. It turns null when the panel
    // is deleted, so a handler that still runs then does nothing.
    juce::Component::SafePointer<HearingProfileBrowserPanel> safe(this);
    driveRefreshButton.setClickingTogglesState(false);
    driveRefreshButton.setToggleState(false, juce::dontSendNotification);
    driveRefreshButton.setIconPadding(5.0f);
    driveRefreshButton.setIconFromSvg(PanelIcons::refresh());
    driveRefreshButton.setTooltip(text("tooltip_profile_browser_drive_refresh"));
    driveRefreshButton.onClick = [safe] {
        auto* panel = safe.getComponent();
        // A refresh starts only in cloud mode, for a signed-in user, and while no other one is
        // running.
        if (panel != nullptr && !panel->driveRefreshInFlight && panel->cloudMode() && panel->signedIn())
        {
            // The flag is raised before the request starts, so that a second click made while it
            // runs is turned away by the test above.
            panel->setDriveRefreshInFlight(true);
            panel->refreshServerDriveData();
        }
    };
    addAndMakeVisible(driveRefreshButton);

    driveResetButton.setClickingTogglesState(false);
    driveResetButton.setToggleState(false, juce::dontSendNotification);
    driveResetButton.setIconPadding(6.0f);
    driveResetButton.setIconFromSvg(PanelIcons::undo());
    driveResetButton.setTooltip(text("tooltip_profile_browser_drive_reset"));
    driveResetButton.onClick = [safe] {
        if (auto* panel = safe.getComponent())
            panel->handleResetDriveClicked();
    };
    dim(driveResetButton, false);
    addAndMakeVisible(driveResetButton);

    closeButton.setClickingTogglesState(false);
    closeButton.setIconFromSvg(PanelIcons::close());
    closeButton.setStyle(ToggleIconButtonComponent::OutlineRing);
    closeButton.onClick = [safe] {
        if (auto* panel = safe.getComponent())
            panel->slideOut();
    };
    addAndMakeVisible(closeButton);

    // The order matters from here on. The frames must be children of the panel before the tables
    // go into them, and the tables must exist before the lists are loaded, because getTable()
    // dereferences the container's table without a check.
    setupComponents();
    setupTable(tableContainer1, tableFrame1, tableModel1, 0);
    setupTable(tableContainer2, tableFrame2, tableModel2, 1);

    loadProfileList();
    fetchAverageProfilesFromServer();
    // The walk of the library delivers its rows later, so this rebuild works on what is listed at
    // this moment and does not wait for them.
    rebuildFilteredList();
    if (signedIn())
        fetchServerTestList();
    setDriveRefreshInFlight(false);
    addAndMakeVisible(dialogLayer); // last: above every other child
    // The panel starts fully out and hidden. With these values paint() and parentSizeChanged()
    // return at once, until the host sets the slide fields and shows the panel.
    slideProgress = 0.0f;
    shown = false;
    setVisible(false);
}

HearingProfileBrowserPanel::~HearingProfileBrowserPanel()
{
    stopTimer();
    cloudModeListening.reset();
    // The id stays -1 until setupComponents() has registered the listener, so a negative value
    // means there is nothing to remove.
    if (migrationListenerId >= 0)
        models.services.migrations().removeListener(migrationListenerId);
    migrationDialog.reset();
    refreshPresetsButton.onClick = nullptr;
    closeButton.onClick = nullptr;
    driveRefreshButton.onClick = nullptr;
    onClose = nullptr;
    // An editor that has the keyboard focus can lose it while the panel is taken apart. With the
    // handler still set, that would commit a drive value through a half-destroyed panel.
    driveDbEditor.onReturnKey = nullptr;
    driveDbEditor.onFocusLost = nullptr;
    Theme::ThemeManager::getInstance().removeChangeListener(this);
    LocaleManager::getInstance().removeLocaleListener(this);
    // Members are destroyed in reverse order of declaration, so the two table models go before the
    // containers that own the tables. Without this step each table would be left with a pointer to
    // a deleted model.
    for (auto* table : {&getTable(0), &getTable(1)})
        table->setModel(nullptr);
    // The look-and-feel object is declared after the controls and so is destroyed before them.
    // JUCE requires that no component still uses it by then.
    setLookAndFeel(nullptr);
    noticeDialog.reset();
    inputDialog.reset();
    confirmDialog.reset();
}

bool HearingProfileBrowserPanel::cloudMode() const
{
    return static_cast<bool>(models.state.get(StateKeys::cloudSyncMode, true));
}

bool HearingProfileBrowserPanel::signedIn() const
{
    return AppState::getInstance().isLoggedIn();
}

void HearingProfileBrowserPanel::setClock(std::function<juce::int64()> newClock)
{
    clock = std::move(newClock);
}

juce::int64 HearingProfileBrowserPanel::nowMs() const
{
    // Without a replacement clock this is the system time. A replacement must also count in
    // milliseconds, since the slide compares differences of this value with slideDurationMs. Start
    // and current time should come from the same clock, so it is best changed while no slide is
    // running.
    return clock ? clock() : juce::Time::currentTimeMillis();
}

juce::TableListBox& HearingProfileBrowserPanel::getTable(int table)
{
    // Index 0 is the table of slot 1; any other index gives the table of slot 2. The call needs
    // setupTable() to have run for that table.
    return *(table == 0 ? tableContainer1 : tableContainer2).getTableListBox();
}

// ---- construction of the parts -------------------------------------------------------------

void HearingProfileBrowserPanel::setupComponents()
{
    // Besides setting text and look, the two helpers add the component to the panel, so the order
    // of the calls below is also the stacking order of the children.
    const auto label = [this](juce::Label& l, const char* key, float size, juce::Colour colour,
                              juce::Justification justification) {
        l.setText(text(key), juce::dontSendNotification);
        l.setFont(juce::Font(size, juce::Font::bold));
        l.setColour(juce::Label::textColourId, colour);
        l.setJustificationType(justification);
        addAndMakeVisible(l);
    };
    const auto button = [this](HorizontalButton& b, const char* key, bool toggles) {
        setButtonText(b, text(key));
        b.setClickingTogglesState(toggles);
        // Buttons made through this helper report to buttonClicked(), which tells them apart by
        // address. A new button made this way needs a branch there, or its clicks have no effect.
        b.addListener(this);
        addAndMakeVisible(b);
    };

    label(titleLabel, "profile_browser_title", 18.0f, Colours::Text::PRIMARY, juce::Justification::centredLeft);
    button(loadButton1, "profile_browser_load", false);
    button(loadButton2, "profile_browser_load", false);
    label(searchLabel, "profile_browser_search_label", 14.0f, Colours::Text::PRIMARY,
          juce::Justification::centredRight);

    searchEditor.onTextChange = [this] {
        // The list is filtered by this copy and not by the editor's content, so the two must be
        // kept in step wherever the text changes.
        searchText = searchEditor.getText();
        rebuildFilteredList();
        clearSearchButton.setVisible(searchText.isNotEmpty());
    };
    searchEditor.setFont(juce::Font(14.0f));
    searchEditor.setJustification(juce::Justification::centredLeft);
    searchEditor.setIndents(10, 0);
    applySearchEditorTheme();
    addAndMakeVisible(searchEditor);

    clearSearchButton.onClick = [this] {
        // JUCE posts the editor's change message instead of calling onTextChange directly. The
        // steps below therefore clear the filter at once; when the message arrives, onTextChange
        // repeats them with the same empty text.
        searchEditor.setText({}, true);
        searchText = {};
        rebuildFilteredList();
        clearSearchButton.setVisible(false);
    };
    addChildComponent(clearSearchButton);

    for (auto [b, key] : {std::pair{&factoryFilterButton, "profile_browser_factory"},
                          std::pair{&userFilterButton, "profile_browser_user"},
                          std::pair{&serverFilterButton, "profile_browser_server"}})
    {
        button(*b, key, true);
        // With no filter button on, the list shows all sources, which matches the initial value of
        // sourceFilter.
        b->setToggleState(false, juce::dontSendNotification);
    }
    // While the panel is being built, sourceFilter is still allSources, so this call sets the
    // visibility of the buttons and does not reach the rebuild of a list whose tables do not exist
    // yet.
    updateSourceButtonVisibility();

    button(renameButton, "profile_browser_rename", false);
    button(deleteButton, "profile_browser_delete", false);
    dim(renameButton, false);
    dim(deleteButton, false);

    // This button is set up apart from the others: it has its own onClick in place of the shared
    // listener, and it is added hidden. Its visibility matters to resized(), which makes the
    // toolbar wider when it is shown.
    setButtonText(refreshPresetsButton, text("profile_browser_refresh_presets"));
    refreshPresetsButton.setTooltip(text("profile_browser_refresh_presets_tooltip"));
    refreshPresetsButton.setClickingTogglesState(false);
    juce::Component::SafePointer<HearingProfileBrowserPanel> safe(this);
    refreshPresetsButton.onClick = [safe] {
        if (auto* panel = safe.getComponent())
            panel->handleRefreshPresetsClicked();
    };
    addChildComponent(refreshPresetsButton);

    // The id is kept for the destructor. The SafePointer covers a notification that comes after
    // the panel has gone.
    migrationListenerId = models.services.migrations().addListener([safe] {
        if (auto* panel = safe.getComponent())
        {
            panel->rebuildRecleanCounts();
            panel->updateRefreshPresetsButton();
        }
    });

    label(driveDbLabel, "profile_browser_drive_db_label", 13.0f, Colours::Text::PRIMARY,
          juce::Justification::centredRight);
    driveDbEditor.placeholderText = "--";
    driveDbEditor.placeholderColour = Colours::Text::HINT;
    // The limit 0 means any length. The restriction works on single characters, so a text such as
    // "1-2" can still be typed; what is read from the editor need not be a number.
    driveDbEditor.setInputRestrictions(0, "0123456789.-");
    driveDbEditor.setSelectAllWhenFocused(true);
    // Return and loss of focus lead to the same method. Pressing Return and then leaving the field
    // calls it twice for one edit, so it has to cope with a text that was already dealt with.
    driveDbEditor.onReturnKey = [this] { commitDriveDbEditorIfChanged(); };
    driveDbEditor.onFocusLost = [this] { commitDriveDbEditorIfChanged(); };
    addAndMakeVisible(driveDbEditor);
    applyDriveDbEditorTheme();
    applyDriveDbTooltips();
    updateDriveDbEditorState();

    label(profile1Label, "profile_browser_profile_1", 16.0f, columnTitleColour(), juce::Justification::centredLeft);
    label(profile2Label, "profile_browser_profile_2", 16.0f, columnTitleColour(), juce::Justification::centredLeft);

    addAndMakeVisible(tableFrame1);
    addAndMakeVisible(tableFrame2);
}

void HearingProfileBrowserPanel::setupTable(StylizedTableContainer& container, TableFrame& frame,
                                            std::unique_ptr<ProfileTableModel>& model, int slot)
{
    // The model is made first because the table takes a plain pointer to it. The panel keeps
    // ownership of the model, while the table itself is handed over to the container.
    model = std::make_unique<ProfileTableModel>(*this, slot);
    auto table = std::make_unique<juce::TableListBox>("Profiles", model.get());
    const int flags = juce::TableHeaderComponent::defaultFlags;
    // After the title come the column's id, its width, and its least and greatest width. The ids 1
    // to 4 are what the table model and setColumnHeaders() know the columns by; JUCE does not
    // allow 0 as an id.
    table->getHeader().addColumn(text("profile_browser_source"), 1, 75, 60, 120, flags);
    table->getHeader().addColumn(text("profile_browser_name"), 2, 165, 120, 260, flags);
    table->getHeader().addColumn(text("profile_browser_drive_db_label"), 3, 75, 60, 110, flags);
    table->getHeader().addColumn(text("profile_browser_location"), 4, 260, 160, 600, flags);
    // selectedRow holds one row index per table, with -1 for none, so a table must not have
    // several rows selected.
    table->setMultipleSelectionEnabled(false);
    table->setRowHeight(34);
    container.setTableListBox(std::move(table));
    // The container becomes a child of the frame and not of the panel, so its bounds are given in
    // the frame's coordinates.
    frame.addAndMakeVisible(container);
}

void HearingProfileBrowserPanel::setColumnHeaders(juce::TableListBox& table)
{
    auto& header = table.getHeader();
    // Columns are addressed by id and not by position, so this also holds after the user has
    // dragged them into another order.
    header.setColumnName(1, text("profile_browser_source"));
    header.setColumnName(2, text("profile_browser_name"));
    header.setColumnName(3, text("profile_browser_drive_db_label"));
    header.setColumnName(4, text("profile_browser_location"));
    // The source column is 75 pixels, or as wide as its name and its words need where the
    // language's are longer ("ЗАВОДСКИЕ"): the words of one column read at one size.
    const juce::Font headerFont(14.0f, juce::Font::bold), cellFont(12.0f);
    // The width is the largest of the title plus 18 and each source word plus 20. With a title of
    // 70 pixels and a longest word of 75.5, that is 95.5, rounded up to 96, plus 1: 97. The result
    // is held between 75 and 120, so a still longer word does not widen the column further.
    float needed = headerFont.getStringWidthFloat(text("profile_browser_source")) + 18.0f;
    for (const auto* key :
         {"profile_browser_factory", "profile_browser_user", "profile_browser_server", "profile_browser_average"})
        needed = std::max(needed, cellFont.getStringWidthFloat(text(key)) + 20.0f);
    header.setColumnWidth(1, juce::jlimit(75, 120, (int) std::ceil(needed) + 1));
}

// ---- layout and painting -------------------------------------------------------------------

void HearingProfileBrowserPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    if (background != nullptr)
        background->setBounds(2, 2, std::max(w - 4, 0), std::max(h - 4, 0));

    // Title bar.
    const int t = std::min(h, 36);
    // Sizes here and below are held at zero or more, and a strip is cut no wider than what is
    // left, so a very small panel gives empty areas and not negative ones. A width of 20 gives a
    // title strip of width 0, not -4.
    juce::Rectangle<int> title(12, 3, std::max(w - 24, 0), std::max(t - 6, 0));
    // An embedded panel gives the close button no place, so the refresh button moves up to the
    // right edge.
    if (!embedded)
    {
        closeButton.setBounds(title.removeFromRight(std::min(24, title.getWidth())).withSizeKeepingCentre(24, 24));
        title.removeFromRight(std::min(8, title.getWidth()));
    }
    driveRefreshButton.setBounds(title.removeFromRight(std::min(30, title.getWidth())).withSizeKeepingCentre(30, 30));
    title.removeFromRight(std::min(8, title.getWidth()));
    titleLabel.setBounds(title);

    // Toolbar row, right-aligned.
    const int c = std::max(w - 16, 0);
    int y = t + 12;
    // Delete and Rename are 80 wide, or as wide as a longer translation needs.
    const int deleteW = std::max(80, deleteButton.getWidthToShowWhole(28));
    const int renameW = std::max(80, renameButton.getWidthToShowWhole(28));
    // The toolbar's basic width depends on whether the presets button is shown; longer words on
    // Delete and Rename are added to it. If Delete needs 100 pixels and Rename fits in 80, the
    // width is 390 + 20 = 410 without the presets button. It cannot exceed the row.
    const int clusterWidth =
        std::min(c, (refreshPresetsButton.isVisible() ? 544 : 390) + (deleteW - 80) + (renameW - 80));
    juce::Rectangle<int> cluster(8 + c - clusterWidth, y, clusterWidth, 28);
    // Pieces are cut from the right, so the calls below run from the rightmost control to the
    // leftmost. When room is short, the controls taken last, beginning with the drive label,
    // shrink first.
    const auto take = [&cluster](int width) { return cluster.removeFromRight(std::min(width, cluster.getWidth())); };
    take(4);
    deleteButton.setBounds(take(deleteW));
    take(4);
    renameButton.setBounds(take(renameW));
    take(4);
    if (refreshPresetsButton.isVisible())
        refreshPresetsButton.setBounds(take(150));
    take(10);
    driveDbEditor.setBounds(take(86));
    take(4);
    driveResetButton.setBounds(take(28).withSizeKeepingCentre(28, 28));
    take(6);
    driveDbLabel.setBounds(take(86));
    y += 28;

    // Search row.
    y += 4;
    const int searchHeight = std::max(std::min(30, h - y), 0);
    juce::Rectangle<int> search(8, y, c, searchHeight);
    searchLabel.setBounds(search.removeFromLeft(std::min(c, 70)));
    search.removeFromLeft(std::min(8, search.getWidth()));
    const int r = search.getWidth();
    // The factory filter is counted as shown in every mode; the other two count when visible.
    const int filters = 1 + (userFilterButton.isVisible() ? 1 : 0) + (serverFilterButton.isVisible() ? 1 : 0);
    // The search field leaves 96 pixels per filter, a button of 90 and a gap of 6, plus 10, and is
    // held between 80 and 240. With 400 pixels left and two filters: 400 - 192 - 10 = 198. With
    // 300 left and three filters the sum gives 2, so the field gets 80.
    searchEditor.setBounds(search.removeFromLeft(std::min(r, std::max(80, std::min(240, r - 96 * filters - 10)))));
    search.removeFromLeft(std::min(16, search.getWidth()));
    // Each filter 90 pixels, or what the language's word needs at full size ("ЗАВОДСКИЕ").
    const auto filterWidth = [&](HorizontalButton& button) {
        return std::min(std::max(90, button.getWidthToShowWhole(searchHeight)), search.getWidth());
    };
    factoryFilterButton.setBounds(search.removeFromLeft(filterWidth(factoryFilterButton)));
    search.removeFromLeft(std::min(6, search.getWidth()));
    // A hidden filter gets empty bounds and takes no width, though the gap after it is still cut
    // off.
    userFilterButton.setBounds(userFilterButton.isVisible() ? search.removeFromLeft(filterWidth(userFilterButton))
                                                            : juce::Rectangle<int>());
    search.removeFromLeft(std::min(6, search.getWidth()));
    serverFilterButton.setBounds(serverFilterButton.isVisible() ? search.removeFromLeft(filterWidth(serverFilterButton))
                                                                : juce::Rectangle<int>());
    const auto field = searchEditor.getBounds();
    // The clear button lies inside the search field, 22 pixels wide and ending 4 pixels before its
    // right edge. In a field of 43 pixels or less it is hidden.
    clearSearchButton.setBounds(field.getRight() - 26, field.getY() + 4, 22, std::max(field.getHeight() - 8, 0));
    clearSearchButton.setVisible(searchText.isNotEmpty() && field.getWidth() > 43);
    // The argument false raises the button above the editor without taking the keyboard focus from
    // someone who is typing.
    clearSearchButton.toFront(false);
    y += searchHeight;

    // The two columns.
    const int top = y + 10;
    const int a = std::max(h - 8 - top, 0);
    // Below 700 pixels of content the columns are stacked, each at full width, with 16 pixels
    // between them. The second takes what the first leaves: a height of 417 gives 200 and 201, so
    // no pixel is lost to rounding.
    if (c < 700)
    {
        const int first = std::max(0, (a - 16) / 2);
        layoutColumn({8, top, c, first}, profile1Label, loadButton1, tableFrame1, tableContainer1);
        layoutColumn({8, top + first + 16, c, std::max(a - first - 16, 0)}, profile2Label, loadButton2, tableFrame2,
                     tableContainer2);
    }
    else
    {
        // For a panel 840 wide, c is 824 and k is 412. The first column runs from 8 to 412 and the
        // second from 428 to 832, which leaves a gap of 16 and the same margin of 8 on both sides.
        const int k = c / 2;
        layoutColumn({8, top, k - 8, a}, profile1Label, loadButton1, tableFrame1, tableContainer1);
        layoutColumn({k + 16, top, c - k - 8, a}, profile2Label, loadButton2, tableFrame2, tableContainer2);
    }

    dialogLayer.setBounds(getLocalBounds());
    // Raising the clear button put it above the dialog layer as well, so the layer has to be
    // brought back to the top after it.
    dialogLayer.toFront(false);
    // This comes last because the colour of the column titles is worked out from the bounds of
    // their labels, which must be final by now.
    recaptureFrostIfSettled();
}

void HearingProfileBrowserPanel::layoutColumn(juce::Rectangle<int> area, juce::Label& label, HorizontalButton& load,
                                              TableFrame& frame, StylizedTableContainer& container)
{
    const int cw = area.getWidth(), ch = area.getHeight();
    const int hh = std::min(ch, 24);
    // The heading leaves 90 pixels free on the right: 80 for the load button and 10 between them.
    label.setBounds(area.getX(), area.getY(), cw - std::min(cw, 90), hh);
    const int loadWidth = std::min(cw, 80);
    load.setBounds(area.getRight() - loadWidth, area.getY(), loadWidth, 24);
    // The heading row takes up to 24 pixels and the gap below it up to 4. A column 200 high leaves
    // 172 for the table; one of 26 gives 24 and 2, and the table gets none.
    area.removeFromTop(hh + std::min(ch - hh, 4));
    frame.setBounds(area);
    container.setBounds(frame.getLocalBounds());
}

void HearingProfileBrowserPanel::paint(juce::Graphics& g)
{
    // An embedded panel draws neither card nor border of its own, and a panel that is fully out
    // has nothing to show.
    if (embedded || slideProgress <= 0.0f)
        return;
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    frostCard.setBounds(0, 0, getWidth(), getHeight());
    // The card is not added as a child; it is placed and drawn by hand. As a component paints
    // before its children, the controls appear on top of it.
    frostCard.paint(g);

    juce::ColourGradient border(Colours::RoundedPanel::BORDER_GRADIENT_1, 0.0f, 0.0f,
                                Colours::RoundedPanel::BORDER_GRADIENT_4, w, h, false);
    border.addColour(0.08, Colours::RoundedPanel::BORDER_GRADIENT_2);
    border.addColour(0.87, Colours::RoundedPanel::BORDER_GRADIENT_3);
    g.setGradientFill(border);
    // The outline is centred on its path, so an inset of 0.7, half the stroke of 1.4, keeps the
    // whole line inside the panel.
    g.drawRoundedRectangle(0.7f, 0.7f, w - 1.4f, h - 1.4f, 15.0f, 1.4f);

    if (w - 16.0f > 0.0f)
    {
        g.setColour(Colours::FilterGraph::TITLE_BAR_SEPARATOR);
        g.fillRect(8.0f, 36.0f, w - 16.0f, 1.0f);
    }
}

// ---- placement and slide -------------------------------------------------------------------

void HearingProfileBrowserPanel::placeInParent()
{
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;
    const int pw = parent->getWidth(), ph = parent->getHeight();
    // The width is cut down to the parent's and is at least 1, even when panelWidth is zero or
    // negative. A panelWidth of 840 in a parent of 500 gives 500.
    const int width = panelWidth <= 0 ? 1 : std::min(panelWidth, std::max(pw, 1));
    const int y = juce::jlimit(0, std::max(ph, 0), topInset);
    const int height = std::max(ph - y, 1);
    // The panel moves in from beyond the right edge. In a parent 1200 wide with a panel of 840,
    // progress 0 gives x = 1200, just outside; 0.5 gives 780; 1 gives 360, with the right edges in
    // line.
    const int x = pw - static_cast<int>(slideProgress * static_cast<float>(width));
    // During a slide only x changes as a rule. JUCE calls resized() when the size changes, so the
    // steps of a slide do not lay out the controls again.
    setBounds(x, y, width, height);
}

void HearingProfileBrowserPanel::parentSizeChanged()
{
    // A panel that is fully out is left where it is. One that is still sliding out has progress
    // above 0 and goes on following its parent.
    if (embedded || (!shown && slideProgress <= 0.0f))
        return;
    if (getParentComponent() != nullptr)
    {
        placeInParent();
        toFront(false);
    }
}

void HearingProfileBrowserPanel::slideOut()
{
    if (!shown && slideProgress <= 0.0f)
        return;
    shown = false;
    slidingIn = false;
    // An embedded panel has no slide: its state is reset at once. This path neither hides the
    // component nor calls onClose, so both are left to the host.
    if (embedded)
    {
        stopTimer();
        slideStartPending = false;
        slideProgress = 0.0f;
        return;
    }
    slideStartMs = nowMs();
    startTimer(slideTimerMs);
}

void HearingProfileBrowserPanel::timerCallback()
{
    // Without a parent there is no edge to slide along, so the timer is stopped instead of running
    // on for nothing.
    if (getParentComponent() == nullptr)
    {
        stopTimer();
        return;
    }
    // A pending start takes its time at the first tick and not at the moment of the request.
    // Whatever delays that tick therefore does not use up part of the animation.
    if (slideStartPending)
    {
        slideStartMs = nowMs();
        slideStartPending = false;
    }
    // Progress follows the time that has passed and not the number of ticks, so late ticks make
    // the slide coarser but not longer. After 150 of 300 milliseconds t is 0.5. The limits cover a
    // late last tick and a clock that was set back.
    const float t =
        juce::jlimit(0.0f, 1.0f, static_cast<float>(nowMs() - slideStartMs) / static_cast<float>(slideDurationMs));
    const float eased = AnimationCurves::cubicBezier(t, 0.4f, 0.0f, 0.2f, 1.0f);
    if (slidingIn)
    {
        slideProgress = eased;
        if (t >= 1.0f)
        {
            // The end value is set exactly, because recaptureFrostIfSettled() takes anything below
            // 1 as still moving and must not depend on rounding in the curve.
            slideProgress = 1.0f;
            stopTimer();
        }
    }
    else
    {
        slideProgress = 1.0f - eased;
        if (t >= 1.0f)
        {
            slideProgress = 0.0f;
            stopTimer();
            setVisible(false);
            // The callback runs in the middle of this method, which goes on to place and repaint
            // the panel. The host must therefore not delete the panel from inside it.
            if (onClose)
                onClose();
        }
    }
    if (!embedded)
        placeInParent();
    repaint();
}

void HearingProfileBrowserPanel::recaptureFrostIfSettled()
{
    auto* parent = getParentComponent();
    // The background is captured only for a panel that is shown and fully in; during a slide the
    // area behind it changes with every step.
    if (!shown || slideProgress < 1.0f || parent == nullptr)
        return;
    if (!embedded)
    {
        // This is the arithmetic of placeInParent() at progress 1. A change to the placement there
        // has to be made here too, or the card would show a different part of the parent than the
        // one it covers.
        const int pw = parent->getWidth();
        const int width = panelWidth <= 0 ? 1 : std::min(panelWidth, std::max(pw, 1));
        const int y = juce::jlimit(0, std::max(parent->getHeight(), 0), topInset);
        const int height = std::max(parent->getHeight() - y, 1);
        frostCard.setBounds(0, 0, width, height);
        // The captured area is given in the parent's coordinates, while the card's own bounds
        // start at 0, 0 in the panel.
        frostCard.captureBackgroundForArea(parent, {pw - width, y, width, height});
    }
    // The title colours are chosen against the card's surface, so they have to follow the new
    // capture.
    applyColumnTitleColours();
    repaint();
}

void HearingProfileBrowserPanel::applyColumnTitleColours()
{
    for (auto* label : {&profile1Label, &profile2Label})
        label->setColour(juce::Label::textColourId,
                         embedded ? columnTitleColour()
                                  : frostCard.readableOnSurface(columnTitleColour(), label->getBounds(), 5.0));
}

// ---- controls ------------------------------------------------------------------------------

void HearingProfileBrowserPanel::buttonClicked(juce::Button* button)
{
    const auto filterClicked = [this](HorizontalButton& clicked, int filter) {
        // JUCE flips a toggling button before it reports the click, so this reads the new state.
        // Clicking the active filter again turns it off and brings back all sources, which is why
        // the three are kept exclusive by hand and not as a radio group.
        if (clicked.getToggleState())
        {
            for (auto* other : {&factoryFilterButton, &userFilterButton, &serverFilterButton})
                if (other != &clicked)
                    other->setToggleState(false, juce::dontSendNotification);
            sourceFilter = filter;
        }
        else
            sourceFilter = HearingProfileList::allSources;
        rebuildFilteredList();
    };

    if (button == &loadButton1 || button == &loadButton2)
    {
        const int slot = button == &loadButton1 ? 0 : 1;
        // A selected row of -1 means that nothing is chosen in that table, and the load button
        // then does nothing.
        if (selectedRow[static_cast<size_t>(slot)] >= 0)
            handleProfileChosen(selectedRow[static_cast<size_t>(slot)], slot);
    }
    else if (button == &factoryFilterButton)
        filterClicked(factoryFilterButton, HearingProfileList::factoryOnly);
    else if (button == &userFilterButton)
        filterClicked(userFilterButton, HearingProfileList::userOnly);
    else if (button == &serverFilterButton)
        filterClicked(serverFilterButton, HearingProfileList::serverOnly);
    else if (button == &renameButton)
        handleRenameSelectedProfile();
    else if (button == &deleteButton)
        handleDeleteSelectedProfile();
}

void HearingProfileBrowserPanel::updateSourceButtonVisibility()
{
    const bool cloud = cloudMode();
    userFilterButton.setVisible(!cloud);
    serverFilterButton.setVisible(true);
    // The user filter has no button in cloud mode. If it stayed active, the list would be narrowed
    // by a choice that can no longer be seen or switched off, so it falls back to all sources.
    if (sourceFilter == HearingProfileList::userOnly && cloud)
    {
        sourceFilter = HearingProfileList::allSources;
        userFilterButton.setToggleState(false, juce::dontSendNotification);
        serverFilterButton.setToggleState(false, juce::dontSendNotification);
        rebuildFilteredList();
    }
}

void HearingProfileBrowserPanel::updateManagementButtonState()
{
    // Rename and Delete share one target row; -1 means there is none, and both are dimmed.
    const bool target = managementTargetRow() >= 0;
    dim(renameButton, target);
    dim(deleteButton, target);
    updateRefreshPresetsButton();
    updateDriveDbEditorState();
}

// ---- language, theme, cloud mode -----------------------------------------------------------

void HearingProfileBrowserPanel::localeChanged()
{
    titleLabel.setText(text("profile_browser_title"), juce::dontSendNotification);
    searchLabel.setText(text("profile_browser_search_label"), juce::dontSendNotification);
    // The placeholder wording is set together with the editor's colours, so this method serves a
    // change of language as well as one of theme.
    applySearchEditorTheme();
    setButtonText(loadButton1, text("profile_browser_load"));
    setButtonText(loadButton2, text("profile_browser_load"));
    profile1Label.setText(text("profile_browser_profile_1"), juce::dontSendNotification);
    profile2Label.setText(text("profile_browser_profile_2"), juce::dontSendNotification);
    setButtonText(factoryFilterButton, text("profile_browser_factory"));
    setButtonText(userFilterButton, text("profile_browser_user"));
    setButtonText(serverFilterButton, text("profile_browser_server"));
    setButtonText(renameButton, text("profile_browser_rename"));
    setButtonText(deleteButton, text("profile_browser_delete"));
    refreshPresetsButton.setTooltip(text("profile_browser_refresh_presets_tooltip"));
    updateRefreshPresetsButton();
    driveDbLabel.setText(text("profile_browser_drive_db_label"), juce::dontSendNotification);
    applyDriveDbEditorTheme();
    applyDriveDbTooltips();
    driveRefreshButton.setTooltip(text("tooltip_profile_browser_drive_refresh"));
    driveResetButton.setTooltip(text("tooltip_profile_browser_drive_reset"));
    for (int i = 0; i < 2; ++i)
    {
        auto& table = getTable(i);
        setColumnHeaders(table);
        table.updateContent();
        table.repaint();
    }
    resized(); // the toolbar's buttons are as wide as their texts need
}

void HearingProfileBrowserPanel::applySearchEditorTheme()
{
    searchEditor.setTextToShowWhenEmpty(text("profile_browser_search_placeholder"), Colours::Text::HINT);
    searchEditor.setColour(juce::TextEditor::backgroundColourId, Colours::Browser::SEARCH_BG);
    searchEditor.setColour(juce::TextEditor::textColourId, Colours::Text::PRIMARY);
    searchEditor.setColour(juce::CaretComponent::caretColourId, Colours::Text::PRIMARY);
    searchEditor.setColour(juce::TextEditor::highlightedTextColourId, Colours::Text::PRIMARY);
    searchEditor.setColour(juce::TextEditor::highlightColourId,
                           Colours::CorePalette::ACCENT_PINK.withAlpha(static_cast<juce::uint8>(64)));
    searchEditor.setColour(juce::TextEditor::outlineColourId, Colours::Browser::SEARCH_OUTLINE);
    searchEditor.setColour(juce::TextEditor::focusedOutlineColourId, Colours::Browser::SEARCH_FOCUSED_OUTLINE);
    // In a JUCE editor a new text colour applies to text entered from then on; what is already
    // there keeps its old colour unless it is recoloured like this.
    searchEditor.applyColourToAllText(Colours::Text::PRIMARY);
    searchEditor.repaint();
}

void HearingProfileBrowserPanel::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (source == &Theme::ThemeManager::getInstance())
        refreshThemeColours();
}

void HearingProfileBrowserPanel::refreshThemeColours()
{
    // A component stores the colour value it is given, so after a theme change each one has to be
    // set again.
    titleLabel.setColour(juce::Label::textColourId, Colours::Text::PRIMARY);
    searchLabel.setColour(juce::Label::textColourId, Colours::Text::PRIMARY);
    applyColumnTitleColours();
    driveDbLabel.setColour(juce::Label::textColourId, Colours::Text::PRIMARY);
    applySearchEditorTheme();
    applyDriveDbEditorTheme();
    closeButton.refreshThemeColours();
    driveRefreshButton.refreshThemeColours();
    driveResetButton.refreshThemeColours();
    if (background != nullptr)
        background->repaint();
    tableFrame1.setFrameBorderColour(Colours::Browser::TABLE_BORDER);
    tableFrame2.setFrameBorderColour(Colours::Browser::TABLE_BORDER);
    tableContainer1.refreshThemeColours();
    tableContainer2.refreshThemeColours();
    // This recolours the column titles once more, but returns early unless the panel is fully in.
    // The direct call further up covers the other cases.
    recaptureFrostIfSettled();
    repaint();
}

void HearingProfileBrowserPanel::cloudModeChanged()
{
    juce::Component::SafePointer<HearingProfileBrowserPanel> safe(this);
    // The work is put off until the state's notification has returned and then runs on the message
    // thread. The panel may be deleted in between, hence the SafePointer.
    juce::MessageManager::callAsync([safe] {
        auto* panel = safe.getComponent();
        if (panel == nullptr)
            return;
        // The filter is corrected before the list is rebuilt from it. The layout comes last, since
        // it depends on which buttons the steps before it have shown or hidden.
        panel->updateSourceButtonVisibility();
        panel->rebuildFilteredList();
        panel->repaintTables();
        panel->updateManagementButtonState();
        // The flag is passed its own current value: a running refresh stays marked as running, and
        // the call serves to apply that state again under the new mode.
        panel->setDriveRefreshInFlight(panel->driveRefreshInFlight);
        panel->resized();
    });
}

// ---- demonstration targets -----------------------------------------------------------------

void HearingProfileBrowserPanel::registerDemoTargets(TargetRegistry& registry)
{
    namespace Ids = LegacyDemoTargetIds;
    LegacyDemoRegistration::registerPanel(registry, Ids::Panel::convolutionProfileBrowser, this, {});
    // An embedded panel gives its close button no place, so it offers the panel itself as a target
    // and no close target.
    if (embedded)
        return;
    juce::Component::SafePointer<HearingProfileBrowserPanel> safe(this);
    // The trigger calls the same slideOut() as a real click, so a demonstration closes the panel
    // through the same steps.
    LegacyDemoRegistration::registerButton(registry, Ids::Button::convolutionProfileBrowserClose, &closeButton,
                                           [safe] {
                                               if (auto* panel = safe.getComponent())
                                                   panel->slideOut();
                                           },
                                           {});
}
