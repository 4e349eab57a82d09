#pragma once
// The avatar asset: a rig described to the animator as one compiled
// AvatarConstant in the avatar's own allocator, with the texts of the ids it
// uses. Animators register as users and hear "OnDidModifyAvatar" when it loads
// again or goes away.

#include <cstdint>

#include "Runtime/Animation/Constants/BlobTransfer.h"
#include "Runtime/Animation/Constants/MoviraAllocator.h"
#include "Runtime/Animation/Evaluation/AvatarConstant.h"
#include "Runtime/GameCode/UserList.h"
#include "Runtime/ObjectModel/NamedObject.h"

class Avatar : public NamedObject
{
    TAVIX_DECLARE_OBJECT_CLASS(Avatar, NamedObject)
    TAVIX_DECLARE_TRANSFER()
public:
    Avatar(MemLabelIdentifier label, ObjectCreationMode mode);

    // Null until loaded, and after a load whose skeletons the kernels cannot walk.
    const movira::AvatarConstant* GetAvatarConstant() const { return m_Avatar; }
    // A human skeleton of at least one node.
    bool IsHuman() const;
    UserList& GetUserList() { return m_UserList; }
    const TableOfStrings& GetTOS() const { return m_TOS; }
    uint32_t GetAvatarSize() const { return m_AvatarSize; }
    movira::memory::ChainedAllocator& GetAllocator() { return m_Allocator; }

    // Gives the human skeleton its map to the avatar skeleton when the stored
    // one has another length.
    void CheckConsistency() override;
    void OnAfterLoad(AwakeMode mode) override;
    void CleanupBeforeDestroy() override;

protected:
    ~Avatar() override;

private:
    movira::memory::ChainedAllocator m_Allocator{4096};
    movira::AvatarConstant* m_Avatar = nullptr;
    TableOfStrings m_TOS;
    uint32_t m_AvatarSize = 0;
    UserList m_UserList;
};
