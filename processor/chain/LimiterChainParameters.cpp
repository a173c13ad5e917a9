#include "processor/chain/LimiterChainParameters.h"

#include "engine/onyr_param_table.h"
#include "processor/MultibandParameterSnapshot.h"

#include <cstring>

namespace
{
struct FieldRow
{
    const char* identifier;
    float LimiterChainParameters::*field;
};

const FieldRow fieldRows[] = {
#define TESSALY_CHAIN_ROW(name) {#name, &LimiterChainParameters::name},
    TESSALY_LIMITER_CHAIN_PARAMETERS(TESSALY_CHAIN_ROW)
#undef TESSALY_CHAIN_ROW
};
} // namespace

LimiterChainParameters::LimiterChainParameters()
{
    // Rows that carry no default in the engine's table take the parameter layout's.
    outputLimiterRelease = 0.1f;
    softSafetyLimiterReleaseMVP2 = 0.01f;
    // One source of truth for defaults: the parameter rows that mirror the main tree.
    for (const auto& row : fieldRows)
    {
        const int32_t index = onyr_param_find(row.identifier);
        if (index >= 0 && onyr_param_table[index].defaultValue != ONYR_PARAM_NONE)
            this->*(row.field) = (float) onyr_param_table[index].defaultValue;
    }
}

float* LimiterChainParameters::find(const char* identifier) noexcept
{
    if (identifier == nullptr)
        return nullptr;
    for (const auto& row : fieldRows)
        if (std::strcmp(row.identifier, identifier) == 0)
            return &(this->*(row.field));
    return nullptr;
}

bool LimiterChainParameters::set(const char* identifier, float value) noexcept
{
    if (float* f = find(identifier))
    {
        *f = value;
        return true;
    }
    return false;
}

std::size_t LimiterChainParameters::size() noexcept
{
    return sizeof(fieldRows) / sizeof(fieldRows[0]);
}

const char* LimiterChainParameters::identifierAt(std::size_t i) noexcept
{
    return i < size() ? fieldRows[i].identifier : nullptr;
}


float& LimiterChainParameters::at(std::size_t i) noexcept
{
    return this->*(fieldRows[i].field);
}

void LimiterChainParameters::readFrom(const MultibandParameterSnapshot& s) noexcept
{
#define TESSALY_CHAIN_READ(name) name = static_cast<float>(s.name.load());
    TESSALY_LIMITER_CHAIN_PARAMETERS(TESSALY_CHAIN_READ)
#undef TESSALY_CHAIN_READ
}
