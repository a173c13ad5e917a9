// The one guard in front of JUCE's JSON and XML readers: generated hostile documents of every
// class are refused quickly with a clear error, while the product's own documents (and
// everything the format allows inside strings, comments and CDATA) still read as before.

#include "common/BoundedParse.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

namespace
{
using Clock = std::chrono::steady_clock;

double secondsFor(const std::function<void()>& work)
{
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

juce::String repeated(const juce::String& piece, int times)
{
    juce::MemoryOutputStream out;
    for (int i = 0; i < times; ++i)
        out << piece;
    return out.toString();
}

juce::String nestedJson(int depth)
{
    return repeated("[", depth) + repeated("]", depth);
}
juce::String nestedXml(int depth)
{
    return repeated("<a>", depth) + repeated("</a>", depth);
}

// An object with count members "k0", "k1", ... (all different names).
juce::String wideObject(int count)
{
    juce::MemoryOutputStream out;
    out << "{";
    for (int i = 0; i < count; ++i)
        out << (i > 0 ? "," : "") << "\"k" << i << "\":0";
    out << "}";
    return out.toString();
}

// Bytes as a file or an answer gives them to JUCE (a sized read, so that no decoding runs past
// the end of bytes that are not UTF-8).
juce::String raw(const std::string& bytes)
{
    return juce::String::fromUTF8(bytes.data(), static_cast<int>(bytes.size()));
}

struct HostileCase
{
    const char* what;
    std::function<juce::String()> make;
    const char* expectedError; // part of the refusal text
};

TEST(BoundedParseJson, RefusesEveryHostileClassQuicklyWithAClearError)
{
    const HostileCase cases[] = {
        {"10 000 levels of arrays (20 KB)", [] { return nestedJson(10000); }, "nested more than 64 levels"},
        {"deep objects", [] { return repeated("{\"a\":", 5000) + "1" + repeated("}", 5000); }, "nested"},
        {"deep behind a single-quoted string holding a double quote", [] { return "['\"'," + nestedJson(5000) + "]"; },
         "nested"},
        {"one object with 20 000 members", [] { return wideObject(20000); }, "more than 16384 members"},
        {"the same behind blanks the reader skips",
         [] { return wideObject(20000).replace("\":", juce::String::fromUTF8("\"\f\v\xc2\xa0:")); },
         "more than 16384 members"},
        {"400 000 different names over many small objects",
         [] {
             juce::MemoryOutputStream out;
             out << "[";
             for (int o = 0; o < 4000; ++o)
             {
                 out << (o > 0 ? "," : "") << "{";
                 for (int i = 0; i < 100; ++i)
                     out << (i > 0 ? "," : "") << "\"k" << o << "_" << i << "\":0";
                 out << "}";
             }
             out << "]";
             return out.toString();
         },
         "different member names"},
        {"an integer of 19 digits", [] { return juce::String("[1234567890123456789]"); }, "integer digits"},
        {"a long integer part before a point", [] { return juce::String("[12345678901234567890.5]"); },
         "integer digits"},
        {"a negative integer of 40 digits", [] { return "{\"a\": -" + repeated("9", 40) + "}"; }, "integer digits"},
        // JUCE's reader takes a lone continuation byte 0xb8 for '8': a number no scan of the bytes sees.
        {"digits made of bytes that are not UTF-8", [] { return raw("[" + std::string(40, '\xb8') + "]"); },
         "not valid UTF-8"},
        {"an exponent of 22 digits", [] { return juce::String("{\"e\": 1.5e123456789012345678901}"); },
         "exponent digits"},
        {"a negative exponent of 10 digits", [] { return juce::String("[2E-1234567890]"); }, "exponent digits"},
        // JUCE's reader would give infinity, which its writer writes as null.
        {"a number beyond a double", [] { return juce::String("{\"c\": 0.51111e000008223}"); },
         "beyond the range of a double"},
        {"just beyond a double", [] { return juce::String("[-1.7976931348623159e308]"); },
         "beyond the range of a double"},
        {"zero with an exponent past 309", [] { return juce::String("[13,-0e853]"); }, "beyond the range of a double"},
        {"more than 64 MiB", [] { return "[\"" + repeated(juce::String::repeatedString("x", 1 << 20), 65) + "\"]"; },
         "larger than 64 MiB"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto text = c.make();
        juce::var result("stale");
        juce::Result outcome = juce::Result::ok();
        const auto seconds = secondsFor([&] { outcome = BoundedParse::parseJson(text, result); });
        ASSERT_TRUE(outcome.failed());
        EXPECT_TRUE(outcome.getErrorMessage().contains(c.expectedError)) << outcome.getErrorMessage();
        EXPECT_TRUE(result.isVoid());
        EXPECT_TRUE(BoundedParse::parseJson(text).isVoid());
        EXPECT_LT(seconds, 2.0);
    }
}

TEST(BoundedParseJson, ReadsWhatTheFormatAllowsAsBefore)
{
    const char* texts[] = {
        // Brackets, quotes and backslashes inside strings do not count.
        R"({"a": "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[", "b": "\"{{{{"})",
        R"(['single \' quoted [[[[', "x\\"])",
        R"({"n": 123456789012345678, "f": 0.1234567890123456789012345, "e": 1e-000000000000123456789, "m": -5.25, "big": 1.7976931348623157E+308, "small": 0.000001e-400, "tiny": 85e-335, "zero": 0e-999})",
        R"({"text": "\u00e9\n", "nested": {"deeper": [[[[[[[[[[1]]]]]]]]]]}})",
    };
    for (const char* text : texts)
    {
        juce::var viaGuard, direct;
        ASSERT_TRUE(BoundedParse::parseJson(text, viaGuard).wasOk()) << text;
        ASSERT_TRUE(juce::JSON::parse(text, direct).wasOk()) << text;
        EXPECT_EQ(juce::JSON::toString(viaGuard), juce::JSON::toString(direct)) << text;
    }

    // 64 levels are accepted, the 65th is not; 16 384 members likewise.
    EXPECT_TRUE(BoundedParse::checkJson(nestedJson(64)).wasOk());
    EXPECT_TRUE(BoundedParse::checkJson(nestedJson(65)).failed());
    EXPECT_TRUE(BoundedParse::parseJson(wideObject(16384)).isObject());

    // A large library of records that share their names (a player library, say) is fine.
    juce::MemoryOutputStream library;
    library << "[";
    for (int i = 0; i < 50000; ++i)
        library << (i > 0 ? "," : "") << R"({"title":"t","artist":"a","album":"b","duration":)" << i << "}";
    library << "]";
    const auto parsed = BoundedParse::parseJson(library.toString());
    ASSERT_TRUE(parsed.isArray());
    EXPECT_EQ(parsed.size(), 50000);

    // A character beyond U+FFFF, which JUCE's writer escapes as a surrogate pair, reads back as
    // that character (JUCE's reader alone gives two surrogates, which no UTF-8 text may hold); a
    // lone surrogate reads as U+FFFD. So an emoji in a stored name survives any number of saves.
    const auto note = juce::String::fromUTF8("\xf0\x9f\x8e\xb5"); // U+1F3B5
    juce::var named(new juce::DynamicObject());
    named.getDynamicObject()->setProperty(juce::Identifier("Mix " + note), "Road " + note);
    auto text = juce::JSON::toString(named, true);
    EXPECT_TRUE(text.contains("\\ud83c\\udfb5")) << text;
    for (int save = 0; save < 3; ++save)
    {
        const auto again = BoundedParse::parseJson(text);
        ASSERT_TRUE(again.isObject());
        EXPECT_EQ(again.getProperty(juce::Identifier("Mix " + note), {}).toString(), "Road " + note);
        EXPECT_TRUE(juce::CharPointer_UTF8::isValidString(
            again.getProperty(juce::Identifier("Mix " + note), {}).toString().toRawUTF8(), 1000));
        text = juce::JSON::toString(again, true);
    }
    EXPECT_EQ(BoundedParse::parseJson(R"(["a\ud83cb", "\udfb5"])")[0].toString(), juce::String::fromUTF8("a\xef\xbf\xbd"
                                                                                                         "b"));
    EXPECT_EQ(BoundedParse::parseJson(R"(["a\ud83cb", "\udfb5"])")[1].toString(),
              juce::String::fromUTF8("\xef\xbf\xbd"));

    // Text that is not JSON fails with the reader's own message; so does a bare value. An empty
    // text gives nothing, as JUCE's reader gives.
    for (const char* bad : {"", "not json", "{\"a\": }", "42"})
    {
        juce::var result;
        EXPECT_EQ(BoundedParse::parseJson(bad, result).failed(), juce::String(bad).isNotEmpty()) << bad;
        EXPECT_TRUE(result.isVoid()) << bad;
    }
}

TEST(BoundedParseJson, ScalarTextNeverReadsAnArrayOrObjectAsText)
{
    EXPECT_EQ(BoundedParse::scalarText("abc"), "abc");
    EXPECT_EQ(BoundedParse::scalarText(12), "12");
    EXPECT_EQ(BoundedParse::scalarText(2.5), "2.5");
    EXPECT_EQ(BoundedParse::scalarText(true), "1");
    for (const auto& value : {juce::var(), juce::var(juce::Array<juce::var>{1}), juce::var(new juce::DynamicObject())})
        EXPECT_EQ(BoundedParse::scalarText(value, "fallback"), "fallback");
}

TEST(BoundedParseXml, RefusesEveryHostileClassQuicklyWithAClearError)
{
    const HostileCase cases[] = {
        {"10 000 levels of elements", [] { return nestedXml(10000); }, "nested more than 32 levels"},
        // A lead byte of a six-byte sequence has JUCE's reader step over the end of the text.
        // JUCE's reader looks an unknown name up by searching the rest of the text for a ';'.
        {"an unknown entity in a value", [] { return juce::String("<a b=\"x &)))){ y\"/><!-- ; -->"); },
         "entity reference"},
        {"an unknown entity in text", [] { return juce::String("<a>&nope;</a>"); }, "entity reference"},
        {"a five-byte form JUCE's decoder reads as four", [] { return raw("<a b=\"\xf8\x88\x80\x80\x80\"/>"); },
         "not valid UTF-8"},
        // Bad lead bytes after the root: JUCE counts the length of such a string by decoding it.
        {"bad lead bytes after the root", [] { return raw("<a/>" + std::string(60, '\xc0')); }, "not valid UTF-8"},
        {"a lead byte that swallows the end", [] { return raw("\xef\xbb\xbf<CCCC\xfc/>"); }, "not valid UTF-8"},
        {"a few MB of entity references in one attribute",
         [] { return "<a b=\"" + repeated("&lt;", 1 << 20) + "\"/>"; }, "entity references"},
        {"an element with 20 000 attributes",
         [] {
             juce::MemoryOutputStream out;
             out << "<a";
             for (int i = 0; i < 20000; ++i)
                 out << " x=\"1\"";
             out << "/>";
             return out.toString();
         },
         "more than 16384 attributes"},
        {"30 000 different tag names",
         [] {
             juce::MemoryOutputStream out;
             out << "<r>";
             for (int i = 0; i < 30000; ++i)
                 out << "<t" << i << "/>";
             out << "</r>";
             return out.toString();
         },
         "different names"},
        {"entity declarations", [] { return juce::String("<!DOCTYPE a [<!ENTITY x \"<a>&x;</a>\">]><a>&x;</a>"); },
         "document type"},
        {"an external entity", [] { return juce::String("<!DOCTYPE a SYSTEM \"/etc/passwd\"><a>&x;</a>"); },
         "document type"},
        {"cut off inside the root's end tag", [] { return juce::String("<QUOZ_FULL_PRESET a=\"1\"><EQ_PARAMS/></"); },
         "end tag"},
        {"more than 64 MiB",
         [] { return "<a b=\"" + repeated(juce::String::repeatedString("x", 1 << 20), 65) + "\"/>"; },
         "larger than 64 MiB"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto text = c.make();
        juce::String error;
        std::unique_ptr<juce::XmlElement> root;
        const auto seconds = secondsFor([&] { root = BoundedParse::parseXml(text, &error); });
        EXPECT_EQ(root, nullptr);
        EXPECT_TRUE(error.contains(c.expectedError)) << error;
        EXPECT_LT(seconds, 2.0);
    }
}

TEST(BoundedParseXml, OnlyPlainlyWellFormedDocumentsReachTheReader)
{
    // Found by fuzzing: an unquoted attribute value once kept the XML reader busy for good.
    const juce::String stall = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ONYRLimiterState><Parameters a=\"1\">"
                               "<PARAM id=C2!OVC2!ONYY?><?0\" eC2!OVC2!OYY?>M<<ONY;a~rVP</ONYRLimiterState>";
    EXPECT_TRUE(BoundedParse::checkXml(stall).failed());
    const char* rejected[] = {
        "",
        "   ",
        "<a>",
        "<a></b>",
        "<a/><b/>",
        "<a b=c/>",
        "<a b=\"c/>",
        "<a b=\"<\"/>",
        "text<a/>",
        "<a><![CDATA[x]]></a",
        "<!DOCTYPE a><a/>",
        "<a bc=\"1\"d=\"2\"/>",
        "<a></a>trailing",
        "<a></a><?pi?>",
        "<a b=\"&\"/>",
        "<a b=\"&#;\"/>",
        "<a b=\"&#x;\"/>",
        "<a b=\"&#12a;\"/>",
        "<a>&amp</a>",
        // References to no character a text can hold: a surrogate, NUL, beyond U+10FFFF.
        "<a b=\"&#xD800;\"/>",
        "<a>&#55357;</a>",
        "<a b=\"&#0;\"/>",
        "<a b=\"&#x110000;\"/>",
    };
    for (const char* text : rejected)
        EXPECT_TRUE(BoundedParse::checkXml(text).failed()) << text;
    const char* accepted[] = {
        "<a/>",
        "<?xml version=\"1.0\"?>\r\n<a b='1' c=\"&amp;\"><!-- x --><d/>text<![CDATA[<]]></a>\r\n<!-- after -->",
        "\xef\xbb\xbf<a/>",
        "<a b=\"/>\"><![CDATA[</a></a>]]><!-- </a> --></a>",
        // Every reference JUCE's writer makes: the five names and character references.
        "<a b=\"&lt;&gt;&amp;&quot;&apos;&#10;&#x1F;&#X1f;&#x1F3B5;&#1114111;\">&lt;&#13;</a>",
    };
    for (const char* text : accepted)
    {
        EXPECT_TRUE(BoundedParse::checkXml(juce::String::fromUTF8(text)).wasOk()) << text;
        EXPECT_NE(BoundedParse::parseXml(juce::String::fromUTF8(text)), nullptr) << text;
    }

    // An escaped document inside an attribute, as a state blob keeps the macro router's state,
    // reads at once and gives back the same text.
    juce::XmlElement inner("MacroRouterState");
    for (int i = 0; i < 600; ++i)
        inner.createNewChildElement("Slot")->setAttribute("curve", "0,0;0.5,\"1\";<1,1>");
    juce::XmlElement outer("Parameters");
    outer.setAttribute("macro_router_state", inner.toString());
    const auto text = outer.toString();
    std::unique_ptr<juce::XmlElement> read;
    const auto seconds = secondsFor([&] { read = BoundedParse::parseXml(text); });
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getStringAttribute("macro_router_state"), inner.toString());
    EXPECT_LT(seconds, 1.0);
}

TEST(BoundedParseFiles, SpecialFilesAndLargeFilesAreRefusedWithoutWaiting)
{
    const auto folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("bounded_" + juce::Uuid().toString());
    ASSERT_TRUE(folder.createDirectory());
    const auto fifo = folder.getChildFile("preset.xml");
    ASSERT_EQ(::mkfifo(fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto big = folder.getChildFile("big.json");
    ASSERT_TRUE(big.replaceWithText("[\"" + juce::String::repeatedString("x", 2000) + "\"]"));

    juce::var json;
    const auto seconds = secondsFor([&] {
        EXPECT_EQ(BoundedParse::parseXmlFile(fifo), nullptr);
        EXPECT_TRUE(BoundedParse::parseJsonFile(fifo, json).failed());
        EXPECT_TRUE(BoundedParse::parseJsonFile(juce::File("/dev/zero"), json).failed());
        EXPECT_TRUE(BoundedParse::parseJsonFile(folder, json).failed());
        EXPECT_TRUE(BoundedParse::parseJsonFile(big, json, 1000).failed());
    });
    EXPECT_LT(seconds, 1.0);
    EXPECT_TRUE(BoundedParse::parseJsonFile(big, json).wasOk());
    EXPECT_TRUE(json.isArray());
    folder.deleteRecursively();
}

// NUL bytes: a juce::String made from sized bytes keeps what follows a NUL, where a scan that
// stops at the terminator never looks, and JUCE's JSON reader steps over the terminator after a
// '-'. Every entry point refuses such text with a clear error: the text itself (cut at the NUL as
// the web answers are), a file, and a state blob's binary XML.
TEST(BoundedParseNul, EveryEntryPointRefusesTextWithANulByte)
{
    // The bytes of a text in which '~' stands for a NUL, then the tail.
    const auto withNul = [](std::string text, const std::string& tail = {}) {
        std::replace(text.begin(), text.end(), '~', '\0');
        text.append(tail);
        return text;
    };
    const std::string deep(200000, '[');
    struct NulCase
    {
        const char* what;
        std::string bytes;
    };
    const NulCase cases[] = {
        {"'-' and a NUL before 200 000 brackets", withNul("[-~,", deep)},
        {"'-' and a NUL before 25 digits", withNul("[-~9999999999999999999999999]")},
        {"'-', blanks and a NUL", withNul("{\"a\": - ~ 1}")},
        {"a NUL inside a string", withNul("[\"~\"]", deep)},
        {"a NUL after an opening bracket", withNul("[~", deep)},
        {"a NUL inside a member name", withNul("{\"ke~y\": 1}")},
        {"a NUL after a whole document", withNul("{\"a\": 1}~[-~", deep)},
    };

    const auto folder =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("nul_" + juce::Uuid().toString());
    ASSERT_TRUE(folder.createDirectory());
    const auto file = folder.getChildFile("store.json");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The text as an answer gives it: cut at the NUL. Whatever is left is refused or is the
        // document before the NUL; nothing after it is read.
        juce::var value("stale");
        const auto cut = BoundedParse::textUpToNul(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(cut.getNumBytesAsUTF8(), c.bytes.find('\0'));
        const auto fromAnswer = BoundedParse::parseJson(cut, value);
        if (c.bytes.rfind("{\"a\": 1}", 0) == 0)
            EXPECT_EQ(juce::JSON::toString(value, true), "{\"a\": 1}");
        else
        {
            EXPECT_TRUE(fromAnswer.failed());
            EXPECT_TRUE(fromAnswer.getErrorMessage().isNotEmpty());
            EXPECT_TRUE(value.isVoid());
        }

        // The same bytes kept whole in a string (as a sized conversion keeps them): the scan
        // and the reader both stop at the NUL.
        const auto whole = raw(c.bytes);
        juce::var direct;
        if (c.bytes.rfind("{\"a\": 1}", 0) != 0)
        {
            EXPECT_TRUE(BoundedParse::parseJson(whole, direct).failed());
        }

        // A file holding them is refused outright, naming the NUL.
        ASSERT_TRUE(file.replaceWithData(c.bytes.data(), c.bytes.size()));
        const auto fromFile = BoundedParse::parseJsonFile(file, value);
        ASSERT_TRUE(fromFile.failed());
        EXPECT_TRUE(fromFile.getErrorMessage().contains("NUL byte at offset " + juce::String((int) c.bytes.find('\0'))))
            << fromFile.getErrorMessage();
        EXPECT_TRUE(value.isVoid());
        EXPECT_TRUE(BoundedParse::parseJsonFile(file).isVoid());
        juce::String error;
        EXPECT_EQ(BoundedParse::parseXmlFile(file, BoundedParse::maxTextBytes, &error), nullptr);
        EXPECT_TRUE(error.contains("NUL byte")) << error;
    }

    // A '-' that only a blank or the end follows, without any NUL: JUCE's reader would read the
    // terminator as a digit and go on past it.
    for (const char* text : {"[-", "[- ", "{\"a\":-}", "[-x]", "[1,-\n]"})
    {
        juce::var value;
        const auto outcome = BoundedParse::parseJson(text, value);
        ASSERT_TRUE(outcome.failed()) << text;
        EXPECT_TRUE(outcome.getErrorMessage().contains("'-' not followed by a digit")) << text;
    }
    for (const char* text : {"[-1, - 2, -0.5, 1e-5, 2E-7, -3e-2]", "{\"a-b\": \"-\"}"})
        EXPECT_TRUE(BoundedParse::parseJson(text).isArray() || BoundedParse::parseJson(text).isObject()) << text;

    // UTF-16 text with a NUL character in it, and XML text with one.
    const char utf16[] = {'\xff', '\xfe', '[', 0, 0, 0, ']', 0};
    ASSERT_TRUE(file.replaceWithData(utf16, sizeof(utf16)));
    EXPECT_TRUE(BoundedParse::parseJsonFile(file).isVoid());
    const std::string xml("<a b=\"&#x\0;\"/>", 14);
    ASSERT_TRUE(file.replaceWithData(xml.data(), xml.size()));
    EXPECT_EQ(BoundedParse::parseXmlFile(file), nullptr);

    // Binary XML: the writer's closing NUL is fine, one inside the text is not.
    // (the form AudioProcessor::copyXmlToBinary writes: magic, length, text and its NUL)
    const auto binaryXml = [](const std::string& text) {
        juce::MemoryOutputStream out;
        out.writeInt(0x21324356);
        out.writeInt((int) text.size() + 1);
        out.write(text.data(), text.size());
        out.writeByte(0);
        return out.getMemoryBlock();
    };
    const auto good = binaryXml("<ONYRLimiterState a=\"1\"/>");
    EXPECT_NE(BoundedParse::parseBinaryXml(good.getData(), (int) good.getSize()), nullptr);
    const auto damaged = binaryXml(std::string("<ONYRLimiterState>\0<a/></ONYRLimiterState>", 41));
    juce::String error;
    EXPECT_EQ(BoundedParse::parseBinaryXml(damaged.getData(), (int) damaged.getSize(), &error), nullptr);
    EXPECT_TRUE(error.contains("NUL")) << error;
    folder.deleteRecursively();
}

TEST(BoundedParseBinary, OnlyTreesWhoseNamesSurviveASaveAsXmlAreRead)
{
    juce::ValueTree good("Parameters");
    good.setProperty("drive", 0.5, nullptr);
    juce::ValueTree child("PARAM");
    child.setProperty("id", "drive", nullptr);
    good.appendChild(child, nullptr);
    juce::MemoryOutputStream goodBytes;
    good.writeToStream(goodBytes);
    EXPECT_TRUE(BoundedParse::readBinaryValueTree(goodBytes.getData(), goodBytes.getDataSize()).isEquivalentTo(good));

    // The same tree with one name turned into something XML cannot carry.
    for (const char* badName : {"has space", "1digit", "quo\"te", "a<b", "-dash", "caf\xc3\xa9", "\xff\xfe"})
    {
        juce::MemoryOutputStream bytes;
        bytes.writeString("Parameters");
        bytes.writeCompressedInt(1);
        bytes.write(badName, std::strlen(badName) + 1);
        juce::var(1).writeToStream(bytes);
        bytes.writeCompressedInt(0);
        EXPECT_FALSE(BoundedParse::isWellFormedBinaryValueTree(bytes.getData(), bytes.getDataSize())) << badName;
        EXPECT_FALSE(BoundedParse::readBinaryValueTree(bytes.getData(), bytes.getDataSize()).isValid()) << badName;
    }
}
} // namespace
