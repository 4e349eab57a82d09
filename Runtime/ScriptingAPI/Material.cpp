/*
 * Gives scripts access to engine materials. The overloads that take a property name turn it into
 * an ID through Shader::PropertyToID and join the overloads that take an ID, which make the
 * internal calls. The functions in MaterialInternalCalls work on the engine side: they resolve the
 * managed object to its ::Material and convert textures between their managed and engine forms.
 */
#include "Runtime/ScriptingAPI/Material.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/ScriptingAPI/EngineObjectAccess.h"
#include "Runtime/ScriptingAPI/InternalCalls.h"
#include "Runtime/ScriptingAPI/Shader.h"
#include "Runtime/ScriptingAPI/Texture.h"
#include "Runtime/Shaders/Material.h"

namespace TavixEngine
{
void Material::ctor(Material* source)
{
    Internal_CreateWithMaterial(this, source);
}

bool Material::HasProperty(int32_t nameID)
{
    return InternalCall(Material_HasProperty)(this, nameID);
}

bool Material::HasProperty(System::String* propertyName)
{
    return HasProperty(Shader::PropertyToID(propertyName));
}

void Material::SetFloat(int32_t nameID, float value)
{
    InternalCall(Material_SetFloat)(this, nameID, value);
}

void Material::SetFloat(System::String* propertyName, float value)
{
    SetFloat(Shader::PropertyToID(propertyName), value);
}

void Material::SetInt(System::String* propertyName, int32_t value)
{
    // Integers beyond 16777216 in magnitude may be rounded, since a float has 24 bits of
    // precision: 16777217 is stored as 16777216.
    SetFloat(propertyName, float(value));
}

Texture* Material::GetTexture(int32_t nameID)
{
    return InternalCall(Material_GetTexture)(this, nameID);
}

Texture* Material::GetTexture(System::String* propertyName)
{
    return GetTexture(Shader::PropertyToID(propertyName));
}

void Material::SetTexture(int32_t nameID, Texture* texture)
{
    InternalCall(Material_SetTexture)(this, nameID, texture);
}

void Material::SetTexture(System::String* propertyName, Texture* texture)
{
    SetTexture(Shader::PropertyToID(propertyName), texture);
}

Texture* Material::get_primaryTexture()
{
    // Each read builds the managed string and looks up its ID again; code that reads often can
    // keep the ID and call GetTexture(nameID).
    return GetTexture(System::String::New("_MainTex"));
}

void Material::Internal_CreateWithMaterial(Material* self, Material* source)
{
    InternalCall(Material_Internal_CreateWithMaterial)(self, source);
}

namespace MaterialInternalCalls
{
bool HasProperty(Material* self, int32_t nameID)
{
    // The leading :: selects the engine's Material; without it the name means the managed class of
    // this namespace.
    return EngineSelf<::Material>(self).HasProperty(nameID);
}

void Internal_CreateWithMaterial(Material* self, Material* source)
{
    ::Material& original = EngineSelf<::Material>(source);
    ::Material* copy = ::Material::CreateMaterialCopy(original, 0);
    // Connecting comes last, so a source that raises leaves self without an engine object.
    ConnectScriptingObject(self, copy);
}

void SetFloat(Material* self, int32_t nameID, float value)
{
    EngineSelf<::Material>(self).SetFloat(nameID, value);
}

Texture* GetTexture(Material* self, int32_t nameID)
{
    return ManagedOf<Texture>(EngineSelf<::Material>(self).GetTexture(nameID));
}

void SetTexture(Material* self, int32_t nameID, Texture* texture)
{
    ::Object* engine = texture == nullptr ? nullptr : ScriptingObjectGetEnginePtr(texture);
    // A null engine pointer stays null through the cast and reaches SetTexture as "no texture".
    // The cast itself checks nothing at run time and relies on the parameter being a managed
    // Texture.
    EngineSelf<::Material>(self).SetTexture(nameID, static_cast<::Texture*>(engine));
}
}  // namespace MaterialInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_METADATA(TavixEngine::Material, "TavixEngine", "TavixEngine", "Material")
{
    using C = TavixEngine::Material;
    using TavixEngine::Texture;
    b.Method(".ctor", &C::ctor);
    // The casts choose one overload each, because the address of an overloaded method is ambiguous
    // by itself. Both overloads are registered under one name and differ by parameter type.
    b.Method("HasProperty", static_cast<bool (C::*)(int32_t)>(&C::HasProperty));
    b.Method("HasProperty", static_cast<bool (C::*)(System::String*)>(&C::HasProperty));
    b.Method("SetFloat", static_cast<void (C::*)(int32_t, float)>(&C::SetFloat));
    b.Method("SetFloat", static_cast<void (C::*)(System::String*, float)>(&C::SetFloat));
    b.Method("SetInt", &C::SetInt);
    b.Method("GetTexture", static_cast<Texture* (C::*)(int32_t)>(&C::GetTexture));
    b.Method("GetTexture", static_cast<Texture* (C::*)(System::String*)>(&C::GetTexture));
    b.Method("SetTexture", static_cast<void (C::*)(int32_t, Texture*)>(&C::SetTexture));
    b.Method("SetTexture", static_cast<void (C::*)(System::String*, Texture*)>(&C::SetTexture));
    b.Method("get_primaryTexture", &C::get_primaryTexture);
    b.Method("Internal_CreateWithMaterial", &C::Internal_CreateWithMaterial);
}
