#pragma once
// The tabs of the onboarding view's hearing-test product tab bar. The bar itself joins this class
// with the onboarding editor; the product overlay already takes its tab numbers.

class TYTabBarComponent
{
public:
    enum Tab : int
    {
        HearingTests = 0,
        Marketing = 1,
        Account = 2
    };
};
