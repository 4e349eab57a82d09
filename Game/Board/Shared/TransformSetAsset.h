#pragma once
// TransformSetAsset: a data asset holding a set of transforms that level and
// scene data refer to.

#include "Platform/ClassLibrary/SystemArray.h"
#include "Runtime/ScriptingAPI/Behaviour.h"
#include "Runtime/ScriptingAPI/Transform.h"

namespace Game::Puzzle
{
class TransformSetAsset : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(TransformSetAsset, TavixEngine::ScriptableObject)

    // The engine object, then an empty set.
    void ctor();

    System::ArrayOf<TavixEngine::Transform*>* Items;
};
}  // namespace Game::Puzzle
