/*
 * Lets scripts load assets from a bundle and reach the bundle that a create request made. The
 * class methods go through InternalCall to the functions in AssetBundleInternalCalls, which
 * resolve the engine object, run the load and turn engine results back into managed objects.
 * AssetBundleRequest keeps no result: each read loads again from its stored bundle, path and type.
 * AssetBundleCreateRequest instead reads its engine operation through the inherited m_Ptr.
 */
#include "ScriptInterface/ScriptingAPI/AssetBundle.h"

#include <vector>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Streaming/AssetBundle.h"
#include "Runtime/Streaming/AssetBundleCreateOperation.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"

namespace TavixEngine
{
Object* AssetBundle::LoadAsset(System::String* name, System::Type* type)
{
    // The checks run in a fixed order, so a call with both a null name and a null type reports the
    // name. The null test must also come first because get_Length is called on the name.
    if (name == nullptr)
        RaiseNullReferenceException("%s", kAssetBundleNullName);
    if (name->get_Length() == 0)
        RaiseArgumentException("%s", kAssetBundleEmptyName);
    if (type == nullptr)
        RaiseNullReferenceException("%s", kAssetBundleNullType);
    return LoadAsset_Internal(name, type);
}

Object* AssetBundle::LoadAsset_Internal(System::String* name, System::Type* type)
{
    return InternalCall(AssetBundle_LoadAsset_Internal)(this, name, type);
}

System::ArrayOf<Object*>* AssetBundle::LoadAssetWithSubAssets_Internal(System::String* name,
                                                                       System::Type* type)
{
    return InternalCall(AssetBundle_LoadAssetWithSubAssets_Internal)(this, name, type);
}

Object* AssetBundleRequest::get_asset()
{
    // Going through LoadAsset applies its argument checks to the stored path and type, so an empty
    // path raises here.
    return RaiseIfNull(m_AssetBundle)->LoadAsset(m_Path, m_Type);
}

System::ArrayOf<Object*>* AssetBundleRequest::get_allAssets()
{
    // This skips LoadAsset's checks, so an empty path is allowed and selects the whole bundle; a
    // null type is still caught by TypeTestOf.
    return InternalCall(AssetBundle_LoadAssetWithSubAssets_Internal)(m_AssetBundle, m_Path, m_Type);
}

AssetBundle* AssetBundleCreateRequest::get_assetBundle()
{
    return InternalCall(AssetBundleCreateRequest_get_assetBundle)(this);
}

void AssetBundleCreateRequest::DisableCompatibilityChecks()
{
    InternalCall(AssetBundleCreateRequest_DisableCompatibilityChecks)(this);
}

namespace AssetBundleInternalCalls
{
namespace
{
::AssetBundle::TypeTest TypeTestOf(System::Type* type)
{
    // The test dereferences the type.
    if (type == nullptr)
        RaiseNullReferenceException("%s", kAssetBundleNullType);
    // The lambda holds the bare type pointer, so it is meant to be used within the call that
    // received the type, not stored.
    return [type](::Object& object) { return ManagedObjectIsOfType(object, type); };
}

AssetBundleCreateOperation* OperationOf(AssetBundleCreateRequest* self)
{
    // Null when the request no longer holds an operation, as after ReleaseAsyncOperationHandles;
    // both callers test for it.
    return static_cast<AssetBundleCreateOperation*>(RaiseIfNull(self)->m_Ptr);
}
}  // namespace

Object* LoadAsset_Internal(AssetBundle* self, System::String* name, System::Type* type)
{
    ::AssetBundle& bundle = EngineSelf<::AssetBundle>(self);
    ::AssetBundle::TypeTest test = TypeTestOf(type);
    return ManagedOf<Object>(bundle.LoadAsset(ScriptingStringToStdString(name), test));
}

System::ArrayOf<Object*>* LoadAssetWithSubAssets_Internal(AssetBundle* self, System::String* name,
                                                          System::Type* type)
{
    ::AssetBundle& bundle = EngineSelf<::AssetBundle>(self);
    ::AssetBundle::TypeTest test = TypeTestOf(type);
    std::vector<::Object*> found;
    bundle.LoadAssetWithSubAssets(ScriptingStringToStdString(name), test, found);
    // The array is sized from the finished list, so a search without matches returns an empty
    // array rather than null.
    auto* result = static_cast<System::ArrayOf<Object*>*>(System::NewArray(
        ClassIDToScriptingClass(ClassID(Object)), static_cast<int32_t>(found.size())));
    for (size_t i = 0; i < found.size(); ++i)
        result->Data()[i] = ManagedOf<Object>(found[i]);
    return result;
}

void DisableCompatibilityChecks(AssetBundleCreateRequest* self)
{
    if (AssetBundleCreateOperation* operation = OperationOf(self))
        operation->m_EnableCompatibilityChecks = 0;
}

AssetBundle* get_assetBundle(AssetBundleCreateRequest* self)
{
    AssetBundleCreateOperation* operation = OperationOf(self);
    if (operation == nullptr)
        return nullptr;
    // The bundle reference is resolved through PPtr at each read, not cached in the request.
    return ManagedOf<AssetBundle>(PPtr<::Object>(operation->m_AssetBundle).Deref());
}
}  // namespace AssetBundleInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::AssetBundle, "TavixEngine", "TavixEngine",
                                 "AssetBundle", ASSET_BUNDLE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::AssetBundleRequest, "TavixEngine", "TavixEngine",
                                 "AssetBundleRequest", ASSET_BUNDLE_REQUEST_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::AssetBundleCreateRequest, "TavixEngine",
                                 "TavixEngine", "AssetBundleCreateRequest",
                                 ASSET_BUNDLE_CREATE_REQUEST_MEMBERS);
