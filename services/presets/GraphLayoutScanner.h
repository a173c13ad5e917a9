#pragma once
// The tag scanner of the graph-layout text (GraphLayout.cpp and its tests only): a flat stream of
// start and end tags with their attributes, no nesting, no character references, text between
// tags ignored, and a '>' inside a quoted value taken as the end of the tag.

#include <string>
#include <utility>
#include <vector>

namespace GraphLayout::detail
{
struct Element
{
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes; // document order, duplicates kept
    bool selfClosing = false;
    bool closing = false;
};

class Scanner
{
public:
    explicit Scanner(const std::string& text) : text(text) {}

    /** The next usable tag; false when the text is exhausted. Declarations ("<?"), comments and
        document types ("<!") and tags without a name are passed over; an unterminated tag ends
        the scan. */
    bool next(Element& element);

private:
    const std::string& text;
    size_t position = 0;
};

/** The value of the first attribute of exactly that name is "1" or "true"; fallback when absent. */
bool attributeBool(const Element& element, const char* name, bool fallback);
/** The leading integer of the first attribute of that name (leading white space and a sign
    allowed, 0 without digits), held at the ends of int; fallback when absent or empty. */
int attributeInt(const Element& element, const char* name, int fallback);
/** The first attribute of that name; null when absent. */
const std::string* attribute(const Element& element, const char* name);
} // namespace GraphLayout::detail
