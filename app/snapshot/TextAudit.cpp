#include "app/snapshot/TextAudit.h"

#include "app/snapshot/TextCheckSupport.h"
#include "app/snapshot/SnapshotTool.h"
#include "app/snapshot/SnapshotViews.h"
#include "common/EmbeddedResource.h"
#include "common/LocaleManager.h"
#include "presets/browser/CustomPresetSaveDialog.h"
#include "processor/ONYRLimiterAudioProcessor.h"
#include "ui/dialogs/DialogOverlayLayer.h"
#include "ui/widgets/TextFit.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace Snapshot
{
namespace
{
/** One glyph as it was drawn, in the picture's pixels. */
struct DrawnGlyph
{
    juce::juce_wchar character = 0; // 0: a glyph of a face whose numbers are not characters
    juce::Rectangle<float> ink;
    float left = 0.0f, right = 0.0f; // the glyph's advance
    float baseline = 0.0f, height = 0.0f;
    bool bold = false, squeezed = false;
    bool overSideways = false; // its ink reaches past the clip it was drawn in
    juce::Rectangle<int> clip; // that clip
};

/** A software renderer that records every glyph it draws. */
class RecordingRenderer : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    explicit RecordingRenderer(const juce::Image& image) : juce::LowLevelGraphicsSoftwareRenderer(image) {}

    void beginTransparencyLayer(float opacity) override
    {
        // A layer draws into an image of its own, placed at the clip's corner.
        const auto base = origins.empty() ? juce::Point<int>() : origins.back();
        const auto origin = isClipEmpty() ? base : base + stack->clip->getClipBounds().getPosition();
        juce::LowLevelGraphicsSoftwareRenderer::beginTransparencyLayer(opacity);
        origins.push_back(origin);
    }

    void endTransparencyLayer() override
    {
        juce::LowLevelGraphicsSoftwareRenderer::endTransparencyLayer();
        if (!origins.empty())
            origins.pop_back();
    }

    void drawGlyph(int glyphNumber, const juce::AffineTransform& position) override
    {
        if (!isClipEmpty())
            record(glyphNumber, position);
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph(glyphNumber, position);
    }

    void fillRect(const juce::Rectangle<int>& r, bool replaceExistingContents) override
    {
        cover(r.toFloat());
        juce::LowLevelGraphicsSoftwareRenderer::fillRect(r, replaceExistingContents);
    }

    void fillRect(const juce::Rectangle<float>& r) override
    {
        cover(r);
        juce::LowLevelGraphicsSoftwareRenderer::fillRect(r);
    }

    void fillPath(const juce::Path& path, const juce::AffineTransform& transform) override
    {
        // A rounded panel covers the rectangle inside its corners.
        const auto bounds = path.getBoundsTransformed(transform);
        if (path.contains(bounds.getCentre().transformedBy(transform.inverted())))
            cover(bounds.reduced(std::min(12.0f, std::min(bounds.getWidth(), bounds.getHeight()) * 0.15f)));
        juce::LowLevelGraphicsSoftwareRenderer::fillPath(path, transform);
    }

    void drawImage(const juce::Image& image, const juce::AffineTransform& transform) override
    {
        // A picture drawn as a panel's ground (a frosted backdrop) covers what lies beneath it.
        if (!isClipEmpty())
            if (const auto placed = image.getBounds()
                                        .toFloat()
                                        .transformedBy(transform.followedBy(stack->transform.getTransform()))
                                        .getIntersection(stack->clip->getClipBounds().toFloat())
                                    + (origins.empty() ? juce::Point<int>() : origins.back()).toFloat();
                !placed.isEmpty())
                covers.push_back({placed, glyphs.size()});
        juce::LowLevelGraphicsSoftwareRenderer::drawImage(image, transform);
    }

    std::vector<DrawnGlyph> glyphs;

    /** An opaque fill, in the picture's pixels, and how many glyphs were drawn before it. */
    struct Cover
    {
        juce::Rectangle<float> area;
        size_t after = 0;
    };
    std::vector<Cover> covers;

private:
    void cover(juce::Rectangle<float> area)
    {
        const auto& fill = stack->fillType;
        bool opaque = fill.isColour() ? fill.colour.getAlpha() >= 217 : fill.isGradient() && fill.getOpacity() >= 0.85f;
        if (fill.isGradient())
            for (int i = 0; i < fill.gradient->getNumColours(); ++i)
                opaque = opaque && fill.gradient->getColour(i).getAlpha() >= 217;
        if (isClipEmpty() || !opaque)
            return;
        const auto offset = (origins.empty() ? juce::Point<int>() : origins.back()).toFloat();
        const auto placed =
            area.transformedBy(stack->transform.getTransform()).getIntersection(stack->clip->getClipBounds().toFloat())
            + offset;
        if (!placed.isEmpty())
            covers.push_back({placed, glyphs.size()});
    }

    void record(int glyphNumber, const juce::AffineTransform& position)
    {
        const auto& font = getFont();
        const float height = font.getHeight();
        const float scale = font.getHorizontalScale();
        const auto device = stack->transform.getTransformWith(position);
        const auto offset = (origins.empty() ? juce::Point<int>() : origins.back()).toFloat();
        const auto toPicture =
            juce::AffineTransform::scale(height * scale, height).followedBy(device).translated(offset.x, offset.y);
        DrawnGlyph glyph;
        const bool ownNumbers = font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName();
        glyph.character = ownNumbers ? (juce::juce_wchar) glyphNumber : 0;
        juce::Path shape;
        if (auto typeface = font.getTypefacePtr())
        {
            typeface->getOutlineForGlyph(glyphNumber, shape);
            const float advance =
                ownNumbers ? typeface->getStringWidth(juce::String::charToString(glyph.character)) : 0.5f;
            const auto start = juce::Point<float>(0.0f, 0.0f).transformedBy(toPicture);
            const auto end = juce::Point<float>(advance, 0.0f).transformedBy(toPicture);
            glyph.left = start.x;
            glyph.right = end.x;
            glyph.baseline = start.y;
        }
        glyph.ink = shape.getBoundsTransformed(toPicture);
        glyph.height = height * std::sqrt(std::abs(stack->transform.getTransformWith(position).getDeterminant()));
        glyph.bold = font.isBold();
        glyph.squeezed = scale < 0.99f;
        glyph.clip = stack->clip->getClipBounds() + offset.toInt();
        const auto clip = glyph.clip.toFloat();
        glyph.overSideways = !glyph.ink.isEmpty() && !clip.expanded(1.0f).contains(glyph.ink);
        glyphs.push_back(glyph);
    }

    std::vector<juce::Point<int>> origins;
};

/** Glyphs next to each other on one line with one font. */
struct Run
{
    size_t first = 0, last = 0; // its glyphs' places in the drawing order
    juce::String text;
    juce::Rectangle<float> bounds;
    juce::Rectangle<float> shown; // the part of its ink its clips let through
    bool squeezed = false;
    const DrawnGlyph* over = nullptr; // the first glyph that reaches past its clip sideways
};

std::vector<Run> runsOf(const std::vector<DrawnGlyph>& glyphs)
{
    std::vector<Run> runs;
    const DrawnGlyph* previous = nullptr;
    for (const auto& glyph : glyphs)
    {
        const bool joins = previous != nullptr && previous->bold == glyph.bold
                           && std::abs(previous->height - glyph.height) < 0.5f
                           && std::abs(previous->baseline - glyph.baseline) < 1.0f
                           && glyph.left >= previous->left - 0.5f && glyph.left - previous->right < glyph.height;
        if (!joins)
            runs.push_back({});
        auto& run = runs.back();
        const auto place = (size_t) (&glyph - glyphs.data());
        if (!joins)
            run.first = place;
        run.last = place;
        if (joins && glyph.left - previous->right > 0.08f * glyph.height)
            run.text << " ";
        if (glyph.character != 0)
            run.text << juce::String::charToString(glyph.character);
        run.bounds = run.bounds.isEmpty() ? glyph.ink : run.bounds.getUnion(glyph.ink);
        if (const auto inClip = glyph.ink.getIntersection(glyph.clip.toFloat()); !inClip.isEmpty())
            run.shown = run.shown.isEmpty() ? inClip : run.shown.getUnion(inClip);
        run.squeezed = run.squeezed || glyph.squeezed;
        if (glyph.overSideways && run.over == nullptr)
            run.over = &glyph;
        previous = &glyph;
    }
    return runs;
}

/** True for a view's dialog layer while it holds no dialog: it draws nothing and owns nothing
    drawn beneath it. */
bool emptyDialogLayer(const juce::Component& component)
{
    return dynamic_cast<const DialogOverlayLayer*>(&component) != nullptr && component.getNumChildComponents() == 0;
}

/** The innermost visible component of the root at the point (in the root's coordinates), clicks
    or not. */
juce::Component* innermostAt(juce::Component& root, juce::Point<int> point)
{
    for (int i = root.getNumChildComponents(); --i >= 0;)
    {
        auto* child = root.getChildComponent(i);
        if (child->isVisible() && child->getAlpha() > 0.0f && !emptyDialogLayer(*child)
            && child->getBounds().contains(point))
            return innermostAt(*child, point - child->getPosition());
    }
    return &root;
}

/** True for a scrolling area (a list, a text box, a marquee), which cuts what lies outside it on
    purpose. */
bool isScrollingArea(const juce::Component& component)
{
    if (dynamic_cast<const juce::Viewport*>(&component) != nullptr
        || dynamic_cast<const juce::TextEditor*>(&component) != nullptr)
        return true;
    const auto name = className(component);
    return name.contains("Scrolling") || name.contains("Marquee");
}

/** True when the component or one of its parents shows its content through a scrolling area. */
bool scrolls(const juce::Component* component)
{
    for (; component != nullptr; component = component->getParentComponent())
        if (isScrollingArea(*component))
            return true;
    return false;
}

/** True when some visible component inside the root (its area given in the root's coordinates)
    passes the test. */
bool anyVisibleInside(juce::Component& root,
                      const std::function<bool(juce::Component&, juce::Rectangle<int> area)>& test)
{
    std::function<bool(juce::Component&)> visit = [&](juce::Component& parent) {
        for (auto* child : parent.getChildren())
            if (child->isVisible()
                && (test(*child, root.getLocalArea(child, child->getLocalBounds())) || visit(*child)))
                return true;
        return false;
    };
    return visit(root);
}

/** True when the clip lies inside a visible scrolling area (a list, a text box, a marquee) whose
    edge the ink crosses: the area cuts what it scrolls out of view on purpose, whatever lies over
    it (a transparent layer that takes swipes or holds dialogs, a sheet beside its card). */
bool cutByScrollingArea(juce::Component& root, juce::Rectangle<int> clip, juce::Rectangle<float> ink)
{
    return anyVisibleInside(root, [&](juce::Component& child, juce::Rectangle<int> area) {
        return isScrollingArea(child) && area.expanded(1).contains(clip)
               && !area.toFloat().expanded(1.0f).contains(ink);
    });
}

/** True when a visible component that holds the whole ink was laid out reaching past the picture
    (chrome sliding aside for a drawer): the picture's edge cuts that component's text, not the
    text's own box, and what lies outside the picture is not on the screen. */
bool laidOutPastPicture(juce::Component& root, juce::Rectangle<float> ink)
{
    const auto picture = root.getLocalBounds();
    return anyVisibleInside(root, [&](juce::Component&, juce::Rectangle<int> area) {
        return !picture.contains(area) && area.toFloat().expanded(1.0f).contains(ink);
    });
}

/** True inside a text box the listener types into (what they typed); a read-only one shows the
    program's own text. */
bool scrollsText(const juce::Component* component)
{
    for (; component != nullptr; component = component->getParentComponent())
        if (const auto* editor = dynamic_cast<const juce::TextEditor*>(component))
            return !editor->isReadOnly();
    return false;
}

/** The words of a language's texts, lower case, and the texts themselves. */
struct Vocabulary
{
    std::set<juce::String> words;
    juce::StringArray texts;
};

void addWords(const juce::String& text, std::set<juce::String>& words)
{
    juce::String word;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (juce::CharacterFunctions::isLetter(c))
            word += juce::CharacterFunctions::toLowerCase(c);
        else if (word.isNotEmpty())
        {
            words.insert(word);
            word.clear();
        }
    }
    if (word.isNotEmpty())
        words.insert(word);
}

const Vocabulary& vocabularyOf(const juce::String& language)
{
    static std::map<juce::String, Vocabulary> vocabularies;
    auto& vocabulary = vocabularies[language];
    if (vocabulary.texts.isEmpty())
        for (const auto& name :
             {language + "_json", "ty_" + language + "ui_json", language + "tutorial_json", language + "protips_json"})
        {
            LocaleManager::Table table;
            if (!LocaleManager::parseLocaleString(EmbeddedResource::text(name), table))
                continue;
            for (const auto& [key, text] : table)
            {
                vocabulary.texts.add(text.toLowerCase());
                addWords(text, vocabulary.words);
            }
        }
    return vocabulary;
}

/** Words any language may show: the product's names, units and technical names. */
const std::set<juce::String>& namesAndUnits()
{
    static const std::set<juce::String> words{"tessaly", "corvane", "onyr", "db",         "hl",   "spl",
                                              "hz",      "khz",     "ms",   "pulseaudio", "alsa", "pipewire",
                                              "vst",     "eq",      "dsp",  "id",         "ok",   "quoz"};
    return words;
}

/** Texts of the demonstration data that a listener would have typed or chosen (names of tests,
    headphones, presets and people, addresses, devices): they stay as they were typed. */
bool isDemoContent(const juce::String& runText)
{
    static const juce::StringArray names{
        "morning check", "studio headphones", "clinic import", "evening walk", "demo hearing test", "sennheiser",
        "warm studio", "ai generated evening", "@", "simulated", "test device", "output ", "input ", "robin example",
        "hello! the test was easy",
        // Paths, the pending updates' names and the trademark owner's notices.
        "/", "-v1", "steinberg", "europe and other", "other countries",
        // The operating system's own words, quoted as it gave them.
        "device or resource busy", "built-in audio",
        // The music library's titles, albums and playlists.
        "quiet engine", "city of bells", "evening drive", "evening listening", "focus sessions", "harbour lines",
        "jazz standards", "low light", "low tide", "northern room", "podcast voices", "slow river", "slow tide",
        "the fernweh", "the lanterns", "the low hours", "a very long title", "flac 24-bit", "northern glass",
        "glass orchard", "glass garden",
        // Names given to presets, profiles, tests and devices.
        "warm lift", "warm evening", "warm commute", "warm room", "warm and clear", "presence lift", "gentle highs",
        "home test", "my ears", "average 40-49", "quiet room", "night mode", "loud and safe", "studio reference",
        "living room", "morning run", "commute", "this computer",
        // Messages the service sends (news, updates) and tutorials it made.
        "welcome to your personal sound", "version 2.4", "eq: the basics"};
    const auto text = runText.toLowerCase();
    // Profiles named by their file alone ("Factory/Deep/Presence.csv"), whose one word may also
    // begin a text of the program's own.
    static const juce::StringArray fileNamedProfiles{"presence"};
    if (fileNamedProfiles.contains(text.trim()))
        return true;
    // A file's own name: "Track 4".
    for (int at = text.indexOf("track "); at >= 0; at = text.indexOf(at + 1, "track "))
        if (juce::CharacterFunctions::isDigit(text[at + 6]))
            return true;
    for (const auto& name : names)
        if (text.contains(name))
            return true;
    return false;
}

/** True when the run is one of the preset type names of the save dialog's type list ("MACRO
    PRESET", "EQ FULL STATE", "--- META ---"): the list maps the chosen text back to the type it
    saves, so its texts are the types' identifiers and read the same in every language. */
bool isPresetTypeName(const juce::String& runText)
{
    const auto bare = [](const juce::String& text) {
        return text.trimCharactersAtStart("- ").trimCharactersAtEnd("- ");
    };
    const auto run = bare(runText);
    for (const auto& entry : CustomPresetSaveDialog::typeEntries())
        if (entry.text != nullptr && run.isNotEmpty() && run == bare(entry.text))
            return true;
    return false;
}

/** The words of a run that are English where the language has words of its own: words of the
    English texts that none of the language's texts uses. */
juce::StringArray englishWords(const juce::String& runText, const juce::String& language)
{
    if (language == "en" || isDemoContent(runText) || isPresetTypeName(runText))
        return {};
    const auto& own = vocabularyOf(language).words;
    const auto& english = vocabularyOf("en").words;
    std::set<juce::String> words;
    addWords(runText, words);
    juce::StringArray found;
    for (const auto& word : words)
        if (word.length() >= 2 && own.count(word) == 0 && namesAndUnits().count(word) == 0 && english.count(word) > 0
            && word.containsOnly("abcdefghijklmnopqrstuvwxyz"))
            found.add(word);
    return found;
}

/** True when the run ends in the framework's "..." while no text of the language (or English, for
    names kept in English) holds it so. */
bool endsCut(const juce::String& runText, const juce::String& language)
{
    const auto text = runText.trim();
    if (!text.endsWith("..") || text.length() < 3)
        return false;
    // Spaces do not count: a run puts one where glyphs stand apart, and the Japanese texts hold
    // hair spaces (drawn without width) where a line may break.
    const auto spaces = juce::String(" ") + juce::String::charToString((juce::juce_wchar) 0x200A);
    const auto wanted = text.toLowerCase();
    for (const auto* vocabulary : {&vocabularyOf(language), &vocabularyOf("en")})
        for (const auto& known : vocabulary->texts)
            if (known.contains(wanted) || known.removeCharacters(spaces).contains(wanted.removeCharacters(spaces)))
                return false;
    return true;
}

/** A unit written in capitals where the texts write it in its own case ("DB" for dB). */
juce::String unitInCapitals(const juce::String& runText)
{
    const auto tokens = juce::StringArray::fromTokens(runText, " ()（）+-−/,:", "");
    for (const auto* unit : {"DB", "HZ", "KHZ", "DBFS"})
        if (tokens.contains(unit))
            return unit;
    return {};
}

} // namespace

bool programShows(const juce::String& viewName)
{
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
    return true;
}

std::vector<AuditFinding> auditView(const View& view, const juce::String& language, const juce::String& theme)
{
    std::vector<AuditFinding> findings;
    const auto add = [&findings, &view](const juce::String& kind, const juce::String& owner, const juce::String& text) {
        for (const auto& finding : findings)
            if (finding.kind == kind && finding.owner == owner && finding.text == text)
                return;
        findings.push_back({view.name, kind, owner, text.replaceCharacters("\t\r\n", "   ")});
    };

    applyTheme(theme);
    LocaleManager::getInstance().initialize("en");
    if (view.temporaryHome)
        useTemporaryHome();
    ONYRLimiterAudioProcessor processor;
    applyLanguage(language, processor);
    Context context{processor};
    auto component = view.create(context);
    if (component == nullptr)
    {
        add("not built", {}, {});
        return findings;
    }
    component->setSize(view.defaultWidth, view.defaultHeight);
    if (view.fillDemoData)
        view.fillDemoData(*component, context);
    settle();
    component->setSize(view.defaultWidth, view.defaultHeight);

    juce::Image image(juce::Image::ARGB, std::max(1, component->getWidth()), std::max(1, component->getHeight()), true);
    RecordingRenderer renderer(image);
    {
        const CachesOff cachesOff(*component);
        const TextFit::CutWatcher watcher([&](const TextFit::Cut& cut) {
            add("cut", cut.owner != nullptr ? className(*cut.owner) : juce::String(), cut.text);
        });
        juce::Graphics g(renderer);
        component->paintEntireComponent(g, true);
    }

    const auto runs = runsOf(renderer.glyphs);
    const auto picture = component->getLocalBounds().toFloat();
    // A glyph reaches past its clip where the screen shows it: ink beyond the picture's edge is
    // not shown when its component was laid out past that edge.
    const auto overWhereSeen = [&](const Run& run) -> const DrawnGlyph* {
        for (auto place = run.first; place <= run.last; ++place)
            if (const auto& glyph = renderer.glyphs[place]; glyph.overSideways)
            {
                const auto seen = glyph.ink.getIntersection(picture);
                if (seen.getWidth() * seen.getHeight() == glyph.ink.getWidth() * glyph.ink.getHeight()
                    || (!seen.isEmpty() && !glyph.clip.toFloat().expanded(1.0f).contains(seen))
                    || !laidOutPastPicture(*component, run.bounds))
                    return &glyph;
            }
        return nullptr;
    };
    // A text wholly under an opaque fill painted after it (a drawer over the page) is not seen.
    const auto hidden = [&](const Run& run) {
        return !run.shown.isEmpty()
               && std::any_of(renderer.covers.begin(), renderer.covers.end(), [&](const RecordingRenderer::Cover& c) {
                      return c.after > run.last && c.area.contains(run.shown);
                  });
    };
    for (size_t i = 0; i < runs.size(); ++i)
        for (size_t j = i + 1; j < runs.size(); ++j)
        {
            // One text drawn over another (a shadow or an outline repeats its own text); ink its
            // clip hides (a marquee's name running on past its cell) is not drawn over anything.
            const auto& a = runs[i];
            const auto& b = runs[j];
            const auto overlap = a.shown.getIntersection(b.shown);
            const float smaller =
                std::min(a.shown.getWidth() * a.shown.getHeight(), b.shown.getWidth() * b.shown.getHeight());
            const bool covered =
                std::any_of(renderer.covers.begin(), renderer.covers.end(), [&](const RecordingRenderer::Cover& c) {
                    return c.after > a.last && c.after <= b.first && c.area.contains(overlap);
                });
            if (a.text != b.text && a.text.isNotEmpty() && b.text.isNotEmpty() && smaller > 0.0f
                && overlap.getWidth() * overlap.getHeight() > 0.2f * smaller && !covered)
                add("over another text", className(*innermostAt(*component, overlap.getCentre().toInt())),
                    a.text + " / " + b.text);
        }
    for (const auto& run : runs)
    {
        if (hidden(run))
            continue;
        if (const auto* over = run.over != nullptr ? overWhereSeen(run) : nullptr)
        {
            auto* owner = innermostAt(*component, over->clip.getCentre());
            if (!scrolls(owner) && !cutByScrollingArea(*component, over->clip, over->ink))
                add("over its box", className(*owner), run.text);
        }
        const auto owner = [&] { return className(*innermostAt(*component, run.bounds.getCentre().toInt())); };
        if (const auto unit = unitInCapitals(run.text); unit.isNotEmpty())
            add("unit in capitals", owner(), run.text + "  [" + unit + "]");
        if (run.squeezed)
            add("squeezed", owner(), run.text);
        if (endsCut(run.text, language))
            add("cut", owner(), run.text);
        if (const auto words = run.text.endsWith(juce::String::charToString((juce::juce_wchar) 0x2026))
                                   ? juce::StringArray()
                                   : englishWords(run.text, language);
            !words.isEmpty() && !scrollsText(innermostAt(*component, run.bounds.getCentre().toInt())))
            add("in English", owner(), run.text + "  [" + words.joinIntoString(" ") + "]");
    }
    return findings;
}

int auditViews(const juce::String& group, const juce::String& language, const juce::String& theme, int part, int parts,
               std::ostream& out)
{
    int index = 0, audited = 0, found = 0;
    for (const auto& view : views())
    {
        const bool shown = programShows(view.name);
        if ((group == "shown" && !shown) || (group == "hidden" && shown))
            continue;
        if (index++ % std::max(1, parts) != part)
            continue;
        ++audited;
        for (const auto& finding : auditView(view, language, theme))
        {
            out << finding.view << "\t" << finding.kind << "\t" << finding.owner << "\t" << finding.text << "\n";
            ++found;
        }
    }
    out << "audited " << audited << " views (" << group << ", " << language << ", " << theme << "): " << found
        << " findings\n";
    out.flush();
    return found;
}
} // namespace Snapshot
