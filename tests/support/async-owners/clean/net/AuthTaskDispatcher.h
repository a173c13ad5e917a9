// The account calls, as far as the check reads them: the calls that take a callback.
class AuthTaskDispatcher
{
public:
    void getProfile(const juce::String& token, std::function<void(bool, juce::var)> callback);
    void login(const juce::String& email, LoginCallback callback);
    bool isSignedIn() const;
};
