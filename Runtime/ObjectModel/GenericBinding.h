#pragma once
// The stored record of what one curve of a muscle clip animates, which the
// animation bindings of other subsystems fill and read.

#include <cstdint>

#include "Runtime/ObjectTypes/PPtr.h"

// What one curve (or curve group) of the muscle clip animates.
struct GenericBinding
{
    uint32_t path = 0;       // hash of the path below the animated root
    uint32_t attribute = 0;  // transforms: 1 position, 2 rotation, 3 scale
    PPtr<Object> script;
    uint16_t classID = 0;
    uint8_t customType = 0;
    uint8_t isPPtrCurve = 0;

    static const char* GetTypeString() { return "GenericBinding"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(path, "path");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(script, "script");
        transfer.Transfer(classID, "classID");
        transfer.Transfer(customType, "customType");
        transfer.Transfer(isPPtrCurve, "isPPtrCurve");
    }
};
static_assert(sizeof(GenericBinding) == 16);
