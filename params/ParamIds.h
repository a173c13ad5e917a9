#pragma once
// Every engine parameter's identifier as a named constant, made from the one list of rows
// (onyr_param_rows.inc): ParamIds::drive is the text "drive", the identifier of row
// ONYR_PARAM_drive, and the table's rows hold these same constants. Code that names a parameter of
// a tree by its identifier (a listener, an attachment, a preset attribute, a group list) writes the
// constant, never the text, so a misspelt name does not compile. Usable from every layer: it
// includes only the list and needs no library.
//
// Param::drive is the same parameter as a typed id: its row and the tree that holds it, so that
// the processor's parameter model reaches it without looking for it by name. A text is no
// Param: code that has only a text (a command line, a stored list) asks Param::find for one.

#include "params/onyr_param_table.h"

#include <optional>

namespace ParamIds
{
#define ONYR_PARAM_ROW(identifier, tree, type, min, max, defaultValue, route)                                          \
    inline constexpr char identifier[] = #identifier;
#include "params/onyr_param_rows.inc"
#undef ONYR_PARAM_ROW
} // namespace ParamIds

/** A parameter of the table by its row: the row, the tree that holds it (ONYR_TREE_MAIN ..
 *  ONYR_TREE_POST_DSP) and its identifier. Made only by the constants of Param, by Param::find and
 *  from a row of the table, never from a text. */
class ParamId
{
public:
    constexpr int32_t row() const noexcept { return rowIndex; }
    constexpr int32_t tree() const noexcept { return treeIndex; }
    constexpr const char* identifier() const noexcept { return text; }
    constexpr bool operator==(const ParamId& other) const noexcept { return rowIndex == other.rowIndex; }

    /** The id of a row of the table (0 to ONYR_PARAM_COUNT - 1). */
    static ParamId ofRow(onyr_param_id row) noexcept
    {
        return ParamId(row, onyr_param_table[row].tree, onyr_param_table[row].identifier);
    }

private:
    friend struct ParamIdRows;
    constexpr ParamId(int32_t r, int32_t t, const char* id) noexcept : rowIndex(r), treeIndex(t), text(id) {}

    int32_t rowIndex;
    int32_t treeIndex;
    const char* text;
};

/** Makes the constants of Param from the list. */
struct ParamIdRows
{
    static constexpr ParamId make(int32_t row, int32_t tree, const char* identifier) noexcept
    {
        return ParamId(row, tree, identifier);
    }
};

namespace Param
{
#define ONYR_PARAM_ROW(identifier, tree, type, min, max, defaultValue, route)                                          \
    inline constexpr ParamId identifier = ParamIdRows::make(ONYR_PARAM_##identifier, tree, ParamIds::identifier);
#include "params/onyr_param_rows.inc"
#undef ONYR_PARAM_ROW

/** The parameter whose identifier is that text; none for a text that names no row. */
inline std::optional<ParamId> find(const char* identifier)
{
    const int32_t row = onyr_param_find(identifier);
    if (row < 0)
        return std::nullopt;
    return ParamId::ofRow(static_cast<onyr_param_id>(row));
}
} // namespace Param

/** A parameter that controls and their records name but no tree of this build declares (the
 *  desktop control panel's rows of parameters this build lacks), by a constant of its own: what
 *  stands for one names it by its constant, so a misspelt name does not compile, and it is never a
 *  row (the table's test holds that none of them is one). */
class AbsentParamId
{
public:
    constexpr const char* identifier() const noexcept { return text; }
    /** The tree its records name it in (ONYR_TREE_MAIN .. ONYR_TREE_POST_DSP). */
    constexpr int32_t tree() const noexcept { return treeIndex; }
    constexpr bool operator==(const AbsentParamId& other) const noexcept { return text == other.text; }

private:
    friend struct AbsentParamIds;
    constexpr AbsentParamId(const char* id, int32_t t) noexcept : text(id), treeIndex(t) {}

    const char* text;
    int32_t treeIndex;
};

/** Makes the constants of AbsentParam. */
struct AbsentParamIds
{
    static constexpr AbsentParamId main(const char* identifier) noexcept
    {
        return AbsentParamId(identifier, ONYR_TREE_MAIN);
    }
};

namespace AbsentParam
{
inline constexpr AbsentParamId channelLink = AbsentParamIds::main("channelLink");
inline constexpr AbsentParamId bufferLength = AbsentParamIds::main("bufferLength");
inline constexpr AbsentParamId holdSamples = AbsentParamIds::main("holdSamples");
inline constexpr AbsentParamId peakDetection = AbsentParamIds::main("peakDetection");
inline constexpr AbsentParamId makeupGainSimpleLimiter1Slot1 = AbsentParamIds::main("makeupGainSimpleLimiter1Slot1");
inline constexpr AbsentParamId enhancedBiquadCutoffL1S1 = AbsentParamIds::main("enhancedBiquadCutoffL1S1");
inline constexpr AbsentParamId toneBalance = AbsentParamIds::main("toneBalance");
inline constexpr AbsentParamId frequencyResponse = AbsentParamIds::main("frequencyResponse");
inline constexpr AbsentParamId reconKPower = AbsentParamIds::main("reconKPower");
inline constexpr AbsentParamId freqAttack = AbsentParamIds::main("freqAttack");
inline constexpr AbsentParamId freqRelease = AbsentParamIds::main("freqRelease");
inline constexpr AbsentParamId makeupGainSimpleLimiter2Slot1 = AbsentParamIds::main("makeupGainSimpleLimiter2Slot1");
inline constexpr AbsentParamId enhancedBiquadCutoffL2S1 = AbsentParamIds::main("enhancedBiquadCutoffL2S1");
inline constexpr AbsentParamId softSafetyRefMode = AbsentParamIds::main("softSafetyRefMode");
inline constexpr AbsentParamId safetyAttack = AbsentParamIds::main("safetyAttack");
inline constexpr AbsentParamId safetyRelease = AbsentParamIds::main("safetyRelease");
inline constexpr AbsentParamId safetyKnee = AbsentParamIds::main("safetyKnee");
inline constexpr AbsentParamId typeSimpleLimiter2Slot1 = AbsentParamIds::main("typeSimpleLimiter2Slot1");
inline constexpr AbsentParamId reconMethod = AbsentParamIds::main("reconMethod");

/** Every one of them, in the control panel's order. */
inline constexpr AbsentParamId all[] = {channelLink,
                                        bufferLength,
                                        holdSamples,
                                        peakDetection,
                                        makeupGainSimpleLimiter1Slot1,
                                        enhancedBiquadCutoffL1S1,
                                        toneBalance,
                                        frequencyResponse,
                                        reconKPower,
                                        freqAttack,
                                        freqRelease,
                                        makeupGainSimpleLimiter2Slot1,
                                        enhancedBiquadCutoffL2S1,
                                        softSafetyRefMode,
                                        safetyAttack,
                                        safetyRelease,
                                        safetyKnee,
                                        typeSimpleLimiter2Slot1,
                                        reconMethod};
} // namespace AbsentParam
