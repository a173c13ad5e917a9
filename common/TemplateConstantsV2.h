#pragma once

// Every named colour of the interface: the default theme's palette (TemplateConstantsV2Default)
// and the themed and fixed colour families (TemplateConstantsV2). See TemplateConstantsV2Palette.h
// for the two storage kinds.

#include "common/TemplateConstantsV2Default.h"
#include "common/TemplateConstantsV2Palette.h"
#include "common/TemplateConstantsV2Widgets.h"
#include "common/TemplateConstantsV2Charts.h"
#include "common/TemplateConstantsV2Onboarding.h"
