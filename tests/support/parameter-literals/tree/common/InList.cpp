// Parameters named by their text in initialiser lists and tables.
#include "common/InList.h"

const IdList SAFETY{"safety_enabled", "safety_attack", "safety_release"};
const IdList PASS{ParamIds::typeLimiter1Slot1, "attackLimiter1Slot1", ParamIds::releaseLimiter1Slot1};
const std::pair<const char*, const char*> controls[] = {
    {"control.crossfeed.width", "cf_width"},
    {"control.crossfeed.focus", ParamIds::cf_focus},
};
