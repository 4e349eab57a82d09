#pragma once
// TavixEngine.Material: the managed object of an engine material, as renderers
// and other engine calls hand it out or scripts copy it. Its state lives in the
// engine; properties are addressed by name or by the ID of Shader.PropertyToID.

#include "Runtime/ScriptingAPI/Object.h"

namespace TavixEngine
{
class Texture;

class Material : public Object
{
    TAVIX_MANAGED_CLASS(Material, Object)

    // A new engine material copied from source (a null source raises the
    // empty null reference).
    void ctor(Material* source);

    bool HasProperty(int32_t nameID);
    bool HasProperty(System::String* propertyName);
    void SetFloat(int32_t nameID, float value);
    void SetFloat(System::String* propertyName, float value);
    // Stored as the float of the value.
    void SetInt(System::String* propertyName, int32_t value);
    Texture* GetTexture(int32_t nameID);
    Texture* GetTexture(System::String* propertyName);
    // A null or destroyed texture clears the property.
    void SetTexture(int32_t nameID, Texture* texture);
    void SetTexture(System::String* propertyName, Texture* texture);
    // The texture of "_MainTex".
    Texture* get_primaryTexture();

    static void Internal_CreateWithMaterial(Material* self, Material* source);
};

namespace MaterialInternalCalls
{
bool HasProperty(Material* self, int32_t nameID);
void Internal_CreateWithMaterial(Material* self, Material* source);
void SetFloat(Material* self, int32_t nameID, float value);
Texture* GetTexture(Material* self, int32_t nameID);
void SetTexture(Material* self, int32_t nameID, Texture* texture);
}  // namespace MaterialInternalCalls
}  // namespace TavixEngine
