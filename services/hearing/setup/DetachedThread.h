#pragma once
// DetachedThread lives in common/ now, for every area's one-shot background jobs.
#include "common/DetachedThread.h"
