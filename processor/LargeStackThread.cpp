#include "processor/LargeStackThread.h"

#include <memory>

namespace
{
void* runBody(void* arg)
{
    std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(arg));
    (*body)();
    return nullptr;
}
} // namespace

bool LargeStackThread::create(pthread_t& thread, std::function<void()> body, std::size_t stackBytes)
{
    auto owned = std::make_unique<std::function<void()>>(std::move(body));
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        return false;
    bool ok = pthread_attr_setstacksize(&attr, stackBytes) == 0
              && pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_JOINABLE) == 0;
    if (ok)
        ok = pthread_create(&thread, &attr, &runBody, owned.get()) == 0;
    pthread_attr_destroy(&attr);
    if (ok)
        owned.release(); // the thread owns it now
    return ok;
}
