#pragma once
// What the web service answers when a saved test 55 is brought back for resuming: the addresses of
// the calibration status, the test's record and its preparation, and a preparation with one
// frequency of calibration arrays.

#include <string>

namespace enginetest::resume55
{
inline const std::string calibrationPath = "/api/v1/hearing-test/test/apo-calibration-data/55/";
inline const std::string recordPath = "/api/v1/hearing-test/test/55/";
inline const std::string preparationPath = "/api/v1/hearing-test/test/test-preparation/55/";

inline const char* const preparation =
    R"({"maximum_outputs": [{"frequency": 1000, "maximum_output": 101, "maximum_gain": 0.9}],
        "frequencies_decibels": [{"frequency": 1000, "starting_db_value": 44}],
        "adjustment_factors": [{"frequency": 1000, "adjustment_factor": 1.5}]})";
} // namespace enginetest::resume55
