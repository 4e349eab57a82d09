#pragma once
// Constant blobs: a graph of plain structures written into one flat,
// relocatable block, every pointer stored as an OffsetPtr (a signed distance
// from the pointer field to its target inside the same block). The layout can
// be made for the running platform or for another target (offset width, byte
// order), and equal targets can be folded into one copy.
//
// A structure takes part with a Transfer routine over its fields (and may ask
// for more alignment than they need with `static constexpr unsigned
// kBlobAlignment`); pointer fields and arrays of pointers are OffsetPtrs:
//
//   struct Curve
//   {
//       uint32_t keyCount;
//       OffsetPtr<float> keys;
//       template <class TransferFunction>
//       void Transfer(TransferFunction& transfer)
//       {
//           transfer.Transfer(keyCount, "keyCount");
//           transfer.TransferOffsetArray(keys, keyCount, "keys");
//       }
//   };

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <type_traits>

#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/TransferOptions.h"
#include "Runtime/Serialize/SerializeTraits.h"

// A pointer stored as the distance from itself to its target; 0 is null. On
// the running platform it is 16 bytes: the distance, then 8 bytes left zero.
template <class T>
class OffsetPtr
{
public:
    using Target = T;
    OffsetPtr() = default;
    // Distances change when a pointer is copied: copies start null.
    OffsetPtr(const OffsetPtr&) {}
    OffsetPtr& operator=(const OffsetPtr&) = delete;

    void Set(T* target)
    {
        m_Offset = target == nullptr ? 0
                                     : reinterpret_cast<const char*>(target) -
                                           reinterpret_cast<const char*>(this);
    }
    bool IsNull() const { return m_Offset == 0; }
    T* Get() const
    {
        return m_Offset == 0 ? nullptr
                             : reinterpret_cast<T*>(const_cast<char*>(
                                   reinterpret_cast<const char*>(this) + m_Offset));
    }
    T& operator[](size_t index) const { return Get()[index]; }
    int64_t GetOffset() const { return m_Offset; }

private:
    int64_t m_Offset = 0;
    uint64_t m_Reserved = 0;
};

template <class T>
inline constexpr bool kIsOffsetPtr = false;
template <class T>
inline constexpr bool kIsOffsetPtr<OffsetPtr<T>> = true;

class ConstantBlobWriter
{
public:
    enum
    {
        kRunningPlatform = -2
    };
    // The three fields of a target record when the pointer has no target.
    static constexpr uint64_t kNoTarget = 0xfffff;

    struct TargetRecord
    {
        uint64_t fieldPosition = 0;
        uint64_t targetStart = 0;
        uint64_t lengthBeforeTarget = 0;
    };

    // The buffer belongs to the caller; the blob is appended to it.
    ConstantBlobWriter(dynamic_array<uint8_t>& buffer, uint32_t options, int targetPlatform);

    void SetFoldDuplicates(bool fold) { m_FoldDuplicates = fold; }
    bool IsRunningPlatform() const { return m_TargetPlatform == kRunningPlatform; }
    bool NeedsSwap() const { return m_Swap; }
    size_t GetOffsetSize() const { return m_WideOffsets ? 8 : 4; }
    // Bytes an offset pointer takes on the target.
    size_t GetOffsetPtrSize() const { return GetOffsetSize() + (IsRunningPlatform() ? 8 : 0); }

    // Starts a block of size zero bytes at the end of the buffer, aligned.
    void PushBlock(size_t size, const void* source, size_t alignment);
    void PopBlock() { m_Blocks.pop_back(); }

    // Writes an offset pointer field in the top block and fills the record;
    // the target, written next, opens its own block.
    void TransferOffsetPtr(bool hasTarget, TargetRecord& record, size_t alignment);
    // With folding on: when an equal copy of the target (and everything
    // written after it) lies earlier in the buffer, points the field there and
    // drops the new copy.
    void FoldDuplicate(const TargetRecord& record, size_t alignment);
    void WriteOffsetValue(uint64_t bufferOffset, int64_t value);

    // A value at the next multiple of its size in the top block.
    template <class T>
    void WriteValue(T value);

    // ---- Typed front end ----
    template <class T>
    void Transfer(T& data, const char* name);
    template <class T>
    void TransferOffsetArray(OffsetPtr<T>& pointer, uint32_t count, const char* name);
    template <class T>
    void TransferOffsetPtr(OffsetPtr<T>& pointer, const char* name)
    {
        TransferOffsetArray(pointer, pointer.IsNull() ? 0 : 1, name);
    }
    // Stream alignment and versions have no meaning in an image.
    void Align() {}
    void SetVersion(int) {}

    // Writes a whole graph from its root.
    template <class T>
    void TransferRoot(T& root)
    {
        Transfer(root, "Base");
    }

    // Size and alignment of a structure (or value) as laid out on the target.
    template <class T>
    size_t TargetSize(T& sample);
    template <class T>
    size_t TargetAlignment(T& sample);

private:
    struct Block
    {
        uint64_t start;
        uint64_t position;
        const void* source;
        uint64_t size;
    };
    class Measure;

    uint8_t* At(uint64_t offset) { return m_Buffer.data() + offset; }
    void AlignTop(size_t alignment);

    dynamic_array<uint8_t>& m_Buffer;
    int m_TargetPlatform;
    bool m_OpenNewBlock = true;
    bool m_FoldDuplicates = false;
    bool m_WideOffsets;
    bool m_Swap;
    std::deque<Block> m_Blocks;
    // Every non-null offset field written: field position, target position.
    dynamic_array<uint64_t> m_Links{kMemSerialization};
};

// Walks a structure's fields as the writer would, adding up their sizes.
class ConstantBlobWriter::Measure
{
public:
    Measure(size_t offsetPtrSize, size_t offsetAlignment)
        : m_OffsetPtrSize(offsetPtrSize), m_OffsetAlignment(offsetAlignment)
    {
    }

    void Align() {}
    void SetVersion(int) {}

    template <class T>
    void Transfer(T& data, const char*)
    {
        if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
        {
            Add(sizeof(T), sizeof(T));
        }
        else if constexpr (kIsOffsetPtr<T>)
        {
            Add(m_OffsetPtrSize, m_OffsetAlignment);
        }
        else
        {
            Measure inner(m_OffsetPtrSize, m_OffsetAlignment);
            // A structure may ask for more alignment than its fields need.
            if constexpr (requires { T::kBlobAlignment; })
                inner.m_Alignment = T::kBlobAlignment;
            data.Transfer(inner);
            Add(inner.Size(), inner.m_Alignment);
        }
    }
    template <class T>
    void TransferOffsetArray(OffsetPtr<T>&, uint32_t, const char*)
    {
        Add(m_OffsetPtrSize, m_OffsetAlignment);
    }
    template <class T>
    void TransferOffsetPtr(OffsetPtr<T>&, const char*)
    {
        Add(m_OffsetPtrSize, m_OffsetAlignment);
    }

    size_t Size() const { return (m_Size + m_Alignment - 1) / m_Alignment * m_Alignment; }
    size_t Alignment() const { return m_Alignment; }

private:
    void Add(size_t size, size_t alignment)
    {
        m_Size = (m_Size + alignment - 1) / alignment * alignment + size;
        m_Alignment = std::max(m_Alignment, alignment);
    }

    size_t m_OffsetPtrSize;
    size_t m_OffsetAlignment;
    size_t m_Size = 0;
    size_t m_Alignment = 1;
};

template <class T>
size_t ConstantBlobWriter::TargetSize(T& sample)
{
    Measure measure(GetOffsetPtrSize(), GetOffsetSize());
    measure.Transfer(sample, "");
    return measure.Size();
}

template <class T>
size_t ConstantBlobWriter::TargetAlignment(T& sample)
{
    Measure measure(GetOffsetPtrSize(), GetOffsetSize());
    measure.Transfer(sample, "");
    return measure.Alignment();
}

template <class T>
void ConstantBlobWriter::WriteValue(T value)
{
    AlignTop(sizeof(T));
    Block& top = m_Blocks.back();
    if (m_Swap)
        SwapEndianBytes(value);
    std::memcpy(At(top.start + top.position), &value, sizeof(T));
    top.position += sizeof(T);
}

template <class T>
void ConstantBlobWriter::Transfer(T& data, const char*)
{
    const bool opened = m_OpenNewBlock;
    const size_t alignment = TargetAlignment(data);
    if (opened)
        PushBlock(TargetSize(data), &data, alignment);
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
    {
        WriteValue(data);
    }
    else if constexpr (kIsOffsetPtr<T>)
    {
        // An element of an array of pointers.
        TransferOffsetPtr(data, "data");
    }
    else
    {
        AlignTop(alignment);
        data.Transfer(*this);
        // Trailing padding of the structure.
        AlignTop(alignment);
    }
    if (opened)
        PopBlock();
}

template <class T>
void ConstantBlobWriter::TransferOffsetArray(OffsetPtr<T>& pointer, uint32_t count, const char*)
{
    const bool hasTarget = count != 0 && !pointer.IsNull();
    T* elements = pointer.Get();
    const size_t alignment = hasTarget ? TargetAlignment(elements[0]) : GetOffsetSize();
    TargetRecord record;
    TransferOffsetPtr(hasTarget, record, alignment);
    if (!hasTarget)
        return;
    PushBlock(size_t(count) * TargetSize(elements[0]), elements, alignment);
    for (uint32_t i = 0; i < count; ++i)
        Transfer(elements[i], "data");
    PopBlock();
    FoldDuplicate(record, alignment);
}
