#pragma once
// TavixEngine.Resources: assets the game loads by resource path, of a managed
// type (an asset of the type, else a game object's component of it), at once
// or in the background, and the unloading of assets.

#include "ScriptInterface/ScriptingAPI/AsyncOperation.h"
#include "ScriptInterface/ScriptingAPI/Object.h"

namespace TavixEngine
{
#define RESOURCE_REQUEST_MEMBERS(X)                                                                \
    X(Field, System::String*, m_Path, kScriptingFieldPrivate)                                      \
    X(Field, System::Type*, m_Type, kScriptingFieldPrivate)

// The handle of a background resource load. Its asset is looked up again by
// path and type once the load has brought it in.
class ResourceRequest : public AsyncOperation
{
    TAVIX_MANAGED_CLASS(ResourceRequest, AsyncOperation)

    TavixEngine::Object* get_asset();

    TAVIX_MANAGED_MEMBERS(RESOURCE_REQUEST_MEMBERS)
};

class Resources : public System::Object
{
    TAVIX_MANAGED_CLASS(Resources, System::Object)

    static TavixEngine::Object* Load(System::String* path);
    static TavixEngine::Object* Load(System::String* path, System::Type* systemTypeInstance);
    static System::ArrayOf<TavixEngine::Object*>* LoadAll(System::String* path);
    static System::ArrayOf<TavixEngine::Object*>* LoadAll(System::String* path,
                                                          System::Type* systemTypeInstance);
    static ResourceRequest* LoadAsync(System::String* path);
    static ResourceRequest* LoadAsync(System::String* path, System::Type* type);
    static void UnloadAsset(TavixEngine::Object* assetToUnload);
    static AsyncOperation* UnloadUnusedAssets();
};

namespace ResourcesInternalCalls
{
Object* Load(System::String* path, System::Type* systemTypeInstance);
System::ArrayOf<TavixEngine::Object*>* LoadAll(System::String* path,
                                               System::Type* systemTypeInstance);
ResourceRequest* LoadAsync(System::String* path, System::Type* type);
void UnloadAsset(TavixEngine::Object* assetToUnload);
AsyncOperation* UnloadUnusedAssets();
}  // namespace ResourcesInternalCalls
}  // namespace TavixEngine
