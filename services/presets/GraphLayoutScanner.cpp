/*
 * Splits layout text into tags one at a time and reads typed values out of their attributes.
 * Scanner::next cuts out what lies between a '<' and the next '>', takes the name and hands the
 * rest to readAttributes, which fills the same Element; the lookup functions then search that
 * Element. The scanner holds a reference to the text and a position that only moves forward, so
 * the string must outlive it and stay unchanged during the scan.
 */
#include "services/presets/GraphLayoutScanner.h"

#include <cctype>
#include <climits>
#include <cstdint>

namespace GraphLayout::detail
{
namespace
{
bool isSpace(char c)
{
    // std::isspace is undefined for negative values, which bytes above 127 become where char is
    // signed, hence the cast.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Reads quoted pairs from index i to the end of body. For the body "a x='1' y" and i = 1 it
// appends (x, 1) and drops y, which has no value.
void readAttributes(const std::string& body, size_t i, Element& element)
{
    const size_t end = body.size();
    while (i < end)
    {
        while (i < end && isSpace(body[i]))
            ++i;
        if (i >= end)
            break;
        if (body[i] == '/')
        {
            // A slash counts wherever a name could start, not just at the end; one inside a quoted
            // value is consumed with that value and never gets here.
            element.selfClosing = true;
            ++i;
            continue;
        }
        const size_t nameStart = i;
        while (i < end && body[i] != '=' && !isSpace(body[i]))
            ++i;
        std::string name = body.substr(nameStart, i - nameStart);
        while (i < end && isSpace(body[i]))
            ++i;
        if (i >= end || body[i] != '=')
            continue; // a name without a value: nothing appended
        ++i;
        while (i < end && isSpace(body[i]))
            ++i;
        if (i >= end || (body[i] != '"' && body[i] != '\''))
            continue; // an unquoted value is read as the next name
        const char quote = body[i++];
        const size_t valueStart = i;
        while (i < end && body[i] != quote)
            ++i;
        element.attributes.emplace_back(std::move(name), body.substr(valueStart, i - valueStart));
        if (i < end)
            ++i; // the closing quote
    }
}
} // namespace

bool Scanner::next(Element& element)
{
    for (;;)
    {
        if (position >= text.size())
            return false;
        const size_t open = text.find('<', position);
        const size_t close = open == std::string::npos ? std::string::npos : text.find('>', open + 1);
        if (close == std::string::npos)
        {
            position = text.size();
            return false;
        }
        const std::string body = text.substr(open + 1, close - open - 1);
        position = close + 1;
        if (body.empty() || body[0] == '?' || body[0] == '!')
            continue;

        // Clears what an earlier tag left, as the caller may reuse one Element for the whole scan.
        element = Element{};
        size_t i = 0;
        if (body[0] == '/')
        {
            element.closing = true;
            i = 1;
        }
        while (i < body.size() && isSpace(body[i]))
            ++i;
        const size_t nameStart = i;
        while (i < body.size() && !isSpace(body[i]) && body[i] != '/')
            ++i;
        element.name = body.substr(nameStart, i - nameStart);
        if (element.name.empty())
            continue;
        readAttributes(body, i, element);
        return true;
    }
}

const std::string* attribute(const Element& element, const char* name)
{
    for (const auto& [key, value] : element.attributes)
        if (key == name)
            return &value;
    return nullptr;
}

bool attributeBool(const Element& element, const char* name, bool fallback)
{
    const auto* value = attribute(element, name);
    if (value == nullptr)
        return fallback;
    return *value == "1" || *value == "true";
}

int attributeInt(const Element& element, const char* name, int fallback)
{
    const auto* value = attribute(element, name);
    if (value == nullptr || value->empty())
        return fallback;
    // As atoi reads it, but a number beyond an int stops at its ends instead of being undefined.
    size_t i = 0;
    while (i < value->size() && isSpace((*value)[i]))
        ++i;
    bool negative = false;
    if (i < value->size() && ((*value)[i] == '+' || (*value)[i] == '-'))
        negative = (*value)[i++] == '-';
    int64_t magnitude = 0;
    // Negating INT_MIN does not fit an int, so the limit is worked out in 64 bits: 2147483648
    // after a minus sign, 2147483647 otherwise.
    const int64_t limit = negative ? -static_cast<int64_t>(INT_MIN) : static_cast<int64_t>(INT_MAX);
    for (; i < value->size() && std::isdigit(static_cast<unsigned char>((*value)[i])); ++i)
    {
        magnitude = magnitude * 10 + ((*value)[i] - '0');
        // Testing after each digit keeps magnitude far inside 64 bits however long the number is:
        // "99999999999" stops at its tenth digit and gives 2147483647.
        if (magnitude >= limit)
        {
            magnitude = limit;
            break;
        }
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}
} // namespace GraphLayout::detail
