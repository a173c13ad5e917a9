// The hearing-test web client, as far as the check reads it.
namespace HearingTestWebClient
{
void fetchSavedTests(const juce::String& token, std::function<void(const SavedTestList&)> done);
bool createTestNow(const juce::String& name);
}
