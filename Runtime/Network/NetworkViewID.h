#pragma once
// The name of a network view on the wire, with its text and compact bit forms,
// and the allocator that hands out batches of view IDs and knows their owners.

#include "Foundation/Allocator/MemoryLabels.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/EngineString.h"
#include <cstdint>

namespace netkit
{
class BitStream;
}

struct NetworkViewID
{
    enum Type
    {
        kAllocatedID = 0,
        kSceneID = 1,
    };

    uint32_t levelPrefix = 0;
    uint32_t id = 0;
    uint32_t type = kAllocatedID;  // the all-zero ID is the unassigned one

    static NetworkViewID Scene(uint32_t id, uint32_t levelPrefix)
    {
        return NetworkViewID{levelPrefix, id, kSceneID};
    }
    static NetworkViewID Allocated(uint32_t id) { return NetworkViewID{0, id, kAllocatedID}; }

    bool operator==(const NetworkViewID& o) const
    {
        return id == o.id && levelPrefix == o.levelPrefix && type == o.type;
    }
    bool operator!=(const NetworkViewID& o) const { return !(*this == o); }
    // The stored form: the id and the type (the level prefix is not stored).
    static const char* GetTypeString() { return "NetworkViewID"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(id, "m_ID");
        transfer.Transfer(type, "m_Type");
    }

    bool IsUnassigned() const { return id == 0 && levelPrefix == 0 && type == 0; }

    // "SceneID: %u Level Prefix: %u" or "AllocatedID: %u".
    EngineString ToString() const;
    // The compact form: 16 or 32 bits. An ID outside those ranges cannot be
    // sent: nothing is written, an error names it and the result is false.
    bool Write(netkit::BitStream& stream) const;
    // False (the ID cleared) when the stream holds no whole compact form, or
    // holds the 64-bit form, which no writer produces.
    bool Read(netkit::BitStream& stream);
    // How many bits Write takes (0: the ID cannot be sent).
    uint32_t CompactBits() const;
};

class NetworkViewIDAllocator
{
public:
    NetworkViewIDAllocator() = default;

    void Initialize(uint32_t batchSize, uint32_t minimumAllocatable, int serverPlayerID,
                    int ownPlayerID);
    // Server side: the player owns the next batch, whose number is returned.
    uint32_t AllocateBatch(int playerID);
    // A batch handed to this peer.
    void AddBatch(uint32_t batch);
    // The player that owns the ID: the server for scene IDs; on a server (no
    // batches received) the batch's owner or -1; on a client this peer for its
    // own batches, else the server.
    int FindOwner(const NetworkViewID& viewID) const;

    uint32_t GetBatchSize() const { return m_BatchSize; }
    uint32_t GetMinimumAllocatable() const { return m_MinimumAllocatable; }
    void SetMinimumAllocatable(uint32_t minimum) { m_MinimumAllocatable = minimum; }
    int GetOwnPlayerID() const { return m_OwnPlayerID; }
    int GetServerPlayerID() const { return m_ServerPlayerID; }
    int GetPendingBatchRequests() const { return m_PendingBatchRequests; }
    void SetPendingBatchRequests(int count) { m_PendingBatchRequests = count; }

    struct Range
    {
        uint32_t first;
        uint32_t count;
    };
    const dynamic_array<int>& GetBatchOwners() const { return m_BatchOwners; }
    const dynamic_array<int>& GetReceivedBatches() const { return m_ReceivedBatches; }
    const dynamic_array<Range>& GetAvailableRanges() const { return m_AvailableRanges; }

private:
    dynamic_array<int> m_BatchOwners{kMemNetwork};
    dynamic_array<int> m_ReceivedBatches{kMemNetwork};
    dynamic_array<Range> m_AvailableRanges{kMemNetwork};
    uint32_t m_BatchSize = 50;
    uint32_t m_MinimumAllocatable = 100;
    int m_PendingBatchRequests = 0;
    int m_OwnPlayerID = -1;
    int m_ServerPlayerID = 0;
};
