/*
 * Serves script requests to load and unload assets by resource path. The public methods forward
 * through internal calls to the functions in ResourcesInternalCalls, and the overloads without a
 * type fill in the base Object type first. Loading at once hands the resource manager a filter
 * that decides, for each candidate, which object answers to the wanted managed type. A background
 * load keeps only path and type in its request, and the asset is fetched by an ordinary Load when
 * the script reads it.
 */
#include "ScriptInterface/ScriptingAPI/Resources.h"

#include "Foundation/Utilities/Logging.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Mono/ComponentQuery.h"
#include "Runtime/Mono/ScriptObjectQueries.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Streaming/LoadOperation.h"
#include "Runtime/Streaming/ResourceManager.h"
#include "Runtime/Streaming/SceneLoadOperation.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"

namespace TavixEngine
{
// Nothing is cached: each read runs a full Load with the stored path and type, and it does not ask
// whether the operation has finished. A null stored type raises here, through Load.
TavixEngine::Object* ResourceRequest::get_asset()
{
    return Resources::Load(m_Path, m_Type);
}

TavixEngine::Object* Resources::Load(System::String* path)
{
    // A game object is itself an Object, so this overload gives back the game object and not one
    // of its components.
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

ResourceRequest* Resources::LoadAsync(System::String* path)
{
    return LoadAsync(path, System::TypeOf<Object>());
}

ResourceRequest* Resources::LoadAsync(System::String* path, System::Type* type)
{
    return InternalCall(Resources_LoadAsync)(path, type);
}

void Resources::UnloadAsset(TavixEngine::Object* assetToUnload)
{
    InternalCall(Resources_UnloadAsset)(assetToUnload);
}

AsyncOperation* Resources::UnloadUnusedAssets()
{
    return InternalCall(Resources_UnloadUnusedAssets)();
}

namespace ResourcesInternalCalls
{
namespace
{
// The asset when its managed class is the type or derives from it, else the
// first component of the type on a game object, else null.
::Object* FilterByManagedType(::Object* asset, const void* type)
{
    // The type arrives as the opaque pointer that Load and LoadAll pass beside this callback, so
    // both must pass a System::Type there.
    auto* systemType = static_cast<System::Type*>(const_cast<void*>(type));
    // Tested before any component search, so asking for the game object type yields the object
    // itself.
    if (ManagedObjectIsOfType(*asset, systemType))
        return asset;
    if (asset->GetClassID() != ClassID(GameObject))
        return nullptr;
    ComponentQuery query;
    // One component is enough, and those on inactive objects count too.
    query.gameObject = static_cast<::GameObject*>(asset);
    query.type = systemType;
    query.single = true;
    query.includeInactive = true;
    query.typedArray = true;
    ScriptingObjectPtr component = GetComponentsImplementation(query);
    // The query answers with a managed object, while the filter deals in engine objects; Load and
    // LoadAll turn the result back with ManagedOf.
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
    // Checked before the manager is looked up, so a null type raises even when there is no manager
    // to load from.
    RaiseIfNullType(systemTypeInstance);
    const ResourceManager* manager = GetResourceManagerPtr();
    if (manager == nullptr)
        return nullptr;
    // The local string keeps the characters behind c_str() alive for the whole load.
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
    if (const ResourceManager* manager = GetResourceManagerPtr())
        LoadAllResources(*manager, ScriptingStringToStdString(path).c_str(), &FilterByManagedType,
                         systemTypeInstance, found);
    // Sized from what was found, so no match, or no resource manager, gives an empty array and not
    // null.
    auto* result = System::ArrayOf<TavixEngine::Object*>::New(static_cast<int32_t>(found.size()));
    for (size_t i = 0; i < found.size(); ++i)
        result->Data()[i] = ManagedOf<Object>(found[i]);
    return result;
}

// The operation is given the path alone; no type check or filtering happens until get_asset.
// Wrapping with ResourceRequest's own class is what makes the downcast valid.
ResourceRequest* LoadAsync(System::String* path, System::Type* type)
{
    // The type only travels with the request, for its asset.
    auto* request = static_cast<ResourceRequest*>(
        AsyncOperation::Wrap(CreateLoadResourceOperation(ScriptingStringToStdString(path).c_str()),
                             ResourceRequest::GetScriptingClassStatic()));
    request->m_Path = path;
    request->m_Type = type;
    return request;
}

void UnloadAsset(TavixEngine::Object* assetToUnload)
{
    ::Object* asset = ScriptingObjectGetEnginePtr(assetToUnload);
    // With no engine object behind the argument there is nothing to unload, and the call ends
    // quietly.
    if (asset == nullptr)
        return;
    // Deleting a scene object outright would leave its game object or its
    // components pointing at freed memory.
    TAVIX_FAIL_IF_OBJECT(asset->GetClassID() == ClassID(GameObject) ||
                             IsDerivedFromClassID(asset->GetClassID(), ClassID(Component)),
                         FormatString("Resources.UnloadAsset: '%s' is a game object or a "
                                      "component; only assets can be unloaded.",
                                      asset->GetName())
                             .c_str(),
                         asset->GetInstanceID());
    UnloadAssetObject(asset);
}

AsyncOperation* UnloadUnusedAssets()
{
    return AsyncOperation::Wrap(CreateUnloadUnusedAssetsOperation(true));
}
}  // namespace ResourcesInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Resources, "TavixEngine", "TavixEngine", "Resources",
                                 TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::ResourceRequest, "TavixEngine", "TavixEngine",
                                 "ResourceRequest", RESOURCE_REQUEST_MEMBERS);
