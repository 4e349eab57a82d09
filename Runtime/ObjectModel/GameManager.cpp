#include "Runtime/ObjectModel/GameManager.h"

#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/Serialize/TransferFunctions.h"

TAVIX_IMPLEMENT_CLASS(GameManager);
TAVIX_IMPLEMENT_CLASS(GlobalGameManager);
TAVIX_IMPLEMENT_CLASS(LevelGameManager);

void GameManager::CleanupBeforeDestroy()
{
    ManagerContext& context = GetManagerContext();
    for (Object*& manager : context.managers)
        if (manager == this)
            manager = nullptr;
    Super::CleanupBeforeDestroy();
}

const char* GlobalGameManager::GetName() const
{
    return Object::ClassIDToName(GetClassIDVirtual());
}

const char* LevelGameManager::GetName() const
{
    return Object::ClassIDToName(GetClassIDVirtual());
}

// Nothing of their own: the object's root node, named after the class, wraps
// the fields of the manager that derives from them.
template <class TransferFunction>
void GlobalGameManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
TAVIX_IMPLEMENT_TRANSFER(GlobalGameManager);

template <class TransferFunction>
void LevelGameManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
TAVIX_IMPLEMENT_TRANSFER(LevelGameManager);
