#pragma once
// The published result of the limiter chain's overshoot self-test: the rendered output, its
// peaks and the window of interest around the overshoot. Readers take the mutex, read the
// record, and test resultReady.

#include <atomic>
#include <mutex>
#include <vector>

struct SelfTestResult
{
    /** Set while a test runs; the processor mutes its live output meanwhile. */
    std::atomic<bool> running{false};
    /** Set once a result has been published. */
    std::atomic<bool> resultReady{false};

    std::mutex mutex; // guards everything below
    std::vector<float> leftOutput;
    std::vector<float> rightOutput;
    double sampleRate = 0.0;
    float peakLeft = 0.0f;
    float peakRight = 0.0f;
    float durationSeconds = 2.0f;
    int peakIndexLeft = 0;
    int peakIndexRight = 0;
    int viewStart = 0;
    int viewEnd = 0;
    int overshootIndex = 0;
};
