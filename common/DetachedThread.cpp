#include "common/DetachedThread.h"

#include <system_error>
#include <thread>

namespace DetachedThread
{
bool launch(std::function<void()> job)
{
    try
    {
        std::thread([job = std::move(job)] {
            try
            {
                if (job)
                    job();
            }
            catch (...)
            {
                // A failing job ends alone; it reports its outcome itself, if at all.
            }
        }).detach();
        return true;
    }
    catch (const std::system_error&)
    {
        return false;
    }
}
}
