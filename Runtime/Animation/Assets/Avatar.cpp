/*
 * Holds a rig's constant in the avatar's own allocator and tells the registered users when it
 * loads or is about to go. Transfer fills the constant, its size and the strings, and drops a
 * constant that fails the skeleton check. CheckConsistency can then add an index map from the same
 * allocator, so resetting that allocator ends the constant and the map together.
 */
#include "Runtime/Animation/Assets/Avatar.h"

#include "Foundation/Utilities/Logging.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(Avatar);
TAVIX_IMPLEMENT_TRANSFER(Avatar);

Avatar::Avatar(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_UserList(this, kMemDynamicArray)
{
}

Avatar::~Avatar()
{
    // The constant lies in m_Allocator, so the pointer is dropped before its memory is.
    m_TOS.clear();
    m_Avatar = nullptr;
    m_Allocator.Reset();
}

bool Avatar::IsHuman() const
{
    return m_Avatar != nullptr && movira::IsHumanAvatar(*m_Avatar);
}

void Avatar::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_Avatar == nullptr || m_Avatar->m_AvatarSkeleton.IsNull() || !IsHuman())
        return;
    const movira::Skeleton& human = *m_Avatar->m_Human.Get()->m_Skeleton.Get();
    // Only the lengths are compared: 0 stored indices against 50 human nodes build a new map, 50
    // against 50 keep the stored one.
    if (m_Avatar->m_HumanSkeletonIndexCount == human.m_Count)
        return;
    void* storage = m_Allocator.Allocate(sizeof(int32_t) * human.m_Count, 4);
    // On failure the old count and array both stay, so they still match each other.
    if (storage == nullptr)
        return;
    auto* map = static_cast<int32_t*>(storage);
    movira::MapNodesById(map, human, *m_Avatar->m_AvatarSkeleton.Get());
    m_Avatar->m_HumanSkeletonIndexCount = human.m_Count;
    m_Avatar->m_HumanSkeletonIndexArray.Set(map);
}

void Avatar::OnAfterLoad(AwakeMode mode)
{
    Super::OnAfterLoad(mode);
    m_UserList.SendMessage(kOnDidModifyAvatar);
}

void Avatar::CleanupBeforeDestroy()
{
    // Users hear this before the base class starts its cleanup.
    m_UserList.SendMessage(kOnDidModifyAvatar);
    Super::CleanupBeforeDestroy();
}

template <class TransferFunction>
void Avatar::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapping())
        return;  // the constant holds no object references
    else
    {
        transfer.SetUserData(&m_Allocator);
        TransferBlobRoot(transfer, m_Avatar, "m_Avatar", m_AvatarSize, "m_AvatarSize");
        transfer.Transfer(m_TOS, "m_TOS");
        if constexpr (TransferFunction::IsReading())
        {
            // A rig the kernels cannot walk is not kept.
            if (m_Avatar != nullptr)
                if (const char* reason = movira::CheckAvatarSkeletons(*m_Avatar))
                {
                    ErrorStringObject(
                        FormatString("Avatar %s is refused: %s", GetName(), reason).c_str(),
                        GetInstanceID());
                    // From here GetAvatarConstant returns null and IsHuman false; m_TOS keeps what
                    // was read.
                    m_Avatar = nullptr;
                    m_AvatarSize = 0;  // nothing to reserve when saved again
                    m_Allocator.Reset();
                }
        }
    }
}
