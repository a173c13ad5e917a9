#include "ui/widgets/LocaleFollowing.h"

#include "common/LocaleManager.h"
#include "ui/widgets/MessageThreadRelay.h"

LocaleFollowing::LocaleFollowing(juce::Component& viewToFollow, std::function<void()> relabelToRun)
    : view(viewToFollow), relabel(std::move(relabelToRun))
{
    LocaleManager::getInstance().addLocaleListener(this);
}

LocaleFollowing::~LocaleFollowing()
{
    LocaleManager::getInstance().removeLocaleListener(this);
}

void LocaleFollowing::localeChanged()
{
    // The posted call holds the view's safe pointer and a copy of the relabel: it runs only while
    // the view (and so this following) still exists.
    if (MessageThreadRelay::postIfOffMessageThread(
            view, [relabelCopy = relabel](juce::Component&) { relabelCopy(); }, false))
        return;
    relabel();
}
