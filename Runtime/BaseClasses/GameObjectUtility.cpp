/*
 * Builds one component from a class ID and attaches it to a game object; each refusal before
 * attachment gives null and fills the optional error text.
 */
#include "Runtime/BaseClasses/GameObjectUtility.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Utilities/Logging.h"

namespace
{
void SetError(EngineString* error, const EngineString& text)
{
    if (error != nullptr)
        *error = text;
}
}  // namespace

Component* AddComponentWithoutChecks(GameObject& gameObject, int classID, EngineString* error)
{
    // Compares exact classes, so changing between Transform and RectTransform passes here and is
    // settled by the merge below.
    if (classID == ClassID(Transform) &&
        gameObject.QueryComponentExactClass(ClassID(Transform)) != nullptr)
    {
        SetError(error, FormatString("Can't add a %s component because one is already added.",
                                     Object::ClassIDToName(ClassID(Transform))));
        return nullptr;
    }
    // Only a component can be attached: any other class counts as not produced.
    Object* object =
        classID >= 0 && classID < kClassIDCount && IsDerivedFromClassID(classID, ClassID(Component))
            ? CreateObjectFromClassID(classID, 0, kMemBaseObject, kCreateObjectDefault)
            : nullptr;
    if (object == nullptr)
    {
        SetError(error,
                 FormatString("Can't add component because the component '%s' can't be produced.",
                              Object::ClassIDToName(classID)));
        return nullptr;
    }
    // The cast holds because the class was checked to derive from Component before creation.
    Component* component = static_cast<Component*>(object);
    // Taken before the merge, which may destroy the component and leave the pointer fit for
    // comparison only.
    const int instanceID = component->GetInstanceID();
    component->Reset();
    gameObject.AttachComponentAndNotify(*component);
    component->Reset();
    component->ResetFromContext();
    if (classID == ClassID(Transform) || classID == ClassID(RectTransform))
    {
        gameObject.MergeDuplicateTransforms(classID == ClassID(Transform), true);
        // Merged into a transform of its own class, it is gone.
        if (Object::IDToPointer(instanceID) != component)
            return nullptr;
    }
    // Reached only by a component that is still alive; awakening a merged one would touch a
    // destroyed object.
    component->OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return component;
}
