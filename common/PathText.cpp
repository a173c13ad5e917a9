#include "common/PathText.h"

#include "common/PathConstants.h"
#include "common/StoredFile.h"

#include <sys/stat.h>

namespace PathText
{
juce::String inLines(const juce::File& path, const std::function<bool(const juce::String& line)>& fits)
{
    juce::StringArray folders;
    folders.addTokens(path.getFullPathName(), "/", {});
    folders.removeEmptyStrings();
    if (folders.isEmpty())
        return path.getFullPathName(); // the root folder: no folder to break between
    // The pieces a line may end with: each folder with the "/" after it (the first with the
    // root's before it too), the last part alone.
    juce::StringArray pieces;
    for (int i = 0; i < folders.size(); ++i)
        pieces.add((i == 0 ? "/" : "") + folders[i] + (i + 1 < folders.size() ? "/" : ""));
    juce::StringArray lines;
    juce::String line;
    for (const auto& piece : pieces)
    {
        if (line.isNotEmpty() && !fits(line + piece))
        {
            lines.add(line);
            line.clear();
        }
        line << piece;
    }
    // The last part never stands alone on its line: the folder before it comes down to it,
    // where the two fit on one line.
    if (!lines.isEmpty() && pieces.size() >= 2 && line == pieces[pieces.size() - 1])
    {
        const auto& before = pieces[pieces.size() - 2];
        auto& previous = lines.getReference(lines.size() - 1);
        if (previous.endsWith(before) && fits(before + line))
        {
            previous = previous.dropLastCharacters(before.length());
            line = before + line;
            if (previous.isEmpty())
                lines.remove(lines.size() - 1);
        }
    }
    lines.add(line);
    return lines.joinIntoString("\n");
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

juce::String mendCommand(const juce::File& file, RegularFile::Refusal why)
{
    const auto path = file.getFullPathName();
    struct stat entry
    {};
    const bool link = ::lstat(path.toRawUTF8(), &entry) == 0 && S_ISLNK(entry.st_mode);
    // A link is never followed: what it leads to is no file of the program's to change.
    if (why == RegularFile::Refusal::permission && !link)
    {
        if (StoredFile::belongsToAnotherUser(file))
        {
            const auto corvane = PathConstants::getSharedDirectory().getParentDirectory();
            if (file.isAChildOf(corvane))
                return mendCommand(corvane, true);
            return "sudo chown \"$USER\" \"" + path + "\"";
        }
        return "chmod u+rw \"" + path + "\"";
    }
    return "mv -n \"" + path + "\" \"" + path + ".moved\"";
}
} // namespace PathText
