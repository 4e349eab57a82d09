#pragma once
// TavixEngine.AssetBundle and its requests: scripts ask a bundle for its
// assets by name and managed type. A bundle request keeps its bundle, name and
// type and loads again at each read; a create request hands out the bundle its
// engine operation made.

#include "ScriptInterface/ScriptingAPI/AsyncOperation.h"
#include "ScriptInterface/ScriptingAPI/Object.h"

namespace TavixEngine
{
#define ASSET_BUNDLE_MEMBERS(X) X(Method, LoadAsset)

class AssetBundle : public Object
{
    TAVIX_MANAGED_CLASS(AssetBundle, Object)

    // The first asset of the name whose managed class is the type or derives
    // from it, or null. A null name or type raises
    // System.NullReferenceException, an empty name System.ArgumentException.
    Object* LoadAsset(System::String* name, System::Type* type);
    Object* LoadAsset_Internal(System::String* name, System::Type* type);
    // Every such asset of the name, or of the bundle for an empty name.
    System::ArrayOf<Object*>* LoadAssetWithSubAssets_Internal(System::String* name,
                                                              System::Type* type);

    TAVIX_MANAGED_MEMBERS(ASSET_BUNDLE_MEMBERS)
};

#define ASSET_BUNDLE_REQUEST_MEMBERS(X)                                                            \
    X(Field, AssetBundle*, m_AssetBundle, kScriptingFieldPrivate)                                  \
    X(Field, System::String*, m_Path, kScriptingFieldPrivate)                                      \
    X(Field, System::Type*, m_Type, kScriptingFieldPrivate)                                        \
    X(Methods, get_asset, get_allAssets)

class AssetBundleRequest : public AsyncOperation
{
    TAVIX_MANAGED_CLASS(AssetBundleRequest, AsyncOperation)

    // Object alone would name the base System.Object here.
    TavixEngine::Object* get_asset();
    System::ArrayOf<TavixEngine::Object*>* get_allAssets();

    TAVIX_MANAGED_MEMBERS(ASSET_BUNDLE_REQUEST_MEMBERS)
};

#define ASSET_BUNDLE_CREATE_REQUEST_MEMBERS(X)                                                     \
    X(Methods, get_assetBundle, DisableCompatibilityChecks)

// Its operation handle is the engine's AssetBundleCreateOperation.
class AssetBundleCreateRequest : public AsyncOperation
{
    TAVIX_MANAGED_CLASS(AssetBundleCreateRequest, AsyncOperation)

    AssetBundle* get_assetBundle();
    void DisableCompatibilityChecks();

    TAVIX_MANAGED_MEMBERS(ASSET_BUNDLE_CREATE_REQUEST_MEMBERS)
};

// The texts of LoadAsset's argument checks.
constexpr const char* kAssetBundleNullName = "The asset name must not be null.";
constexpr const char* kAssetBundleEmptyName = "The asset name must not be empty.";
constexpr const char* kAssetBundleNullType = "The asset type must not be null.";

namespace AssetBundleInternalCalls
{
Object* LoadAsset_Internal(AssetBundle* self, System::String* name, System::Type* type);
System::ArrayOf<Object*>* LoadAssetWithSubAssets_Internal(AssetBundle* self, System::String* name,
                                                          System::Type* type);
void DisableCompatibilityChecks(AssetBundleCreateRequest* self);
AssetBundle* get_assetBundle(AssetBundleCreateRequest* self);
}  // namespace AssetBundleInternalCalls
}  // namespace TavixEngine
