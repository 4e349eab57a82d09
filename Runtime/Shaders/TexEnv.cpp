/*
 * Implements a texture slot of a property sheet: which device texture it binds, its scale, offset
 * and mip bias, and its link to the texture object. SetTexture is the main entry; it resolves a
 * fallback for an empty ID, copies the UV scale and mip bias from the texture and registers the
 * slot on it. Destruction and rebinding undo that registration, so a texture does not keep a
 * pointer to a dead slot. Later changes to the UV scale or mip bias go through their setters,
 * which notify the owner. GetTextureBinding then hands the result to the device and fills in a
 * default if nothing is bound.
 */
#include "Runtime/Shaders/TexEnv.h"

#include <cmath>

#include "Foundation/Math/ColorSpace.h"
#include "Foundation/Utilities/Assert.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Image/TextureDecodeValues.h"
#include "Runtime/Shaders/DefaultTextures.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/TextureSlotCalls.h"

// Calls on a Texture in this code go through this table. Constant initialization means that other
// static initializers cannot reach it before it is constructed.
constinit CallTable<TextureSlotCalls> g_TextureSlotCalls{"TextureSlotCalls",
                                                         CallTableEntries::kAllRequired};

namespace Shadron
{
namespace
{
constexpr float kSnapEpsilon = 1e-6f;

// The device ID that a fallback texture name stands for: the built-in
// texture's, or that of the global sheet's slot of the name; 0 for none.
TextureID ResolveFallbackTexture(int name)
{
    // Of the two name kinds tested below, built-in textures must be checked before built-ins in
    // general, which return 0.
    if (name == -1)
        return 0;
    if (FastPropertyName::IsBuiltinTexture(name))
        return IsGfxDevice() ? GetGfxDevice()
                                   .GetBuiltinTexture(FastPropertyName::BuiltinIndex(name))
                                   .boundTextureID
                             : 0;
    if (FastPropertyName::IsBuiltin(name))
        return 0;  // a vector or matrix names no texture
    ShaderGlobalState* global = GetShaderGlobalStatePtr();
    if (global == nullptr)
        return 0;
    const TexEnv* slot = global->globalProperties.FindTexEnv(name);
    // Returns the ID bound at this moment. The caller stores it, so a later change to the global
    // slot is not followed until SetTexture runs again.
    return slot != nullptr ? slot->boundTextureID : 0;
}
}  // namespace

const char* GetTextureDimensionName(int dimension)
{
    static const char* const kNames[kTexDimCount] = {"NONE", "1D", "2D", "3D", "cubemap", "any"};
    // An out-of-range dimension yields an empty string, so the result can go straight into a
    // message.
    return dimension >= 0 && dimension < kTexDimCount ? kNames[dimension] : "";
}

TexEnv::TexEnv(int defaultTextureNameID, int propertyDimension)
    : dimension(propertyDimension), declaredDimension(propertyDimension),
      defaultTextureName(defaultTextureNameID)
{
}

// The link, owner and stVector are not copied: a copy must not write into the source's vector, and
// it needs its own place in the texture's slot list, which addSlot gives it.
TexEnv::TexEnv(const TexEnv& other)
    : dimension(other.dimension), declaredDimension(other.declaredDimension),
      textureID(other.textureID),
      boundTextureID(other.boundTextureID), uvScale{other.uvScale[0], other.uvScale[1]},
      mipBias(other.mipBias), scale{other.scale[0], other.scale[1]}, offset{other.offset[0],
                                                                            other.offset[1]},
      defaultTextureName(other.defaultTextureName)
{
    if (other.texture != nullptr)
        g_TextureSlotCalls.Filled().addSlot(*other.texture, *this);
}

TexEnv::~TexEnv()
{
    ReleaseTextureObject();
}

void TexEnv::ReleaseTextureObject()
{
    if (texture != nullptr)
        g_TextureSlotCalls.Filled().removeSlot(*texture, *this);
}

void TexEnv::MarkOwnerDirty()
{
    // A slot can stand alone, without a sheet, and then has no one to notify.
    if (owner != nullptr)
        owner->MarkOwnerDirty();
}

// Stores the IDs first and then takes over what the texture object supplies. The vector behind
// newSTVector is remembered here but not written.
void TexEnv::SetTexture(TextureID newTextureID, int newDimension, Texture* newTexture,
                        Vector4f* newSTVector)
{
    stVector = newSTVector;
    textureID = newTextureID;
    boundTextureID = newTextureID != 0 ? newTextureID : ResolveFallbackTexture(defaultTextureName);
    dimension = newDimension;
    uvScale[0] = uvScale[1] = 1.0f;
    mipBias = 0.0f;
    // Without an object the slot keeps a UV scale of 1 and a bias of 0. The link to a previous
    // object is left as it is.
    if (newTexture == nullptr)
        return;

    const TextureSlotCalls& textures = g_TextureSlotCalls.Filled();
    uvScale[0] = textures.uvScaleX(*newTexture);
    uvScale[1] = textures.uvScaleY(*newTexture);
    mipBias = textures.mipBias(*newTexture);
    // Setting the same texture again must not register the slot twice. For a new one, the old link
    // goes first, since a slot records just one position.
    if (newTexture != texture)
    {
        ReleaseTextureObject();
        textures.addSlot(*newTexture, *this);
    }
    const int textureDimension = textures.dimension(*newTexture);
    // Tests the object's own dimension, not newDimension. A mismatch is only logged; the
    // assignment above stands.
    if (declaredDimension != kTexDimAny && textureDimension != declaredDimension)
        ErrorString(FormatString("Error assigning %s texture to %s texture property: Dimensions "
                                 "must match",
                                 GetTextureDimensionName(textureDimension),
                                 GetTextureDimensionName(declaredDimension))
                        .c_str());
}

// Binds a bare device ID with no texture object behind it. No fallback name is resolved, and with
// stVector cleared a later SetUVScale writes to no vector.
void TexEnv::SetRawTexture(TextureID newTextureID, float uvScaleX, float uvScaleY)
{
    boundTextureID = newTextureID;
    mipBias = 0.0f;
    ReleaseTextureObject();
    uvScale[0] = uvScaleX;
    uvScale[1] = uvScaleY;
    stVector = nullptr;
}

void TexEnv::SetBuiltinTexture(Texture* builtin, Vector4f* outTexelSize, int texelSizeIndex,
                               Vector4f* outHdr, int hdrIndex)
{
    // Clearing returns before the outputs, so the caller's vectors and the device's built-in
    // vectors keep their earlier contents.
    if (builtin == nullptr)
    {
        SetTexture(0, kTexDimNone, nullptr, nullptr);
        return;
    }
    const TextureSlotCalls& textures = g_TextureSlotCalls.Filled();
    SetTexture(textures.textureID(*builtin), textures.dimension(*builtin), builtin, nullptr);
    const Vector4f texelSize = textures.texelSize(*builtin);
    const Vector4f hdr = textures.decodeValues(*builtin);
    if (outTexelSize != nullptr)
        *outTexelSize = texelSize;
    // Each output is optional by itself: a null pointer or an index of -1 skips it.
    if (texelSizeIndex != -1)
        GetGfxDevice().GetBuiltinVector(texelSizeIndex) = texelSize;
    if (outHdr != nullptr)
        *outHdr = hdr;
    if (hdrIndex != -1)
        GetGfxDevice().GetBuiltinVector(hdrIndex) = hdr;
}

void TexEnv::SetScale(float x, float y)
{
    // Both components must be near 1, or neither is changed. A NaN fails the comparison and is
    // stored as given.
    if (std::fabs(x - 1.0f) <= kSnapEpsilon && std::fabs(y - 1.0f) <= kSnapEpsilon)
        x = y = 1.0f;
    scale[0] = x;
    scale[1] = y;
}

void TexEnv::SetOffset(float x, float y)
{
    if (std::fabs(x) <= kSnapEpsilon && std::fabs(y) <= kSnapEpsilon)
        x = y = 0.0f;
    offset[0] = x;
    offset[1] = y;
}

// Uses the order of ScaleOffset: 0 and 1 are the scale, 2 and 3 the offset, so index 3 writes
// offset[1]. Single components are not snapped.
void TexEnv::SetScaleOffsetComponent(int index, float value)
{
    TAVIX_ASSERT(index >= 0 && index < 4);
    if (index < 2)
        scale[index] = value;
    else
        offset[index - 2] = value;
}

void TexEnv::SetMipBias(float bias)
{
    mipBias = bias;
    MarkOwnerDirty();
}

void TexEnv::SetUVScale(float x, float y)
{
    uvScale[0] = x;
    uvScale[1] = y;
    // The vector is brought up to date before the owner is told, so an owner that reads it at once
    // sees the new value.
    if (stVector != nullptr)
        *stVector = ScaleOffset();
    MarkOwnerDirty();
}

Vector4f TexEnv::ScaleOffset() const
{
    return Vector4f(scale[0] * uvScale[0], scale[1] * uvScale[1], offset[0], offset[1]);
}

// Not a pure read: a default found here is stored in the slot and reused by later calls until
// another ID is bound.
void TexEnv::GetTextureBinding(TextureBinding& binding)
{
    if (boundTextureID == 0)
    {
        boundTextureID = GetDefaultTextureIDForDimension(declaredDimension);
        // A binding needs a concrete dimension, so none and any become 2D, even if no default
        // texture was found.
        if (dimension == kTexDimNone || dimension == kTexDimAny)
            dimension = kTexDim2D;
    }
    binding.texture = boundTextureID;
    binding.mipBias = mipBias;
    // The dimension occupies the low four bits: flags 0xA7 keep 0xA0 and take the new dimension in
    // place of the 7.
    binding.flags = uint8_t((binding.flags & 0xF0) | (dimension & 0x0F));
}
}  // namespace Shadron
