#pragma once
// The one way text from outside (files, web answers, state blobs) becomes JSON values or XML
// elements. JUCE's readers recurse once per level of nesting, look every new member name up in
// growing lists, and re-measure an attribute value at every entity reference, so a small hostile
// document can overflow the stack or keep a thread busy for minutes. Every text is therefore
// scanned first in one linear pass (strings, escapes, comments and CDATA honoured) and refused
// with a clear error when it lies far outside what the product and its service ever write; only
// then does JUCE's reader see it. Nothing here throws; every function may be called on any thread.

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <memory>

namespace BoundedParse
{
/** Longest text accepted, in UTF-8 bytes (also the largest web answer read). */
constexpr juce::int64 maxTextBytes = 64 * 1024 * 1024;
/** JSON: deepest nesting of arrays and objects (the product's own documents nest under ten). */
constexpr int maxJsonDepth = 64;
/** XML: deepest nesting of elements (presets and states nest three or four levels). */
constexpr int maxXmlDepth = 32;
/** Members of one JSON object, attributes of one XML element. */
constexpr int maxMembersPerNode = 16384;
/** Different member, tag and attribute names in one document (JUCE keeps every name in one
    sorted table, so each new one costs as much as the table is long). */
constexpr int maxDistinctNames = 16384;
/** Digits before a JSON number's point or exponent (JUCE's reader adds them up in 64 bits). */
constexpr int maxJsonIntegerDigits = 18;
/** Digits of a JSON number's exponent after its leading zeros (JUCE's reader adds them up in an
    int; any exponent of more than three digits gives zero or infinity anyway). */
constexpr int maxJsonExponentDigits = 9;
/** The sum, over the XML attribute values of a document, of each value's entity references
    times its length in bytes: JUCE's attribute reader measures a value again at each of its
    references, so this is the work they cost (2^34 is about a twentieth of a second). Far above
    what the product's escaped texts reach (a full macro-router state kept inside a state blob
    stays below 2^28). */
constexpr juce::int64 maxAttributeEntityWork = juce::int64(1) << 34;

/** Ok when the JSON text passes the scan: valid UTF-8, not larger than maxTextBytes, no deeper than
    maxJsonDepth, every object within maxMembersPerNode, at most maxDistinctNames member names,
    no integer part longer than maxJsonIntegerDigits, no exponent longer than
    maxJsonExponentDigits, and every '-' outside a string (other than an exponent's) followed by
    a digit: JUCE's reader takes the character after a '-' as a digit unread, the terminator
    included, and would then read on past the end of the text. Strings in double or single
    quotes (the forms JUCE reads) and their backslash escapes are honoured. The scan and the
    reader both end at the text's first NUL character, so the reader reads exactly what was
    scanned (the readers of files and web answers refuse or cut text at a NUL before it gets
    here). Says nothing about whether the rest of the text is JSON. */
juce::Result checkJson(const juce::String& text);

/** checkJson, then juce::JSON::parse (an object or an array at the top); the failure text is
    the scan's or the reader's. result is void after a failure. */
juce::Result parseJson(const juce::String& text, juce::var& result);

/** As parseJson, the value alone: void for text that is refused or not JSON (as
    juce::JSON::parse(text) gives for text that is not JSON). */
juce::var parseJson(const juce::String& text);

/** Ok when the XML text is valid UTF-8, plainly well formed and within bounds: one root element with
    matching end tags (a text cut off inside the root's end tag is refused), quoted attribute
    values without '<', comments, CDATA sections and processing instructions (these only before
    the root) closed, no document type declaration (JUCE expands its entities recursively and
    may read other files for them), no text outside the root, and the limits above. A leading
    byte-order mark is allowed. */
juce::Result checkXml(const juce::String& text);

/** checkXml, then JUCE's XML reader; nullptr with the reason in error (when given) otherwise. */
std::unique_ptr<juce::XmlElement> parseXml(const juce::String& text, juce::String* error = nullptr);

/** A parsed JSON value as text: a text as it is, a number or boolean in its JSON form; the
    fallback for null, an array or an object, which juce::var would turn into "", "[Array]" or
    an object's address, texts that must never pass for a name, uuid or path. */
juce::String scalarText(const juce::var& value, const juce::String& fallback = {});

/** Bytes from outside (a web answer, a line of a stream) as text, cut at the first NUL byte:
    a juce::String would keep the bytes after a NUL, which no scan that ends at the terminator
    sees. Text answers hold no NUL, so a cut text is a damaged one that fails to read. */
juce::String textUpToNul(const char* data, size_t size);

/** A parsed JSON value as an int: a number clamped to int's range (NaN gives the fallback), a
    boolean as 0 or 1, a text by its leading number (as juce::var reads it), clamped likewise;
    the fallback for null, an array or an object. juce::var's own conversion is undefined for
    a number beyond int's range (1e300 reads as -2147483648) and reads 1 for any array. */
int intValue(const juce::var& value, int fallback = 0);

/** parseJson over the text of a regular file of at most maxBytes (RegularFile::readText): a
    missing file, a FIFO or device, a larger file, a NUL byte in it or unreadable text all give a
    failure. */
juce::Result parseJsonFile(const juce::File& file, juce::var& result, juce::int64 maxBytes = maxTextBytes);

/** As parseJsonFile, the value alone: void for a file that is refused, missing or not JSON. */
juce::var parseJsonFile(const juce::File& file);

/** parseXml over the text of a regular file of at most maxBytes, as parseJsonFile reads it. */
std::unique_ptr<juce::XmlElement> parseXmlFile(const juce::File& file, juce::int64 maxBytes = maxTextBytes,
                                               juce::String* error = nullptr);

/** The document of JUCE's binary XML form (the "VC2!" header, a length and the UTF-8 text, as
    juce::AudioProcessor::copyXmlToBinary writes it, whose length counts a closing NUL) through
    parseXml; nullptr when the bytes are not in that form, their text holds a NUL before its end
    or is refused. */
std::unique_ptr<juce::XmlElement> parseBinaryXml(const void* data, int sizeInBytes, juce::String* error = nullptr);

/** True when the bytes hold exactly one tree in JUCE's binary ValueTree form that
    juce::ValueTree::readFromStream reads without running past the data: every count and size
    checked against what remains, trees and arrays nested at most maxXmlDepth deep, at most
    maxMembersPerNode properties per tree and maxDistinctNames different names, and every type
    and property name a plain XML name (ASCII letters, digits and "_:.-", not starting with a
    digit, '-' or '.'), so that the tree can be saved as XML and that XML read back. */
bool isWellFormedBinaryValueTree(const void* data, size_t size);

/** The tree of isWellFormedBinaryValueTree's form; an invalid tree for bytes it refuses. */
juce::ValueTree readBinaryValueTree(const void* data, size_t size);
} // namespace BoundedParse
