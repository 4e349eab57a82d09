#pragma once
// Cubemap (class 89): a 2D texture whose pixel data holds six square faces of
// one size and format, one after another, each with its own mip chain, in the
// device's cube face order. It also keeps the six 2D textures it was made
// from, which the run time only stores.

#include <vector>

#include "Foundation/Utilities/STLAllocator.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ObjectTypes/PPtr.h"

class Cubemap : public Texture2D
{
    TAVIX_DECLARE_OBJECT_CLASS(Cubemap, Texture2D)
    TAVIX_DECLARE_TRANSFER()
public:
    static constexpr int kFaceCount = 6;
    using SourceTextures = std::vector<PPtr<Object>, stl_allocator<PPtr<Object>, kMemTexture>>;

    explicit Cubemap(MemLabelIdentifier label, ObjectCreationMode mode);

    int GetDimension() const override { return kTexDimCube; }
    // Six square faces of a power-of-two size, whatever the image count.
    bool InitTexture(int width, int height, int format, int flags = kMipmapMask,
                     int imageCount = kFaceCount, intptr_t nativeTexture = 0) override;
    void RebuildMipMap() override;
    // Uploads the six faces; a readable cube map keeps its pixels.
    void UploadTexture(bool force) override;

    const SourceTextures& GetSourceTextures() const { return m_SourceTextures; }
    SourceTextures& GetSourceTextures() { return m_SourceTextures; }

protected:
    ~Cubemap() override = default;

private:
    SourceTextures m_SourceTextures;
};
