#pragma once
// An owner for an object that a higher library builds and a lower one keeps: the lower library
// only declares the type, so the way to destroy the object comes with it from the code that made
// it (where the type is complete). An empty owner, or one whose object came without a way to
// destroy it, destroys nothing.

#include <memory>
#include <utility>

template <typename T>
struct MadeElsewhereDeleter
{
    void (*destroy)(T*) noexcept = nullptr;

    void operator()(T* object) const noexcept
    {
        if (destroy != nullptr)
            destroy(object);
    }
};

template <typename T>
using MadeElsewhere = std::unique_ptr<T, MadeElsewhereDeleter<T>>;

/** Hands an object over to an owner that may not know its type; call it where T is complete. */
template <typename T>
MadeElsewhere<T> handOver(std::unique_ptr<T> object)
{
    return MadeElsewhere<T>(object.release(), MadeElsewhereDeleter<T>{[](T* made) noexcept { delete made; }});
}
