/*
 * Holds a blend tree as constant records whose arrays and sub-records hang off OffsetPtr fields,
 * with one templated Transfer per record serving every backend. Transferring BlendTreeConstant
 * walks its node pointers, and each node in turn transfers its child indices and its 1D, 2D and
 * direct blend data. Reading takes new storage from the allocator in the transfer's user-data
 * slot, so that must be set beforehand. Streams carry no field names, so the order of calls in
 * Transfer is the stored layout.
 */
#pragma once
// Blend trees: nodes in an array, the root first and every node after its
// parent; a leaf plays a clip, an inner node weights its children by one or
// two parameters, or by one parameter per child.

#include <cstdint>

#include "Runtime/Animation/Constants/BlobTransfer.h"

namespace movira
{
// Nodes store these numbers in m_BlendType, so renumbering an entry changes the meaning of data
// already saved.
enum BlendTreeType : uint32_t
{
    kBlend1d = 0,
    kBlend2dSimpleDirectional = 1,
    kBlend2dFreeformDirectional = 2,
    kBlend2dFreeformCartesian = 3,
    kBlendDirect = 4,
};

constexpr uint32_t kNoClip = 0xFFFFFFFFu;
constexpr uint32_t kNoParameter = 0xFFFFFFFFu;

struct Blend1dDataConstant
{
    // Count and pointer change together when read: an empty array, or one whose storage cannot be
    // had, ends as 0 and null.
    uint32_t m_ChildCount = 0;
    OffsetPtr<float> m_ChildThresholdArray;

    static const char* GetTypeString() { return "Blend1dDataConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_ChildCount, m_ChildThresholdArray,
                                  "m_ChildThresholdArray");
    }
};

struct MotionNeighborList
{
    uint32_t m_Count = 0;
    // Each list has its own storage, so lengths may differ: children with three neighbors and one
    // neighbor have counts 3 and 1.
    OffsetPtr<uint32_t> m_NeighborArray;

    static const char* GetTypeString() { return "MotionNeighborList"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_Count, m_NeighborArray, "m_NeighborArray");
    }
};

struct Blend2dDataConstant
{
    uint32_t m_ChildPositionCount = 0;
    OffsetPtr<Vector2f> m_ChildPositionArray;
    uint32_t m_ChildMagnitudeCount = 0;
    OffsetPtr<float> m_ChildMagnitudeArray;
    // Ordered pairs of children i, j at i + j * child count.
    uint32_t m_ChildPairVectorCount = 0;
    // With 3 children there are 9 entries, and the pair i = 1, j = 2 sits at 1 + 2 * 3 = 7.
    OffsetPtr<Vector2f> m_ChildPairVectorArray;
    uint32_t m_ChildPairAvgMagInvCount = 0;
    OffsetPtr<float> m_ChildPairAvgMagInvArray;
    uint32_t m_ChildNeighborListCount = 0;
    OffsetPtr<MotionNeighborList> m_ChildNeighborListArray;

    static const char* GetTypeString() { return "Blend2dDataConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_ChildPositionCount, m_ChildPositionArray,
                                  "m_ChildPositionArray");
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_ChildMagnitudeCount, m_ChildMagnitudeArray,
                                  "m_ChildMagnitudeArray");
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_ChildPairVectorCount, m_ChildPairVectorArray,
                                  "m_ChildPairVectorArray");
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_ChildPairAvgMagInvCount, m_ChildPairAvgMagInvArray,
                                  "m_ChildPairAvgMagInvArray");
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_ChildNeighborListCount, m_ChildNeighborListArray,
                                  "m_ChildNeighborListArray");
    }
};

struct BlendDirectDataConstant
{
    uint32_t m_ChildBlendEventIDCount = 0;
    OffsetPtr<uint32_t> m_ChildBlendEventIDArray;
    bool m_NormalizedBlendValues = false;

    static const char* GetTypeString() { return "BlendDirectDataConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_ChildBlendEventIDCount, m_ChildBlendEventIDArray,
                                  "m_ChildBlendEventIDArray");
        transfer.Transfer(m_NormalizedBlendValues, "m_NormalizedBlendValues");
        // Pads after the single bool. In a stream the node's m_ClipID follows this record
        // directly, so writer and readers must all pad here or they lose step.
        transfer.Align();
    }
};

struct BlendTreeNodeConstant
{
    uint32_t m_BlendType = kBlend1d;
    uint32_t m_BlendEventID = kNoParameter;
    uint32_t m_BlendEventYID = kNoParameter;
    uint32_t m_ChildCount = 0;
    OffsetPtr<uint32_t> m_ChildIndices;
    // A stream read gives all three data pointers a target whatever the blend type, while a
    // type-tree read can leave them null. Choose the data by m_BlendType, not by which pointer is
    // set.
    OffsetPtr<Blend1dDataConstant> m_Blend1dData;
    OffsetPtr<Blend2dDataConstant> m_Blend2dData;
    OffsetPtr<BlendDirectDataConstant> m_BlendDirectData;
    uint32_t m_ClipID = kNoClip;
    float m_Duration = 0;
    float m_CycleOffset = 0;
    bool m_Mirror = false;

    // The clip ID alone decides; clip 0 is a valid leaf, and a default node is an inner node
    // without children.
    bool IsLeaf() const { return m_ClipID != kNoClip; }

    static const char* GetTypeString() { return "BlendTreeNodeConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Tied to the version check at the end of this routine, which must still accept version 1
        // if this number is raised.
        transfer.SetVersion(2);
        transfer.Transfer(m_BlendType, "m_BlendType");
        transfer.Transfer(m_BlendEventID, "m_BlendEventID");
        transfer.Transfer(m_BlendEventYID, "m_BlendEventYID");
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_ChildCount, m_ChildIndices, "m_ChildIndices");
        TransferOffsetPtr(transfer, m_Blend1dData, "m_Blend1dData");
        TransferOffsetPtr(transfer, m_Blend2dData, "m_Blend2dData");
        TransferOffsetPtr(transfer, m_BlendDirectData, "m_BlendDirectData");
        transfer.Transfer(m_ClipID, "m_ClipID");
        transfer.Transfer(m_Duration, "m_Duration");
        transfer.Transfer(m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(m_Mirror, "m_Mirror");
        transfer.Align();
        // Only the type-tree reader can match fields by name and ask for the stored version. If
        // m_Blend1dData was not stored it is still null here, so a target is made before the
        // thresholds are read into it.
        if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        {
            // Version 1 kept the thresholds on the node.
            if (transfer.IsStoredVersionAtMost(1) &&
                MakeBlobTarget(m_Blend1dData, BlobTransferDetail::BlobAllocator(transfer)))
                TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_Blend1dData.Get()->m_ChildCount,
                                          m_Blend1dData.Get()->m_ChildThresholdArray,
                                          "m_ChildThresholdArray");
        }
    }
};

struct BlendTreeConstant
{
    uint32_t m_NodeCount = 0;
    // Elements are pointers, so each node is allocated separately, yet a stream holds the nodes
    // inline one after another. A stream count of 10 is accepted only if at least 10 * 4 = 40
    // bytes are left.
    OffsetPtr<OffsetPtr<BlendTreeNodeConstant>> m_NodeArray;

    static const char* GetTypeString() { return "BlendTreeConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_NodeCount, m_NodeArray, "m_NodeArray");
    }
};

// Per motion set of a state: the clip IDs of its blend tree's leaves in node
// order, and where the first of them sits in the motion set's clip list.
struct LeafInfoConstant
{
    uint32_t m_Count = 0;
    OffsetPtr<uint32_t> m_IDArray;
    uint32_t m_IndexOffset = 0;

    static const char* GetTypeString() { return "LeafInfoConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_Count, m_IDArray, "m_IDArray");
        transfer.Transfer(m_IndexOffset, "m_IndexOffset");
    }
};

// A 4-byte count, 4 bytes of padding and a 16-byte OffsetPtr make 24. These checks catch a changed
// size, but not two fields of equal size swapped.
static_assert(sizeof(Blend1dDataConstant) == 24 && alignof(Blend1dDataConstant) == 8);
static_assert(sizeof(MotionNeighborList) == 24);
static_assert(sizeof(Blend2dDataConstant) == 120 && alignof(Blend2dDataConstant) == 8);
static_assert(sizeof(BlendDirectDataConstant) == 32);
// Four 32-bit values (16), four OffsetPtrs (64), then three 32-bit values and a padded bool (16)
// make 96.
static_assert(sizeof(BlendTreeNodeConstant) == 96 && alignof(BlendTreeNodeConstant) == 8);
static_assert(sizeof(BlendTreeConstant) == 24);
static_assert(sizeof(LeafInfoConstant) == 32);
}  // namespace movira
