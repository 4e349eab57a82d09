#pragma once
// One engine object read from an input by the reader it picked, then checked:
// its stored form round-trips and its consistency check holds.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Fuzz/FuzzBlocks.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"

template <class T>
void FuzzReadStoredObject(int reader, const uint8_t* data, size_t size)
{
    T* object = FuzzNewObject<T>();
    FuzzReadObject(reader, data, size, *object, &FuzzNewObject<T>);
    if constexpr (std::is_base_of_v<Component, T>)
        if (object->GetGameObjectPtr() != nullptr)
        {
            // A game object it names is none of the input's: left alone.
            DestroyObjectImmediate(object);
            return;
        }
    FuzzCheckRoundTrip(*object);
    object->CheckConsistency();
    DestroySingleObject(object);
}
