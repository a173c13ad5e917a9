#pragma once
// A value computed from one setting at a sample rate, kept with the bits of both: computed again
// only when either differs, so that it is always exactly what its formula gives, and the calls of
// a run that ask again with the same ones cost a comparison (a block's powers and exponentials).

#include <bit>
#include <cstdint>
#include <type_traits>

namespace onyr
{
template <typename Setting, typename Value>
struct KeptConstant
{
    static_assert(sizeof(Setting) == 4 || sizeof(Setting) == 8, "a float or a double setting");
    using SettingBits = std::conditional_t<sizeof(Setting) == 4, uint32_t, uint64_t>;

    bool valid = false;
    SettingBits settingBits = 0;
    uint64_t rateBits = 0;
    Value value{};

    template <typename Formula>
    Value get(Setting setting, double rate, Formula&& formula) noexcept
    {
        const auto s = std::bit_cast<SettingBits>(setting);
        const auto r = std::bit_cast<uint64_t>(rate);
        if (!valid || s != settingBits || r != rateBits)
        {
            value = formula();
            valid = true;
            settingBits = s;
            rateBits = r;
        }
        return value;
    }
};
} // namespace onyr
