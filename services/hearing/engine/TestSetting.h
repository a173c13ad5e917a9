#pragma once
// The four settings of a hearing test that the test screen's sheets edit, in their order on the
// sheets, each chosen as an item index: the tone (pure, pulsed, noise, pulsed noise), the
// calibration (standard, enhanced), the speed (normal, medium, faster, hyper) and the display (all,
// hide some, hide all); and the listener the test session tells when one of them, or the frequency
// selection (the row of the stimulus matrix they choose), moved.

enum class TestSetting
{
    toneType,
    calibration,
    speed,
    display
};

inline constexpr TestSetting allTestSettings[] = {TestSetting::toneType, TestSetting::calibration, TestSetting::speed,
                                                  TestSetting::display};

/** The highest item index of the setting: 3, 1, 3, 2. */
constexpr int lastIndexOf(TestSetting setting) noexcept
{
    switch (setting)
    {
        case TestSetting::calibration: return 1;
        case TestSetting::display: return 2;
        case TestSetting::toneType:
        case TestSetting::speed: break;
    }
    return 3;
}

/** Told by the test session (HearingTestSession::addSettingsListener) when a setting or the
    frequency selection moved, whoever moved it, on the thread that moved it. */
class TestSettingsListener
{
public:
    virtual ~TestSettingsListener() = default;
    virtual void testSettingChanged(TestSetting) {}
    virtual void frequencySelectionChanged() {}
};
