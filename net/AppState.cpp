/*
 * Creates the one AppState on first use and returns it.
 */
#include "net/AppState.h"

AppState& AppState::getInstance()
{
    static AppState instance;
    return instance;
}
