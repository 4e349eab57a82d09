#include "Runtime/Graphics/Texture.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image/TextureDecodeValues.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Utilities/Assert.h"

TAVIX_IMPLEMENT_CLASS(Texture);

Texture::Texture(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode),
      m_TexID(GetRealGfxDevice().CreateTextureID()),
      m_MaterialBindings(kMemTexture)
{
}

Texture::~Texture()
{
    ClearMaterialBindings();
}

void Texture::CleanupBeforeDestroy()
{
    if (m_TexID != 0 && IsGfxDevice())
        GetRealGfxDevice().FreeTextureID(m_TexID);
    m_TexID = 0;
    ClearMaterialBindings();
    Super::CleanupBeforeDestroy();
}

Vector4f Texture::GetTexelSizeVector() const
{
    return Vector4f(m_TexelSizeX, m_TexelSizeY, float(GetGPUWidth()), float(GetGPUHeight()));
}

Vector4f Texture::GetDecodeValues() const
{
    const bool linear = GetActiveColorSpace() == kLinearColorSpace && m_ColorSpace != 0;
    return GetTextureDecodeValues(m_UsageMode, linear, 1.0f);
}

void Texture::AddPropertySlotReference(Shadron::TexEnv& slot)
{
    slot.texture = this;
    slot.textureLink = intptr_t(m_MaterialBindings.size());
    m_MaterialBindings.push_back(&slot);
}

void Texture::RemovePropertySlotReference(Shadron::TexEnv& slot)
{
    const size_t index = size_t(slot.textureLink);
    TAVIX_ASSERT(slot.texture == this && index < m_MaterialBindings.size() &&
                 m_MaterialBindings[index] == &slot);
    Shadron::TexEnv* last = m_MaterialBindings.back();
    m_MaterialBindings[index] = last;
    last->textureLink = intptr_t(index);
    m_MaterialBindings.pop_back();
    slot.texture = nullptr;
    slot.textureLink = 0;
}

void Texture::ClearMaterialBindings()
{
    for (Shadron::TexEnv* slot : m_MaterialBindings)
    {
        slot->texture = nullptr;
        slot->textureLink = 0;
    }
    m_MaterialBindings.clear_dealloc();
}

void Texture::NotifyUVScaleChanged()
{
    for (Shadron::TexEnv* slot : m_MaterialBindings)
        slot->SetUVScale(m_UVScaleX, m_UVScaleY);
}

void Texture::PropagateMipBias()
{
    for (Shadron::TexEnv* slot : m_MaterialBindings)
        slot->SetMipBias(m_TextureSettings.m_MipBias);
}
