#pragma once
// Avatar fixtures of the tests and the fuzz seeds: an avatar's stored form
// around a constant of any shape, and chain skeletons.

#include <cstdint>

#include "Foundation/Utilities/EngineString.h"
#include "Runtime/Animation/Evaluation/AvatarConstant.h"

namespace movira
{
template <class Constant>
struct StoredAvatar
{
    EngineString m_Name;
    uint32_t m_AvatarSize = 0;
    Constant* m_Avatar = nullptr;
    TableOfStrings m_TOS;

    static const char* GetTypeString() { return "Avatar"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Name, "m_Name");
        TransferBlobRoot(transfer, m_Avatar, "m_Avatar", m_AvatarSize, "m_AvatarSize");
        transfer.Transfer(m_TOS, "m_TOS");
    }
};

// n nodes, each the parent of the next, node i with id 100 + i; no axes.
Skeleton* Chain(memory::Allocator& allocator, uint32_t n);
// The skeleton's pose with node i translated by (i, 0, 0).
SkeletonPose* ChainPose(memory::Allocator& allocator, const Skeleton& skeleton);
}  // namespace movira
