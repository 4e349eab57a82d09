// The devices' calls into the graphics library (GfxGraphicsCalls.h),
// installed at start-up.

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxGraphicsCalls.h"
#include "Runtime/Graphics/RenderTargetClear.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/Program.h"
#include "Runtime/Shaders/ShaderGlobalState.h"

namespace
{
int RenderTextureColorFormat(TextureID texture)
{
    const auto* owner = dynamic_cast<const RenderTexture*>(Texture::FindByTextureID(texture));
    // -1 stands for an unknown ID as well as for a texture that is not a RenderTexture.
    return owner != nullptr ? owner->GetColorFormat() : -1;
}

void ClearWithQuadOfGlobalState(uint32_t flags, const ColorRGBA& color)
{
    ClearWithQuad(flags, color, &GetShaderGlobalState());
}

void DestroySubProgram(Shadron::SubProgram* subProgram)
{
    if (subProgram == nullptr)
        return;
    // Release runs while the object is still alive; the memory is freed afterwards.
    subProgram->Release();
    TAVIX_DELETE(subProgram, kMemShader);
}

// The comma expression runs Install during static initialisation and yields true for the constant.
// The functions are matched by position, so their order must follow the fields of the call table.
[[maybe_unused]] const bool s_GfxGraphicsCallsInstalled =
    (g_GfxGraphicsCalls.Install("TavixGraphics", {&RenderTextureColorFormat,
                                                  &ClearWithQuadOfGlobalState, &SetRenderTargetsRaw,
                                                  &FlipScreenRectIfNeeded, &DestroySubProgram}),
     true);
}  // namespace
