#include "processor/ProcessorStateBlob.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{

/** A bounds-checked walk over JUCE's binary ValueTree stream format. */
class BinaryTreeScanner
{
public:
    BinaryTreeScanner(const uint8_t* d, size_t n) : data(d), end(n) {}

    bool tree(int depth)
    {
        if (depth > ProcessorStateBlob::maxNestingDepth)
            return false;
        size_t typeLength = 0;
        if (!string(typeLength) || typeLength == 0)
            return false;
        int64_t properties = 0;
        if (!compressedInt(properties) || properties < 0 || static_cast<uint64_t>(properties) > remaining() / 2)
            return false;
        for (int64_t i = 0; i < properties; ++i)
        {
            size_t nameLength = 0;
            if (!string(nameLength) || nameLength == 0 || !value(end, 0))
                return false;
        }
        int64_t children = 0;
        if (!compressedInt(children) || children < 0 || static_cast<uint64_t>(children) > remaining())
            return false;
        for (int64_t i = 0; i < children; ++i)
            if (!tree(depth + 1))
                return false;
        return true;
    }

    bool atEnd() const { return position == end; }

private:
    size_t remaining() const { return end - position; }

    bool string(size_t& length)
    {
        const auto* start = data + position;
        const auto* zero = static_cast<const uint8_t*>(std::memchr(start, 0, remaining()));
        if (zero == nullptr)
            return false;
        length = static_cast<size_t>(zero - start);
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
        for (int i = 0; i < bytes; ++i)
            v |= static_cast<uint32_t>(data[position + static_cast<size_t>(i)]) << (8 * i);
        position += static_cast<size_t>(bytes);
        if (v > 0x7fffffffu)
            return false;
        out = (sizeByte & 0x80) != 0 ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
        return true;
    }

    /** One var inside [position, limit); its declared size must match what its type reads. */
    bool value(size_t limit, int depth)
    {
        if (depth > ProcessorStateBlob::maxNestingDepth)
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
                for (int64_t i = 0; i < count; ++i)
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
};

juce::ValueTree childTree(const juce::XmlElement& root, const char* tag)
{
    for (auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase(tag))
            return juce::ValueTree::fromXml(*child);
    return {};
}

/** A bare tree stands for the main tree only when it holds parameter entries. */
bool looksLikeParameterTree(const juce::XmlElement& element)
{
    return element.getChildByName("PARAM") != nullptr;
}

} // namespace

bool ProcessorStateBlob::isWellFormedBinaryValueTree(const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return false;
    BinaryTreeScanner scanner(static_cast<const uint8_t*>(data), size);
    return scanner.tree(0);
}

bool ProcessorStateBlob::xmlTextAcceptable(const juce::String& text)
{
    // A strict check of the document's structure before JUCE's reader sees it: that reader is
    // lenient (it accepts documents cut off inside a closing tag) and can stall on malformed
    // attributes, so only plainly well-formed text within the nesting limit is let through.
    const std::string x = text.toStdString();
    const size_t n = x.size();
    size_t i = 0;
    auto startsAt = [&](const char* token) { return x.compare(i, std::strlen(token), token) == 0; };
    auto skipPast = [&](const char* token) {
        const auto found = x.find(token, i);
        if (found == std::string::npos)
            return false;
        i = found + std::strlen(token);
        return true;
    };
    auto isNameStart = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':'
               || static_cast<unsigned char>(c) >= 0x80;
    };
    auto isNameChar = [&](char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; };
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    auto skipSpace = [&] {
        while (i < n && isSpace(x[i]))
            ++i;
    };
    auto readName = [&](std::string& out) {
        if (i >= n || !isNameStart(x[i]))
            return false;
        const size_t from = i;
        while (i < n && isNameChar(x[i]))
            ++i;
        out.assign(x, from, i - from);
        return true;
    };

    std::vector<std::string> open;
    bool rootSeen = false;
    while (i < n)
    {
        if (x[i] != '<')
        {
            if (open.empty() && !isSpace(x[i]))
                return false; // text outside the root element
            ++i;
            continue;
        }
        if (startsAt("<!--"))
        {
            i += 4;
            if (!skipPast("-->"))
                return false;
            continue;
        }
        if (startsAt("<![CDATA["))
        {
            if (open.empty())
                return false;
            i += 9;
            if (!skipPast("]]>"))
                return false;
            continue;
        }
        if (startsAt("<?"))
        {
            if (rootSeen || !open.empty())
                return false;
            i += 2;
            if (!skipPast("?>"))
                return false;
            continue;
        }
        if (startsAt("<!"))
            return false; // document types and entity declarations
        if (startsAt("</"))
        {
            i += 2;
            std::string name;
            if (!readName(name) || open.empty() || open.back() != name)
                return false;
            skipSpace();
            if (i >= n || x[i] != '>')
                return false;
            ++i;
            open.pop_back();
            continue;
        }
        ++i;
        if (rootSeen && open.empty())
            return false; // a second root
        std::string name;
        if (!readName(name))
            return false;
        for (;;)
        {
            const bool spaced = i < n && isSpace(x[i]);
            skipSpace();
            if (i >= n)
                return false;
            if (x[i] == '>')
            {
                ++i;
                open.push_back(name);
                if (static_cast<int>(open.size()) > maxNestingDepth)
                    return false;
                break;
            }
            if (x[i] == '/')
            {
                if (i + 1 >= n || x[i + 1] != '>')
                    return false;
                i += 2;
                break;
            }
            std::string attribute;
            if (!spaced || !readName(attribute))
                return false;
            skipSpace();
            if (i >= n || x[i] != '=')
                return false;
            ++i;
            skipSpace();
            if (i >= n || (x[i] != '"' && x[i] != '\''))
                return false;
            const char quote = x[i++];
            const auto close = x.find(quote, i);
            if (close == std::string::npos || x.find('<', i) < close)
                return false;
            i = close + 1;
        }
        rootSeen = true;
    }
    return rootSeen && open.empty();
}

ProcessorStateBlob::Parsed ProcessorStateBlob::parse(const void* data, int sizeInBytes)
{
    Parsed parsed;
    if (data == nullptr || sizeInBytes <= 0)
        return parsed;

    // JUCE's binary XML form: magic "VC2!", length, UTF-8 text.
    const auto* bytes = static_cast<const char*>(data);
    if (sizeInBytes > 8 && juce::ByteOrder::littleEndianInt(data) == 0x21324356)
    {
        const auto length = static_cast<int>(juce::ByteOrder::littleEndianInt(bytes + 4));
        if (length > 0)
        {
            const auto text = juce::String::fromUTF8(bytes + 8, juce::jmin(sizeInBytes - 8, length));
            if (!xmlTextAcceptable(text))
                return parsed;
            auto xml = juce::parseXML(text);
            // The reader accepts a document cut off inside a closing tag ("...</"), which would
            // give a tree missing everything after the cut: the text must end with the root's
            // own complete closing.
            if (xml != nullptr)
            {
                const auto ending = text.trimEnd();
                const bool closed = ending.endsWith("</" + xml->getTagName() + ">")
                                    || (xml->getNumChildElements() == 0 && ending.endsWith("/>"));
                if (!closed)
                    xml.reset();
            }
            if (xml != nullptr)
            {
                if (xml->getTagName() == rootTag)
                {
                    parsed.main = childTree(*xml, "Parameters");
                    parsed.correction = childTree(*xml, correctionTag);
                    parsed.crossfeed = childTree(*xml, crossfeedTag);
                    parsed.postEq = childTree(*xml, postEqTag);
                }
                else if (looksLikeParameterTree(*xml))
                    parsed.main = juce::ValueTree::fromXml(*xml);
                parsed.recognised = parsed.main.isValid() || parsed.correction.isValid()
                                    || parsed.crossfeed.isValid() || parsed.postEq.isValid();
                return parsed;
            }
        }
    }

    // A raw binary ValueTree: read only when the whole stream checks out.
    if (isWellFormedBinaryValueTree(data, static_cast<size_t>(sizeInBytes)))
    {
        juce::MemoryInputStream stream(data, static_cast<size_t>(sizeInBytes), false);
        auto tree = juce::ValueTree::readFromStream(stream);
        if (tree.isValid() && tree.getChildWithName("PARAM").isValid())
            parsed.main = tree;
        parsed.recognised = parsed.main.isValid();
    }
    return parsed;
}

juce::ValueTree ProcessorStateBlob::sanitised(const juce::ValueTree& tree, const juce::Identifier& type,
                                              juce::AudioProcessorValueTreeState& owner)
{
    if (!tree.isValid())
        return {};
    juce::ValueTree copy(type);
    copy.copyPropertiesFrom(tree, nullptr);
    for (const auto& child : tree)
    {
        auto entry = child.createCopy();
        if (entry.hasType("PARAM"))
        {
            const auto id = entry.getProperty("id").toString();
            if (auto* parameter = owner.getParameter(id))
            {
                const auto& range = parameter->getNormalisableRange();
                const auto raw = entry.getProperty("value");
                double value = raw.isString() ? raw.toString().getDoubleValue() : static_cast<double>(raw);
                if (!std::isfinite(value) || raw.isVoid())
                    value = parameter->convertFrom0to1(parameter->getDefaultValue());
                value = juce::jlimit(static_cast<double>(range.start), static_cast<double>(range.end), value);
                entry.setProperty("value", value, nullptr);
            }
        }
        copy.appendChild(entry, nullptr);
    }
    return copy;
}
