// A helper of another file that posts what it is given: its callers' lambdas are sites.
namespace Later
{
inline void post(std::function<void()> call)
{
    juce::MessageManager::callAsync(std::move(call));
}
}
