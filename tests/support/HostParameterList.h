#pragma once
// The parameter list a host is shown, as readable text: one line per parameter in the host's
// order, its identifier first, then its tree and everything a host reads of it (name, label,
// version hint, kind and flags, category, steps, range, default, value, texts, choices). The list
// test holds the processor's against the one stored beside it and names every parameter added,
// removed, changed (with its fields) or moved; the tool tessaly-record-references writes the
// stored list again, printing those first.

#include <string>
#include <vector>

namespace juce
{
class AudioProcessor;
class File;
} // namespace juce

namespace tessaly::test
{
/** The lines of a processor's parameters, in the host's order. */
std::vector<std::string> hostParameterList(juce::AudioProcessor& processor);

/** A stored list's lines (empty ones left out; none when the file is missing). */
std::vector<std::string> readHostParameterList(const juce::File& file);
/** Writes a list (atomically); false when it could not. */
bool writeHostParameterList(const juce::File& file, const std::vector<std::string>& lines);

/** One line for each parameter that was added, removed, changed (naming each changed field with
    its stored and actual value) or moved in the host's order; none when the lists are the same. */
std::vector<std::string> hostParameterChanges(const std::vector<std::string>& stored,
                                              const std::vector<std::string>& actual);
} // namespace tessaly::test
