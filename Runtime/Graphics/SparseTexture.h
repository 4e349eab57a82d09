#pragma once
// SparseTexture (class 171): only the description of a sparse texture (size,
// mip count, format, colour space, sampler settings), read and written; no
// device texture is made for it.

#include <cstdint>

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Image/TextureFormat.h"

class SparseTexture : public Texture
{
    TAVIX_DECLARE_OBJECT_CLASS(SparseTexture, Texture)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit SparseTexture(MemLabelIdentifier label, ObjectCreationMode mode);

    int GetDimension() const override { return kTexDim2D; }
    bool ExtractImage(ImageReference&, int = 0) const override { return false; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return m_MipCount > 1; }
    int CountMipmaps() const override { return m_MipCount; }

    int GetMipCount() const { return m_MipCount; }
    int GetTextureFormat() const { return m_Format; }

protected:
    ~SparseTexture() override = default;

private:
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_MipCount = 1;
    int32_t m_Format = kTexFormatARGB32;
};
