#pragma once

/*
 * Where a long filter design may pause. The design kernels call genfir_pause_point() between
 * steps that take tens of microseconds at most, so that a thread which designs in slices (beside
 * an audio thread that must not wait for it) can stop where its slice ends. A thread that set a
 * hook has it called at every point; without one a point costs a thread-local load. A hook may
 * sleep, and may throw a C++ exception to abandon the design: the kernels hold nothing of their
 * own across a point (their state lives in the caller's work areas and the thread's table cache,
 * which a point never leaves half made).
 */

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*genfir_pause_hook)(void* context);

/* Sets the calling thread's hook (NULL: none) and the context it is called with. */
void genfir_set_pause_hook(genfir_pause_hook hook, void* context);

/* The calling thread's hook, if any, is called here. */
void genfir_pause_point(void);

#ifdef __cplusplus
}
#endif
