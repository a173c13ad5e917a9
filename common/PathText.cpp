#include "common/PathText.h"

#include "common/PathConstants.h"

namespace PathText
{
juce::String inLines(const juce::File& path, const std::function<bool(const juce::String& line)>& fits)
{
    juce::StringArray folders;
    folders.addTokens(path.getFullPathName(), "/", {});
    folders.removeEmptyStrings();
    juce::String lines, line;
    for (const auto& folder : folders)
    {
        const auto piece = "/" + folder;
        if (line.isNotEmpty() && !fits(line + piece))
        {
            lines << line << "\n";
            line.clear();
        }
        line << piece;
    }
    if (lines.isEmpty() && line.isEmpty())
        line = path.getFullPathName(); // the root folder: no folder to break between
    return lines + line;
}

juce::String inLines(const juce::File& path, int maxChars)
{
    return inLines(path, [maxChars](const juce::String& line) { return line.length() <= maxChars; });
}

juce::String mendCommand(const juce::File& folder, bool anotherUsers)
{
    const auto corvane = PathConstants::getSharedDirectory().getParentDirectory();
    const auto mend = folder == corvane || folder.isAChildOf(corvane) ? corvane : folder;
    return juce::String(anotherUsers ? "sudo chown -R \"$USER\" \"{path}\"" : "chmod -R u+w \"{path}\"")
        .replace("{path}", mend.getFullPathName());
}
} // namespace PathText
