#pragma once
// The step that opens each install of a stage that crossfades from the design in force to the
// next one: the hearing correction's and the post-DSP EQ's applyPendingIR. Audio thread; it never
// allocates, frees, locks or waits.

#include "engine/StageCrossfade.h"

/** A fade still running finishes before another design is taken: false while it runs on, which it
 *  does when the stage filtered a block since the last service (the fade moved on), hurried to end
 *  within a quick fade when a new design waits (designWaits(), asked only then); a fade no block
 *  moved on ends at once. Then the record the last install displaced, which no fade reads any
 *  more, is given back through retire. continuous receives whether the stage filtered a block
 *  since the last service, and ranSinceService starts afresh. */
template <typename Record, typename Retire, typename DesignWaits>
bool settleFadeBeforeInstall(onyr::StageCrossfade& fade, bool& ranSinceService, Record*& fadingFrom, Retire&& retire,
                             bool& continuous, DesignWaits&& designWaits)
{
    continuous = ranSinceService;
    ranSinceService = false;
    if (fade.active())
    {
        if (continuous)
        {
            if (designWaits())
                fade.hurry();
            return false;
        }
        fade.finish();
    }
    if (fadingFrom != nullptr)
    {
        retire(fadingFrom);
        fadingFrom = nullptr;
    }
    return true;
}
