/*
 * Builds the dispatcher as part of constructing one function-local static, so later calls reuse
 * it.
 */
#include "services/hearing/setup/TYTaskManager.h"

TYTaskManager& TYTaskManager::getInstance()
{
    static TYTaskManager instance;
    return instance;
}

TYTaskManager::TYTaskManager() : dispatcher(std::make_unique<TYTaskDispatcher>()) {}

TYTaskManager::~TYTaskManager() = default;
