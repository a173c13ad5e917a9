// A walk through a helper of another file: this file lists nothing itself.
juce::Array<juce::File> childFolders(const juce::File& folder, FolderWalk::Budget& budget);

void throughTheHelper(const juce::File& folder, FolderWalk::Budget& budget, int& count)
{
    for (const auto& child : childFolders(folder, budget))
    {
        ++count;
        throughTheHelper(child, budget, count);
    }
}
