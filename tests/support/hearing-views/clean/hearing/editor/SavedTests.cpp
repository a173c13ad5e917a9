// The clean twin of the faulty tree's views: the test through its session, the web service through
// the hearing-test web client. Comments may name TessalyTestParameterIds, "isRightEar", a juce::URL,
// "api/v1/hearing-test/test/" and a "PUT" with its "Authorization: Bearer" line.

#include "services/hearing/engine/HearingTestSession.h"
#include "services/hearing/web/HearingTestWebClient.h"

/* Nor does a block comment count: HearingTestRequest::exchange(url, "DELETE", {}, 5000); */

void SavedTests::rename(int testId, const juce::String& name, const juce::String& token)
{
    HearingTestWebClient::renameTest(testId, name, token, [](bool ok) { juce::ignoreUnused(ok); });
}

void SavedTests::setEar(bool right)
{
    session->chooseAuditionEar(right);
    label.setText(text("audition_ear_right_label")); // a key, not a parameter id
    juce::ignoreUnused(juce::String("isRightEarShown"), juce::String("GET READY"),
                       juce::String("see the api/v1 notes"));
}

int SavedTests::toneIndex() const
{
    return session->setting(TestSetting::toneType);
}
