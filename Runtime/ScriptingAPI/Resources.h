#pragma once
// TavixEngine.Resources: assets the game loads by resource path, of a managed
// type (an asset of the type, else a game object's component of it).

#include "Runtime/ScriptingAPI/Object.h"

namespace TavixEngine
{
class Resources : public System::Object
{
    TAVIX_MANAGED_CLASS(Resources, System::Object)

    static TavixEngine::Object* Load(System::String* path);
    static TavixEngine::Object* Load(System::String* path, System::Type* systemTypeInstance);
    static System::ArrayOf<TavixEngine::Object*>* LoadAll(System::String* path);
    static System::ArrayOf<TavixEngine::Object*>* LoadAll(System::String* path,
                                                          System::Type* systemTypeInstance);
};

namespace ResourcesInternalCalls
{
Object* Load(System::String* path, System::Type* systemTypeInstance);
System::ArrayOf<TavixEngine::Object*>* LoadAll(System::String* path,
                                               System::Type* systemTypeInstance);
}  // namespace ResourcesInternalCalls
}  // namespace TavixEngine
