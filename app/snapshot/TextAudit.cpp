/*
 * Builds snapshot views one at a time, paints them and reports what their texts get wrong, as
 * tab-separated lines with a closing count. auditViews picks the views of a group, hands each to
 * auditView, merges the faults that screens of one flow repeat, and only then writes. auditView
 * measures the view in English first when another language is audited, then builds it again in
 * that language and passes the tree to Audit::auditTree. The theme, the language and the home
 * folder belong to the whole process, so views are built one after another, and the English build
 * is gone before the audited one begins. English sizes can be kept as JSON files in a folder,
 * which saves later audits the extra build.
 */
#include "app/snapshot/TextAudit.h"

#include "app/snapshot/AuditFixtures.h"
#include "app/snapshot/SnapshotTool.h"
#include "app/snapshot/SnapshotViews.h"
#include "app/snapshot/TextAuditTexts.h"
#include "common/BoundedParse.h"
#include "common/LocaleManager.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "processor/ProcessorModels.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <optional>

namespace Snapshot
{
namespace
{
/** A view built on a processor of its own, in the language, at its default size, with its demo
    data. */
struct BuiltView
{
    // The member initialisers run first, in the order the members are declared: the surroundings,
    // the processor, then the context that refers to it. The body can therefore use the finished
    // processor. When the factory returns null the body stops early and component stays null,
    // which both users of this type test for.
    BuiltView(const View& view, const juce::String& language, const juce::String& theme) : prepared(view, theme)
    {
        // The language is applied here rather than in Prepared because it needs the processor's
        // models, and before create so that the view is built with its texts already in that
        // language.
        applyLanguage(language, processor.models());
        forgetTextLayouts();
        component = view.create(context);
        if (component == nullptr)
            return;
        // The view gets its size before the demo data, so that the hook fills a component that
        // already has its bounds.
        component->setSize(view.defaultWidth, view.defaultHeight);
        if (view.fillDemoData)
            view.fillDemoData(*component, context);
        settle();
        // Set once more after settling, so that the view is judged at this size even if the demo
        // data or the settling changed it.
        component->setSize(view.defaultWidth, view.defaultHeight);
    }

    /** The theme, the English texts and a home folder of its own, set before the processor is
        built: a view built before (its demonstration's songs, playlists and presets, a state file)
        leaves nothing in it, however many views one process audits. */
    struct Prepared
    {
        Prepared(const View&, const juce::String& theme)
        {
            applyTheme(theme);
            LocaleManager::getInstance().initialize("en");
            useTemporaryHomeOfItsOwn();
        }
    } prepared;
    // Keep this order of members. The processor must come after prepared, which sets up what it is
    // built in, and before context and component: destruction runs backwards, so the component
    // goes while the processor it was built on still exists.
    ONYRLimiterAudioProcessor processor;
    Context context{processor.models(), processor};
    std::unique_ptr<juce::Component> component;
};

// Measures the view on a throwaway English build, which is destroyed on return. A view that cannot
// be built gives an empty table. The process is left in English, so a caller must apply its own
// language afterwards.
Audit::ReferenceSizes englishSizes(const View& view, const juce::String& theme)
{
    BuiltView built(view, "en", theme);
    return built.component != nullptr ? Audit::textSizesOf(*built.component) : Audit::ReferenceSizes();
}

/** The file in the folder that keeps the view's English sizes in the theme, at its size. */
juce::File sizesFileOf(const juce::File& folder, const View& view, const juce::String& theme)
{
    // A view "hero" of 400 by 300 in a theme "dark" gives "hero-dark-400x300.json". The size is
    // part of the name because texts may be fitted differently at another size, so those heights
    // must not be mixed.
    return folder.getChildFile(juce::String(view.name) + "-" + theme + "-" + juce::String(view.defaultWidth) + "x"
                               + juce::String(view.defaultHeight) + ".json");
}

/** Each run's place, folded text and height (its bits, so that it reads back exactly). */
juce::String sizesText(const Audit::ReferenceSizes& sizes)
{
    // A flat list of rows of three cells, one per run; a place with several runs appears in
    // several rows.
    juce::Array<juce::var> rows;
    for (const auto& [place, runs] : sizes)
        for (const auto& [text, height] : runs)
        {
            // The bits are copied, not converted: a height of 12.0 is stored as 1094713344
            // (0x41400000). The wider signed integer holds all 32 bits without turning negative.
            std::uint32_t bits = 0;
            std::memcpy(&bits, &height, sizeof bits);
            rows.add(juce::Array<juce::var>{place, text, (juce::int64) bits});
        }
    return juce::JSON::toString(rows, true);
}

// Reads what sizesText wrote. One row of the wrong shape rejects the whole file, and sizes is left
// as it was whenever the result is false, so a caller can simply measure again.
bool readSizes(const juce::File& file, Audit::ReferenceSizes& sizes)
{
    if (!file.existsAsFile())
        return false;
    const auto parsed = BoundedParse::parseJsonFile(file);
    const auto* rows = parsed.getArray();
    if (rows == nullptr)
        return false;
    Audit::ReferenceSizes read;
    for (const auto& row : *rows)
    {
        const auto* cells = row.getArray();
        if (cells == nullptr || cells->size() != 3 || !(*cells)[0].isString() || !(*cells)[1].isString())
            return false;
        // The reverse of sizesText: back to 32 bits, then copied into a float, so 1094713344
        // becomes 12.0 again.
        const auto bits = (std::uint32_t)(juce::int64)(*cells)[2];
        float height = 0.0f;
        std::memcpy(&height, &bits, sizeof height);
        // Runs of one place are appended in the order of the rows, which keeps the order they were
        // written in.
        read[(*cells)[0].toString()].emplace_back((*cells)[1].toString(), height);
    }
    sizes = std::move(read);
    return true;
}

/** The view's English sizes: those left in the folder by an earlier audit, else measured (and
    left there, written whole or not at all). */
Audit::ReferenceSizes englishSizesKept(const View& view, const juce::String& theme, const juce::File& folder)
{
    Audit::ReferenceSizes sizes;
    if (folder == juce::File())
        return englishSizes(view, theme);
    const auto file = sizesFileOf(folder, view, theme);
    if (readSizes(file, sizes))
        return sizes;
    sizes = englishSizes(view, theme);
    // The outcome of the write is not needed here: if it fails, this audit still has its sizes and
    // the next one measures them again.
    file.replaceWithText(sizesText(sizes));
    return sizes;
}
} // namespace

// Names are matched by their beginning, and whatever matches no entry counts as shown. A new view
// is therefore audited as shown unless its name starts with one of these prefixes.
bool programShows(const juce::String& viewName)
{
    // An entry matches at the start of a name and nowhere else: "table" does not catch
    // "draggable-table", which has its own entry, and "devices" does not catch "device-card". A
    // trailing hyphen, as in "player-", takes in a whole family of names.
    static const juce::StringArray neverShownPrefixes{"master-editor",
                                                      "kit-buttons",
                                                      "transport-bar",
                                                      "ab-toggle",
                                                      "dropdown",
                                                      "frosted-card",
                                                      "table",
                                                      "pill-selector",
                                                      "knob",
                                                      "text-fields",
                                                      "filter-graph",
                                                      "profile-browser",
                                                      "preset-",
                                                      "stepper-",
                                                      "tab-row",
                                                      "nested-toggle-pill",
                                                      "adapt-strip",
                                                      "hero",
                                                      "chat-panel",
                                                      "assistant-",
                                                      "spectrogram",
                                                      "player-",
                                                      "home-cards",
                                                      "adapt-drive-card",
                                                      "now-playing",
                                                      "mobile-",
                                                      "sync-panel",
                                                      "output-volume",
                                                      "settings-general",
                                                      "performance-",
                                                      "postdsp-eq-panel",
                                                      "essentials-home",
                                                      "control-panel",
                                                      "bottom-bar",
                                                      "navigation-panel",
                                                      "advanced-editor",
                                                      "simple-editor",
                                                      "audio-settings-drawer",
                                                      "dsp-",
                                                      "library-sheet",
                                                      "devices",
                                                      "device-card",
                                                      "product-tab-bar",
                                                      "background-",
                                                      "draggable-table",
                                                      "account-panel-mobile"};
    for (const auto& prefix : neverShownPrefixes)
        if (viewName.startsWith(prefix))
            return false;
    // The audit's fixtures of a view the program never shows.
    return !viewName.startsWith("audit-fixture-hidden");
}

AuditResult auditView(const View& view, const juce::String& language, const juce::String& theme,
                      const juce::File& englishSizesFolder)
{
    // Left without a value in English, which reaches auditTree as a null pointer: there are then
    // no reference sizes to hold the drawing against. This must be filled before the view below is
    // built, since an English build made later would switch the process back to English.
    std::optional<Audit::ReferenceSizes> english;
    if (language != "en")
        english = englishSizesKept(view, theme, englishSizesFolder);

    BuiltView built(view, language, theme);
    if (built.component == nullptr)
    {
        // A view that cannot be built is reported as a finding, so it raises the count instead of
        // passing unnoticed. Its result has no picture.
        AuditResult result;
        result.findings.push_back({view.name, "not built", {}, {}, {}});
        return result;
    }
    // Audited in English, the view's own drawing holds its English sizes: left in the folder for
    // the other languages' audits where none that read are there yet.
    Audit::ReferenceSizes drawn, kept;
    const auto sizesFile =
        englishSizesFolder != juce::File() ? sizesFileOf(englishSizesFolder, view, theme) : juce::File();
    // Here readSizes is called for its answer alone; what it puts in kept is not used. The tests
    // run left to right, so the file is read only in English and with a folder given.
    const bool leaveSizes = language == "en" && sizesFile != juce::File() && !readSizes(sizesFile, kept);
    auto result = Audit::auditTree(*built.component, view.name, language, english.has_value() ? &*english : nullptr,
                                   leaveSizes ? &drawn : nullptr);
    if (leaveSizes)
        sizesFile.replaceWithText(sizesText(drawn));
    return result;
}

namespace
{
/** The flows of screens a listener goes through one after another, each with its views in the
    order they are met: the setup flow's screens share the row of step tabs along their top; the
    audit's own fixture of a flow has two screens. */
struct Flow
{
    const char* name;
    juce::StringArray screens;
};

// The table is built on the first call and lives as long as the process, so the reference stays
// valid. Screens are matched by their full names, unlike the prefixes of programShows.
const std::vector<Flow>& flows()
{
    static const std::vector<Flow> all{
        {"setup",
         {"tessaly-editor-setup", "setup-profile-form", "setup-quick-form", "setup-quick-form-folder-failed",
          "setup-checklist", "setup-sound-check", "setup-frequency-overlay", "setup-slide-wizard"}},
        {"audit-fixture-flow", {"audit-fixture-flow-first", "audit-fixture-flow-next"}},
    };
    return all;
}
} // namespace

juce::String flowOf(const juce::String& viewName)
{
    for (const auto& flow : flows())
        if (flow.screens.contains(viewName))
            return flow.name;
    return {};
}

// Works in two passes, because the finding that is kept comes before the repeats that its note
// must name. A fault on "setup-profile-form" and again on "setup-checklist" stays on the first,
// which then ends in "[also on setup-checklist]".
void countOncePerFlow(std::vector<AuditResult>& results)
{
    std::map<juce::String, Audit::FlowFaults> faultsOf;                        // by flow
    std::map<std::pair<juce::String, juce::String>, juce::StringArray> alsoOn; // by first view and text
    for (auto& result : results)
    {
        std::vector<AuditFinding> kept;
        for (auto& finding : result.findings)
        {
            const auto flow = flowOf(finding.view);
            // A view of no flow gets an empty answer without being looked up, so all its findings
            // are kept.
            const auto first = flow.isNotEmpty() ? faultsOf[flow].firstShownOn(finding) : juce::String();
            if (first.isEmpty())
                kept.push_back(finding);
            else
                alsoOn[{first, Audit::FlowFaults::faultOf(finding)}].addIfNotAlreadyThere(finding.view);
        }
        result.findings = std::move(kept);
    }
    // The lookup uses the finding's text, so it has to happen before the note is added to that
    // text.
    for (auto& result : results)
        for (auto& finding : result.findings)
            if (const auto repeated = alsoOn.find({finding.view, Audit::FlowFaults::faultOf(finding)});
                repeated != alsoOn.end())
                finding.text << "  [also on " << repeated->second.joinIntoString(", ") << "]";
}

int auditViews(const juce::String& group, const juce::String& language, const juce::String& theme, int part, int parts,
               std::ostream& out, const juce::File& pictures, juce::Point<int> size, const juce::File& englishSizes)
{
    // This group builds no view, so the theme, the part, the pictures and the size have no effect
    // on it. The zero bounds keep its lines in the same columns as those of the views.
    if (group == "texts")
    {
        const auto faults = Audit::tableFaultsOf(language);
        for (const auto& fault : faults)
            out << "text-tables\t" << fault.kind << "\t" << fault.key << "\t"
                << fault.text.replaceCharacters("\t\r\n", "   ") << "\t0,0,0,0\n";
        const auto texts = Audit::textsOf(language).entries.size();
        out << "audited " << texts << " texts of the tables (texts, " << language << "): " << texts
            << " texts checked, " << faults.size() << " findings\n";
        out.flush();
        return (int) faults.size();
    }
    // The fixtures alone, or those of the views the program shows or of those it never shows.
    const bool ofFixtures = group.startsWith("fixtures");
    const auto& list = ofFixtures ? fixtureViews() : views();
    // "fixtures-hidden" becomes "hidden" and is filtered like the views. Plain "fixtures" has no
    // such ending and becomes empty, so neither filter below applies and all fixtures are taken.
    const auto among = ofFixtures ? group.fromFirstOccurrenceOf("fixtures-", false, false) : group;
    const bool groupOfViews =
        juce::StringArray{"shown", "hidden", "all", "fixtures", "fixtures-shown", "fixtures-hidden"}.contains(group);
    // Holds copies of the views asked for by name; a name that findView does not know is skipped.
    // The list is complete before chosen takes pointers into it, so it must not grow after that.
    std::vector<View> named;
    for (const auto& name : juce::StringArray::fromTokens(groupOfViews ? juce::String() : group, ",", ""))
        if (const auto* view = findView(name))
            named.push_back(*view);
    // The views of one flow are audited in one part, at the place of the first of them, so that a
    // fault they repeat is counted once however the group is parted.
    std::vector<const View*> chosen;
    std::map<juce::String, int> placeOfFlow;
    int place = 0;
    for (const auto& view : groupOfViews ? list : named)
    {
        const bool shown = programShows(view.name);
        if ((among == "shown" && !shown) || (among == "hidden" && shown))
            continue;
        // With the views home, setup one, dialog, setup two, the places are 0, 1, 2 and again 1,
        // because emplace returns the place stored for the flow. In two parts, part 0 takes home
        // and dialog, and part 1 both setup screens.
        int unit = place;
        if (const auto flow = flowOf(view.name); flow.isNotEmpty())
            unit = placeOfFlow.emplace(flow, place).first->second;
        // A later screen of a flow gets an earlier, smaller place, so the counter moves on only
        // for a new one.
        if (unit == place)
            ++place;
        // With parts at 0 the divisor becomes 1, and part 0 takes everything.
        if (unit % std::max(1, parts) == part)
            chosen.push_back(&view);
    }
    std::vector<AuditResult> results;
    int texts = 0;
    const bool sized = size.x > 0 && size.y > 0;
    for (const auto* chosenView : chosen)
    {
        // A copy, so that another size does not change the registered view. The changed size also
        // reaches sizesFileOf, which gives these English sizes a file of their own.
        View atSize = *chosenView;
        if (sized)
        {
            atSize.defaultWidth = size.x;
            atSize.defaultHeight = size.y;
        }
        const auto* view = &atSize;
        auto result = auditView(*view, language, theme, englishSizes);
        texts += result.textsChecked;
        if (pictures != juce::File() && result.picture.isValid())
        {
            const auto file = pictures.getChildFile(juce::String(view->name) + "-" + language + "-" + theme + ".png");
            // The stream appends to a file that exists, so an older picture has to go first.
            file.deleteFile();
            juce::FileOutputStream stream(file);
            juce::PNGImageFormat().writeImageToStream(result.picture, stream);
        }
        // The picture is dropped once written, so that a long run does not hold one for each view
        // until the end.
        result.picture = {};
        results.push_back(std::move(result));
    }
    // Needs the results of all chosen views, so no finding is written before the last audit is
    // done, and the count below is the one after merging.
    countOncePerFlow(results);
    int found = 0;
    for (const auto& result : results)
        for (const auto& finding : result.findings)
        {
            const auto& b = finding.bounds;
            out << finding.view << "\t" << finding.kind << "\t" << finding.owner << "\t" << finding.text << "\t"
                << b.getX() << "," << b.getY() << "," << b.getWidth() << "," << b.getHeight() << "\n";
            ++found;
        }
    out << "audited " << chosen.size() << " views (" << group << ", " << language << ", " << theme
        << (sized ? ", " + juce::String(size.x) + "x" + juce::String(size.y) : juce::String()) << "): " << texts
        << " texts checked, " << found << " findings\n";
    out.flush();
    return found;
}
} // namespace Snapshot
