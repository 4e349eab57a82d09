/*
 * Takes a dying manager out of the shared context and answers a manager's name with the name of
 * its class.
 */
#include "Runtime/BaseClasses/GameManager.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"

TAVIX_IMPLEMENT_CLASS(GameManager);
TAVIX_IMPLEMENT_CLASS(GlobalGameManager);
TAVIX_IMPLEMENT_CLASS(LevelGameManager);

void GameManager::CleanupBeforeDestroy()
{
    ManagerContext& context = GetManagerContext();
    // No early exit: one manager can sit in several slots, and each must be emptied.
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
