/*
 * Turns player, device and processor readings into display text and passes on only the text that
 * changed. Data runs one way: gatherMetricsSources copies the readings into a MetricsSources,
 * summaryLines and cellTexts format that copy, and apply compares the results with its caches
 * before writing to the summary button or the sheet. The formatting functions keep no state, but
 * they look up the current language on each call. Cell texts reach their labels by position alone,
 * so the array order in cellTexts must match PlayerFileInfoPanel::Cell.
 */
#include "desktop/player/PlayerPanelMetrics.h"

#include "common/LocaleForms.h"
#include "common/LocaleNumbers.h"
#include "common/LocaleManager.h"
#include "common/TemplateConstantsV2.h"
#include "params/ParamIds.h"
#include "player/library/PlayerFileInfoSummaryButton.h"
#include "desktop/player/PlayerFileInfoPanel.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "common/LocaleStrings.h"

#include <cmath>

namespace PlayerPanelMetrics
{
namespace
{
/** A time in milliseconds with two decimals and its unit, as the shown language writes them
    ("10,67 мс"). */
juce::String milliseconds(double value)
{
    const auto& locale = LocaleManager::getInstance();
    // indexOf gives -1 for a language code that is not in the list; the clamp turns that into
    // index 0, the first language.
    const auto figure = LocaleStrings::getLocalizedText(
        LocaleStrings::optimizationpanel_ms_figure,
        std::max(0, LocaleManager::languageCodes().indexOf(locale.getCurrentLanguage())));
    return figure.replace("{ms}", LocaleNumbers::shown(value, 2));
}

/** A double the way a person writes it: whole numbers without a decimal point, others in the
    shortest form that reads back the same. */
juce::String shortForm(double value)
{
    // Below 1e15 a double holds whole numbers exactly and the cast stays inside int64, so 500.0
    // becomes "500". NaN and infinity fail isfinite first, since casting them would be undefined.
    if (std::isfinite(value) && value == std::floor(value) && std::abs(value) < 1.0e15)
        return juce::String((juce::int64) value);
    return LocaleNumbers::shown(value, 0);
}

/** The format's own name without the English word " file" that the audio library puts after it
    ("WAV file" reads "WAV"): the same in every language. */
juce::String shownFormatName(const juce::String& name)
{
    // The five characters dropped are the length of " file", leading space included.
    return name.endsWithIgnoreCase(" file") ? name.dropLastCharacters(5).trimEnd() : name;
}

juce::String nameOrDashes(const juce::String& name, int maxLength)
{
    return name.isEmpty() ? juce::String("--") : name.substring(0, maxLength);
}

/** A device's name kept whole on its line: its spaces and hyphens made no-break ones (a line of
    Japanese then never leaves "Audio" alone under "Built-in", nor "in Audio" under "Built-"). */
juce::String wholeName(const juce::String& name)
{
    // Each replacement swaps one character for one, so the name keeps its length and a later cut
    // by nameOrDashes falls at the same place.
    return name.replaceCharacter(' ', (juce::juce_wchar) 0x00A0).replaceCharacter('-', (juce::juce_wchar) 0x2011);
}

// Null parameters, or an id the model does not hold, read as 0.
float gainOf(const ParameterModel* parameters, ParamId id)
{
    return parameters != nullptr && parameters->holds(id) ? parameters->value(id) : 0.0f;
}
} // namespace

MetricsSources gatherMetricsSources(const AudioPlayerProcessor* player, juce::AudioDeviceManager* devices,
                                    const ONYRLimiterAudioProcessor* processor, const ParameterModel* parameters)
{
    MetricsSources s;
    if (player != nullptr)
        s.player = player->getMetricsSnapshot();

    if (devices != nullptr)
    {
        const auto setup = devices->getAudioDeviceSetup();
        auto* device = devices->getCurrentAudioDevice();
        // An open device reports the rate and buffer it is running with; the stored setup stands
        // in only when no device is open.
        const double rate = device != nullptr ? device->getCurrentSampleRate() : setup.sampleRate;
        const int buffer = device != nullptr ? device->getCurrentBufferSizeSamples() : setup.bufferSize;
        s.inputDeviceName = setup.inputDeviceName;
        s.outputDeviceName = setup.outputDeviceName;
        // Both directions share one rate and buffer size. A direction without a device name keeps
        // 0, which the rate cell then shows as "--".
        if (setup.inputDeviceName.isNotEmpty())
        {
            s.inputRate = rate;
            s.inputBufferSize = buffer;
        }
        if (setup.outputDeviceName.isNotEmpty())
        {
            s.outputRate = rate;
            s.outputBufferSize = buffer;
        }
    }

    if (processor != nullptr)
    {
        s.dspRate = processor->getSampleRate();
        s.dspBlockSize = processor->getBlockSize();
        // Relaxed loads are enough for display, but they give no ordering: the time and the load
        // percentage may belong to different blocks.
        s.dspBlockMs = processor->engineBlockMs.load(std::memory_order_relaxed);
        s.dspLoadPercent = processor->engineLoadPercent.load(std::memory_order_relaxed);
    }

    s.inputGain = gainOf(parameters, Param::input);
    s.driveGain = gainOf(parameters, Param::drive);
    s.outputGain = gainOf(parameters, Param::output);
    return s;
}

juce::String formatSampleRate(double rate)
{
    // Written as a negated comparison so that NaN also ends here; rate <= 0.0 would let it
    // through.
    if (!(rate > 0.0))
        return "--";
    if (rate < 1000.0)
        return shortForm(rate);
    const double kiloHertz = rate / 1000.0;
    // 48000 gives "48.0k" and 192000 gives "192k"; above the limit a fraction is still kept, so
    // 176400 gives 176.4 before the "k".
    return (rate < 100000.0 ? LocaleNumbers::shown(kiloHertz, 1) : shortForm(kiloHertz)) + "k";
}

juce::String formatMetricCount(std::uint64_t count)
{
    if (count < 1000u)
        return juce::String((juce::uint64) count);
    if (count < 1000000u)
        return LocaleNumbers::shown((double) count / 1000.0, 1) + "k";
    return LocaleNumbers::shown((double) count / 1000000.0, 1) + "M";
}

// The two lines are filled independently: a known format with no sample rate still shows its name
// beside the placeholder for the second line. A bit depth below 1 is left out.
std::array<juce::String, 2> summaryLines(const MetricsSources& sources)
{
    const auto& p = sources.player;
    const auto format = shownFormatName(p.formatName);
    const auto empty = PlayerFileInfoSummaryButton::linesWithNoFile();
    juce::String line1 = format.isEmpty() ? empty[0] : format;
    if (format.isNotEmpty() && p.bitsPerSample >= 1)
        line1 << " " << p.bitsPerSample << "-bit";

    juce::String line2 = empty[1];
    if (p.fileSampleRate > 0.0)
    {
        const double kiloHertz = p.fileSampleRate / 1000.0;
        // Unlike formatSampleRate, whole kilohertz lose their decimal here: 48000 reads 48, while
        // 44100 reads 44.1.
        line2 = LocaleForms::withUnit(kiloHertz == std::floor(kiloHertz) ? shortForm(kiloHertz)
                                                                         : LocaleNumbers::shown(kiloHertz, 1),
                                      LocaleForms::Unit::kilohertz);
    }
    return {line1, line2};
}

std::array<juce::String, 10> cellTexts(const MetricsSources& s)
{
    const auto& p = s.player;
    // Negative counts are raised to 0 before the unsigned cast; otherwise -1 would wrap to about
    // 1.8e19 and be shown in millions.
    const auto lockedBlocks = (std::uint64_t) juce::jmax((juce::int64) 0, p.lockMisses);
    const auto dropouts = (std::uint64_t) juce::jmax((juce::int64) 0, p.gaps);
    const auto label = [](const char* key) { return LocaleManager::getInstance().getString(key) + ": "; };
    const auto tag = [](const char* key) { return LocaleManager::getInstance().getString(key) + ":"; };
    // One entry for each Cell value, in enum order, because apply casts the array index to a Cell.
    // Inserting or moving an entry means changing the enum alike. The type cell passes the
    // unshortened name's length as its limit, so the format name is never cut, whereas device
    // names stop at 18 characters.
    return {
        label("playerpanel_metric_file_sr") + formatSampleRate(p.fileSampleRate),
        label("playerpanel_metric_type") + nameOrDashes(shownFormatName(p.formatName), p.formatName.length()) + " "
            + juce::String(p.channelCount) + "ch/" + juce::String(p.bitsPerSample),
        label("playerpanel_metric_in_sr") + formatSampleRate(s.inputRate),
        label("playerpanel_metric_out_sr") + formatSampleRate(s.outputRate),
        label("playerpanel_metric_buffers") + juce::String(s.inputBufferSize) + "/" + juce::String(s.dspBlockSize) + "/"
            + juce::String(s.outputBufferSize),
        label("playerpanel_metric_player") + formatSampleRate(p.preparedSampleRate) + " "
            + juce::String(p.preparedBlockSize) + " " + milliseconds(p.blockTimeMs) + " "
            + LocaleForms::percent(LocaleNumbers::shown(p.loadPercent, 1)),
        label("playerpanel_metric_dsp") + formatSampleRate(s.dspRate) + " " + juce::String(s.dspBlockSize) + " "
            + milliseconds(s.dspBlockMs) + " " + LocaleForms::percent(LocaleNumbers::shown(s.dspLoadPercent, 1)),
        label("playerpanel_metric_gain") + LocaleNumbers::shown(s.inputGain, 1) + "/"
            + LocaleNumbers::shown(s.driveGain, 1) + "/"
            + LocaleForms::withUnit(LocaleNumbers::shown(s.outputGain, 1), LocaleForms::Unit::decibel),
        label("playerpanel_metric_io") + nameOrDashes(wholeName(s.inputDeviceName), 18) + " -> "
            + nameOrDashes(wholeName(s.outputDeviceName), 18),
        label("playerpanel_metric_read_ahead") + juce::String(p.readAheadSize) + " " + tag("playerpanel_metric_locks")
            + formatMetricCount(lockedBlocks) + " " + tag("playerpanel_metric_gaps") + formatMetricCount(dropouts) + " "
            + tag("playerpanel_metric_silence") + LocaleNumbers::shown(p.silentSeconds, 1) + "s",
    };
}

CellTone loadTone(double loadPercent)
{
    return loadPercent >= 80.0 ? CellTone::danger : CellTone::secondary; // false for NaN
}

CellTone readAheadTone(const AudioPlayerProcessor::MetricsSnapshot& player)
{
    return player.lockMisses != 0 || player.gaps != 0 ? CellTone::attention : CellTone::secondary;
}

juce::Colour toneColour(CellTone tone)
{
    switch (tone)
    {
        case CellTone::danger: return TemplateConstantsV2::Status::DANGER;
        case CellTone::attention: return TemplateConstantsV2::Status::ATTENTION;
        // Leaves the switch for the shared return below, so a value outside the enumerators also
        // gets the secondary colour. Without a default label, compilers can warn when a new tone
        // is not handled.
        case CellTone::secondary: break;
    }
    return TemplateConstantsV2::Text::SECONDARY;
}
} // namespace PlayerPanelMetrics

// The caches remember texts, not which widget received them. Keep one presenter with the same
// widgets: a replacement button or sheet would get only the texts that change afterwards. A null
// widget leaves its cache untouched, so its texts are still pending when it appears.
void PlayerPanelMetricsPresenter::apply(const PlayerPanelMetrics::MetricsSources& sources,
                                        PlayerFileInfoSummaryButton* summary, PlayerFileInfoPanel* sheet)
{
    using namespace PlayerPanelMetrics;
    if (summary != nullptr)
    {
        const auto lines = summaryLines(sources);
        if (lines != cachedSummaryLines)
        {
            cachedSummaryLines = lines;
            summary->setLines(lines[0], lines[1]);
        }
    }

    if (sheet == nullptr)
        return;

    const auto texts = cellTexts(sources);
    for (size_t i = 0; i < texts.size(); ++i)
    {
        if (texts[i] != cachedCellTexts[i])
        {
            cachedCellTexts[i] = texts[i];
            sheet->setCellText((PlayerFileInfoPanel::Cell) i, texts[i]);
        }
    }

    // Colours are set on every update, outside the text comparison, because the tone follows the
    // unrounded load: it can cross 80 while the one-decimal text stays the same. JUCE's setColour
    // does nothing further when the colour is unchanged.
    sheet->getCell(PlayerFileInfoPanel::playerLoad)
        .setColour(juce::Label::textColourId, toneColour(loadTone(sources.player.loadPercent)));
    sheet->getCell(PlayerFileInfoPanel::dspLoad)
        .setColour(juce::Label::textColourId, toneColour(loadTone(sources.dspLoadPercent)));
    sheet->getCell(PlayerFileInfoPanel::readAheadAndDropouts)
        .setColour(juce::Label::textColourId, toneColour(readAheadTone(sources.player)));
}
