#pragma once
// Switching a list of scene objects on or off together: a null list does
// nothing, and entries that no longer exist are skipped.

#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "ScriptInterface/ScriptingAPI/Object.h"

namespace Game::Board
{
inline void SetActiveAll(System::Collections::Generic::List<TavixEngine::GameObject*>* objects,
                         bool active)
{
    for (int32_t i = 0; objects != nullptr && i < objects->get_Count(); ++i)
        if (TavixEngine::GameObject* object = objects->get_Item(i); Live(object))
            object->SetActive(active);
}
}  // namespace Game::Board
