#include "common/WorkerStop.h"

namespace WorkerStop
{
namespace
{
thread_local const Scope* innermost = nullptr;
}

Scope::Scope(std::function<bool()> checkToUse) : check(std::move(checkToUse)), outer(innermost)
{
    innermost = this;
}

Scope::~Scope()
{
    innermost = outer;
}

bool requested()
{
    return innermost != nullptr && innermost->check != nullptr && innermost->check();
}
}
