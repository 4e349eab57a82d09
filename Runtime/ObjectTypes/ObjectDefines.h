#pragma once
// The few definitions that object code everywhere needs, without the Object
// class itself: creation and awake modes and the class derivation test.

#include <cstdint>

#include "Foundation/Allocator/MemoryLabels.h"
#include "Foundation/Utilities/Assert.h"
#include "Runtime/ObjectTypes/ClassIDs.h"

// How a new object enters the instance-ID map.
enum ObjectCreationMode
{
    kCreateObjectDefault = 0,            // inserted under the object-map lock
    kCreateObjectFromNonMainThread = 1,  // left out; registered later on the main thread
    kCreateObjectDefaultNoLock = 2,      // inserted; the caller holds the object-map lock
};

// Awake modes passed to Object::OnAfterLoad by the core.
enum AwakeMode : int
{
    kDefaultAwakeFromLoad = 0,                      // created from code
    kDidLoadFromDisk = 3,                           // loaded with a scene
    kInstantiateOrCreateFromCodeAwakeFromLoad = 4,  // instantiated or added at run time
    kActivateAwakeFromLoad = 8,
};

namespace ClassRegistryDetail
{
// 303 x 303 bits: bit derived * 303 + base is set when derived is base or inherits it.
// Stored here, filled by the class registry (Runtime/ObjectModel/ClassRegistry.cpp).
enum
{
    kDerivationWordCount = (kClassIDCount * kClassIDCount + 31) / 32
};
extern uint32_t g_DerivationBits[kDerivationWordCount];
}  // namespace ClassRegistryDetail

// Whether class `derived` is class `base` or derives from it. Both IDs must lie
// in 0..302; the answer comes from the table InitializeAllClasses builds.
inline bool IsDerivedFromClassID(int derived, int base)
{
    TAVIX_ASSERT(derived >= 0 && derived < kClassIDCount);
    TAVIX_ASSERT(base >= 0 && base < kClassIDCount);
    unsigned bit = static_cast<unsigned>(derived) * kClassIDCount + static_cast<unsigned>(base);
    return (ClassRegistryDetail::g_DerivationBits[bit >> 5] >> (bit & 31)) & 1u;
}
