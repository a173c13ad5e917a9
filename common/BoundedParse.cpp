#include "common/BoundedParse.h"

#include "common/RegularFile.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace BoundedParse
{
namespace
{
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The different names of one document, as written (two spellings of one name count twice,
// which only makes the count err on the safe side).
class NameCount
{
public:
    bool add(const char* start, size_t length)
    {
        names.insert(std::string_view(start, length));
        return names.size() <= static_cast<size_t>(maxDistinctNames);
    }

private:
    std::unordered_set<std::string_view> names;
};

juce::String megabytes(juce::int64 bytes)
{
    return juce::String(bytes / (1024 * 1024)) + " MiB";
}

// The bytes a string holds, up to its terminator (String::getNumBytesAsUTF8 counts what its
// characters would take once decoded and written again, which differs for text that is not
// UTF-8).
size_t storedBytes(const juce::String& text)
{
    return std::strlen(text.toRawUTF8());
}

// Strict UTF-8 (RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF).
// juce::String keeps the bytes it was made from as they are, and JUCE's readers decode what is
// not UTF-8 as they go (a lone continuation byte reads as an ASCII character, a bad lead byte
// runs past the end), so the scans below would not see what the readers see. JUCE's own
// CharPointer_UTF8::isValidString lets five-byte forms through, which its decoder reads as four.
bool isUtf8(const char* text, size_t size)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i < size;)
    {
        const unsigned lead = bytes[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        size_t extra = 0;
        unsigned low = 0x80, high = 0xbf; // the range of the first continuation byte
        if (lead >= 0xc2 && lead <= 0xdf)
            extra = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            extra = 2;
            low = lead == 0xe0 ? 0xa0 : 0x80;
            high = lead == 0xed ? 0x9f : 0xbf;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            extra = 3;
            low = lead == 0xf0 ? 0x90 : 0x80;
            high = lead == 0xf4 ? 0x8f : 0xbf;
        }
        else
            return false;
        if (size - i <= extra || bytes[i + 1] < low || bytes[i + 1] > high)
            return false;
        for (size_t k = 2; k <= extra; ++k)
            if ((bytes[i + k] & 0xc0) != 0x80)
                return false;
        i += extra + 1;
    }
    return true;
}

// ---- JSON ----------------------------------------------------------------------------------

// Whether JUCE's reader would read the number that starts with the digits at text (its integer
// part, already within maxJsonIntegerDigits) as infinity, which its writer writes as null: worked
// out as CharacterFunctions::readDoubleValue does it, an exponent beyond 309 giving infinity
// whatever the digits, and otherwise strtod in the C locale over at most 18 significant digits.
bool overflowsDouble(const char* text, size_t size)
{
    std::string buffer;
    size_t i = 0;
    int figures = 0;
    for (; i < size && isDigit(text[i]); ++i)
        if (figures > 0 || text[i] != '0')
        {
            buffer += text[i];
            ++figures;
        }
    if (i < size && text[i] == '.')
    {
        buffer += '.';
        for (++i; i < size && isDigit(text[i]); ++i)
            if (figures < 18)
            {
                buffer += text[i];
                ++figures;
            }
    }
    if (i >= size || (text[i] != 'e' && text[i] != 'E'))
        return false; // at most 18 integer digits: far below the largest double
    ++i;
    const bool negative = i < size && text[i] == '-';
    if (i < size && (text[i] == '+' || text[i] == '-'))
        ++i;
    while (i < size && text[i] == '0')
        ++i;
    juce::int64 exponent = 0;
    for (int digits = 0; i < size && isDigit(text[i]); ++i)
    {
        if (++digits > maxJsonExponentDigits)
            return false; // refused for its length
        exponent = exponent * 10 + (text[i] - '0');
    }
    if (negative)
        return false; // small numbers become zero
    if (exponent > 309)
        return true;
    if (buffer.empty() || buffer == ".")
        return false;
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", nullptr);
    buffer.push_back('e');
    buffer.append(std::to_string(exponent));
    return std::isinf(::strtod_l(buffer.c_str(), nullptr, cLocale));
}

// True when the escape at text (a backslash) is "\u" and the four hexadecimal digits of a UTF-16
// surrogate (D800 to DFFF).
bool isSurrogateEscape(const char* text, size_t left)
{
    return left >= 6 && text[1] == 'u' && (text[2] == 'd' || text[2] == 'D')
           && juce::String("89abcdefABCDEF").containsChar(static_cast<juce::juce_wchar>(text[3]));
}

juce::Result scanJson(const char* text, size_t size, bool* surrogateEscapes = nullptr)
{
    if (static_cast<juce::int64>(size) > maxTextBytes)
        return juce::Result::fail("JSON text larger than " + megabytes(maxTextBytes));
    if (!isUtf8(text, size))
        return juce::Result::fail("JSON text that is not valid UTF-8");

    std::vector<int> open; // per open container: members so far of an object, -1 for an array
    NameCount names;
    const char* lastString = nullptr; // the string just read, when nothing but blanks followed it
    size_t lastStringLength = 0;

    for (size_t i = 0; i < size;)
    {
        const char c = text[i];
        if (c == '"' || c == '\'')
        {
            // JUCE's reader takes either quote; a backslash takes the next character with it.
            const size_t start = ++i;
            while (i < size && text[i] != c)
            {
                if (text[i] == '\\' && surrogateEscapes != nullptr && isSurrogateEscape(text + i, size - i))
                    *surrogateEscapes = true;
                i += text[i] == '\\' ? 2 : 1;
            }
            if (i >= size)
                return juce::Result::ok(); // unterminated: the reader stops there
            lastString = text + start;
            lastStringLength = i - start;
            ++i;
            continue;
        }
        if (c == ':' && lastString != nullptr && !open.empty() && open.back() >= 0)
        {
            if (++open.back() > maxMembersPerNode)
                return juce::Result::fail("JSON object with more than " + juce::String(maxMembersPerNode) + " members");
            if (!names.add(lastString, lastStringLength))
                return juce::Result::fail("JSON text with more than " + juce::String(maxDistinctNames)
                                          + " different member names");
        }
        // Only a token ends the wait for a string's ':'; anything else (blanks of every kind
        // that JUCE's reader skips, or garbage it will refuse) leaves it, so no member escapes
        // the count.
        if (c == ':' || c == ',' || c == '[' || c == '{' || c == ']' || c == '}' || c == '-' || c == '.' || isDigit(c)
            || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            lastString = nullptr;

        if (c == '[' || c == '{')
        {
            open.push_back(c == '{' ? 0 : -1);
            if (static_cast<int>(open.size()) > maxJsonDepth)
                return juce::Result::fail("JSON nested more than " + juce::String(maxJsonDepth) + " levels deep");
        }
        else if (c == ']' || c == '}')
        {
            if (!open.empty())
                open.pop_back();
        }
        else if (c == '-' && !(i > 0 && (text[i - 1] == 'e' || text[i - 1] == 'E')))
        {
            // JUCE's reader skips blanks after a '-' and then takes the next character as the
            // first digit without looking at it: a terminator there is stepped over and the
            // reading goes on past the end of the text. Only a digit may follow.
            size_t next = i + 1;
            while (next < size && (isSpace(text[next]) || text[next] == '\f' || text[next] == '\v'))
                ++next;
            if (next >= size || !isDigit(text[next]))
                return juce::Result::fail("JSON '-' not followed by a digit");
        }
        else if (isDigit(c))
        {
            size_t end = i;
            while (end < size && isDigit(text[end]))
                ++end;
            const char before = i > 0 ? text[i - 1] : '\0';
            const bool fraction = before == '.';
            const bool exponent =
                before == 'e' || before == 'E'
                || ((before == '+' || before == '-') && i > 1 && (text[i - 2] == 'e' || text[i - 2] == 'E'));
            if (!fraction && !exponent && end - i > static_cast<size_t>(maxJsonIntegerDigits))
                return juce::Result::fail("JSON number with more than " + juce::String(maxJsonIntegerDigits)
                                          + " integer digits");
            if (!fraction && !exponent && overflowsDouble(text + i, size - i))
                return juce::Result::fail("JSON number beyond the range of a double");
            if (exponent)
            {
                // JUCE's reader adds the exponent up in an int, skipping only leading zeros.
                size_t first = i;
                while (first < end && text[first] == '0')
                    ++first;
                if (end - first > static_cast<size_t>(maxJsonExponentDigits))
                    return juce::Result::fail("JSON number with more than " + juce::String(maxJsonExponentDigits)
                                              + " exponent digits");
            }
            i = end;
            continue;
        }
        ++i;
    }
    return juce::Result::ok();
}

// ---- XML -----------------------------------------------------------------------------------

class XmlScan
{
public:
    XmlScan(const char* textIn, size_t sizeIn) : x(textIn), n(sizeIn) {}

    juce::Result run()
    {
        if (static_cast<juce::int64>(n) > maxTextBytes)
            return juce::Result::fail("XML text larger than " + megabytes(maxTextBytes));
        if (!isUtf8(x, n))
            return juce::Result::fail("XML text that is not valid UTF-8");
        if (n >= 3 && std::memcmp(x, "\xef\xbb\xbf", 3) == 0)
            i = 3;

        bool rootSeen = false;
        while (i < n)
        {
            if (x[i] != '<')
            {
                if (open.empty() && !isSpace(x[i]))
                    return malformed("text outside the root element");
                if (x[i] == '&' && !isReference())
                    return malformed("entity reference that is not one of XML's own");
                ++i;
                continue;
            }
            if (startsAt("<!--"))
            {
                i += 4;
                if (!skipPast("-->"))
                    return malformed("unterminated comment");
                continue;
            }
            if (startsAt("<![CDATA["))
            {
                if (open.empty())
                    return malformed("CDATA outside the root element");
                i += 9;
                if (!skipPast("]]>"))
                    return malformed("unterminated CDATA section");
                continue;
            }
            if (startsAt("<?"))
            {
                if (rootSeen || !open.empty())
                    return malformed("processing instruction after the start of the root");
                i += 2;
                if (!skipPast("?>"))
                    return malformed("unterminated processing instruction");
                continue;
            }
            if (startsAt("<!"))
                return malformed("document type or entity declaration");
            if (startsAt("</"))
            {
                i += 2;
                size_t from = 0, length = 0;
                if (!readName(from, length) || open.empty() || open.back().second != length
                    || std::memcmp(x + open.back().first, x + from, length) != 0)
                    return malformed("end tag without its start tag");
                skipSpace();
                if (i >= n || x[i] != '>')
                    return malformed("end tag not closed");
                ++i;
                open.pop_back();
                continue;
            }

            ++i;
            if (rootSeen && open.empty())
                return malformed("a second root element");
            const auto element = startTag();
            if (element.failed())
                return element;
            rootSeen = true;
        }
        if (!rootSeen)
            return malformed("no root element");
        if (!open.empty())
            return malformed("element not closed");
        return juce::Result::ok();
    }

private:
    static juce::Result malformed(const char* what)
    {
        return juce::Result::fail(juce::String("XML not well formed: ") + what);
    }

    static bool isNameStart(char c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':'
               || static_cast<unsigned char>(c) >= 0x80;
    }
    static bool isNameChar(char c) { return isNameStart(c) || isDigit(c) || c == '-' || c == '.'; }

    bool startsAt(const char* token) const
    {
        const auto length = std::strlen(token);
        return n - i >= length && std::memcmp(x + i, token, length) == 0;
    }

    bool skipPast(const char* token)
    {
        const std::string_view rest(x + i, n - i);
        const auto found = rest.find(token);
        if (found == std::string_view::npos)
            return false;
        i += found + std::strlen(token);
        return true;
    }

    void skipSpace()
    {
        while (i < n && isSpace(x[i]))
            ++i;
    }

    bool readName(size_t& from, size_t& length)
    {
        if (i >= n || !isNameStart(x[i]))
            return false;
        from = i;
        while (i < n && isNameChar(x[i]))
            ++i;
        length = i - from;
        return true;
    }

    juce::Result tooManyNames() const
    {
        return juce::Result::fail("XML text with more than " + juce::String(maxDistinctNames) + " different names");
    }

    // After "<": the name, the attributes and the closing ">" or "/>".
    juce::Result startTag()
    {
        size_t from = 0, length = 0;
        if (!readName(from, length))
            return malformed("tag name missing");
        if (!names.add(x + from, length))
            return tooManyNames();

        int attributes = 0;
        for (;;)
        {
            const bool spaced = i < n && isSpace(x[i]);
            skipSpace();
            if (i >= n)
                return malformed("start tag not closed");
            if (x[i] == '>')
            {
                ++i;
                open.emplace_back(from, length);
                if (static_cast<int>(open.size()) > maxXmlDepth)
                    return juce::Result::fail("XML nested more than " + juce::String(maxXmlDepth) + " levels deep");
                return juce::Result::ok();
            }
            if (x[i] == '/')
            {
                if (i + 1 >= n || x[i + 1] != '>')
                    return malformed("stray '/' in a start tag");
                i += 2;
                return juce::Result::ok();
            }

            size_t nameFrom = 0, nameLength = 0;
            if (!spaced || !readName(nameFrom, nameLength))
                return malformed("attribute name missing");
            if (++attributes > maxMembersPerNode)
                return juce::Result::fail("XML element with more than " + juce::String(maxMembersPerNode)
                                          + " attributes");
            if (!names.add(x + nameFrom, nameLength))
                return tooManyNames();
            skipSpace();
            if (i >= n || x[i] != '=')
                return malformed("attribute without '='");
            ++i;
            skipSpace();
            if (i >= n || (x[i] != '"' && x[i] != '\''))
                return malformed("attribute value not quoted");
            const char quote = x[i++];
            const size_t valueStart = i;
            juce::int64 references = 0;
            while (i < n && x[i] != quote)
            {
                if (x[i] == '<')
                    return malformed("'<' inside an attribute value");
                if (x[i] == '&')
                {
                    if (!isReference())
                        return malformed("entity reference that is not one of XML's own");
                    ++references;
                }
                ++i;
            }
            if (i >= n)
                return malformed("attribute value not closed");
            entityWork += references * static_cast<juce::int64>(i - valueStart);
            if (entityWork > maxAttributeEntityWork)
                return juce::Result::fail("XML attribute values with too many entity references");
            ++i;
        }
    }

    // True when the '&' at i starts one of XML's five named references or a character
    // reference. JUCE's reader looks any other name up by searching the rest of the document for
    // a ';' and goes on from there, out of the value or element it was reading.
    bool isReference() const
    {
        size_t end = i + 1;
        const size_t limit = std::min(n, i + 12);
        while (end < limit && x[end] != ';')
            ++end;
        if (end >= limit)
            return false;
        const std::string_view name(x + i + 1, end - i - 1);
        if (name.empty())
            return false;
        if (name == "lt" || name == "gt" || name == "amp" || name == "quot" || name == "apos")
            return true;
        const bool hex = name.size() > 2 && (name.substr(0, 2) == "#x" || name.substr(0, 2) == "#X");
        const auto digits = name.substr(hex ? 2 : 1);
        if (name.size() < 2 || name[0] != '#' || digits.empty())
            return false;
        juce::int64 code = 0;
        for (const char c : digits)
        {
            if (!(isDigit(c) || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))))
                return false;
            code = code * (hex ? 16 : 10) + (isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
        }
        // Only a character a text can hold: JUCE's reader would put a surrogate or a NUL into
        // the text as it is, which then no reader of UTF-8 takes back.
        return code > 0 && code <= 0x10ffff && !(code >= 0xd800 && code <= 0xdfff);
    }

    const char* x;
    size_t n;
    size_t i = 0;
    std::vector<std::pair<size_t, size_t>> open; // start and length of each open element's name
    NameCount names;
    juce::int64 entityWork = 0;
};

// ---- JUCE's binary ValueTree form ----------------------------------------------------------

/** A bounds-checked walk over the stream that juce::ValueTree::writeToStream writes. */
class BinaryTreeScan
{
public:
    BinaryTreeScan(const uint8_t* d, size_t size) : data(d), end(size) {}

    bool tree(int depth)
    {
        if (depth > maxXmlDepth)
            return false;
        if (!name())
            return false;
        int64_t properties = 0;
        if (!compressedInt(properties) || properties < 0 || properties > maxMembersPerNode
            || static_cast<uint64_t>(properties) > remaining() / 2)
            return false;
        for (int64_t i = 0; i < properties; ++i)
            if (!name() || !value(end, 0))
                return false;
        int64_t children = 0;
        if (!compressedInt(children) || children < 0 || static_cast<uint64_t>(children) > remaining())
            return false;
        for (int64_t i = 0; i < children; ++i)
            if (!tree(depth + 1))
                return false;
        return true;
    }

private:
    size_t remaining() const { return end - position; }

    // A zero-terminated type or property name that JUCE's XML writer can write and its reader
    // (and checkXml) read back as the same name.
    bool name()
    {
        const auto* start = data + position;
        const auto* zero = static_cast<const uint8_t*>(std::memchr(start, 0, remaining()));
        if (zero == nullptr || zero == start)
            return false;
        const auto length = static_cast<size_t>(zero - start);
        const auto isStart = [](uint8_t c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
        };
        if (!isStart(start[0]))
            return false;
        for (size_t k = 1; k < length; ++k)
            if (!isStart(start[k]) && !isDigit(static_cast<char>(start[k])) && start[k] != '-' && start[k] != '.')
                return false;
        if (!names.add(reinterpret_cast<const char*>(start), length))
            return false;
        position += length + 1;
        return true;
    }

    bool compressedInt(int64_t& out)
    {
        if (remaining() < 1)
            return false;
        const uint8_t sizeByte = data[position++];
        const int bytes = sizeByte & 0x7f;
        if (bytes > 4 || static_cast<size_t>(bytes) > remaining())
            return false;
        uint32_t v = 0;
        for (int k = 0; k < bytes; ++k)
            v |= static_cast<uint32_t>(data[position + static_cast<size_t>(k)]) << (8 * k);
        position += static_cast<size_t>(bytes);
        if (v > 0x7fffffffu)
            return false;
        out = (sizeByte & 0x80) != 0 ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
        return true;
    }

    /** One var inside [position, limit); its declared size must match what its type reads. */
    bool value(size_t limit, int depth)
    {
        if (depth > maxXmlDepth)
            return false;
        int64_t numBytes = 0;
        if (position >= limit || !compressedInt(numBytes) || numBytes < 0 || position > limit)
            return false;
        if (numBytes == 0)
            return true;
        if (static_cast<uint64_t>(numBytes) > limit - position)
            return false;
        const size_t valueEnd = position + static_cast<size_t>(numBytes);
        const uint8_t marker = data[position++];
        switch (marker)
        {
            case 1: // int
                return numBytes == 5 && skipTo(valueEnd);
            case 6: // int64
            case 4: // double
                return numBytes == 9 && skipTo(valueEnd);
            case 2: // true
            case 3: // false
            case 9: // undefined
                return numBytes == 1;
            case 5: // string
            case 8: // binary
                return skipTo(valueEnd);
            case 7: // array
            {
                int64_t count = 0;
                if (!compressedInt(count) || position > valueEnd)
                    return false;
                if (count < 0)
                    count = 0;
                if (static_cast<uint64_t>(count) > valueEnd - position)
                    return false;
                for (int64_t k = 0; k < count; ++k)
                    if (!value(valueEnd, depth + 1))
                        return false;
                return position == valueEnd;
            }
            default: // unknown markers are skipped by the reader
                return skipTo(valueEnd);
        }
    }

    bool skipTo(size_t target)
    {
        if (target > end || target < position)
            return false;
        position = target;
        return true;
    }

    const uint8_t* data;
    size_t end;
    size_t position = 0;
    NameCount names;
};
} // namespace

juce::Result checkJson(const juce::String& text)
{
    return scanJson(text.toRawUTF8(), storedBytes(text));
}

namespace
{
// A text as the code points it should hold: JUCE's reader takes each "\uXXXX" escape alone, so a
// character beyond U+FFFF that JUCE's own writer escaped as a surrogate pair comes back as two
// surrogates, which no UTF-8 text may hold (and which the readers of files then refuse). Pairs
// are joined again; a lone surrogate becomes U+FFFD.
juce::String joinedSurrogates(const juce::String& text)
{
    bool any = false;
    for (auto p = text.getCharPointer(); !p.isEmpty() && !any; ++p)
        any = *p >= 0xd800 && *p <= 0xdfff;
    if (!any)
        return text;
    juce::String out;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        auto c = p.getAndAdvance();
        if (c >= 0xd800 && c <= 0xdbff && *p >= 0xdc00 && *p <= 0xdfff)
            c = 0x10000 + ((c - 0xd800) << 10) + (p.getAndAdvance() - 0xdc00);
        else if (c >= 0xd800 && c <= 0xdfff)
            c = 0xfffd;
        out << juce::String::charToString(c);
    }
    return out;
}

juce::var withJoinedSurrogates(const juce::var& value)
{
    if (value.isString())
        return joinedSurrogates(value.toString());
    if (const auto* list = value.getArray())
    {
        juce::Array<juce::var> mended;
        for (const auto& element : *list)
            mended.add(withJoinedSurrogates(element));
        return mended;
    }
    if (auto* object = value.getDynamicObject())
    {
        auto* mended = new juce::DynamicObject();
        for (const auto& member : object->getProperties())
            mended->setProperty(juce::Identifier(joinedSurrogates(member.name.toString())),
                                withJoinedSurrogates(member.value));
        return juce::var(mended);
    }
    return value;
}
} // namespace

juce::Result parseJson(const juce::String& text, juce::var& result)
{
    result = juce::var();
    bool surrogateEscapes = false;
    const auto scanned = scanJson(text.toRawUTF8(), storedBytes(text), &surrogateEscapes);
    if (scanned.failed())
        return scanned;
    const auto parsed = juce::JSON::parse(text, result);
    if (parsed.failed())
        result = juce::var();
    else if (surrogateEscapes)
        result = withJoinedSurrogates(result);
    return parsed;
}

juce::var parseJson(const juce::String& text)
{
    juce::var result;
    (void) parseJson(text, result);
    return result;
}

juce::Result checkXml(const juce::String& text)
{
    return XmlScan(text.toRawUTF8(), storedBytes(text)).run();
}

std::unique_ptr<juce::XmlElement> parseXml(const juce::String& text, juce::String* error)
{
    const auto scanned = checkXml(text);
    if (scanned.failed())
    {
        if (error != nullptr)
            *error = scanned.getErrorMessage();
        return nullptr;
    }

    // JUCE's reader does not expect a byte-order mark in a text it is given.
    const auto body = text.startsWithChar(static_cast<juce::juce_wchar>(0xfeff)) ? text.substring(1) : text;
    juce::XmlDocument document(body);
    auto root = document.getDocumentElement();
    if (root == nullptr && error != nullptr)
        *error = "XML not readable: " + document.getLastParseError();
    if (root != nullptr && error != nullptr)
        error->clear();
    return root;
}

juce::String scalarText(const juce::var& value, const juce::String& fallback)
{
    if (value.isString() || value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
        return value.toString();
    return fallback;
}

juce::String textUpToNul(const char* data, size_t size)
{
    if (data == nullptr || size == 0)
        return {};
    const auto* zero = static_cast<const char*>(std::memchr(data, 0, size));
    const auto length = zero != nullptr ? static_cast<size_t>(zero - data) : size;
    return juce::String::fromUTF8(
        data, static_cast<int>(juce::jmin(length, static_cast<size_t>(std::numeric_limits<int>::max()))));
}

int intValue(const juce::var& value, int fallback)
{
    double number = 0.0;
    if (value.isInt())
        return static_cast<int>(value);
    if (value.isBool())
        return static_cast<bool>(value) ? 1 : 0;
    if (value.isInt64())
        number = static_cast<double>(static_cast<juce::int64>(value));
    else if (value.isDouble())
        number = static_cast<double>(value);
    else if (value.isString())
        number = value.toString().getDoubleValue();
    else
        return fallback;
    if (std::isnan(number))
        return fallback;
    return static_cast<int>(juce::jlimit(static_cast<double>(std::numeric_limits<int>::min()),
                                         static_cast<double>(std::numeric_limits<int>::max()), std::trunc(number)));
}

juce::Result parseJsonFile(const juce::File& file, juce::var& result, juce::int64 maxBytes)
{
    result = juce::var();
    juce::String text, why;
    if (!RegularFile::readText(file, maxBytes, text, &why))
        return juce::Result::fail(why);
    return parseJson(text, result);
}

juce::var parseJsonFile(const juce::File& file)
{
    juce::var result;
    (void) parseJsonFile(file, result);
    return result;
}

std::unique_ptr<juce::XmlElement> parseXmlFile(const juce::File& file, juce::int64 maxBytes, juce::String* error)
{
    juce::String text, why;
    if (!RegularFile::readText(file, maxBytes, text, &why))
    {
        if (error != nullptr)
            *error = why;
        return nullptr;
    }
    return parseXml(text, error);
}

std::unique_ptr<juce::XmlElement> parseBinaryXml(const void* data, int sizeInBytes, juce::String* error)
{
    // JUCE's binary XML form: magic "VC2!", the text's length, the UTF-8 text.
    const auto* bytes = static_cast<const char*>(data);
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt(data) != 0x21324356)
    {
        if (error != nullptr)
            *error = "not binary XML";
        return nullptr;
    }
    const auto length = static_cast<int>(juce::ByteOrder::littleEndianInt(bytes + 4));
    if (length <= 0)
    {
        if (error != nullptr)
            *error = "binary XML without text";
        return nullptr;
    }
    // The writer counts the text's closing NUL in the length; a NUL before the end is damage.
    auto textBytes = static_cast<size_t>(juce::jmin(sizeInBytes - 8, length));
    while (textBytes > 0 && bytes[8 + textBytes - 1] == 0)
        --textBytes;
    if (std::memchr(bytes + 8, 0, textBytes) != nullptr)
    {
        if (error != nullptr)
            *error = "binary XML with a NUL byte inside its text";
        return nullptr;
    }
    return parseXml(juce::String::fromUTF8(bytes + 8, static_cast<int>(textBytes)), error);
}

bool isWellFormedBinaryValueTree(const void* data, size_t size)
{
    if (data == nullptr || size == 0 || static_cast<juce::int64>(size) > maxTextBytes)
        return false;
    BinaryTreeScan scan(static_cast<const uint8_t*>(data), size);
    return scan.tree(0);
}

juce::ValueTree readBinaryValueTree(const void* data, size_t size)
{
    if (!isWellFormedBinaryValueTree(data, size))
        return {};
    juce::MemoryInputStream stream(data, size, false);
    return juce::ValueTree::readFromStream(stream);
}
} // namespace BoundedParse
