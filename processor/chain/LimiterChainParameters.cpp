#include "processor/chain/LimiterChainParameters.h"

#include "params/onyr_param_table.h"
#include "processor/MainParameters.h"
#include "processor/MultibandParameterSnapshot.h"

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

constexpr std::size_t kRows = sizeof(fieldRows) / sizeof(fieldRows[0]);

// Each row's default as the main tree declares it (the engine row's, or the host's own where the
// row holds none), looked up once.
struct RowDefaults
{
    bool present[kRows] = {};
    float value[kRows] = {};

    RowDefaults()
    {
        for (std::size_t i = 0; i < kRows; ++i)
        {
            const int32_t index = onyr_param_find(fieldRows[i].identifier);
            const double declared = index >= 0 ? MainParameters::defaultOf(index) : ONYR_PARAM_NONE;
            present[i] = declared != ONYR_PARAM_NONE;
            value[i] = present[i] ? (float) declared : 0.0f;
        }
    }
};

const RowDefaults& rowDefaults()
{
    static const RowDefaults defaults;
    return defaults;
}

// Built while the library loads, so that no audio block is the first to ask.
[[maybe_unused]] const RowDefaults& loadedDefaults = rowDefaults();
} // namespace

LimiterChainParameters::LimiterChainParameters()
{
    const RowDefaults& defaults = rowDefaults();
    for (std::size_t i = 0; i < kRows; ++i)
        if (defaults.present[i])
            this->*(fieldRows[i].field) = defaults.value[i];
}

float* LimiterChainParameters::find(const char* identifier) noexcept
{
    return identifier != nullptr ? findAt(onyr_param_find(identifier)) : nullptr;
}

float* LimiterChainParameters::findAt(int32_t row) noexcept
{
    switch (row)
    {
#define TESSALY_CHAIN_CASE(name)                                                                                       \
    case ONYR_PARAM_##name: return &name;
        TESSALY_LIMITER_CHAIN_PARAMETERS(TESSALY_CHAIN_CASE)
#undef TESSALY_CHAIN_CASE
        default: return nullptr;
    }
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
