#pragma once
// TavixEngine.Material: the managed object of an engine material, as renderers
// and other engine calls hand it out or scripts copy it. Its state lives in the
// engine; properties are addressed by name or by the ID of Shader.PropertyToID.

#include "ScriptInterface/ScriptingAPI/Object.h"

#include "ScriptInterface/ScriptingAPI/Color.h"
#include "ScriptInterface/ScriptingAPI/Rotation.h"

namespace TavixEngine
{
class ComputeBuffer;
class Shader;
class Texture;

#define MATERIAL_MEMBERS(X)                                                                        \
    X(MethodAs, ".ctor", static_cast<void (Material::*)(Material*)>(&Material::ctor))              \
    X(MethodAs, ".ctor", static_cast<void (Material::*)(TavixEngine::Shader*)>(&Material::ctor))   \
    X(Methods, get_shader, get_passCount, SetPass)                                                 \
    X(MethodAs, "SetColor",                                                                        \
      static_cast<void (Material::*)(int32_t, TavixEngine::Color)>(&Material::SetColor))           \
    X(MethodAs, "SetColor",                                                                        \
      static_cast<void (Material::*)(System::String*, TavixEngine::Color)>(&Material::SetColor))   \
    X(MethodAs, "SetVector",                                                                       \
      static_cast<void (Material::*)(int32_t, TavixEngine::Vector4)>(&Material::SetVector))        \
    X(MethodAs, "SetVector",                                                                       \
      static_cast<void (Material::*)(System::String*, TavixEngine::Vector4)>(                      \
          &Material::SetVector))                                                                   \
    X(MethodAs, "SetMatrix",                                                                       \
      static_cast<void (Material::*)(int32_t, TavixEngine::Matrix4x4)>(&Material::SetMatrix))      \
    X(MethodAs, "SetMatrix",                                                                       \
      static_cast<void (Material::*)(System::String*, TavixEngine::Matrix4x4)>(                    \
          &Material::SetMatrix))                                                                   \
    X(MethodAs, "HasProperty", static_cast<bool (Material::*)(int32_t)>(&Material::HasProperty))   \
    X(MethodAs, "HasProperty",                                                                     \
      static_cast<bool (Material::*)(System::String*)>(&Material::HasProperty))                    \
    X(MethodAs, "SetFloat", static_cast<void (Material::*)(int32_t, float)>(&Material::SetFloat))  \
    X(MethodAs, "SetFloat",                                                                        \
      static_cast<void (Material::*)(System::String*, float)>(&Material::SetFloat))                \
    X(Method, SetInt)                                                                              \
    X(MethodAs, "GetTexture",                                                                      \
      static_cast<TavixEngine::Texture* (Material::*)(int32_t)>(&Material::GetTexture))            \
    X(MethodAs, "GetTexture",                                                                      \
      static_cast<TavixEngine::Texture* (Material::*)(System::String*)>(&Material::GetTexture))    \
    X(MethodAs, "SetTexture",                                                                      \
      static_cast<void (Material::*)(int32_t, TavixEngine::Texture*)>(&Material::SetTexture))      \
    X(MethodAs, "SetTexture",                                                                      \
      static_cast<void (Material::*)(System::String*, TavixEngine::Texture*)>(                     \
          &Material::SetTexture))                                                                  \
    X(Methods, SetBuffer, get_primaryTexture, Internal_CreateWithMaterial,                         \
      Internal_CreateWithShader)

class Material : public Object
{
    TAVIX_MANAGED_CLASS(Material, Object)

    // A new engine material copied from source (a null source raises the
    // empty null reference).
    void ctor(Material* source);
    // A new engine material of the shader (a null shader raises the empty
    // null reference).
    void ctor(Shader* shader);

    // The shader, or the error shader when the reference is missing.
    Shader* get_shader();
    int32_t get_passCount();
    // Makes the pass current for immediate drawing (GL, Graphics.DrawMeshNow);
    // a pass outside the shader's logs an error and answers false.
    bool SetPass(int32_t pass);

    bool HasProperty(int32_t nameID);
    bool HasProperty(System::String* propertyName);
    void SetFloat(int32_t nameID, float value);
    void SetFloat(System::String* propertyName, float value);
    // Stored as the float of the value.
    void SetInt(System::String* propertyName, int32_t value);
    void SetColor(int32_t nameID, Color color);
    void SetColor(System::String* propertyName, Color color);
    // Stored as the colour of the vector's four components.
    void SetVector(int32_t nameID, Vector4 vector);
    void SetVector(System::String* propertyName, Vector4 vector);
    void SetMatrix(int32_t nameID, Matrix4x4 matrix);
    void SetMatrix(System::String* propertyName, Matrix4x4 matrix);
    Texture* GetTexture(int32_t nameID);
    Texture* GetTexture(System::String* propertyName);
    // A null or destroyed texture clears the property.
    void SetTexture(int32_t nameID, Texture* texture);
    void SetTexture(System::String* propertyName, Texture* texture);
    // The buffer for the shader's storage block of the name (null clears it).
    void SetBuffer(System::String* propertyName, ComputeBuffer* buffer);
    // The texture of "_MainTex".
    Texture* get_primaryTexture();

    static void Internal_CreateWithMaterial(Material* self, Material* source);
    static void Internal_CreateWithShader(Material* self, Shader* shader);

    TAVIX_MANAGED_MEMBERS(MATERIAL_MEMBERS)
};

namespace MaterialInternalCalls
{
bool HasProperty(Material* self, int32_t nameID);
void Internal_CreateWithMaterial(Material* self, Material* source);
void Internal_CreateWithShader(Material* self, Shader* shader);
Shader* get_shader(Material* self);
int32_t get_passCount(Material* self);
bool SetPass(Material* self, int32_t pass);
void INTERNAL_CALL_SetColor(Material* self, int32_t nameID, Color& color);
void INTERNAL_CALL_SetMatrix(Material* self, int32_t nameID, Matrix4x4& matrix);
void SetFloat(Material* self, int32_t nameID, float value);
Texture* GetTexture(Material* self, int32_t nameID);
void SetTexture(Material* self, int32_t nameID, Texture* texture);
void SetBuffer(Material* self, System::String* propertyName, ComputeBuffer* buffer);
}  // namespace MaterialInternalCalls
}  // namespace TavixEngine
