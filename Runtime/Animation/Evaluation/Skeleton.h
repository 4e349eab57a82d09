#pragma once
// Skeletons (node hierarchy, name hashes, joint frames) and their poses, with
// the kernels that copy poses, look nodes up by id and convert between local
// and global transforms. The kernels trust every index: skeletons read from
// data pass CheckSkeleton once first.

#include <cstdint>

#include "Runtime/Animation/Constants/BlobTransfer.h"
#include "Runtime/Animation/Constants/MoviraAllocator.h"
#include "Runtime/Animation/Constants/MoviraMath.h"

namespace movira
{
struct Node
{
    int32_t m_ParentId = -1;
    int32_t m_AxesId = -1;

    static const char* GetTypeString() { return "Node"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ParentId, "m_ParentId");
        transfer.Transfer(m_AxesId, "m_AxesId");
    }
};

struct Limit
{
    math::float4 m_Min{1, 1, 1, 1};
    math::float4 m_Max{-1, -1, -1, -1};

    static const char* GetTypeString() { return "Limit"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Min, "m_Min");
        transfer.Transfer(m_Max, "m_Max");
    }
};

// A joint frame.
struct Axes
{
    math::float4 m_PreQ{0, 0, 0, 1};
    math::float4 m_PostQ{0, 0, 0, 1};
    math::float4 m_Sgn{1, 1, 1, 1};
    Limit m_Limit;
    float m_Length = 1;
    uint32_t m_Type = 3;

    static const char* GetTypeString() { return "Axes"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_PreQ, "m_PreQ");
        transfer.Transfer(m_PostQ, "m_PostQ");
        transfer.Transfer(m_Sgn, "m_Sgn");
        transfer.Transfer(m_Limit, "m_Limit");
        transfer.Transfer(m_Length, "m_Length");
        transfer.Transfer(m_Type, "m_Type");
    }
};

struct Skeleton
{
    uint32_t m_Count = 0;  // nodes and ids
    OffsetPtr<Node> m_Node;
    OffsetPtr<uint32_t> m_ID;
    uint32_t m_AxesCount = 0;
    OffsetPtr<Axes> m_AxesArray;

    // Nodes and ids are stored as two arrays over the one count. Read with
    // counts that differ, the skeleton keeps the larger count and neither
    // array, which CheckSkeleton refuses.
    static const char* GetTypeString() { return "Skeleton"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_Count, m_Node, "m_Node");
        const uint32_t nodeCount = m_Count;
        TransferBlobArray(transfer, MakeBlobArrayProxy(transfer, m_ID, m_Count), "m_ID", true);
        if (m_Count != nodeCount)
        {
            m_Count = m_Count > nodeCount ? m_Count : nodeCount;
            m_Node.Set(nullptr);
            m_ID.Set(nullptr);
        }
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_AxesCount, m_AxesArray, "m_AxesArray");
    }
};

struct SkeletonPose
{
    uint32_t m_Count = 0;
    OffsetPtr<math::xform> m_X;

    static const char* GetTypeString() { return "SkeletonPose"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_Count, m_X, "m_X");
    }
};

static_assert(sizeof(Node) == 8 && alignof(Node) == 4);
static_assert(sizeof(Axes) == 96 && alignof(Axes) == 16);
static_assert(sizeof(Skeleton) == 64 && alignof(Skeleton) == 8);
static_assert(sizeof(SkeletonPose) == 24 && alignof(SkeletonPose) == 8);

// count default Axes at the alignment, or null for 0 or a failed allocation.
Axes* ConstructAxesArray(memory::Allocator& allocator, uint32_t count, size_t alignment);

// n nodes without parent or axes, n ids left unset, m default axes. An array
// that cannot be had stays null.
Skeleton* AllocSkeleton(uint32_t nodeCount, uint32_t axesCount, memory::Allocator& allocator);
void FreeSkeleton(Skeleton* skeleton, memory::Allocator& allocator);
// Counts, nodes, ids and axes; the destination's arrays hold as many.
void CloneSkeletonInto(const Skeleton& source, Skeleton& destination);
// Null when the hierarchy can be walked by the kernels, else the reason: node
// 0 is the root, every other parent comes before its node, axes indices are
// -1 or within the axes array, and every array is present.
const char* CheckSkeleton(const Skeleton& skeleton);

// One identity transform per node.
SkeletonPose* AllocPoseFor(const Skeleton& skeleton, memory::Allocator& allocator);
void FreePose(SkeletonPose* pose, memory::Allocator& allocator);
// The first min(source, destination) transforms; counts stay.
void CopyPoseXforms(const SkeletonPose& source, SkeletonPose& destination);
// destination[index[i]] = source[i] for i < count, skipping index -1.
void ScatterPoseXforms(const SkeletonPose& source, SkeletonPose& destination, uint32_t count,
                       const int32_t* index);

// The first node with the id, or -1.
int32_t NodeIndexOfId(const Skeleton& skeleton, uint32_t id);
// out[i] = node of b with the id of node i of a, or -1.
void MapNodesById(int32_t* out, const Skeleton& a, const Skeleton& b);
// out[j] = the last node i of a with map[i] == j, or -1.
void InvertNodeMap(int32_t* out, const int32_t* map, const Skeleton& a, const Skeleton& b);

// Local to global for every node; global may be local.
void PoseToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global);
// Node a from the global of its parent, first making its ancestors global up
// to stop (or the root when stop is not one); a == stop computes a alone.
void NodeToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                  int32_t node, int32_t stop);
void NodeRotationToGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                          int32_t node, int32_t stop);
// Global to local from node up to stop (or the root); reads only globals, so
// local may be global.
void ChainToLocal(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                  int32_t node, int32_t stop);
void ChainRotationToLocal(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                          int32_t node, int32_t stop);
}  // namespace movira
