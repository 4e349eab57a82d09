#pragma once
// The child copies that every copied board component takes over (cells,
// limits, goals): its own children go at once, last first, and each child of
// the source is cloned in order, parented here under the child's name and
// placed at this object's world position.

#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Board
{
void ReplaceChildrenWithCopies(TavixEngine::Transform* own, TavixEngine::Transform* source);
}  // namespace Game::Board
