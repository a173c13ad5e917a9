// The container's settings overlay: the gear and close buttons, the card, the eleven captioned
// drop-downs bound to the "spectrogram_*" choices (each also writing its value into the
// spectrogram at once), the five view-control sliders bound to the view angles, and the layout of
// the card's grid.

#include "hearing/spectrogram/SharedSpectrogramContainer.h"

#include "common/LocaleForms.h"
#include "common/LocaleManager.h"
#include "common/LocaleNumbers.h"
#include "common/TemplateConstantsV2.h"
#include "hearing/spectrogram/SpectrogramSettingTables.h"
#include "params/ParamIds.h"
#include "ui/widgets/RoundedDropDownContainer.h"
#include "ui/widgets/RoundedPanelBase.h"
#include "ui/widgets/ToggleIconButtonComponent.h"

#include <cmath>

namespace TC = TemplateConstantsV2;
namespace Settings = SpectrogramSettings;

namespace
{
/** The gear: six teeth around (12, 12) (one straight up, one straight down), outer radius 9.8,
    root radius 7.2, a hole of radius 3.6. */
juce::String gearSvg()
{
    constexpr double pi = 3.14159265358979323846;
    juce::String d;
    bool first = true;
    // Adds one corner in polar form and starts the path with M, then L for the rest, so the order
    // of the calls is the order of the outline. Angles grow clockwise because y points down in
    // SVG: radius 7.2 at 8 degrees gives about (19.13, 13.00).
    const auto point = [&d, &first](double radius, double degrees) {
        const double a = degrees * pi / 180.0;
        d << (first ? "M" : "L") << juce::String(12.0 + radius * std::cos(a), 2) << " "
          << juce::String(12.0 + radius * std::sin(a), 2) << " ";
        first = false;
    };
    for (int tooth = 0; tooth < 6; ++tooth)
    {
        // The teeth stand at 30, 90, 150 degrees and so on. Each runs from the root at -22 up to
        // the rim at -12, along it to +12 and back to the root at +22, which leaves 16 degrees of
        // root between neighbours.
        const double centre = 30.0 + 60.0 * tooth;
        point(7.2, centre - 22.0);
        point(9.8, centre - 12.0);
        point(9.8, centre + 12.0);
        point(7.2, centre + 22.0);
    }
    // Two half arcs make the hole. It stays open because of the even-odd fill rule below, whatever
    // direction the arcs run in; with the default nonzero rule the direction would matter.
    d << "Z M15.6 12 A3.6 3.6 0 1 0 8.4 12 A3.6 3.6 0 1 0 15.6 12 Z";
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
           "<path d=\"M0 0h24v24H0z\" fill=\"none\"/><path fill=\"#FFFFFF\" fill-rule=\"evenodd\" d=\""
           + d.trim() + "\"/></svg>";
}

/** The close mark: two bars about 2 units thick crossing at (12, 10.6), spanning x 5.7 to 18.3
    and y 4.3 to 16.9. */
const char* closeSvg()
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
           "<path d=\"M0 0h24v24H0z\" fill=\"none\"/>"
           "<path fill=\"#FFFFFF\" d=\"M6.41 4.3L12 9.89L17.59 4.3L18.3 5.01L12.71 10.6L18.3 16.19L17.59 16.9"
           "L12 11.31L6.41 16.9L5.7 16.19L11.29 10.6L5.7 5.01Z\"/></svg>";
}

// Indexed by the setting number, so the order has to follow the container's setting constants and
// the caption keys below. A swapped pair would compile and bind a drop-down to the wrong
// parameter.
constexpr ParamId settingParameters[SharedSpectrogramContainer::numSettings] = {
    Param::spectrogram_fft_size,   Param::spectrogram_window_type, Param::spectrogram_averaging,
    Param::spectrogram_release,    Param::spectrogram_history,     Param::spectrogram_slices,
    Param::spectrogram_fade,       Param::spectrogram_intensity,   Param::spectrogram_db_floor,
    Param::spectrogram_projection, Param::spectrogram_placement};

const char* const settingCaptionKeys[SharedSpectrogramContainer::numSettings] = {
    "spectrogram_setting_fft_size",   "spectrogram_setting_window",    "spectrogram_setting_average",
    "spectrogram_setting_release",    "spectrogram_setting_history",   "spectrogram_setting_slices",
    "spectrogram_setting_fade",       "spectrogram_setting_intensity", "spectrogram_setting_db_floor",
    "spectrogram_setting_projection", "spectrogram_setting_placement"};

// Keeps the table's order, one text per entry, so that a pick's place in the list is also its
// index in the table it came from. applySettingToSpectrogram reads history rows and slice counts
// back that way.
template <typename T, size_t n>
juce::StringArray textsOf(const std::array<T, n>& values, const char* suffix = "")
{
    juce::StringArray texts;
    for (auto v : values)
        texts.add(juce::String(v) + suffix);
    return texts;
}

// Looks the keys up at the moment of the call. The returned texts are plain copies and do not
// follow a later change of language.
juce::StringArray textsOfKeys(std::initializer_list<const char*> keys)
{
    juce::StringArray texts;
    for (const auto* key : keys)
        texts.add(LocaleManager::getInstance().getString(key));
    return texts;
}

juce::StringArray percents(std::initializer_list<int> values)
{
    juce::StringArray texts;
    for (const int v : values)
        texts.add(LocaleForms::percent((juce::int64) v));
    return texts;
}

// Builds the list for one drop-down. Apart from the FFT size, which is read back from its text, a
// pick is understood by its position, so inserting or reordering an item here changes the meaning
// of stored choices unless the parameter and the value table change with it.
juce::StringArray itemsFor(int setting, const juce::StringArray& windowItems)
{
    switch (setting)
    {
        // These must stay plain numbers: applySettingToSpectrogram parses the shown text, so
        // "2048" becomes 2048 and then order 11.
        case SharedSpectrogramContainer::FftSize: return {"1024", "2048"};
        case SharedSpectrogramContainer::Window: return windowItems;
        case SharedSpectrogramContainer::Average:
        {
            // In the language's decimal mark; a pick is read by its place in the list.
            juce::StringArray times;
            for (const auto* time : {"0.02", "0.1", "0.2", "0.3", "0.5", "0.7", "0.9", "1.0"})
                times.add(LocaleNumbers::withShownMark(time));
            return times;
        }
        case SharedSpectrogramContainer::Release:
            return {"10ms", "50ms", "100ms", "150ms", "200ms", "250ms", "300ms", "350ms", "400ms", "450ms", "500ms"};
        // Exactly the parameter's choices, so a pick is stored and shown as picked.
        case SharedSpectrogramContainer::History: return textsOf(Settings::historyRows);
        case SharedSpectrogramContainer::Slices: return textsOf(Settings::sliceCounts);
        case SharedSpectrogramContainer::Fade:
            // The places match the fade table's indices: the 38 sits at index 7, for instance. The
            // steps are uneven, so the value cannot be computed from the place.
            return percents({5, 10, 15, 20, 25, 30, 35, 38, 40, 45, 50, 60, 70, 80, 90, 100});
        // Evenly spaced on purpose of the formula in applySettingToSpectrogram, which computes the
        // intensity from the id instead of reading a table: id 1 is 40 percent and id 7 is 100
        // percent.
        case SharedSpectrogramContainer::Intensity: return percents({40, 50, 60, 70, 80, 90, 100});
        case SharedSpectrogramContainer::DbFloor: return {"-40", "-60", "-80", "-100", "-120"};
        case SharedSpectrogramContainer::Projection:
            return textsOfKeys({"spectrogram_projection_classic", "spectrogram_projection_true_3d"});
        case SharedSpectrogramContainer::Placement:
            return textsOfKeys({"spectrogram_placement_envelope_grid", "spectrogram_placement_envelope_fit",
                                "spectrogram_placement_front_grid", "spectrogram_placement_front_anchor"});
        default: return {};
    }
}

// One view-control slider: its parameter and caption, its range and step in the parameter's own
// units, the decimals of its value text, and whether zero is set as the slider's centre.
struct ViewControlDefinition
{
    ParamId parameter;
    const char* captionKey;
    double min, max, step;
    int decimals;
    bool centred;
};

// The row order is shared with initialValues in setupSettingsOverlay. The ranges equal the limits
// that SpectrogramComponent::applyParameter enforces, so a slider cannot reach a value that would
// be cut there; change both together.
constexpr ViewControlDefinition viewControlDefinitions[SharedSpectrogramContainer::numViewControls] = {
    {Param::spectrogram_yaw, "spectrogram_setting_yaw", -180.0, 180.0, 0.1, 1, true},
    {Param::spectrogram_pitch, "spectrogram_setting_pitch", -180.0, 180.0, 0.1, 1, true},
    {Param::spectrogram_roll, "spectrogram_setting_roll", 0.0, 360.0, 0.1, 1, false},
    {Param::spectrogram_depth, "spectrogram_setting_view_depth", 0.0, 540.0, 1.0, 0, false},
    {Param::spectrogram_perspective, "spectrogram_setting_perspective", 0.5, 2.5, 0.01, 2, false}};

} // namespace

// Not range-checked: the caller must pass 0 to numSettings - 1.
const char* SharedSpectrogramContainer::settingCaptionKey(int setting)
{
    return settingCaptionKeys[setting];
}

// Not range-checked either: the row must lie within 0 to numViewControls - 1.
const char* SharedSpectrogramContainer::viewControlCaptionKey(int row)
{
    return viewControlDefinitions[row].captionKey;
}

namespace
{
// Turns a drop-down id, counted from 1, into JUCE's window enumeration, counted from 0: id 5 gives
// method 4. An id outside 1 to 8, such as the 0 of an empty selection, gives 2, the Hann window.
int windowMethodForId(int id)
{
    return id >= 1 && id <= 8 ? id - 1 : 2;
}
} // namespace

// Styles a caption and makes it a child of the container. The text is set silently, so no label
// listener runs.
void SharedSpectrogramContainer::configureSettingsLabel(juce::Label& label, const juce::String& text)
{
    addAndMakeVisible(label);
    label.setText(text, juce::dontSendNotification);
    label.setFont(juce::Font(14.0f));
    label.setColour(juce::Label::textColourId, TC::Text::PRIMARY);
    label.setJustificationType(juce::Justification::centred);
}

// Builds the overlay in a fixed sequence: buttons and panels, filled drop-downs and sliders, then
// the parameter attachments, then the stored values once more, and last the values the spectrogram
// has to be given by hand. The drop-down and slider-row objects must exist beforehand, since they
// are dereferenced here without being created.
void SharedSpectrogramContainer::setupSettingsOverlay()
{
    auto& locale = LocaleManager::getInstance();
    // The callbacks below capture this pointer instead of the raw one. It turns null when the
    // container is deleted, so a late click or change does nothing.
    juce::Component::SafePointer<SharedSpectrogramContainer> safe(this);

    settingsButton = std::make_unique<ToggleIconButtonComponent>();
    settingsButton->setIconFromSvg(gearSvg());
    settingsButton->setIconPadding(4.0f);
    settingsButton->repaint();
    // JUCE flips the toggle state before it calls onClick, so the handler reads the new state: on
    // opens the overlay, off closes it.
    settingsButton->setClickingTogglesState(true);
    settingsButton->setTooltip(locale.getString("spectrogram_settings_tooltip"));
    settingsButton->onClick = [safe] {
        if (safe != nullptr)
            safe->setSettingsOverlayVisible(safe->settingsButton->getToggleState());
    };
    addAndMakeVisible(*settingsButton);

    viewControlPanel = std::make_unique<ViewControlPanel>();
    viewControlPanel->setAlpha(0.0f);
    viewControlPanel->setBufferedToImage(true);
    // Neither the panel nor its children take the mouse, so at this stage the transparent panel
    // cannot block clicks meant for what lies beneath it.
    viewControlPanel->setInterceptsMouseClicks(false, false);
    addAndMakeVisible(*viewControlPanel);

    closeButton = std::make_unique<ToggleIconButtonComponent>();
    closeButton->setStyle(ToggleIconButtonComponent::OutlineRing);
    closeButton->repaint();
    closeButton->setIconPadding(6.0f);
    closeButton->setIconFromSvg(closeSvg());
    // This button only ever closes, so it keeps no on or off state of its own.
    closeButton->setClickingTogglesState(false);
    closeButton->setTooltip(locale.getString("spectrogram_close_settings_tooltip"));
    closeButton->onClick = [safe] {
        if (safe != nullptr)
            safe->setSettingsOverlayVisible(false);
    };
    addAndMakeVisible(*closeButton);

    for (auto& panel : overlayPanels)
    {
        panel = std::make_unique<RoundedPanelBase>();
        addAndMakeVisible(*panel);
    }

    const auto windowItems = getWindowItems();
    for (int i = 0; i < numSettings; ++i)
    {
        auto& dropDown = *settingDropDowns[(size_t) i];
        configureSettingsLabel(settingLabels[(size_t) i], locale.getString(settingCaptionKeys[i]));
        addAndMakeVisible(dropDown);
        // The items have to be in place before selectStoredChoice, which finds the stored choice
        // by its index among them.
        dropDown.setItems(itemsFor(i, windowItems));
        dropDown.setFontHeight(14.0f);
        dropDown.getComboBox().setLookAndFeel(&dropDown.getDropDownLookAndFeel());
        dropDown.scheduleAsyncComboThemeSync();
        selectStoredChoice(i);
        // These five get their callback before the attachments are made, while history, slices,
        // fade and intensity get theirs afterwards. Projection and placement get none here: they
        // reach the spectrogram through its parameter listening.
        if (i <= Release || i == DbFloor)
            dropDown.getComboBox().onChange = [safe, i] {
                if (safe != nullptr)
                    safe->applySettingToSpectrogram(i);
            };
    }

    // In the order of viewControlDefinitions, since both are read with the same index. The sliders
    // start from the spectrogram's present view, and selectStoredSliderValue then replaces that
    // with the parameter's value where there is one.
    const float initialValues[numViewControls] = {spectrogram.yawDegrees, spectrogram.pitchDegrees,
                                                  spectrogram.rollDegrees, spectrogram.viewDepth,
                                                  spectrogram.perspective};
    for (int r = 0; r < numViewControls; ++r)
    {
        const auto& definition = viewControlDefinitions[r];
        auto& row = *viewControlRows[(size_t) r];
        configureViewControlSlider(row, locale.getString(definition.captionKey), definition.min, definition.max,
                                   definition.step, initialValues[r], definition.decimals);
        // Set for yaw and pitch, whose ranges run evenly to both sides of zero. The other three
        // start at their lower end.
        if (definition.centred)
            row.setCenterValue(0.0);
        selectStoredSliderValue(r);
    }

    // The attachment is kept in a member because the link between combo box and parameter has to
    // outlive this method.
    const auto attachChoice = [this](int setting) {
        choiceAttachments[(size_t) setting] =
            heldHandle(settingParameters[setting]).attach(settingDropDowns[(size_t) setting]->getComboBox());
    };
    for (int setting : {FftSize, Window, Average, Release, History, Slices, Fade, Intensity, Projection, Placement})
        attachChoice(setting);
    for (int r = 0; r < numViewControls; ++r)
        sliderAttachments[(size_t) r] =
            heldHandle(viewControlDefinitions[r].parameter).attach(viewControlRows[(size_t) r]->slider);
    attachChoice(DbFloor);

    // Added only after attaching, so a change the attaching itself makes to these four is not
    // written to the spectrogram from here.
    for (int setting : {History, Slices, Fade, Intensity})
        settingDropDowns[(size_t) setting]->getComboBox().onChange = [safe, setting] {
            if (safe != nullptr)
                safe->applySettingToSpectrogram(setting);
        };

    // Selects the parameters' values again now that the attachments exist. The selection is
    // silent, so it neither writes a parameter nor calls the handlers just installed.
    for (int setting : {History, Slices, Fade, Intensity, Projection, Placement})
        selectStoredChoice(setting);
    for (int r = 0; r < numViewControls; ++r)
        selectStoredSliderValue(r);

    // The stored size, window and floor reach the spectrogram only through these drop-downs (it
    // does not listen to their parameters): apply them once, as a pick would.
    for (int setting : {FftSize, Window, DbFloor})
        applySettingToSpectrogram(setting);

    // Starts closed. This comes last, when the buttons, panels, drop-downs and rows are all in
    // place.
    setSettingsOverlayVisible(false);
}

// Refills the two lists whose texts depend on the language here, the window names and the
// averaging times with their decimal mark, and keeps the pick by its place because its text may
// have changed.
void SharedSpectrogramContainer::retranslateSettingItems()
{
    const auto windowItems = getWindowItems();
    for (const int setting : {(int) Window, (int) Average})
    {
        auto& dropDown = *settingDropDowns[(size_t) setting];
        auto& combo = dropDown.getComboBox();
        // Read before setItems replaces the list. If nothing was selected the index is -1, and the
        // limit below turns that into the first item.
        const int previous = combo.getSelectedItemIndex();
        dropDown.setItems(itemsFor(setting, windowItems));
        // Silent, because only the wording has changed: a notification would store the same choice
        // again and apply it to the spectrogram.
        combo.setSelectedItemIndex(juce::jlimit(0, combo.getNumItems() - 1, previous), juce::dontSendNotification);
        dropDown.syncComboThemeColours();
        dropDown.scheduleAsyncComboThemeSync();
    }
}

// Shows the parameter's choice without triggering a write. It does nothing when the handle yields
// no parameter, so the drop-down then keeps its present selection.
void SharedSpectrogramContainer::selectStoredChoice(int setting)
{
    auto* parameter = heldHandle(settingParameters[setting]).parameter();
    if (parameter == nullptr)
        return;
    auto& combo = settingDropDowns[(size_t) setting]->getComboBox();
    // The parameter holds a normalised value from 0 to 1, which converts back to the choice index.
    // With the five floors, 0.5 becomes index 2, the item "-80".
    const int index = (int) parameter->convertFrom0to1(parameter->getValue());
    combo.setSelectedId(combo.getItemId(index), juce::dontSendNotification);
}

void SharedSpectrogramContainer::selectStoredSliderValue(int row)
{
    auto* parameter = heldHandle(viewControlDefinitions[row].parameter).parameter();
    if (parameter == nullptr)
        return;
    auto& r = *viewControlRows[(size_t) row];
    r.slider.setValue(parameter->convertFrom0to1(parameter->getValue()), juce::dontSendNotification);
    // The silent setValue calls no listener, so the shown number has to be refreshed by hand.
    r.updateValueText();
}

// Writes the drop-down's current pick straight into the spectrogram's fields or through its
// setters. It reads the combo box and not the parameter, so the selection must be up to date
// before the call.
void SharedSpectrogramContainer::applySettingToSpectrogram(int setting)
{
    auto& s = spectrogram;
    const int id = settingDropDowns[(size_t) setting]->getComboBox().getSelectedId();
    // Ids count from 1 and tables from 0. With nothing selected the id is 0 and the index -1,
    // which is why the table reads below pass a value to fall back on.
    const int i = id - 1;
    switch (setting)
    {
        case FftSize:
        {
            const int n = settingDropDowns[FftSize]->getComboBox().getText().getIntValue();
            // 1024 gives order 10 and 2048 gives order 11. Text that does not start with a number
            // parses as 0, and the check keeps it away from the logarithm.
            const int order = n > 0 ? (int) std::log2((double) n) : 10;
            // A new size needs a window of the new length, so the current window choice travels
            // along. When the size is unchanged setFFTSize returns at once and ignores it, so a
            // change of window alone needs the case below.
            const int method = windowMethodForId(settingDropDowns[Window]->getComboBox().getSelectedId());
            s.setFFTSize(order, (juce::dsp::WindowingFunction<float>::WindowingMethod) method);
            break;
        }
        case Window: s.rebuildWindow(windowMethodForId(id)); break;
        case Average: s.setAveragingTime(Settings::entryOr(Settings::averagingTimes, i, 0.1f)); break;
        case Release: s.setReleaseTime(Settings::entryOr(Settings::releaseTimes, i, 0.2f)); break;
        case History:
            // Never more rows than the history ring can hold.
            s.historyVisibleRows = juce::jmin(s.historyCapacity, Settings::entryOr(Settings::historyRows, i, 60));
            s.repaint();
            break;
        case Slices:
            s.sliceCount = Settings::entryOr(Settings::sliceCounts, i, 80);
            s.repaint();
            break;
        case Fade:
            s.fade = Settings::entryOr(Settings::fades, i, 0.38f);
            s.repaint();
            break;
        case Intensity:
            // Rebuilds the percentage from the id: id 4 gives 0.1 x 4 + 0.3 = 0.7, the list's "70"
            // item. An empty selection gives 0.3, which the limit raises to 0.4.
            s.intensity = juce::jlimit(0.4f, 1.0f, std::fma(0.1f, (float) id, 0.3f));
            s.repaint();
            break;
        case DbFloor:
            s.dbFloor = Settings::entryOr(Settings::dbFloors, i, -100.0f);
            // Floor and ceiling are set as a pair because pushHistoryRow clamps new rows between
            // them. Rows already in the history keep the clamping they were stored with.
            s.dbCeiling = 0.0f;
            s.repaint();
            break;
        // Projection and placement end up here and change nothing;
        // SpectrogramComponent::applyParameter handles them.
        default: break;
    }
}

// Computes all positions from the container's present size, then restores the stacking order: the
// panels are raised first and the controls over them. It needs the drop-downs and the close button
// to exist; only the settings button may be missing.
void SharedSpectrogramContainer::layOutSettingsOverlay()
{
    const int w = getWidth(), h = getHeight();

    // The control row along the top (the channel pills and the settings button) is as tall as the
    // band b; the card opens below it, so that none of its captions runs under a pill.
    const float e = juce::jlimit(0.8f, 1.5f, juce::jmin((float) w / 340.0f, (float) h / 250.0f));
    // The scale e is 1 at 340 by 250, which gives a band of 22. The limits keep the band between
    // 18 and 30 at other sizes.
    const int b = juce::jlimit(18, 30, juce::roundToInt(22.0f * e));
    if (settingsButton != nullptr)
    {
        // With its layout disabled the button gets empty bounds, so it takes no space and no
        // clicks.
        if (settingsButtonLayoutEnabled)
        {
            const int g = juce::jlimit(24, 30, juce::roundToInt(30.0f * e));
            settingsButton->setBounds(w - juce::roundToInt(10.0f * e) - g, 3 + (b - g) / 2, g, g);
        }
        else
            settingsButton->setBounds({});
    }

    // The close button has a strip of its own along the card's top, so that the captions of the
    // first row take their whole columns ("Mittelung" beside it).
    constexpr int closeStrip = 28;
    // With b = 22 the card starts at y = 29.
    const int cardY = juce::jmax(16, 3 + b + 4);
    const int outerW = juce::jmax(0, w - 16);
    // The card is o - 16 wide and ends 16 before the container's right edge. At a width of 340,
    // outerW is 324 and o is 300, so the card runs from x = 40 to 324. In narrower containers it
    // shrinks instead of leaving on the left.
    const int o = juce::jmin(300, juce::jmax(0, juce::jmin(outerW, 536) - 16));
    const juce::Rectangle<int> card(outerW - o + 16, cardY, juce::jmax(0, o - 16),
                                    juce::jmax(0, juce::jmin(h - cardY - 8, 238 + closeStrip)));
    // The panels share one rectangle and lie on top of each other. Raising them here covers the
    // controls until the loop near the end raises those again.
    for (auto& panel : overlayPanels)
    {
        panel->setBounds(card);
        panel->toFront(false);
    }
    // The card's backing lets the plot through; the plot leaves its axis labels out under it.
    spectrogram.setLabelsCoveredArea(settingsOverlayVisible ? card : juce::Rectangle<int>());

    // At least 24 each way, so the margins subtracted below cannot make the content area negative
    // on a tiny or empty card.
    const int cw = juce::jmax(card.getWidth(), 24), ch = juce::jmax(card.getHeight() - closeStrip, 24);
    closeButton->setBounds(card.getX() + cw - 32, cardY + 6, 24, 24);
    const juce::Rectangle<int> content(card.getX() + 12, cardY + 6 + closeStrip, cw - 24, ch - 12);

    // The 44 is two side margins of 12 and two gaps of 10. A card 284 wide gives columns of 80,
    // which begin 0, 90 and 180 into the content.
    const int column = (cw - 44) / 3;
    int columnX[3], columnW[3];
    {
        int rest = content.getWidth(), x = content.getX();
        for (int c = 0; c < 3; ++c)
        {
            columnX[c] = x;
            columnW[c] = juce::jmin(rest, column);
            rest -= columnW[c];
            x += columnW[c];
            const int gap = juce::jmin(rest, 10);
            rest -= gap;
            x += gap;
        }
    }
    int rowY[4], captionH[4], dropH[4];
    {
        // Hands out the height from the top, so a shortage falls on the lowest rows, and within a
        // row on the drop-down before the caption. With 200 to share, three rows take 46 and a gap
        // of 10 each; the fourth gets 32, a caption of 18 and a drop-down of 14.
        int rest = content.getHeight(), y = content.getY();
        for (int r = 0; r < 4; ++r)
        {
            const int block = juce::jmin(rest, 46);
            rowY[r] = y;
            captionH[r] = juce::jmin(block, 18);
            dropH[r] = juce::jmin(block - captionH[r], 28);
            rest -= block;
            y += block;
            const int gap = juce::jmin(rest, 10);
            rest -= gap;
            y += gap;
        }
    }
    for (int i = 0; i < numSettings; ++i)
    {
        // Fills the grid row by row: setting 7 lands in row 2, column 1, both counted from 0.
        const int r = i / 3, c = i % 3;
        // The close button sits in the top right corner, beside the third column's first caption
        // and drop-down; the last setting of the grid has the rest of its row for its long names.
        const bool lastInRow = i == numSettings - 1 && c < 2;
        // From the left edge of its own column to the right edge of the third. With columns of 80
        // and gaps of 10, the last of the eleven settings starts in the second column and becomes
        // 170 wide.
        const int width = lastInRow ? columnX[2] + columnW[2] - columnX[c] : columnW[c];
        settingLabels[(size_t) i].setBounds(columnX[c], rowY[r], width, captionH[r]);
        settingDropDowns[(size_t) i]->setBounds(columnX[c], rowY[r] + captionH[r], width, dropH[r]);
    }

    // Must follow the raising of the panels above, or the card would hide the captions and
    // drop-downs. Passing false leaves the keyboard focus where it is.
    for (int i = 0; i < numSettings; ++i)
    {
        settingLabels[(size_t) i].toFront(false);
        settingDropDowns[(size_t) i]->toFront(false);
    }
    if (settingsButton != nullptr)
        settingsButton->toFront(false);
    closeButton->toFront(false);
}
