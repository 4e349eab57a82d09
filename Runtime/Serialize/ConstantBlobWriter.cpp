#include "Runtime/Serialize/ConstantBlobWriter.h"

ConstantBlobWriter::ConstantBlobWriter(dynamic_array<uint8_t>& buffer, uint32_t options,
                                       int targetPlatform)
    : m_Buffer(buffer), m_TargetPlatform(targetPlatform),
      m_WideOffsets(targetPlatform == kRunningPlatform || targetPlatform == 19 ||
                    targetPlatform == 24 || targetPlatform == 25),
      m_Swap((options & kSwapEndianess) != 0)
{
}

void ConstantBlobWriter::PushBlock(size_t size, const void* source, size_t alignment)
{
    uint64_t start = (m_Buffer.size() + alignment - 1) / alignment * alignment;
    m_Blocks.push_back({start, 0, source, size});
    m_Buffer.resize_initialized(start + size, 0, true);
    m_OpenNewBlock = false;
}

void ConstantBlobWriter::AlignTop(size_t alignment)
{
    Block& top = m_Blocks.back();
    uint64_t at = top.start + top.position;
    top.position += (alignment - at % alignment) % alignment;
}

void ConstantBlobWriter::WriteOffsetValue(uint64_t bufferOffset, int64_t value)
{
    if (m_WideOffsets)
    {
        if (m_Swap)
            SwapEndianBytes(value);
        std::memcpy(At(bufferOffset), &value, 8);
    }
    else
    {
        int32_t narrow = int32_t(value);
        if (m_Swap)
            SwapEndianBytes(narrow);
        std::memcpy(At(bufferOffset), &narrow, 4);
    }
}

void ConstantBlobWriter::TransferOffsetPtr(bool hasTarget, TargetRecord& record, size_t alignment)
{
    m_OpenNewBlock = hasTarget;
    // The field sits where the structure in memory holds it, at a multiple of
    // the offset's width: read in place, a field at the write position after
    // a narrower value would be a different, misaligned pointer.
    AlignTop(GetOffsetSize());
    Block& top = m_Blocks.back();
    const uint64_t field = top.start + top.position;
    const uint64_t targetStart = (m_Buffer.size() + alignment - 1) / alignment * alignment;
    if (hasTarget)
    {
        WriteOffsetValue(field, int64_t(targetStart - field));
        record = {field, targetStart, m_Buffer.size()};
        m_Links.push_back(field);
        m_Links.push_back(targetStart);
    }
    else
    {
        WriteOffsetValue(field, 0);
        record = {kNoTarget, kNoTarget, kNoTarget};
    }
    top.position += GetOffsetPtrSize();
}

void ConstantBlobWriter::FoldDuplicate(const TargetRecord& record, size_t alignment)
{
    if (!m_FoldDuplicates || record.targetStart == kNoTarget || record.targetStart == 0)
        return;
    const uint64_t start = record.targetStart;
    const uint64_t end = m_Buffer.size();
    // Equal bytes mean an equal target only when every pointer inside it stays
    // inside it: a pointer that leaves (to a copy folded earlier) would point
    // elsewhere from another place.
    for (size_t i = 0; i < m_Links.size(); i += 2)
    {
        if (m_Links[i] >= start && (m_Links[i + 1] < start || m_Links[i + 1] >= end))
            return;
    }
    // A copy that runs into the dropped bytes would point past the blob.
    const uint64_t length = end - start;
    for (uint64_t candidate = 0; candidate + length <= record.lengthBeforeTarget;
         candidate += alignment)
    {
        if (std::memcmp(At(candidate), At(start), length) != 0)
            continue;
        WriteOffsetValue(record.fieldPosition, int64_t(candidate - record.fieldPosition));
        m_Buffer.resize_uninitialized(record.lengthBeforeTarget);
        // The dropped copy's pointers go; the field now points at the copy kept.
        size_t kept = 0;
        for (size_t i = 0; i < m_Links.size(); i += 2)
        {
            if (m_Links[i] >= start)
                continue;
            m_Links[kept] = m_Links[i];
            m_Links[kept + 1] = m_Links[i] == record.fieldPosition ? candidate : m_Links[i + 1];
            kept += 2;
        }
        m_Links.resize_uninitialized(kept);
        return;
    }
}
