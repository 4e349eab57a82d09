/*
 * Gives scripts their material object by passing calls through two layers. The managed methods of
 * Material go through InternalCall to the functions of MaterialInternalCalls, which find the
 * engine material behind self with EngineSelf and act on it. Inside the namespace, plain Material,
 * Shader and Texture are the managed types, and the same names with a leading :: are the engine's.
 * A constructor must have connected self to an engine material, or the engine must have handed it
 * out, before the other methods can work. No material state is kept here.
 */
#include "ScriptInterface/ScriptingAPI/Material.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include <cstring>

#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "ScriptInterface/ScriptingAPI/ComputeBuffer.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"
#include "ScriptInterface/ScriptingAPI/Shader.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"

namespace TavixEngine
{
void Material::ctor(Material* source)
{
    Internal_CreateWithMaterial(this, source);
}

void Material::ctor(Shader* shader)
{
    Internal_CreateWithShader(this, shader);
}

Shader* Material::get_shader()
{
    return InternalCall(Material_get_shader)(this);
}

int32_t Material::get_passCount()
{
    return InternalCall(Material_get_passCount)(this);
}

bool Material::SetPass(int32_t pass)
{
    return InternalCall(Material_SetPass)(this, pass);
}

void Material::SetColor(int32_t nameID, Color color)
{
    InternalCall(Material_INTERNAL_CALL_SetColor)(this, nameID, color);
}

// The name overloads turn the name into an ID and call the ID overload, so both take the same path
// to the engine. A caller that sets the same property often can keep the ID and skip the lookup.
void Material::SetColor(System::String* propertyName, Color color)
{
    SetColor(Shader::PropertyToID(propertyName), color);
}

// Shares the colour path: x, y, z and w travel as r, g, b and a. No step here clamps them, so (2,
// -1, 0, 5) reaches the engine material's SetColor as it is.
void Material::SetVector(int32_t nameID, Vector4 vector)
{
    SetColor(nameID, Color{vector.x, vector.y, vector.z, vector.w});
}

void Material::SetVector(System::String* propertyName, Vector4 vector)
{
    SetVector(Shader::PropertyToID(propertyName), vector);
}

void Material::SetMatrix(int32_t nameID, Matrix4x4 matrix)
{
    InternalCall(Material_INTERNAL_CALL_SetMatrix)(this, nameID, matrix);
}

void Material::SetMatrix(System::String* propertyName, Matrix4x4 matrix)
{
    SetMatrix(Shader::PropertyToID(propertyName), matrix);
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

// Goes through SetFloat, so whole numbers are exact only up to 16777216 in magnitude; 16777217 is
// stored as 16777216.
void Material::SetInt(System::String* propertyName, int32_t value)
{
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

// Unlike the other name overloads, this passes the string through the internal call, and the
// engine side resolves it to an ID.
void Material::SetBuffer(System::String* propertyName, ComputeBuffer* buffer)
{
    InternalCall(Material_SetBuffer)(this, propertyName, buffer);
}

void Material::SetTexture(int32_t nameID, Texture* texture)
{
    InternalCall(Material_SetTexture)(this, nameID, texture);
}

void Material::SetTexture(System::String* propertyName, Texture* texture)
{
    SetTexture(Shader::PropertyToID(propertyName), texture);
}

// Builds the name string and looks up its ID on each call, so a caller in a tight loop does better
// to keep the result.
Texture* Material::get_primaryTexture()
{
    return GetTexture(System::String::New("_MainTex"));
}

void Material::Internal_CreateWithMaterial(Material* self, Material* source)
{
    InternalCall(Material_Internal_CreateWithMaterial)(self, source);
}

void Material::Internal_CreateWithShader(Material* self, Shader* shader)
{
    InternalCall(Material_Internal_CreateWithShader)(self, shader);
}

namespace MaterialInternalCalls
{
bool HasProperty(Material* self, int32_t nameID)
{
    return EngineSelf<::Material>(self).HasProperty(nameID);
}

// The source is resolved before anything is created, so a null source raises while self is still
// unconnected and no copy has been made.
void Internal_CreateWithMaterial(Material* self, Material* source)
{
    ::Material& original = EngineSelf<::Material>(source);
    ::Material* copy = ::Material::CreateMaterialCopy(original, 0);
    // This ties the new engine material to the managed object; until then self has no engine
    // material for the other calls to find.
    ConnectScriptingObject(self, copy);
}

void Internal_CreateWithShader(Material* self, Shader* shader)
{
    ::Shader& engineShader = EngineSelf<::Shader>(shader);
    ConnectScriptingObject(self, ::Material::CreateMaterial(&engineShader, 0));
}

Shader* get_shader(Material* self)
{
    return ManagedOf<Shader>(EngineSelf<::Material>(self).GetShader());
}

int32_t get_passCount(Material* self)
{
    return EngineSelf<::Material>(self).GetPassCount();
}

// Answers true only when the engine returns channels for the pass. With two passes, 0 and 1 are
// valid, while -1 and 2 log the error and answer false.
bool SetPass(Material* self, int32_t pass)
{
    ::Material& material = EngineSelf<::Material>(self);
    const int count = material.GetPassCount();
    TAVIX_FAIL_IF(pass < 0 || pass >= count,
                  FormatString("Trying to access pass %d, but material '%s' subshader (0) has "
                               "only %d valid passes.",
                               pass, material.GetName(), count)
                      .c_str(),
                  false);
    // A pass ruled out by quality answers false without a log here. Both early exits come before
    // the record is touched, so it still describes the pass set before.
    if (!::Material::IsPassAllowedByQuality(pass, material))
        return false;
    // The record is shared, not a local copy: it carries the shader and channels of the current
    // pass beyond this call. If the engine's SetPass returns null, the record has already been
    // overwritten and holds null channels.
    ScriptPassRecord& record = GetScriptPassRecord();
    record.shaderInstanceID = material.GetShaderPPtr();
    record.channels = material.SetPass(pass, GetShaderGlobalState());
    return record.channels != nullptr;
}

void INTERNAL_CALL_SetColor(Material* self, int32_t nameID, Color& color)
{
    EngineSelf<::Material>(self).SetColor(nameID, ColorRGBA(color.r, color.g, color.b, color.a));
}

void INTERNAL_CALL_SetMatrix(Material* self, int32_t nameID, Matrix4x4& matrix)
{
    // The copy below moves raw bytes, so the managed matrix must be exactly 16 floats, in the same
    // element order as the engine's. The assertion checks the size but not the order.
    static_assert(sizeof(Matrix4x4) == sizeof(float) * 16);
    Matrix4x4f engineMatrix;
    std::memcpy(engineMatrix.GetPtr(), &matrix, sizeof(matrix));
    EngineSelf<::Material>(self).SetMatrix(nameID, engineMatrix);
}

void SetFloat(Material* self, int32_t nameID, float value)
{
    EngineSelf<::Material>(self).SetFloat(nameID, value);
}

Texture* GetTexture(Material* self, int32_t nameID)
{
    return ManagedOf<Texture>(EngineSelf<::Material>(self).GetTexture(nameID));
}

// Null is handled before the engine pointer is asked for, and the engine then receives a null
// texture. The downcast is unchecked and relies on the managed parameter type to guarantee that
// the object is a texture.
void SetTexture(Material* self, int32_t nameID, Texture* texture)
{
    ::Object* engine = texture == nullptr ? nullptr : ScriptingObjectGetEnginePtr(texture);
    EngineSelf<::Material>(self).SetTexture(nameID, static_cast<::Texture*>(engine));
}
void SetBuffer(Material* self, System::String* propertyName, ComputeBuffer* buffer)
{
    EngineSelf<::Material>(self).SetBuffer(Shader::PropertyToID(propertyName),
                                           DeviceBufferOf(buffer));
}
}  // namespace MaterialInternalCalls
}  // namespace TavixEngine

// Binds the script-visible names to the methods listed in MATERIAL_MEMBERS. Overloads appear there
// with a static_cast because the bare member name would be ambiguous, so a new overload needs its
// own entry.
TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Material, "TavixEngine", "TavixEngine", "Material",
                                 MATERIAL_MEMBERS);
