/*
 * Rebuilds one transform's children as clones of another's; the two must differ, because the old
 * children are destroyed before any are copied.
 */
#include "Game/Board/Shared/ChildCopies.h"

#include "ScriptInterface/ScriptingAPI/Object.h"

namespace Game::Board
{
using TavixEngine::Object;

void ReplaceChildrenWithCopies(TavixEngine::Transform* own, TavixEngine::Transform* source)
{
    // Counts down because DestroyImmediate removes the child at once, which would shift the
    // indices of those after it.
    for (int32_t i = own->get_childCount() - 1; i >= 0; --i)
        Object::DestroyImmediate(own->GetChild(i)->get_gameObject());
    for (int32_t i = 0; i < source->get_childCount(); ++i)
    {
        TavixEngine::Transform* child = source->GetChild(i);
        TavixEngine::GameObject* copy = Object::Instantiate(child->get_gameObject());
        TavixEngine::Transform* copyTransform = copy->get_transform();
        copyTransform->set_parent(own);
        copy->set_name(child->get_name());
        copyTransform->set_position(own->get_position());
    }
}
}  // namespace Game::Board
