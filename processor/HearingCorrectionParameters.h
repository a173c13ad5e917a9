#pragma once
// The hearing-correction tree's parameters by name: each is its row of the engine's parameter
// table (ONYR_PARAM_globCorrUp, ...), where its identifier, kind, range and default are declared
// once; code that addresses the tree takes the identifier from the row instead of writing it out.

#include "processor/ParameterRows.h"

namespace HearingCorrectionParameters
{
/** The engine rows of the tree, in its order: the globals from the first, then the families. */
constexpr int firstRow = ONYR_PARAM_hearingCorrectionEnabled;
constexpr int endRow = ONYR_PARAM_bandParamCrB5P2 + 1;
constexpr int firstFamilyRow = ONYR_PARAM_numBandRef;

using ParameterRows::id;

/** The oversampling choices of the section filters' design, as the host lists them; a macro moves
    the index within their number. */
inline constexpr const char* sosOversampleChoices[] = {"OFF", "176/192", "352/384"};
} // namespace HearingCorrectionParameters
