#pragma once
// The attributes of script classes that the engine reads when a script
// component is added (SingleComponentAttribute, NeedsComponentsAttribute,
// RunInEditorAttribute) and AttributeHelperEngine, whose three queries the
// engine calls by name. A query walks a class and its bases up to, not
// including, TavixEngine.MonoBehaviour, reading only each class's own
// attributes.

#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemType.h"

namespace TavixEngine
{
// A game object may hold one component of the class (or of a class below it).
class SingleComponentAttribute : public System::Object
{
    TAVIX_MANAGED_CLASS(SingleComponentAttribute, System::Object)
};

#define NEEDS_COMPONENTS_ATTRIBUTE_MEMBERS(X)                                                      \
    X(Field, System::Type*, first, kScriptingFieldPublic)                                          \
    X(Field, System::Type*, second, kScriptingFieldPublic)                                         \
    X(Field, System::Type*, third, kScriptingFieldPublic)

// The components a script class needs on its game object; unused slots are null.
class NeedsComponentsAttribute : public System::Object
{
    TAVIX_MANAGED_CLASS(NeedsComponentsAttribute, System::Object)

    void ctor(System::Type* first_) { first = first_; }
    void ctor(System::Type* first_, System::Type* second_)
    {
        first = first_;
        second = second_;
    }
    void ctor(System::Type* first_, System::Type* second_, System::Type* third_)
    {
        first = first_;
        second = second_;
        third = third_;
    }

    TAVIX_MANAGED_MEMBERS(NEEDS_COMPONENTS_ATTRIBUTE_MEMBERS)
};

// The script class runs in the editor as well.
class RunInEditorAttribute : public System::Object
{
    TAVIX_MANAGED_CLASS(RunInEditorAttribute, System::Object)
};

#define ATTRIBUTE_HELPER_ENGINE_MEMBERS(X)                                                         \
    X(Methods, GetParentTypeDisallowingMultipleInclusion, GetRequiredComponents,                   \
      CheckIsEditorScript)

class AttributeHelperEngine : public System::Object
{
    TAVIX_MANAGED_CLASS(AttributeHelperEngine, System::Object)

    // The class of the chain nearest MonoBehaviour that carries
    // SingleComponentAttribute, or null.
    static System::Type* GetParentTypeDisallowingMultipleInclusion(System::Type* type);
    // The types the chain's NeedsComponentsAttribute instances name, or null.
    static System::ArrayOf<System::Type*>* GetRequiredComponents(System::Type* type);
    // Whether a class of the chain carries RunInEditorAttribute.
    static bool CheckIsEditorScript(System::Type* type);

    TAVIX_MANAGED_MEMBERS(ATTRIBUTE_HELPER_ENGINE_MEMBERS)
};
}  // namespace TavixEngine
