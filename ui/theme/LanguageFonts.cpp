#include "ui/widgets/KitLookAndFeel.h"
#include "ui/theme/LanguageFonts.h"
#include "ui/widgets/FocusedCaret.h"

#include "common/LocaleManager.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <clocale>
#include <langinfo.h>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace LanguageFonts
{
namespace
{
constexpr const char* japaneseFamily = "Noto Sans CJK JP";
constexpr const char* latinFamily = "DejaVu Sans";
// Symbols neither of the two holds (a few dingbats and arrows), last behind every language.
constexpr const char* symbolFamily = "Symbola";

/** The hair space the Japanese tables carry wherever a line may break. */
constexpr juce::juce_wchar lineBreakHint = 0x200A;

bool isJapanese(const juce::String& code)
{
    return code.equalsIgnoreCase("jp");
}

/** The families a language draws from, its own first. */
juce::StringArray chainFor(const juce::String& code)
{
    if (isJapanese(code))
        return {japaneseFamily, latinFamily, symbolFamily};
    return {latinFamily, japaneseFamily, symbolFamily};
}

/** One FreeType library for all faces, freed with the last of them. */
struct Library
{
    Library()
    {
        if (FT_Init_FreeType(&handle) != 0)
            handle = nullptr;
    }
    ~Library()
    {
        if (handle != nullptr)
            FT_Done_FreeType(handle);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    FT_Library handle = nullptr;

    static std::shared_ptr<Library> shared()
    {
        static std::mutex lock;
        static std::weak_ptr<Library> current;
        const std::lock_guard<std::mutex> guard(lock);
        auto library = current.lock();
        if (library == nullptr)
        {
            library = std::make_shared<Library>();
            current = library;
        }
        return library;
    }
};

/** Where fontconfig keeps a family's face of a weight and slant. */
struct FaceFile
{
    juce::String path;
    int index = 0;
};

bool findFaceFile(const juce::String& family, bool bold, bool italic, FaceFile& file)
{
    auto* pattern = FcPatternCreate();
    if (pattern == nullptr)
        return false;
    FcPatternAddString(pattern, FC_FAMILY, (const FcChar8*) family.toRawUTF8());
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    FcResult result = FcResultNoMatch;
    auto* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr)
        return false;

    // fontconfig always answers with its best face; only the family asked for will do.
    bool sameFamily = false;
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        sameFamily = sameFamily || family == juce::String::fromUTF8((const char*) name);
    FcChar8* path = nullptr;
    int index = 0;
    const bool found = sameFamily && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
    if (found)
    {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        file.path = juce::String::fromUTF8((const char*) path);
        file.index = index;
    }
    FcPatternDestroy(match);
    return found;
}

/** One opened face. */
struct Face
{
    Face(std::shared_ptr<Library> lib, const FaceFile& file) : library(std::move(lib))
    {
        if (library->handle == nullptr
            || FT_New_Face(library->handle, file.path.toRawUTF8(), (FT_Long) file.index, &face) != 0)
            face = nullptr;
        if (face != nullptr && FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0)
        {
            FT_Done_Face(face);
            face = nullptr;
        }
    }
    ~Face()
    {
        if (face != nullptr)
            FT_Done_Face(face);
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    bool valid() const { return face != nullptr && face->units_per_EM > 0; }
    /** Font units to font heights. Every face is drawn at one size of its em: the line of DejaVu
        Sans, 1.164 em, is the font's height, as JUCE's own FreeType face draws it. So a Japanese
        text is as large as a Latin one of the same font (on its own line height Noto Sans CJK
        would draw a fifth smaller), and a Latin text draws exactly as before. */
    float scale() const { return 1.0f / ((float) face->units_per_EM * emsPerHeight); }

    static constexpr float emsPerHeight = 2384.0f / 2048.0f;
    /** The part of the height above the baseline, DejaVu Sans's; the CJK faces' ideographs reach
        0.88 em up and 0.12 em down, inside it. */
    static constexpr float ascentOfHeight = 1901.0f / 2384.0f;

    std::shared_ptr<Library> library;
    FT_Face face = nullptr;
};

struct OutlineSink
{
    juce::Path& path;
    float scale;
    bool open = false;

    juce::Point<float> point(const FT_Vector* v) const { return {(float) v->x * scale, -(float) v->y * scale}; }
};

int moveTo(const FT_Vector* to, void* user)
{
    auto& sink = *static_cast<OutlineSink*>(user);
    if (sink.open)
        sink.path.closeSubPath();
    sink.path.startNewSubPath(sink.point(to));
    sink.open = true;
    return 0;
}

int lineTo(const FT_Vector* to, void* user)
{
    auto& sink = *static_cast<OutlineSink*>(user);
    sink.path.lineTo(sink.point(to));
    return 0;
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto& sink = *static_cast<OutlineSink*>(user);
    sink.path.quadraticTo(sink.point(control), sink.point(to));
    return 0;
}

int cubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
{
    auto& sink = *static_cast<OutlineSink*>(user);
    sink.path.cubicTo(sink.point(control1), sink.point(control2), sink.point(to));
    return 0;
}

/** A typeface that takes each character's glyph from the first of its faces that has it; a
    character none of them has gets glyph number 0 and no width (JUCE's own FreeType faces draw a
    box instead, and look for no other face). Glyph numbers are the characters. Its faces may be
    replaced; every call holds its lock, so other threads may lay out text while the message
    thread switches languages. */
class FaceChainTypeface : public juce::Typeface
{
public:
    FaceChainTypeface(bool boldStyle, bool italicStyle) : juce::Typeface({}, {}), bold(boldStyle), italic(italicStyle)
    {
    }

    /** Opens the families' faces of this typeface's style (those installed, in order); false when
        the first family has no such face. A family whose face it holds already keeps that face
        (the languages' chains hold the same families in another order); a family it has no face
        for is looked for again. */
    bool useFamilies(const juce::StringArray& families)
    {
        const juce::ScopedLock sl(lock);
        auto library = Library::shared();
        std::vector<std::unique_ptr<Face>> opened;
        juce::StringArray openedFamilies;
        bool ownFace = false;
        for (int i = 0; i < families.size(); ++i)
        {
            std::unique_ptr<Face> face;
            if (const auto held = faceFamilies.indexOf(families[i]); held >= 0 && faces[(size_t) held] != nullptr)
                face = std::move(faces[(size_t) held]);
            else if (FaceFile file; findFaceFile(families[i], bold, italic, file))
                if (auto found = std::make_unique<Face>(library, file); found->valid())
                    face = std::move(found);
            if (face != nullptr)
            {
                ownFace = ownFace || i == 0;
                opened.push_back(std::move(face));
                openedFamilies.add(families[i]);
            }
        }
        // The glyphs and kerning of the faces in the same order stay what they were.
        if (openedFamilies != faceFamilies)
        {
            glyphs.clear();
            kerning.clear();
        }
        faces = std::move(opened);
        faceFamilies = std::move(openedFamilies);
        ascent = Face::ascentOfHeight;
        name = ownFace ? families[0] : juce::String("<none>");
        const auto styleName =
            juce::String(bold ? "Bold" : "") + (bold && italic ? " " : "") + (italic ? "Italic" : "");
        style = styleName.isEmpty() ? "Regular" : styleName;
        return ownFace;
    }

    float getAscent() const override
    {
        const juce::ScopedLock sl(lock);
        return ascent;
    }
    float getDescent() const override
    {
        const juce::ScopedLock sl(lock);
        return 1.0f - ascent;
    }
    float getHeightToPointsFactor() const override
    {
        const juce::ScopedLock sl(lock);
        return ascent;
    }

    float getStringWidth(const juce::String& text) override
    {
        const juce::ScopedLock sl(lock);
        float width = 0.0f;
        for (auto p = text.getCharPointer(); !p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            width += advance(c, *p);
        }
        return width;
    }

    void getGlyphPositions(const juce::String& text, juce::Array<int>& resultGlyphs,
                           juce::Array<float>& xOffsets) override
    {
        const juce::ScopedLock sl(lock);
        float x = 0.0f;
        xOffsets.add(x);
        for (auto p = text.getCharPointer(); !p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            resultGlyphs.add(find(c) != nullptr ? (int) c : 0);
            x += advance(c, *p);
            xOffsets.add(x);
        }
    }

    bool getOutlineForGlyph(int glyphNumber, juce::Path& path) override
    {
        const juce::ScopedLock sl(lock);
        if (glyphNumber <= 0)
            return false;
        if (const auto* glyph = find((juce::juce_wchar) glyphNumber))
        {
            path = glyph->shape;
            return true;
        }
        return false;
    }

    juce::EdgeTable* getEdgeTableForGlyph(int glyphNumber, const juce::AffineTransform& transform, float) override
    {
        const juce::ScopedLock sl(lock);
        const auto* glyph = glyphNumber > 0 ? find((juce::juce_wchar) glyphNumber) : nullptr;
        if (glyph == nullptr || glyph->shape.isEmpty())
            return nullptr;
        return new juce::EdgeTable(
            glyph->shape.getBoundsTransformed(transform).getSmallestIntegerContainer().expanded(1, 0), glyph->shape,
            transform);
    }

private:
    struct Glyph
    {
        juce::Path shape;
        float width = 0.0f;
        int face = -1; // -1: no face has the character
        FT_UInt index = 0;
    };

    /** The character's glyph, loaded on first use; null when no face has it. */
    const Glyph* find(juce::juce_wchar c)
    {
        auto it = glyphs.find(c);
        if (it == glyphs.end())
            it = glyphs.emplace(c, load(c)).first;
        return it->second.face >= 0 ? &it->second : nullptr;
    }

    Glyph load(juce::juce_wchar c) const
    {
        // The line-break hint of the Japanese texts: a space to the text layout, nothing to see.
        if (c == lineBreakHint && !faces.empty())
        {
            Glyph hint;
            hint.face = 0;
            return hint;
        }
        for (size_t i = 0; i < faces.size(); ++i)
        {
            auto* face = faces[i]->face;
            const auto index = FT_Get_Char_Index(face, (FT_ULong) c);
            if (index == 0
                || FT_Load_Glyph(face, index,
                                 FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_HINTING)
                       != 0
                || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
                continue;
            Glyph glyph;
            const auto scale = faces[i]->scale();
            OutlineSink sink{glyph.shape, scale};
            const FT_Outline_Funcs funcs{moveTo, lineTo, conicTo, cubicTo, 0, 0};
            if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &sink) != 0)
                continue;
            if (sink.open)
                glyph.shape.closeSubPath();
            glyph.width = (float) face->glyph->metrics.horiAdvance * scale;
            glyph.face = (int) i;
            glyph.index = index;
            return glyph;
        }
        return {};
    }

    /** The character's advance before the next one, with the kerning of the pair when both come
        from the language's own face. */
    float advance(juce::juce_wchar c, juce::juce_wchar next)
    {
        const auto* glyph = find(c);
        if (glyph == nullptr)
            return 0.0f;
        if (glyph->face != 0 || next == 0 || !FT_HAS_KERNING(faces[0]->face))
            return glyph->width;
        const auto key = ((juce::uint64) c << 32) | (juce::uint64) next;
        auto it = kerning.find(key);
        if (it == kerning.end())
        {
            float amount = 0.0f;
            const auto leftIndex = glyph->index;
            if (const auto* right = find(next); right != nullptr && right->face == 0)
            {
                FT_Vector k;
                if (FT_Get_Kerning(faces[0]->face, leftIndex, right->index, FT_KERNING_UNSCALED, &k) == 0)
                    amount = (float) k.x * faces[0]->scale();
            }
            it = kerning.emplace(key, amount).first;
        }
        return glyph->width + it->second;
    }

    const bool bold;
    const bool italic;
    std::vector<std::unique_ptr<Face>> faces;
    juce::StringArray faceFamilies; // the family of each face
    std::unordered_map<juce::juce_wchar, Glyph> glyphs;
    std::unordered_map<juce::uint64, float> kerning;
    float ascent = Face::ascentOfHeight;
    juce::CriticalSection lock;
};

/** The default look-and-feel: JUCE's own, except that the default sans-serif typeface comes in
    the current language's faces, in the font's weight and slant. */
LanguageFonts::AlertHandler& alertHandler()
{
    static LanguageFonts::AlertHandler handler;
    return handler;
}

/** Stands in for a message box that the alert handler showed its own way: it never shows and
    leaves its modal state as soon as it enters it (the modal manager then deletes it). */
class AnsweredAlert : public juce::AlertWindow
{
public:
    AnsweredAlert() : juce::AlertWindow({}, {}, juce::MessageBoxIconType::NoIcon) {}

    void setVisible(bool) override
    {
        juce::Component::setVisible(false);
        juce::MessageManager::callAsync([safe = juce::Component::SafePointer<juce::Component>(this)] {
            if (safe != nullptr && safe->isCurrentlyModal(false))
                safe->exitModalState(0);
        });
    }
};

class LanguageLookAndFeel : public KitLookAndFeel, private juce::DeletedAtShutdown
{
public:
    juce::AlertWindow* createAlertWindow(const juce::String& title, const juce::String& message,
                                         const juce::String& button1, const juce::String& button2,
                                         const juce::String& button3, juce::MessageBoxIconType iconType, int numButtons,
                                         juce::Component* associatedComponent) override
    {
        if (const auto& handler = alertHandler(); handler && handler(title, message))
            return new AnsweredAlert();
        return juce::LookAndFeel_V4::createAlertWindow(title, message, button1, button2, button3, iconType, numButtons,
                                                       associatedComponent);
    }

    LanguageLookAndFeel()
    {
        for (int style = 0; style < 4; ++style)
            typefaces[style] = new FaceChainTypeface((style & 1) != 0, (style & 2) != 0);
    }

    ~LanguageLookAndFeel() override
    {
        auto& desktop = juce::Desktop::getInstance();
        if (&desktop.getDefaultLookAndFeel() == this)
            desktop.setDefaultLookAndFeel(nullptr);
        clearSingletonInstance();
    }

    /** A caret that blinks only while its editor has the focus. */
    juce::CaretComponent* createCaretComponent(juce::Component* keyFocusOwner) override
    {
        return makeFocusedCaret(keyFocusOwner);
    }

    void useLanguage(const juce::String& code)
    {
        const auto families = chainFor(code);
        for (auto& typeface : typefaces)
            static_cast<FaceChainTypeface*>(typeface.get())->useFamilies(families);
    }

    juce::Typeface::Ptr getTypefaceForFont(const juce::Font& font) override
    {
        if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
            return typefaces[(font.isBold() ? 1 : 0) + (font.isItalic() ? 2 : 0)];
        return juce::LookAndFeel_V4::getTypefaceForFont(font);
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL(LanguageLookAndFeel)

private:
    juce::Typeface::Ptr typefaces[4];
};

JUCE_IMPLEMENT_SINGLETON(LanguageLookAndFeel)

/** JUCE's text layout breaks lines where the C library sees a space: under the plain "C" locale
    only ASCII ones, so a Japanese text (whose break hints are hair spaces) would never wrap. Where
    the process's character type is not UTF-8 it becomes "C.UTF-8", which changes nothing else. */
void useUnicodeCharacterClasses()
{
    const char* codeset = nl_langinfo(CODESET);
    if (codeset != nullptr && juce::String(codeset).equalsIgnoreCase("UTF-8"))
        return;
    std::setlocale(LC_CTYPE, "C.UTF-8");
}

juce::String& appliedLanguage()
{
    static juce::String code;
    return code;
}
} // namespace

juce::String familyFor(const juce::String& languageCode)
{
    return chainFor(languageCode)[0];
}

juce::Typeface::Ptr createTypeface(const juce::String& languageCode, bool bold, bool italic, bool withFallbacks)
{
    auto chain = chainFor(languageCode);
    if (!withFallbacks)
        chain = juce::StringArray(chain[0]);
    auto typeface = std::make_unique<FaceChainTypeface>(bold, italic);
    if (!typeface->useFamilies(chain))
        return nullptr;
    return typeface.release();
}

void apply(const juce::String& languageCode)
{
    JUCE_ASSERT_MESSAGE_THREAD
    useUnicodeCharacterClasses();
    auto& desktop = juce::Desktop::getInstance();
    auto* lookAndFeel = LanguageLookAndFeel::getInstance();
    lookAndFeel->useLanguage(languageCode);
    appliedLanguage() = languageCode.toLowerCase();
    // Fonts made before this find their typeface again, and no glyph of the old faces is reused.
    juce::Typeface::clearTypefaceCache();
    if (&desktop.getDefaultLookAndFeel() != lookAndFeel)
        desktop.setDefaultLookAndFeel(lookAndFeel); // tells every window, which repaints
    else
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* window = desktop.getComponent(i))
                window->repaint();
}

juce::String currentLanguage()
{
    return appliedLanguage();
}

void setAlertHandler(AlertHandler handler)
{
    JUCE_ASSERT_MESSAGE_THREAD
    alertHandler() = std::move(handler);
}

void follow(LocaleManager& locales)
{
    locales.setLanguageHook([](const juce::String& code) { apply(code); });
    apply(locales.getCurrentLanguage());
}
} // namespace LanguageFonts
