#pragma once
// References held as PPtr<Object> whose stored type names a class, for classes
// that the holder does not need to know: "PPtr<Texture2D>" in the type tree,
// the same file and path IDs in every stream.

#include <type_traits>

#include "Runtime/Serialize/TransferFunctions.h"

template <class TransferFunction>
void TransferReferenceOfClass(TransferFunction& transfer, PPtr<Object>& reference, int classID,
                              const char* name, uint32_t metaFlags = kNoFieldMetaFlags)
{
    if constexpr (std::is_same_v<TransferFunction, TypeTreeTransfer>)
        transfer.TransferObjectReference(name, classID, &reference, metaFlags);
    else
        transfer.Transfer(reference, name, metaFlags);
}

// A "vector" of such references.
template <class TransferFunction, class Vector>
void TransferReferencesOfClass(TransferFunction& transfer, Vector& references, int classID,
                               const char* name, uint32_t metaFlags = kNoFieldMetaFlags)
{
    if constexpr (std::is_same_v<TransferFunction, TypeTreeTransfer>)
    {
        transfer.BeginField(name, "vector", &references, metaFlags);
        transfer.BeginArray("Array", "Array", &references, kNoFieldMetaFlags);
        transfer.TransferObjectReference("data", classID, nullptr, kNoFieldMetaFlags);
        transfer.EndArray();
        transfer.EndField();
    }
    else
        transfer.Transfer(references, name, metaFlags);
}
