/*
 * Loads assets by path for scripts, one or all that match. The overloads without a type pass the
 * type of Object, the base of the managed engine classes. The implementations hand the path to the
 * resource manager's loading functions together with FilterByManagedType, which decides for a
 * candidate asset what object, if any, is the result, and then convert the engine objects to
 * managed ones.
 */
#include "Runtime/ScriptingAPI/Resources.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/ComponentQuery.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/ScriptingAPI/EngineObjectAccess.h"
#include "Runtime/ScriptingAPI/InternalCalls.h"
#include "Runtime/Streaming/ResourceManager.h"

namespace TavixEngine
{
TavixEngine::Object* Resources::Load(System::String* path)
{
    return Load(path, System::TypeOf<Object>());
}

TavixEngine::Object* Resources::Load(System::String* path, System::Type* systemTypeInstance)
{
    return InternalCall(Resources_Load)(path, systemTypeInstance);
}

System::ArrayOf<TavixEngine::Object*>* Resources::LoadAll(System::String* path)
{
    return LoadAll(path, System::TypeOf<Object>());
}

System::ArrayOf<TavixEngine::Object*>* Resources::LoadAll(System::String* path,
                                                          System::Type* systemTypeInstance)
{
    return InternalCall(Resources_LoadAll)(path, systemTypeInstance);
}

namespace ResourcesInternalCalls
{
namespace
{
// The asset when its managed class is the type or derives from it, else the
// first component of the type on a game object, else null.
::Object* FilterByManagedType(::Object* asset, const void* type)
{
    // The type travels through the loader as an untyped const pointer, so it must be the
    // System::Type that Load or LoadAll passed in.
    auto* systemType = static_cast<System::Type*>(const_cast<void*>(type));
    ScriptingObjectPtr managed = GetOrCreateScriptingObject(asset);
    if (managed != nullptr && ScriptingClassIsSubclassOf(ScriptingObjectGetClass(managed),
                                                         systemType->GetScriptingClassOfType()))
        return asset;
    // Components are sought on game objects only. Asking for a Transform when the asset is a game
    // object fails the class test above, then returns that object's Transform instead of the game
    // object.
    if (asset->GetClassID() != ClassID(GameObject))
        return nullptr;
    ComponentQuery query;
    query.gameObject = static_cast<::GameObject*>(asset);
    query.type = systemType;
    query.single = true;
    // Components on inactive objects count too.
    query.includeInactive = true;
    query.typedArray = true;
    ScriptingObjectPtr component = GetComponentsImplementation(query);
    return component != nullptr ? ScriptingObjectGetEnginePtr(component) : nullptr;
}

void RaiseIfNullType(System::Type* type)
{
    if (type == nullptr)
        RaiseNullReferenceException("(null)");
}
}  // namespace

Object* Load(System::String* path, System::Type* systemTypeInstance)
{
    // Checked before the manager, so a null type raises even when there is no manager, whereas a
    // missing manager just gives null.
    RaiseIfNullType(systemTypeInstance);
    const ResourceManager* manager = GetResourceManagerPtr();
    if (manager == nullptr)
        return nullptr;
    EngineString text = ScriptingStringToStdString(path);
    return ManagedOf<Object>(
        LoadResource(*manager, text.c_str(), &FilterByManagedType, systemTypeInstance));
}

System::ArrayOf<TavixEngine::Object*>* LoadAll(System::String* path,
                                               System::Type* systemTypeInstance)
{
    // The path is checked before the type, so when both are null the argument exception is the one
    // raised.
    if (path == nullptr)
        RaiseArgumentException("Input path is null.");
    RaiseIfNullType(systemTypeInstance);
    dynamic_array<::Object*> found(kMemTempAlloc);
    // Without a manager nothing is added to found, and the caller gets an empty array, not null.
    if (const ResourceManager* manager = GetResourceManagerPtr())
        LoadAllResources(*manager, ScriptingStringToStdString(path).c_str(), &FilterByManagedType,
                         systemTypeInstance, found);
    // Sized after the search, so the array has exactly one slot for each object found, in the same
    // order.
    auto* result = System::ArrayOf<TavixEngine::Object*>::New(static_cast<int32_t>(found.size()));
    for (size_t i = 0; i < found.size(); ++i)
        result->Data()[i] = ManagedOf<Object>(found[i]);
    return result;
}
}  // namespace ResourcesInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_METADATA(TavixEngine::Resources, "TavixEngine", "TavixEngine", "Resources")
{
}
