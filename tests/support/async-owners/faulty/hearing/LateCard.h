// A card whose late work asks a guard, but too late, of the wrong owner or on the wrong thread.
class LateCard : public juce::Component
{
public:
    void start();

private:
    void refresh();
    void show(int count);

    TessalyProcessor& processor;
    std::optional<HearingTestModel> hearingTest;
    std::vector<int> items;
    std::future<void> pending;
    Liveness liveness;
};
