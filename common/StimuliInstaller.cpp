/*
 * Looks for the installer on disk in a fixed order of candidate paths and turns the choice into a
 * shell word. Nothing is cached, so each call looks again.
 */
#include "common/StimuliInstaller.h"

#include "common/PathText.h"

#include <unistd.h>

#ifndef TESSALY_BUILT_BIN_DIR
#define TESSALY_BUILT_BIN_DIR ""
#endif

namespace StimuliInstaller
{
namespace
{
constexpr const char* name = "tessaly-install-stimuli";

bool runs(const juce::File& candidate)
{
    // The file test is needed because X_OK on a folder means it may be searched.
    return candidate.existsAsFile() && ::access(candidate.getFullPathName().toRawUTF8(), X_OK) == 0;
}
} // namespace

juce::File file()
{
    const auto module = juce::File::getSpecialLocation(juce::File::currentExecutableFile);
    juce::Array<juce::File> candidates{module.getSiblingFile(name)};
    // A plug-in's library lies in <name>.vst3/Contents/<architecture>/: the installer lies beside
    // the bundle.
    const auto bundle = module.getParentDirectory().getParentDirectory().getParentDirectory();
    // For /a/B.vst3/Contents/x/B.so the three steps up give /a/B.vst3, whose sibling is
    // /a/tessaly-install-stimuli.
    if (bundle.hasFileExtension("vst3"))
        candidates.add(bundle.getSiblingFile(name));
    const juce::File built = juce::String(TESSALY_BUILT_BIN_DIR).isNotEmpty()
                                 ? juce::File(juce::String(TESSALY_BUILT_BIN_DIR)).getChildFile(name)
                                 : juce::File();
    if (built != juce::File())
        candidates.add(built);
    for (const char* folder : {"/usr/local/bin", "/usr/bin", "/bin"})
        candidates.add(juce::File(folder).getChildFile(name));
    for (const auto& candidate : candidates)
        if (runs(candidate))
            return candidate;
    // The path returned here passed no check; the list is never empty, since the module's sibling
    // is its first entry.
    return built != juce::File() ? built : candidates.getFirst();
}

juce::String command()
{
    return PathText::shellWord(file().getFullPathName());
}
} // namespace StimuliInstaller
