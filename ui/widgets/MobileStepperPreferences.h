#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The phone-style layout's preferences that live outside the processor state, in the property
    file "state/mobile_ui.settings" of the product folder (real home): the step-size preference
    that scales every stepper click, and whether the Sound page's intro section is collapsed.

    Each value is read from the file once and then served from a cache; a setter updates the
    cache at once and then writes the file. The cache belongs to the file it was read from: when
    the home folder names another file (a process that moves its home, as the snapshot tool does
    for each view it audits), the next read reads that file, and a value set for the file before
    never shows for the new one. Every file access reads the file afresh (SettingsFile:
    juce::PropertiesFile's XML form, a regular file of bounded size only, opened without waiting)
    and writes it whole, atomically. Reads may come from any thread: concurrent first reads read
    the file once. Writes happen on the message thread. */
class MobileStepperPreferences
{
public:
    MobileStepperPreferences() = delete;

    static constexpr const char* stepSizeKey = "mobile_step_size_percent";
    static constexpr const char* introCollapsedKey = "mobile_sound_intro_collapsed";
    static constexpr double defaultStepSizePercent = 10.0;

    /** preferred product folder (the real path where the real-home root exists) / "state" /
        "mobile_ui.settings"; creates "state" when missing. */
    static juce::File getSettingsFile();

    /** XML storage, application name "ONYRLimiterBeta", suffix ".settings", the state folder as
        folder name, 3000 ms before a deferred save, per user, case-sensitive keys, no lock. */
    static juce::PropertiesFile::Options createPropertiesOptions();

    /** One of 4, 8, 10, 15 and 20: the stored value, normalised, or 10 when the file or the key is
        missing. */
    static double getStepSizePercent();
    static void setStepSizePercent(double percent);

    /** True (collapsed) when the file or the key is missing. */
    static bool isSoundIntroCollapsed();
    static void setSoundIntroCollapsed(bool collapsed);

    /** Clamped to 4..20, then the nearest of 4, 8, 10, 15 and 20 (the smaller on a tie); a value
        that is not a number gives 10. */
    static double normaliseStepSize(double percent);

    /** Forgets both cached values, so that the next reads take the file again (for instance after
        the other deliverable has changed it). */
    static void reloadFromFile();

    /** How many times the file has been opened for a read since the process started. */
    static int getFileReadCount();
};
