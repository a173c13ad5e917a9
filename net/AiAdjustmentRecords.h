#pragma once
// The records of the streamed AI preset adjustment (NetworkTaskDispatcher::aiAdjustFromTest-
// Streaming and aiAdjustFromAverageProfileStreaming): the pass-one preview, the filter design
// that comes with a final event, and the adjustment's outcome. Plain copyable values.

#include <juce_core/juce_core.h>

#include <vector>

/** A "pass1" event of the adjustment stream: what the service intends to change. */
struct AIPass1PreviewResult
{
    juce::String change_summary;
    juce::String rationale;
    juce::String user_message;
};

/** The filter design the service computed for a returned preset. Nothing ties the lengths of
    the lists to each other. */
struct FilterResponseData
{
    bool computed = false;
    juce::String filter_mode;
    juce::String error;
    int fir_size = 4096;
    int sample_rate = 48000;         // Hz
    std::vector<double> frequencies; // Hz
    std::vector<double> left_db;
    std::vector<double> right_db;
    std::vector<double> left_ir;
    std::vector<double> right_ir;
};

/** The outcome of one adjustment stream: its final event, or a failure. The average-profile call
    never fills profile_csv, profile_csv_relative_path, hearing_test_id or is_legacy. */
struct AIAdjustmentResult
{
    bool success = false;
    juce::String error;
    int preset_id = 0;
    juce::String preset_uuid;
    juce::String preset_name;
    juce::String preset_xml; // the adjusted full preset
    juce::String preset_xml_hash;
    juce::String suggested_filename;
    juce::String profile_csv;
    juce::String profile_csv_relative_path;
    FilterResponseData filter_response;
    juce::String ai_change_summary;
    juce::String ai_rationale;
    juce::String ai_user_message;
    int hearing_test_id = 0;
    bool is_new_preset = false;
    bool is_legacy = false;         // "is_legacy" inside "legacy_raw_profile"
    bool has_pass1_preview = false; // the final event carried an "ai_pass1_preview" object
    AIPass1PreviewResult ai_pass1_preview;
    juce::String generation_id;
};
