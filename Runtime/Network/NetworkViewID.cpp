/*
 * Turns view IDs into text and into a 16- or 32-bit wire form, and works out which player owns an
 * ID from the batch it falls in. CompactBits chooses the width, Write lays the fields out in it,
 * and Read tells the forms apart by their leading bits, so these three must change together. The
 * allocator keeps track of batch numbers, not single IDs: AllocateBatch fills the owner table,
 * AddBatch the received list, and FindOwner answers from whichever of the two applies.
 */
#include "Runtime/Network/NetworkViewID.h"

#include <algorithm>

#include "Foundation/Utilities/Logging.h"
#include "Kits/NetworkKit/BitStream.h"

EngineString NetworkViewID::ToString() const
{
    char text[128];
    if (type == kSceneID)
        snprintf(text, sizeof(text), "SceneID: %u Level Prefix: %u", id, levelPrefix);
    else
        snprintf(text, sizeof(text), "AllocatedID: %u", id);
    return text;
}

uint32_t NetworkViewID::CompactBits() const
{
    if (type == kSceneID)
    {
        // Each limit is the width of its field: 10 bits of id and 4 of prefix in the short form,
        // 14 and 15 in the long one. Scene ID 1023 with prefix 15 takes 16 bits; 1024 with the
        // same prefix takes 32.
        if (id < 1024 && levelPrefix < 16)
            return 16;
        return id < 16384 && levelPrefix < 32768 ? 32 : 0;
    }
    if (id < 16384)
        return 16;
    return id < (1u << 29) ? 32 : 0;
}

bool NetworkViewID::Write(netkit::BitStream& stream) const
{
    uint32_t bits = CompactBits();
    TAVIX_FAIL_IF(
        bits == 0,
        FormatString("View ID %s is outside the range that can be sent", ToString().c_str())
            .c_str(),
        false);
    if (type == kSceneID)
    {
        // The leading bits are 00 for a short scene ID, 01 for a short allocated one, and 100 and
        // 101 for the long forms.
        if (bits == 16)
            stream.WriteBits((uint64_t(levelPrefix) << 10) | id, 16);
        else
            stream.WriteBits((uint64_t(4) << 29) | (uint64_t(levelPrefix) << 14) | id, 32);
    }
    else if (bits == 16)
        stream.WriteBits((uint64_t(1) << 14) | id, 16);
    else
        stream.WriteBits((uint64_t(5) << 29) | id, 32);
    return true;
}

bool NetworkViewID::Read(netkit::BitStream& stream)
{
    *this = NetworkViewID();
    if (stream.GetNumberOfUnreadBits() < 16)
        return false;
    uint32_t start = stream.GetReadOffset();
    bool longForm = false, wide = false, allocated = false;
    stream.ReadBit(longForm);
    if (longForm)
    {
        stream.ReadBit(wide);
        // The 64-bit form carries nothing we could read: the rest of the
        // message would be read from the wrong bits.
        if (wide || stream.GetNumberOfUnreadBits() < 30)
        {
            // Put the position back, so the caller finds the stream as it was before this ID.
            stream.SetReadOffset(start);
            return false;
        }
    }
    stream.ReadBit(allocated);
    uint64_t prefix = 0, number = 0;
    if (allocated)
        stream.ReadBits(number, longForm ? 29 : 14);
    else
    {
        stream.ReadBits(prefix, longForm ? 15 : 4);
        stream.ReadBits(number, longForm ? 14 : 10);
    }
    levelPrefix = uint32_t(prefix);
    id = uint32_t(number);
    type = allocated ? kAllocatedID : kSceneID;
    return true;
}

void NetworkViewIDAllocator::Initialize(uint32_t batchSize, uint32_t minimumAllocatable,
                                        int serverPlayerID, int ownPlayerID)
{
    m_BatchOwners.clear();
    m_ReceivedBatches.clear();
    m_AvailableRanges.clear();
    m_PendingBatchRequests = 0;
    m_BatchSize = batchSize;
    m_MinimumAllocatable = minimumAllocatable;
    m_ServerPlayerID = serverPlayerID;
    m_OwnPlayerID = ownPlayerID;
}

uint32_t NetworkViewIDAllocator::AllocateBatch(int playerID)
{
    m_BatchOwners.push_back(playerID);
    return uint32_t(m_BatchOwners.size() - 1);
}

void NetworkViewIDAllocator::AddBatch(uint32_t batch)
{
    m_ReceivedBatches.push_back(int(batch));
    m_AvailableRanges.push_back(Range{batch * m_BatchSize, m_BatchSize});
}

int NetworkViewIDAllocator::FindOwner(const NetworkViewID& viewID) const
{
    if (viewID.type == NetworkViewID::kSceneID)
        return m_ServerPlayerID;
    // With batches of 50, ID 120 falls in batch 2 (120 / 50). A batch size of 0 gives batch 0
    // instead of a division by zero.
    uint32_t batch = m_BatchSize != 0 ? viewID.id / m_BatchSize : 0;
    if (m_ReceivedBatches.empty())
        return batch < m_BatchOwners.size() ? m_BatchOwners[batch] : -1;
    bool own = std::find(m_ReceivedBatches.begin(), m_ReceivedBatches.end(), int(batch)) !=
               m_ReceivedBatches.end();
    return own ? m_OwnPlayerID : m_ServerPlayerID;
}
