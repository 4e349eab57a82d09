/*
 * Keeps a caller's material slot in step with a shader reference, and checks the shader's active
 * subshader before it touches the slot.
 */
#include "Runtime/Graphics/RenderPathMaterial.h"

#include "Foundation/Utilities/Logging.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

void GetRenderPathMaterial(const PPtr<Object>& shaderReference, PPtr<Material>& cache,
                           int minimumPasses)
{
    // The reference is typed as Object, so its instance ID is resolved again as a Shader.
    Shader* shader = PPtr<Shader>(shaderReference.GetInstanceID());
    if (shader == nullptr)
        return;
    const Shadron::RuntimeShader* runtime = shader->GetRuntimeShader();
    const bool enoughPasses =
        runtime != nullptr && !runtime->subShaders.empty() &&
        int(runtime->subShaders[runtime->activeSubShader]->passes.size()) >= minimumPasses;
    TAVIX_FAIL_IF_OBJECT(
        !enoughPasses,
        FormatString("This custom render path shader needs to have at least %i passes.",
                     minimumPasses)
            .c_str(),
        shader->GetInstanceID());
    Material* material = cache;
    if (material == nullptr)
    {
        material = Material::CreateMaterial(shader, kHideFlagHideAndDontSave);
        cache = PPtr<Material>(material);
        return;
    }
    // SetShader runs only on a real change, so repeated calls with the same shader leave the
    // cached material alone.
    if (material->GetShader() != shader)
        material->SetShader(shader);
}
