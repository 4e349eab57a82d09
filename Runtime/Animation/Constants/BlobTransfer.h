#pragma once
// How every transfer backend moves a constant blob: the blob root field pair,
// OffsetPtr fields and blob arrays. Records write one Transfer routine with
// these helpers; it serves the type-tree, stream write, native and swapped
// stream read, and type-tree read backends, and the blob image writer.
//
// Stream backends create what a field needs from the blob allocator, which
// the caller puts in the transfer's user-data slot. Nothing is stored for an
// OffsetPtr itself: a stream holds its target inline, so every pointer a
// stream reader gives is non-null; saving a null one first gives it a target
// with its defaults. Counts read from data are bounded by the bytes left.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <new>
#include <type_traits>

#include "Foundation/Math/Vector2.h"
#include "Foundation/Utilities/EngineString.h"
#include "Runtime/Animation/Constants/MoviraAllocator.h"
#include "Runtime/Animation/Constants/MoviraMath.h"
#include "Runtime/Serialize/ConstantBlobWriter.h"
#include "Runtime/Serialize/TransferFunctions.h"

// Name hash to the hashed text, kept beside a blob ("m_TOS").
using TableOfStrings = std::map<uint32_t, EngineString>;

namespace BlobTransferDetail
{
// The blob image writer and its size pass.
template <class TransferFunction>
concept ImageWriter = requires(TransferFunction& transfer, OffsetPtr<int>& pointer)
{
    transfer.TransferOffsetArray(pointer, 0u, "");
};

template <class TransferFunction>
constexpr bool kIsStreamReader = std::is_same_v<TransferFunction, BinaryReadTransfer> ||
                                 std::is_same_v<TransferFunction, SwappedBinaryReadTransfer>;

// Element kinds the native reader fills with one block read.
template <class T>
constexpr bool kIsBlockElement =
    std::is_same_v<T, bool> || std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t> ||
    std::is_same_v<T, float> || std::is_same_v<T, Vector2f>;

// The fewest stored bytes of one element: a count of n elements must leave at
// least n times this many bytes. Every record begins with a 32-bit value.
template <class T>
constexpr uint64_t MinimumElementSize()
{
    if constexpr (std::is_arithmetic_v<T>)
        return sizeof(T);
    else if constexpr (std::is_same_v<T, Vector2f>)
        return 8;
    else if constexpr (std::is_same_v<T, movira::math::float4>)
        return 16;
    else
        return 4;
}

// No stored byte makes more than this many bytes of blob; a reservation hint
// above that for the bytes left is ignored.
constexpr uint64_t kMaxBlobBytesPerStoredByte = 16;

template <class TransferFunction>
movira::memory::Allocator* BlobAllocator(TransferFunction& transfer)
{
    return static_cast<movira::memory::Allocator*>(transfer.GetUserData());
}

template <class TransferFunction>
uint64_t BytesLeft(TransferFunction& transfer)
{
    CachedBlockReader& reader = transfer.GetCachedReader();
    const size_t position = reader.GetPosition();
    return reader.GetEndPosition() > position ? reader.GetEndPosition() - position : 0;
}
}  // namespace BlobTransferDetail

// The transfer-time view of one blob array: its OffsetPtr, its count, and the
// allocator that gives it storage.
template <class T>
class BlobArrayProxy
{
public:
    BlobArrayProxy(OffsetPtr<T>& data, uint32_t& count, movira::memory::Allocator* allocator)
        : m_Data(data), m_Count(count), m_Allocator(allocator)
    {
    }

    // n fresh elements (records with their defaults, pointers null, scalars
    // uninitialised); 0, or storage that cannot be had, leaves none. Earlier
    // storage is not given back.
    void Resize(uint32_t n)
    {
        void* storage = n != 0 && m_Allocator != nullptr
                            ? m_Allocator->Allocate(size_t(n) * sizeof(T), alignof(T))
                            : nullptr;
        if (storage == nullptr)
        {
            m_Count = 0;
            m_Data.Set(nullptr);
            return;
        }
        T* elements = static_cast<T*>(storage);
        if constexpr (!std::is_arithmetic_v<T>)
            for (uint32_t i = 0; i < n; ++i)
                new (elements + i) T();
        m_Count = n;
        m_Data.Set(elements);
    }

    uint32_t Size() const { return m_Count; }
    T* Data() const { return m_Data.Get(); }
    OffsetPtr<T>& Pointer() const { return m_Data; }

private:
    OffsetPtr<T>& m_Data;
    uint32_t& m_Count;
    movira::memory::Allocator* m_Allocator;
};

// Gives a null pointer a target with its defaults; false when none can be had.
template <class T>
bool MakeBlobTarget(OffsetPtr<T>& pointer, movira::memory::Allocator* allocator)
{
    if (pointer.IsNull() && allocator != nullptr)
        pointer.Set(allocator->Construct<T>());
    return !pointer.IsNull();
}

// One OffsetPtr field: its target inline (type tree: "OffsetPtr" with "data").
template <class TransferFunction, class T>
void TransferOffsetPtr(TransferFunction& transfer, OffsetPtr<T>& pointer, const char* name)
{
    using namespace BlobTransferDetail;
    if constexpr (ImageWriter<TransferFunction>)
    {
        transfer.TransferOffsetPtr(pointer, name);
    }
    else if constexpr (std::is_same_v<TransferFunction, TypeTreeTransfer>)
    {
        transfer.BeginField(name, "OffsetPtr", &pointer, kNoFieldMetaFlags);
        T sample{};
        transfer.Transfer(sample, "data");
        transfer.EndField();
    }
    else if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Not stored: the pointer stays as it is, null included.
        if (transfer.BeginField(name, "OffsetPtr", nullptr, true) ==
            TypeTreeReadTransfer::kNotStored)
            return;
        if (MakeBlobTarget(pointer, BlobAllocator(transfer)))
            transfer.Transfer(*pointer.Get(), "data");
        transfer.EndField();
    }
    else
    {
        if (MakeBlobTarget(pointer, BlobAllocator(transfer)))
        {
            // The target lies outside the pointer object; hide its address
            // from the compiler's object-size checks, which think otherwise.
            T* target = pointer.Get();
            asm("" : "+r"(target));
            transfer.Transfer(*target, name);
        }
    }
}

namespace BlobTransferDetail
{
template <class TransferFunction, class T>
void TransferElement(TransferFunction& transfer, T& element)
{
    if constexpr (kIsOffsetPtr<T>)
        TransferOffsetPtr(transfer, element, "data");
    else
        transfer.Transfer(element, "data");
}

template <class TransferFunction, class T>
void ReadStreamElements(TransferFunction& transfer, BlobArrayProxy<T>& proxy)
{
    CachedBlockReader& reader = transfer.GetCachedReader();
    uint32_t count;
    transfer.TransferBasicData(count);
    // A count the bytes left cannot back reports the data as corrupted.
    if (!reader.CanRead(uint64_t(count) * MinimumElementSize<T>()))
        count = 0;
    proxy.Resize(count);
    T* elements = proxy.Data();
    count = proxy.Size();
    if constexpr (kIsBlockElement<T> && !TransferFunction::IsSwapping())
    {
        if (count != 0)
            reader.Read(elements, size_t(count) * sizeof(T));
        if constexpr (std::is_same_v<T, bool>)
        {
            // Only 0 and 1 are bools.
            uint8_t* bytes = reinterpret_cast<uint8_t*>(elements);
            for (uint32_t i = 0; i < count; ++i)
                bytes[i] = bytes[i] != 0;
        }
    }
    else
    {
        for (uint32_t i = 0; i < count && !reader.IsOutOfBounds(); ++i)
            TransferElement(transfer, elements[i]);
    }
}

template <class TransferFunction, class T>
void ReadMatchedElements(TransferFunction& transfer, BlobArrayProxy<T>& proxy, const char* name)
{
    if (transfer.BeginField(name, "vector", nullptr, true) == TypeTreeReadTransfer::kNotStored)
        return;
    int32_t count = int32_t(proxy.Size());
    if (transfer.BeginArray("Array", "Array", count))
    {
        proxy.Resize(uint32_t(count));
        T* elements = proxy.Data();
        for (uint32_t i = 0; i < proxy.Size(); ++i)
            TransferElement(transfer, elements[i]);
        transfer.EndArray();
    }
    transfer.EndField();
}
}  // namespace BlobTransferDetail

// One blob array: the count, then the elements. With sharedCount, the count
// belongs to two arrays of the record: images hold it once, before the
// first, so only the arrays themselves go through here.
template <class TransferFunction, class T>
void TransferBlobArray(TransferFunction& transfer, BlobArrayProxy<T> proxy, const char* name,
                       bool sharedCount = false)
{
    using namespace BlobTransferDetail;
    if constexpr (ImageWriter<TransferFunction>)
    {
        if (!sharedCount)
        {
            uint32_t count = proxy.Size();
            transfer.Transfer(count, "count");
        }
        transfer.TransferOffsetArray(proxy.Pointer(), proxy.Size(), name);
    }
    else if constexpr (std::is_same_v<TransferFunction, TypeTreeTransfer>)
    {
        transfer.BeginField(name, "vector", &proxy.Pointer(), kNoFieldMetaFlags);
        transfer.BeginArray("Array", "Array", &proxy.Pointer(), kNoFieldMetaFlags);
        T sample{};
        TransferElement(transfer, sample);
        transfer.EndArray();
        if constexpr (std::is_same_v<T, bool>)
            transfer.Align();
        transfer.EndField();
    }
    else if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        ReadMatchedElements(transfer, proxy, name);
    }
    else if constexpr (kIsStreamReader<TransferFunction>)
    {
        ReadStreamElements(transfer, proxy);
        if constexpr (std::is_same_v<T, bool>)
            transfer.Align();
    }
    else
    {
        static_assert(std::is_same_v<TransferFunction, BinaryWriteTransfer>,
                      "blobs go through the stream, type-tree and image backends only");
        uint32_t count = proxy.Size();
        transfer.TransferBasicData(count);
        T* elements = proxy.Data();
        for (uint32_t i = 0; i < count; ++i)
            TransferElement(transfer, elements[i]);
        if constexpr (std::is_same_v<T, bool>)
            transfer.Align();
    }
}

// A fixed array ("staticvector"): stored as its capacity as the count and the
// elements; readers keep at most the capacity and read past the surplus. In a
// blob image it is the elements alone.
template <class TransferFunction, class T, uint32_t N>
void TransferStaticArray(TransferFunction& transfer, T (&array)[N], const char* name)
{
    using namespace BlobTransferDetail;
    if constexpr (ImageWriter<TransferFunction>)
    {
        for (T& element : array)
            transfer.Transfer(element, "data");
    }
    else if constexpr (std::is_same_v<TransferFunction, TypeTreeTransfer>)
    {
        transfer.BeginField(name, "staticvector", array, kNoFieldMetaFlags);
        transfer.BeginArray("Array", "Array", array, kNoFieldMetaFlags);
        T sample{};
        transfer.Transfer(sample, "data");
        transfer.EndArray();
        transfer.EndField();
    }
    else if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        if (transfer.BeginField(name, "staticvector", nullptr, true) ==
            TypeTreeReadTransfer::kNotStored)
            return;
        int32_t count = 0;
        if (transfer.BeginArray("Array", "Array", count))
        {
            for (uint32_t i = 0; i < uint32_t(count) && i < N; ++i)
                transfer.Transfer(array[i], "data");
            transfer.EndArray();
        }
        transfer.EndField();
    }
    else if constexpr (kIsStreamReader<TransferFunction>)
    {
        CachedBlockReader& reader = transfer.GetCachedReader();
        uint32_t count;
        transfer.TransferBasicData(count);
        if (!reader.CanRead(uint64_t(count) * MinimumElementSize<T>()))
            return;
        for (uint32_t i = 0; i < count && !reader.IsOutOfBounds(); ++i)
        {
            T surplus{};
            transfer.Transfer(i < N ? array[i] : surplus, "data");
        }
    }
    else
    {
        uint32_t count = N;
        transfer.TransferBasicData(count);
        for (T& element : array)
            transfer.Transfer(element, "data");
    }
}

// The array's proxy over the transfer's blob allocator.
template <class TransferFunction, class T>
BlobArrayProxy<T> MakeBlobArrayProxy(TransferFunction& transfer, OffsetPtr<T>& data,
                                     uint32_t& count)
{
    if constexpr (BlobTransferDetail::ImageWriter<TransferFunction>)
        return BlobArrayProxy<T>(data, count, nullptr);
    else
        return BlobArrayProxy<T>(data, count, BlobTransferDetail::BlobAllocator(transfer));
}

#define TAVIX_TRANSFER_BLOB_ARRAY(transfer, count, data, name)                                     \
    TransferBlobArray((transfer), MakeBlobArrayProxy((transfer), (data), (count)), (name))

// The blob root field pair: the size, then the root record inline. A null
// root is made first: the size is reserved in the (chained) blob allocator
// when the data can back it, then the root is made at its alignment. An
// existing root is read over, its arrays replaced by fresh storage.
template <class TransferFunction, class Root>
void TransferBlobRoot(TransferFunction& transfer, Root*& root, const char* rootName, uint32_t& size,
                      const char* sizeName)
{
    using namespace BlobTransferDetail;
    transfer.Transfer(size, sizeName);
    if constexpr (std::is_same_v<TransferFunction, TypeTreeTransfer>)
    {
        Root sample{};
        transfer.Transfer(sample, rootName);
        return;
    }
    else
    {
        movira::memory::Allocator* allocator = BlobAllocator(transfer);
        if (root == nullptr && allocator != nullptr)
        {
            uint64_t reserve = size;
            if constexpr (TransferFunction::IsReading())
                if (reserve > BytesLeft(transfer) * kMaxBlobBytesPerStoredByte)
                    reserve = 0;
            if (reserve != 0)
                if (auto* chained = dynamic_cast<movira::memory::ChainedAllocator*>(allocator))
                    chained->Reserve(size_t(reserve));
            root = allocator->Construct<Root>();
        }
        if (root != nullptr)
            transfer.Transfer(*root, rootName);
    }
}
