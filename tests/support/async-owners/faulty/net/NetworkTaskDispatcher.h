// The cloud calls, as far as the check reads them.
class NetworkTaskDispatcher
{
public:
    void fetchHearingTests(std::function<void(bool, juce::var)> done);
    juce::String getApiBaseUrl() const;
};
