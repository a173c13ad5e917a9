#pragma once
// Running maximum of fixed length followed by a peak hold.

#include "processor/chain/OnyrSlidingMax.h"

#include <algorithm>

class OnyrMaxFilter
{
public:
    OnyrMaxFilter() { setup(20, 10); }

    /** Sizes the filter (both in samples, at least 1) and clears its state. */
    void setup(int length, int hold);

    /** Held maximum magnitude of the last `length` values (inline: the detectors call it for
        every sample). */
    float process(float value) noexcept
    {
        holdStep(queue.push(value), heldValue, holdCounter);
        return heldValue;
    }

    /** count rounds of process on magnitudes (values already non-negative or NaN), the held
        values to out (not the same memory), with the hold state kept in registers. */
    void processMagnitudes(const float* magnitudes, float* out, int count) noexcept
    {
        if (count < 1)
            return;
        queue.pushMagnitudes(magnitudes, out, count);
        float held = heldValue;
        int counter = holdCounter;
        for (int i = 0; i < count; ++i)
        {
            holdStep(out[i], held, counter);
            out[i] = held;
        }
        heldValue = held;
        holdCounter = counter;
    }

    /** processMagnitudes of two filters, first over firstMagnitudes into firstOut and second
        over secondMagnitudes into secondOut (four rows of count values, none the same memory),
        both holds worked side by side in one register: the same held values and the same states
        as the two calls one after the other. Filters that are one and the same take the two
        calls. Picks the 256-bit machines' form where the machine has one. */
    static void processMagnitudesPair(OnyrMaxFilter& first, OnyrMaxFilter& second, const float* firstMagnitudes,
                                      const float* secondMagnitudes, float* firstOut, float* secondOut,
                                      int count) noexcept
    {
#if SIMD_HAS_WIDE_FORMS
        if (simd::wideFormsOn())
        {
            processMagnitudesPairWide(first, second, firstMagnitudes, secondMagnitudes, firstOut, secondOut, count);
            return;
        }
#endif
        processMagnitudesPairNarrow(first, second, firstMagnitudes, secondMagnitudes, firstOut, secondOut, count);
    }

    /** processMagnitudesPair in 128-bit registers of any machine. */
    static void processMagnitudesPairNarrow(OnyrMaxFilter& first, OnyrMaxFilter& second, const float* firstMagnitudes,
                                            const float* secondMagnitudes, float* firstOut, float* secondOut,
                                            int count) noexcept;
#if SIMD_HAS_WIDE_FORMS
    /** processMagnitudesPair for machines with 256-bit registers (call it only when
        simd::kWideRegisters holds): their encodings, blends and integer maxima. */
    static void processMagnitudesPairWide(OnyrMaxFilter& first, OnyrMaxFilter& second, const float* firstMagnitudes,
                                          const float* secondMagnitudes, float* firstOut, float* secondOut,
                                          int count) noexcept;
#endif

    /** Clears held value, hold counter and queue; length and hold stay. */
    void clear() noexcept;

    int getLength() const noexcept
    {
        return length;
    }
    int getHold() const noexcept
    {
        return hold;
    }
    /** The value held now and the samples left of its hold. */
    float getHeldValue() const noexcept
    {
        return heldValue;
    }
    int getHoldCounter() const noexcept
    {
        return holdCounter;
    }

private:
    /** processMagnitudesPair's body, Wide with the 256-bit machines' hold loop. */
    template <bool Wide>
    static void processPair(OnyrMaxFilter& first, OnyrMaxFilter& second, const float* firstMagnitudes,
                            const float* secondMagnitudes, float* firstOut, float* secondOut, int count) noexcept;

    /** One sample of the peak hold: a new maximum is held for `hold` samples, then followed. */
    void holdStep(float m, float& held, int& counter) const noexcept
    {
        if (m > held)
        {
            held = m;
            counter = hold;
        }
        else
        {
            counter = std::max(counter - 1, 0);
            if (counter == 0)
                held = m;
        }
    }

    int length = 1;
    int hold = 1;
    float heldValue = 0.0f;
    int holdCounter = 0;
    OnyrSlidingMax queue;
};
