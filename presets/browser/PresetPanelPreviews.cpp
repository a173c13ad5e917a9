/*
 * Builds still pictures of the preset browser and its filter menu. createPanel puts a PresetPanel
 * over a themed backdrop, sizes the host and then shows the panel, moving a clock of its own so
 * that a sliding panel has already settled. fillDemo may follow: it finds the panel through
 * panelOf, replaces the panel's preset source with a fixed list and rebuilds the rows from it. The
 * filter menu picture is independent of the panel and paints a fixed set of rows straight through
 * the menu's look, without opening a popup.
 */
#include "presets/browser/PresetPanelPreviews.h"

#include "common/LocaleManager.h"
#include "common/PresetGroupLabels.h"
#include "presets/browser/FilterMenuLookAndFeel.h"
#include "processor/ProcessorModels.h"
#include "ui/backgrounds/DynamicBackgroundContainer.h"
#include "common/LocaleDates.h"

namespace PresetPanelPreviews
{
namespace
{
/** The view the snapshot draws: a themed background under the panel. */
class PanelHost : public juce::Component
{
public:
    // The backdrop is added first and so lies behind the panel. The panel is added hidden and
    // appears when showPanel calls show(). Its clock reads nowMs through this host, so the panel
    // must not be used after the host is gone, which holds because it is a member.
    PanelHost(const ProcessorModels& models, const ProcessorPresets& presets, Layout layoutToShow)
        : backdrop(models.parameters, true), panel(models, presets), layout(layoutToShow)
    {
        addAndMakeVisible(backdrop);
        addChildComponent(panel);
        panel.clock = [this] { return nowMs; };
        panel.topInset = 0; // the picture is the panel: no strip of parent above it
    }

    void resized() override
    {
        backdrop.setBounds(getLocalBounds());
        // A panel that slides is left alone until slideProgress reaches 1, because bounds set
        // earlier would override its place in the slide. Embedded and compact panels have no slide
        // to wait for and fill the host at once.
        if (panel.chromeHidden || panel.compactMode || panel.slideProgress >= 1.0f)
            panel.setBounds(getLocalBounds());
    }

    // The order matters: the category and the mode are set first, then the panel is shown, then
    // the slide is run to its end, and the bounds are settled last.
    void showPanel()
    {
        if (layout == Layout::limiter)
        {
            // Chosen before show(), so the selection is in place when the panel opens.
            panel.selectedMaster = "LIMITER";
            panel.selectedSubcategory = "FULL_STATE";
        }
        if (layout == Layout::embedded)
            panel.enterEmbeddedMode();
        if (layout == Layout::compact)
            panel.setCompactMode(true);
        panel.show();
        if (layout == Layout::normal || layout == Layout::limiter)
        {
            panel.timerCallback(); // the slide's first frame starts its clock
            // Time is moved by hand from 1000000 to 1000300 between the two callbacks, so the
            // result depends neither on real time nor on a running timer.
            nowMs += 300;
            panel.timerCallback(); // and the last ends it
        }
        // The host got its size before the panel was shown. The layout is run again because the
        // panel may fill the host only now that its mode is set or its slide is over.
        resized();
    }

    DynamicBackgroundContainer backdrop;
    PresetPanel panel;
    Layout layout;
    // The time in milliseconds that the panel reads as its clock; it moves only in showPanel.
    juce::int64 nowMs = 1000000;
};

// Makes one list entry with no file behind it. The group id also serves as the category. A date
// such as "2026-03-12" is given noon as its time before it is parsed, and an empty one leaves the
// date text blank.
PresetPanel::PresetInfo demo(const char* group, const juce::String& name, bool factory, const char* profile = "",
                             const char* isoDate = "")
{
    PresetPanel::PresetInfo info;
    info.name = name;
    info.parameterGroupId = group;
    info.category = group;
    info.isFactory = factory;
    info.profileName = profile;
    // The date as the scan shows a stamp: in the language the texts are shown in.
    if (*isoDate != 0)
        info.dateText = LocaleDates::dayAndMonth(juce::Time::fromISO8601(juce::String(isoDate) + "T12:00:00"));
    // For example, demo("EQ_FULL", "Clear Speech", false) is described as "User EQ_FULL preset".
    // This text is not translated.
    info.description = juce::String(factory ? "Factory " : "User ") + group + " preset";
    info.presetUuid = factory ? "" : "00000000-0000-4000-8000-000000000000";
    return info;
}

/** A limiter preset's demo name, in the language the texts are shown in. */
juce::String named(const char* key)
{
    // named("simple_fast") looks up "presetpreview_name_simple_fast", so a new demo name needs a
    // text under that prefix.
    return LocaleManager::getInstance().getString(juce::String("presetpreview_name_") + key);
}

/** A group's label in the language the texts are shown in. */
juce::String groupLabel(const char* group)
{
    auto& locale = LocaleManager::getInstance();
    // Labels are chosen by the position of the current language in languageCodes(), so the label
    // table and that list have to keep the same order.
    return PresetGroupLabels::labelFor(group, LocaleManager::languageCodes().indexOf(locale.getCurrentLanguage()));
}

/** One item of the filter menu preview. */
struct MenuRow
{
    // The rows are filled by position, so the order of these fields is part of their use: {{},
    // true} is a separator, {text, false, false} an inactive heading, and {text, false, true,
    // false, true} a ticked item. A field put in the middle would shift the meaning of the rows.
    juce::String text;
    bool separator = false;
    bool active = true;
    bool highlighted = false;
    bool ticked = false;
};

class FilterMenuPreview : public juce::Component
{
public:
    FilterMenuPreview()
    {
        auto& locale = LocaleManager::getInstance();
        auto label = groupLabel;
        // The texts are fetched once, at construction, so a later change of language needs a new
        // component. PROFILE is inactive and highlighted at the same time, while the Quoz full row
        // is highlighted and ticked.
        rows = {
            {locale.getString("presetpanel_filter_select_all")},
            {locale.getString("presetpanel_filter_clear_all")},
            {{}, true},
            {locale.getString("presetpanel_filter_group_full"), false, false},
            {locale.getString("presetcategory_meta_preset"), false, true, false, true},
            {locale.getString("presetcategory_quoz_full_preset"), false, true, true, true},
            {{}, true},
            {locale.getString("presetpanel_filter_group_eq"), false, false},
            {label("EQ_FULL"), false, true, false, true},
            {label("HC_BASE")},
            {label("PROFILE"), false, false, true},
            {label("MBE_REF")},
            {{}, true},
            {locale.getString("presetpanel_filter_group_limiter"), false, false},
            {label("FULL_STATE"), false, true, false, true},
            {label("SIMPLE_L1")},
            {label("SIMPLE_L2")},
            {label("STANDARD_L1")},
        };
    }

    // Rows are stacked from y = 6, with 9 pixels for a separator and 24 for any other row. The 15
    // items and 3 separators end at 6 + 360 + 27 = 393, so a host lower than that cuts off the
    // last rows; the component does not size itself.
    void paint(juce::Graphics& g) override
    {
        lookAndFeel.drawPopupMenuBackground(g, getWidth(), getHeight());
        int y = 6;
        for (const auto& row : rows)
        {
            const int height = row.separator ? 9 : 24;
            // Each row is inset by 4 pixels on both sides. The fixed arguments say that there is
            // no submenu, shortcut text, icon or text colour.
            lookAndFeel.drawPopupMenuItem(g, {4, y, getWidth() - 8, height}, row.separator, row.active, row.highlighted,
                                          row.ticked, false, row.text, {}, nullptr, nullptr);
            y += height;
        }
    }

private:
    FilterMenuLookAndFeel lookAndFeel;
    std::vector<MenuRow> rows;
};
} // namespace

std::unique_ptr<juce::Component> createPanel(const ProcessorModels& models, const ProcessorPresets& presets,
                                             Layout layout, int width, int height)
{
    auto host = std::make_unique<PanelHost>(models, presets, layout);
    host->setSize(width, height);
    // Must come after setSize, since the panel is laid out and its slide run against the host's
    // size.
    host->showPanel();
    return host;
}

PresetPanel* panelOf(juce::Component& host)
{
    // The cast is what tells a host made here from any other component, which gives null instead
    // of a wrong pointer.
    auto* panelHost = dynamic_cast<PanelHost*>(&host);
    return panelHost != nullptr ? &panelHost->panel : nullptr;
}

void fillDemo(juce::Component& host, bool unreadable)
{
    auto* panel = panelOf(host);
    if (panel == nullptr)
        return;
    // Set before loadPresetList, which is meant to read from it. The lambda keeps its own copy of
    // the flag and builds a fresh list on each call, so it can be asked again after fillDemo has
    // returned.
    panel->presetSource = [unreadable] {
        auto presets = demoPresets();
        if (unreadable)
        {
            // Another user's file: listed by its file name, saying why it cannot be read.
            auto held = demo("META_PRESET", "Weekend", false);
            // The refusal is filled in before rowLine is called, because the description is made
            // from it.
            held.unreadable.is = true;
            held.unreadable.why = RegularFile::Refusal::permission;
            held.description = StoredFileTexts::rowLine(held.unreadable);
            held.presetUuid.clear();
            // Index 3 puts the entry between the two "Commute" presets in the list handed over.
            // The list must therefore keep at least three entries.
            presets.insert(presets.begin() + 3, held);
        }
        return presets;
    };
    panel->loadPresetList();
    // The steps go from the widest choice to the narrowest: categories, subcategories, presets,
    // then the two pass tables. The row selection below comes after them because it depends on how
    // many rows there are.
    panel->buildMasterCategoryRows();
    panel->populateSubcategories();
    panel->populatePresets();
    panel->buildL1TableStructure();
    panel->buildL2TableStructure();
    // Takes the third row or the last one if there are fewer: 5 rows give 2, 1 row gives 0, and
    // none gives -1, which skips the selection below. The size is cast before 1 is subtracted, as
    // an unsigned 0 would wrap round.
    panel->selectedPresetRow = std::min(2, static_cast<int>(panel->presetRows.size()) - 1);
    // The two flags select the row without scrolling to it and drop any earlier selection.
    if (auto* list = PresetPanel::listOf(panel->presetTable); list != nullptr && panel->selectedPresetRow >= 0)
        list->selectRow(panel->selectedPresetRow, true, true);
    host.resized();
}

std::vector<PresetPanel::PresetInfo> demoPresets()
{
    // Limiter stage names come from the language files through named(), while the other names are
    // fixed. fillDemo inserts by position, so the order at the top of this list affects where its
    // unreadable entry lands.
    return {
        demo("META_PRESET", "Evening Listening", true),
        demo("META_PRESET", "Studio Reference", true),
        demo("META_PRESET", "Commute", false, "Left Ear Test", "2026-03-12"),
        demo("META_PRESET", "Commute", false, "Right Ear Test", "2026-04-03"),
        demo("META_PRESET", "Podcast Voices", false),
        demo("QUOZ_FULL_PRESET", "Warm Room", true),
        demo("QUOZ_FULL_PRESET", "Bright Air", false, "Home Profile", "2026-02-21"),
        demo("EQ_FULL", "Gentle Lift", true),
        demo("EQ_FULL", "Clear Speech", false),
        demo("HC_BASE", "Soft Base", true),
        demo("FULL_STATE", "Transparent", true),
        demo("FULL_STATE", "Loud and Safe", true),
        demo("FULL_STATE", "Night Mode", false),
        demo("ONYR_PASS1_L1", named("onyr_smooth"), true),
        demo("SIMPLE_L1", named("simple_gentle"), true),
        demo("SIMPLE_L1", named("simple_fast"), false),
        demo("STANDARD_L1", named("standard_punch"), true),
        demo("ENHANCED_L1", named("enhanced_detail"), true),
        demo("MULTIBAND_COLUMN", named("four_bands"), true),
        demo("ONYR_PASS1_L2", named("onyr_ceiling"), true),
        demo("SIMPLE_L2", named("simple_ceiling"), true),
        demo("STANDARD_L2", named("standard_guard"), false),
        demo("ENHANCED_L2", named("enhanced_guard"), true),
        demo("CROSSFEED", "Speakers in a Room", true),
        demo("CROSSFEED", "Subtle Blend", false),
        demo("POSTDSPEQ", "Studio Headphones", true),
        demo("MACRO_PRESET", "Drive and Smooth", true),
        demo("MOOD_PRESET", "Calm", false),
        demo("GRAPHS_FULL", "Spectrum Wall", true),
        demo("GRAPHS_SPLIT", "Meters Column", false),
        demo("COLOR", "Midnight", true),
    };
}

std::unique_ptr<juce::Component> createFilterMenu()
{
    return std::make_unique<FilterMenuPreview>();
}
} // namespace PresetPanelPreviews
