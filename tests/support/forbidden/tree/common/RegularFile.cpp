// The readers themselves are exempt: this call must not be named.
juce::String read(const juce::File& file)
{
    return file.loadFileAsString();
}
