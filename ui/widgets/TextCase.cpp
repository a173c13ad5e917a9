#include "ui/widgets/TextCase.h"

#include <locale>

namespace TextCase
{
namespace
{
/** The case table of the UTF-8 "C" locale; the classic one where the system has none. */
const std::ctype<wchar_t>& unicodeCase()
{
    static const std::locale utf8 = [] {
        try
        {
            return std::locale("C.UTF-8");
        }
        catch (const std::runtime_error&)
        {
            return std::locale::classic();
        }
    }();
    return std::use_facet<std::ctype<wchar_t>>(utf8);
}
} // namespace

juce::String toUpperCase(const juce::String& text)
{
    static_assert(sizeof(wchar_t) == sizeof(juce::juce_wchar), "code points are held in a wchar_t");
    const auto& table = unicodeCase();
    juce::Array<juce::juce_wchar> upper;
    upper.ensureStorageAllocated(text.length() + 1);
    for (auto p = text.getCharPointer(); !p.isEmpty();)
        upper.add((juce::juce_wchar)table.toupper((wchar_t)p.getAndAdvance()));
    upper.add(0);
    return juce::String(juce::CharPointer_UTF32(upper.getRawDataPointer()));
}
} // namespace TextCase
