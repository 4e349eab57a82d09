#pragma once
// Stored shapes that several classes share: a box whose two vectors carry the
// vector flag, an array of bytes followed by alignment, which the type tree
// marks on its "Array" node, and a plain array that a native read may leave
// in the resource image. Included by the .cpp files of transfer routines.

#include <cstdint>
#include <type_traits>

#include "Foundation/Math/AABB.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/TransferOptions.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/StreamedBinaryRead.h"

struct StoredBox
{
    AABB& box;

    static const char* GetTypeString() { return "AABB"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(box.m_Center, "m_Center", kFieldVectorOrColor);
        transfer.Transfer(box.m_Extent, "m_Extent", kFieldVectorOrColor);
    }
};

template <class TransferFunction>
void TransferBox(TransferFunction& transfer, AABB& box, const char* name,
                 uint32_t metaFlags = kNoFieldMetaFlags)
{
    StoredBox stored{box};
    transfer.Transfer(stored, name, metaFlags);
}

template <class TransferFunction, class Bytes>
void TransferAlignedBytes(TransferFunction& transfer, Bytes& bytes, const char* name,
                          uint32_t metaFlags = kNoFieldMetaFlags)
{
    if constexpr (TransferFunction::IsGeneratingTypeTree())
    {
        transfer.BeginField(name, ContainerTypeName<Bytes>(), &bytes, metaFlags);
        transfer.BeginArray("Array", "Array", &bytes, kNoFieldMetaFlags);
        TransferElementType<Bytes> element = 0;
        transfer.Transfer(element, "data");
        transfer.EndArray();
        transfer.Align();
        transfer.EndField();
    }
    else
    {
        transfer.Transfer(bytes, name, metaFlags);
        transfer.Align();
    }
}

// An array of plain values, or of structures of them that the image holds as
// they are laid out in memory. When the native read finds a resource image
// armed for it, the stream holds the count and the byte offset of the values
// in the image, and the array views the image's memory without copying or
// owning it (empty when the image cannot serve the range, or at a misaligned
// offset). Every other read and backend transfers the array as usual.
template <class TransferFunction, class T, size_t Align>
void TransferPlainArray(TransferFunction& transfer, dynamic_array<T, Align>& values,
                        const char* name, uint32_t metaFlags = kNoFieldMetaFlags)
{
    static_assert(kIsPlainTransferValue<T> || (kTransferKind<T> == TransferKind::kStructure &&
                                               std::is_trivially_copyable_v<T>));
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
    {
        CachedBlockReader& reader = transfer.GetCachedReader();
        if (reader.GetArmedResourceImage() != nullptr)
        {
            uint32_t count = 0, offset = 0;
            transfer.TransferBasicData(count);
            transfer.TransferBasicData(offset);
            void* memory = reader.GetResourceImagePointer(offset, size_t(count) * sizeof(T));
            reader.DisarmResourceImage();
            T* first = static_cast<T*>(memory);
            if (first == nullptr || reinterpret_cast<uintptr_t>(memory) % alignof(T) != 0)
                values.clear_dealloc();
            else
                values.assign_external(first, first + count);
            return;
        }
    }
    transfer.Transfer(values, name, metaFlags);
}
