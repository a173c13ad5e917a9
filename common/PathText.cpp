#include "common/PathText.h"

#include "common/PathConstants.h"
#include "common/StoredFile.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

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

namespace
{
/** The path in the shell's double quotes, what the shell would read inside them escaped. A "!",
    which an interactive shell takes for its history there (and where a backslash before it would
    stay), stands in single quotes between two double-quoted parts. */
juce::String quoted(const juce::String& path)
{
    juce::String text = "\"";
    for (const auto c : path)
    {
        if (c == '!')
        {
            text << "\"'!'\"";
            continue;
        }
        if (c == '"' || c == '\\' || c == '$' || c == '`')
            text << '\\';
        text << juce::String::charToString(c);
    }
    return text + "\"";
}

/** What a command that changes an entry of the folder needs first, with " && " after it: the
    folder given back where it belongs to another user, or made writable where it is the
    listener's own and takes no writes; nothing where it takes them. */
juce::String folderFirst(const juce::File& folder)
{
    struct stat info
    {};
    if (::stat(folder.getFullPathName().toRawUTF8(), &info) != 0 || !S_ISDIR(info.st_mode))
        return {};
    if (info.st_uid != ::geteuid())
        return mendCommand(folder, true) + " && ";
    if ((info.st_mode & S_IWUSR) == 0 || (info.st_mode & S_IXUSR) == 0)
        return mendCommand(folder, false) + " && ";
    return {};
}
} // namespace

juce::String shellWord(const juce::String& path)
{
    const bool plain = path.isNotEmpty()
                       && path.containsOnly("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+,:@%");
    return plain ? path : quoted(path);
}

juce::String mendCommand(const juce::File& folder, bool anotherUsers)
{
    const auto corvane = PathConstants::getSharedDirectory().getParentDirectory();
    auto mend = folder == corvane || folder.isAChildOf(corvane) ? corvane : folder;
    // chown -R changes a link named on its line, not the folder it leads to (chmod follows it):
    // the command names that folder.
    if (char real[PATH_MAX]; mend.isSymbolicLink() && ::realpath(mend.getFullPathName().toRawUTF8(), real) != nullptr)
        mend = juce::File(juce::String::fromUTF8(real));
    return juce::String(anotherUsers ? "sudo chown -R \"$USER\" " : "chmod -R u+w ") + quoted(mend.getFullPathName());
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
            return "sudo chown \"$USER\" " + quoted(path);
        }
        return "chmod u+rw " + quoted(path);
    }
    // Moved aside whole, to a name nothing stands at (mv -n would do nothing at a taken one), in a
    // folder that takes the move.
    auto aside = file.getSiblingFile(file.getFileName() + ".moved");
    for (int n = 2; n < 1000 && ::lstat(aside.getFullPathName().toRawUTF8(), &entry) == 0; ++n)
        aside = file.getSiblingFile(file.getFileName() + ".moved-" + juce::String(n));
    return folderFirst(file.getParentDirectory()) + "mv -n " + quoted(path) + " " + quoted(aside.getFullPathName());
}
} // namespace PathText
