/*
 * Looks the parameter up by id on each call and converts between its normalised 0 to 1 value and
 * its plain range where callers deal in plain values.
 */
#include "services/hearing/engine/TestParameterAccess.h"

float TestParameterAccess::value(const char* id, float missing) const
{
    auto* parameter = find(id);
    return parameter != nullptr ? parameter->convertFrom0to1(parameter->getValue()) : missing;
}

int TestParameterAccess::integer(const char* id, int missing) const
{
    // The existence check comes first because value alone would give 0 for a missing parameter and
    // lose the fallback. The cast drops the fraction, so 2.9 gives 2.
    return exists(id) ? static_cast<int>(value(id)) : missing;
}

bool TestParameterAccess::flag(const char* id) const
{
    return normalised(id) > 0.5f;
}

float TestParameterAccess::normalised(const char* id) const
{
    auto* parameter = find(id);
    return parameter != nullptr ? parameter->getValue() : 0.0f;
}

float TestParameterAccess::raw(const char* id) const
{
    auto* view = tree.getRawParameterValue(id);
    return view != nullptr ? view->load() : 0.0f;
}

void TestParameterAccess::writeNotifying(const char* id, float plainValue) const
{
    if (auto* parameter = find(id))
        parameter->setValueNotifyingHost(parameter->convertTo0to1(plainValue));
}

void TestParameterAccess::writeValueOnly(const char* id, float plainValue) const
{
    if (auto* parameter = find(id))
        parameter->setValue(parameter->convertTo0to1(plainValue));
}
