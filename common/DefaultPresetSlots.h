#pragma once

#include <array>
#include <cstddef>

// The twelve factory full-state presets that the preset slots of the phone-style layout and the
// mood presets start from. Entry i belongs to slot i + 1. A file lies in the factory FULL_STATE
// folder of the limiter preset tree under its full name; when that exact file is missing, the
// first file whose name starts with the base name followed by " [id=" stands in for it.
namespace PathConstants::DefaultPresetSlots
{
inline constexpr std::size_t NUM_SLOTS = 12;

inline constexpr std::array<const char*, NUM_SLOTS> SLOT_FILENAMES = {
    "ONYR_2Pass [id=09eaeec2-ab80-40f4-a9df-9e466a0a017e].xml",
    "Trap_Grit [id=e4c7166b-61b2-4e5b-b993-696c8ff43d9c].xml",
    "Enhanced_Soft [id=1a3c3181-6e9f-40d1-a21a-2c044cf53e4e].xml",
    "Big_Bottoms [id=251007c6-5b3c-4da2-980b-b01c1d944be7].xml",
    "Subelo_Smooth [id=8f3c468d-63f1-45a5-a395-b2f5edc391a3].xml",
    "Cake_Crashers [id=97371881-ed33-44c5-be3d-d5d37624b5fb].xml",
    "Stereo_Width_Dark [id=3628ddeb-831a-4424-9024-b5b49added6a].xml",
    "GTA6-v2 [id=be3f3f07-a248-4c5c-9975-503a8bde496d].xml",
    "Subelo [id=28992920-77d3-4eaa-a1a3-32eca9c3ab54].xml",
    "Stereo_Width [id=55f4e1d9-7da7-43e8-9403-03356cfaed19].xml",
    "One_Of_Them [id=9f61eafe-1591-467b-87e8-86a044d2dae9].xml",
    "Big_Bottoms_4X [id=7b683cf9-161f-48a1-a691-9c5d57d6e63e].xml",
};

inline constexpr std::array<const char*, NUM_SLOTS> SLOT_BASE_NAMES = {
    "ONYR_2Pass",        "Trap_Grit", "Enhanced_Soft", "Big_Bottoms",  "Subelo_Smooth", "Cake_Crashers",
    "Stereo_Width_Dark", "GTA6-v2",   "Subelo",        "Stereo_Width", "One_Of_Them",   "Big_Bottoms_4X",
};
} // namespace PathConstants::DefaultPresetSlots
