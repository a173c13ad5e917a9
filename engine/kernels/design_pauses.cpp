/*
 * Runs a callback, set separately for each thread, whenever that thread reaches a pause point.
 */
#include "engine/kernels/design_pauses.h"

namespace
{
thread_local genfir_pause_hook threadHook = nullptr;
thread_local void* threadContext = nullptr;
} // namespace

extern "C" {

void genfir_set_pause_hook(genfir_pause_hook hook, void* context)
{
    threadHook = hook;
    // Only the pointer is kept, so its target must outlast the hook.
    threadContext = context;
}

void genfir_pause_point(void)
{
    if (genfir_pause_hook hook = threadHook)
        hook(threadContext);
}

} // extern "C"
