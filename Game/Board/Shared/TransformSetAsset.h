#pragma once
// TransformSetAsset: a data asset holding a set of transforms that level and
// scene data refer to.

#include "Kits/ClassLibrary/SystemArray.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Board
{
#define TRANSFORM_SET_ASSET_MEMBERS(X)                                                             \
    X(Field, System::ArrayOf<TavixEngine::Transform*>*, Items, kScriptingFieldPublic)              \
    X(Constructor)

class TransformSetAsset : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(TransformSetAsset, TavixEngine::ScriptableObject)

    // The engine object, then an empty set.
    void ctor();

    TAVIX_MANAGED_MEMBERS(TRANSFORM_SET_ASSET_MEMBERS)
};
}  // namespace Game::Board
