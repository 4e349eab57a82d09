// A light's device setup for one draw pass: the fixed-function light record,
// the built-in light colour, position and matrix, the light texture and the
// light-type keyword.

#include "Runtime/Camera/Light.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{
int LightTexturePropertyName()
{
    // The name is looked up on the first call and the index kept for later ones.
    static const int name = FastPropertyName::NameToIndex("_LightTexture0");
    return name;
}

// The five light-type keywords are the first five bits of the set.
constexpr uint64_t kLightTypeKeywordBits = 0x1F;
}  // namespace

void Light::SetupVertexLight(int slot, float scale)
{
    if (!m_VertexDataValid)
    {
        BuildVertexLightData(m_VertexData);
        m_VertexDataValid = true;
    }
    // Colour is written on each call, outside the cached part, because scale can differ between
    // calls: red 0.8 at scale 0.5 gives 0.4. Alpha is not scaled.
    m_VertexData.color[0] = m_FinalColor.r * scale;
    m_VertexData.color[1] = m_FinalColor.g * scale;
    m_VertexData.color[2] = m_FinalColor.b * scale;
    m_VertexData.color[3] = 1.0f;
    GetGfxDevice().SetLight(slot, m_VertexData);
}

void Light::SetupColorAndCookie(float scale) const
{
    GetGfxDevice().GetBuiltinVector(kShaderVecMainLightColor0) =
        Vector4f(m_FinalColor.r * scale, m_FinalColor.g * scale, m_FinalColor.b * scale,
                 m_FinalColor.a * scale);
    Object* object = InstanceIDToObject(m_LightTexture);
    // The class is checked before the static_cast below. Without a usable texture the colour is
    // still set, and the texture property keeps its earlier value.
    if (object == nullptr || !IsDerivedFromClassID(object->GetClassID(), ClassID(Texture)))
        return;
    if (ShaderGlobalState* state = GetShaderGlobalStatePtr())
        state->globalProperties.SetTexture(LightTexturePropertyName(),
                                           static_cast<Texture*>(object));
}

void Light::SetLightTypeKeyword() const
{
    ShaderGlobalState* state = GetShaderGlobalStatePtr();
    if (state == nullptr)
        return;
    ShaderKeywordSet& keywords = state->globalKeywords;
    // Clearing the five bits first leaves one light type set while the other keywords survive. An
    // m_LightKeyword of 2 sets bit 2, which is 0x4; the value must lie in 0 to 4.
    keywords.SetWord(0, (keywords.GetWord(0) & ~kLightTypeKeywordBits) |
                            (uint64_t(1) << m_LightKeyword));
}

void Light::SetupForPass(float scale) const
{
    GfxDevice& device = GetGfxDevice();
    Vector4f& position = device.GetBuiltinVector(kShaderVecWorldSpaceLightPos0);
    // With w = 0 the vector is a direction towards the light: forward (0, -1, 0) gives (0, 1, 0,
    // 0). With w = 1 it is a position, so shaders can tell the two apart by w.
    if (m_Type == kLightDirectional)
    {
        const Vector3f forward = GetForward();
        position = Vector4f(-forward.x, -forward.y, -forward.z, 0.0f);
    }
    else
        position = Vector4f(m_WorldPosition.x, m_WorldPosition.y, m_WorldPosition.z, 1.0f);
    ComputeLightTextureMatrix(m_WorldToLocal, device.GetBuiltinMatrix(kShaderMatLightMatrix0));
    SetLightTypeKeyword();
    SetupColorAndCookie(scale);
}
