// Tests are not read: this unguarded post is not named.
void post(Fixture* fixture)
{
    juce::MessageManager::callAsync([fixture] { fixture->done = true; });
}
