// A view of the hearing test that starts work which answers later.
class ProfileCard : public juce::Component
{
public:
    void start(Store& store, const juce::String& token);

private:
    void refresh();
    void postLater(std::function<void()> call);

    TessalyProcessor& processor;
    std::optional<HearingTestModel> hearingTest;
    PlaylistManager* playlists = nullptr;
    Liveness liveness;
};
