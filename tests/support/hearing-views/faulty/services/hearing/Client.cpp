// The services make the web calls: nothing here is a view's.

void Client::rename(const juce::String& token)
{
    HearingTestRequest::exchange(HearingTestRequest::apiUrl("api/v1/hearing-test/test/"), "PUT",
                                 "Authorization: Bearer " + token + "\r\n", 5000);
    TestParameterAccess(tree).writeNotifying(TessalyTestParameterIds::toneType, 1.0f);
}
