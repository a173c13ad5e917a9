#pragma once
// What a worker's stop request looks like to the requests its job makes. While a dispatcher's job
// runs, its thread carries a check that turns true once the dispatcher asks its running jobs to
// stop (it goes: a plug-in removed, the program quitting); WebRequest ends an exchange made there
// as soon as it does, so that nothing waits out an answer that comes late. The check is the
// thread's own (a C++ thread-local, no framework state): asking on any other thread, also while
// the process ends, is safe and says false.

#include <functional>

namespace WorkerStop
{
/** While alive, requests made on this thread end when check() turns true. Scopes nest; the
        innermost one counts. */
class Scope
{
public:
    explicit Scope(std::function<bool()> check);
    ~Scope();

    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    std::function<bool()> check;
    const Scope* outer;

    friend bool requested();
};

/** True when the innermost scope of this thread says its worker is to stop; false outside any. */
bool requested();
}
