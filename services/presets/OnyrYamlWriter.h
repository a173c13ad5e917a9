#pragma once

#include <juce_core/juce_core.h>

// The few YAML forms the Onyr preset is written in, exactly: the preset's text is fixed line by
// line, so these produce lines rather than going through a general YAML emitter.
namespace OnyrYamlWriter
{
// Every form below first drops the characters a YAML stream may not hold (control characters
// other than tab, LF and CR, DEL, byte-order marks, U+FFFE and U+FFFF) and writes NEL, U+2028
// and U+2029 as the line breaks YAML 1.1 readers take them for.
//
// The text as a single-quoted YAML scalar: "'", the text with each "'" doubled, "'". A line
// break (LF, CR LF or CR) is written the way a single-quoted scalar folds it back into one line
// feed: the line ends, an empty line follows and the text goes on indented by four spaces
// (blanks next to a line break are not kept by YAML's folding).
juce::String singleQuoted(const juce::String& text);

// Whether a text written bare after "key: " would read back as something else: a line break,
// ": " or " #" inside, a leading or trailing blank, a trailing ":", or a YAML indicator at the
// start. The empty text stays bare.
bool needsQuotes(const juce::String& text);

// The text bare, or single-quoted when needsQuotes says so.
juce::String scalar(const juce::String& text);

// "  <key>: <value>": the key between single quotes when it holds a comma, the value as scalar().
// An empty value leaves the line ending in the blank after the colon.
juce::String dataLine(const juce::String& key, const juce::String& value);
}
