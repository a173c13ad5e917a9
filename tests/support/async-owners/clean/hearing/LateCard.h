// The late card's twin: the same work, each guard its owner's and asked first, on its thread.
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
