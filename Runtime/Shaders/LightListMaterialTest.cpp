/*
 * Walks a renderer's materials and answers true at the first one that the path's deferred stage
 * does not cover, judged by queue and by shader.
 */
#include "Runtime/Shaders/LightListMaterialTest.h"

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
constexpr int kLastOpaqueQueue = 2500;
}  // namespace

bool NodeNeedsLightList(const BaseRenderer& renderer, int renderingPath)
{
    // The shader's pass for the path's deferred stage.
    const int stage = renderingPath == kRenderPathPrePass ? Shadron::kRenderPathPrePass
                                                          : Shadron::kRenderPathDeferred;
    for (int i = 0; i < renderer.GetMaterialCount(); ++i)
    {
        Material* material = renderer.GetMaterialID(i);
        // An empty slot is judged as the shared internal material; if there is none either, the
        // slot is skipped.
        if (material == nullptr)
            material = Material::GetSharedInternalMaterial();
        if (material == nullptr)
            continue;
        // Strictly greater: queue 2500 still counts as opaque, 2501 does not.
        if (material->GetActualRenderQueue() > kLastOpaqueQueue)
            return true;
        const Shader* shader = material->GetShader();
        const Shadron::RuntimeShader* runtime =
            shader != nullptr ? shader->GetRuntimeShader() : nullptr;
        if (runtime == nullptr || runtime->renderPathSubShader[stage] == -1)
            return true;
    }
    // A renderer without materials also ends here.
    return false;
}
