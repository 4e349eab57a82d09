/*
 * Answers questions about script class attributes by collecting the class and its bases into a
 * chain and scanning each link. Two queries only test whether an attribute is present, while
 * GetRequiredComponents instantiates the attributes to read the types they name. Because each
 * class's own list alone is read, inheritance comes entirely from walking the chain. A null type
 * produces an empty chain, so the queries then answer null, null and false.
 */
#include "ScriptInterface/ScriptingAPI/ComponentAttributes.h"

#include <vector>

#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptRuntimeMetadata.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
namespace
{
// The class and its bases, nearest first, up to MonoBehaviour or the root.
std::vector<ScriptingClass*> Chain(System::Type* type)
{
    std::vector<ScriptingClass*> chain;
    ScriptingClass* stop = MonoBehaviour::GetScriptingClassStatic();
    // The stop class itself is left out. A class that does not derive from it is followed until
    // there is no parent.
    for (ScriptingClass* klass = type != nullptr ? ScriptRuntimeClassFromSystemType(type) : nullptr;
         klass != nullptr && klass != stop; klass = klass->parent)
    {
        chain.push_back(klass);
    }
    return chain;
}

bool CarriesAttribute(const ScriptingClass* klass, ScriptingClass* attributeClass)
{
    for (int32_t i = 0; i < klass->attributeCount; ++i)
    {
        // The match is exact: an attribute class derived from the requested one does not count.
        if (klass->attributes[i].klass == attributeClass)
            return true;
    }
    return false;
}

// The class's own NeedsComponentsAttribute instances, built from its metadata.
std::vector<NeedsComponentsAttribute*> NeedsOf(const ScriptingClass* klass)
{
    std::vector<NeedsComponentsAttribute*> needs;
    for (int32_t i = 0; i < klass->attributeCount; ++i)
    {
        const ScriptingAttribute& attribute = klass->attributes[i];
        if (attribute.klass != NeedsComponentsAttribute::GetScriptingClassStatic())
            continue;
        // Every query builds new instances; nothing is cached between calls.
        System::Object* instance = ScriptRuntimeNewObject(attribute.klass);
        if (attribute.init != nullptr)
            attribute.init(instance);
        needs.push_back(static_cast<NeedsComponentsAttribute*>(instance));
    }
    return needs;
}
}  // namespace

System::Type* AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(System::Type* type)
{
    std::vector<ScriptingClass*> chain = Chain(type);
    // The chain is nearest first, so walking it backwards finds the most basic carrier. If C
    // derives from B and B from A, with the attribute on A and C, the answer is A.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        if (CarriesAttribute(*it, SingleComponentAttribute::GetScriptingClassStatic()))
            return ScriptRuntimeClassGetSystemType(*it);
    }
    return nullptr;
}

System::ArrayOf<System::Type*>* AttributeHelperEngine::GetRequiredComponents(System::Type* type)
{
    std::vector<System::Type*> required;
    // Separates no attribute at all, answered with null, from attributes whose slots are all null,
    // answered with an empty array.
    bool listed = false;
    for (ScriptingClass* klass : Chain(type))
    {
        std::vector<NeedsComponentsAttribute*> needs = NeedsOf(klass);
        for (NeedsComponentsAttribute* need : needs)
        {
            // A class right below MonoBehaviour with a single attribute answers
            // its three slots as they are.
            if (!listed && needs.size() == 1 &&
                klass->parent == MonoBehaviour::GetScriptingClassStatic())
            {
                // This array always has length 3 and may hold nulls: a lone attribute naming X and
                // Y gives [X, Y, null], so callers must check each entry.
                auto* slots = System::ArrayOf<System::Type*>::New(3);
                (*slots)[0] = need->first;
                (*slots)[1] = need->second;
                (*slots)[2] = need->third;
                return slots;
            }
            // Once a derived class has contributed, the shortcut above is closed, since returning
            // a base's slots would drop the types already gathered. If B names X and its base A
            // names Y and Z, the result is [X, Y, Z].
            listed = true;
            for (System::Type* needed : {need->first, need->second, need->third})
            {
                // Nulls are dropped on this path, but repeated types are kept.
                if (needed != nullptr)
                    required.push_back(needed);
            }
        }
    }
    if (!listed)
        return nullptr;
    auto* result = System::ArrayOf<System::Type*>::New(static_cast<int32_t>(required.size()));
    for (size_t i = 0; i < required.size(); ++i)
        (*result)[static_cast<int32_t>(i)] = required[i];
    return result;
}

bool AttributeHelperEngine::CheckIsEditorScript(System::Type* type)
{
    // A mark on any base in the chain is enough, so derived scripts inherit it.
    for (ScriptingClass* klass : Chain(type))
    {
        if (CarriesAttribute(klass, RunInEditorAttribute::GetScriptingClassStatic()))
            return true;
    }
    return false;
}
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::SingleComponentAttribute, "TavixEngine",
                                 "TavixEngine", "SingleComponentAttribute", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::NeedsComponentsAttribute, "TavixEngine",
                                 "TavixEngine", "NeedsComponentsAttribute",
                                 NEEDS_COMPONENTS_ATTRIBUTE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::RunInEditorAttribute, "TavixEngine", "TavixEngine",
                                 "RunInEditorAttribute", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::AttributeHelperEngine, "TavixEngine", "TavixEngine",
                                 "AttributeHelperEngine", ATTRIBUTE_HELPER_ENGINE_MEMBERS);
