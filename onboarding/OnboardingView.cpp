/*
 * Holds one process-wide factory in a function-local static, built on first use; create returns
 * what it makes, or null while it is empty.
 */
#include "onboarding/OnboardingView.h"

namespace
{
OnboardingView::Factory& installedFactory()
{
    static OnboardingView::Factory factory;
    return factory;
}
} // namespace

void OnboardingView::setFactory(Factory factory)
{
    installedFactory() = std::move(factory);
}

std::unique_ptr<OnboardingView> OnboardingView::create(ONYRLimiterAudioProcessor& processor)
{
    if (auto& factory = installedFactory())
        return factory(processor);
    return nullptr;
}
