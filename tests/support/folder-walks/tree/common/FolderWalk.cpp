// The one walk: exempt, whatever it holds.
void walk(const juce::File& folder)
{
    (void) folder.findChildFiles(juce::File::findFiles, true);
}
