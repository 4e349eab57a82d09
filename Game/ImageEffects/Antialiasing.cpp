/*
 * Filters each rendered image through one of seven shaders to smooth its edges. PrepareResources
 * builds one material per shader and settles whether the effect can run. OnRenderImage then
 * resolves the automatic mode through ChooseMode and switches on the result. A case whose material
 * is not alive leaves the switch, so the picture still reaches the destination by a plain copy.
 */
#include "Game/ImageEffects/Antialiasing.h"

#include "Game/ImageEffects/EffectProperties.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Material.h"

namespace Game::ImageEffects
{
namespace
{
constexpr int32_t kSpanAnisoLevel = 4;

// Alive comes first so that get_isSupported is not called on a missing shader.
bool Usable(Shader* shader)
{
    return Alive(shader) && shader->get_isSupported();
}
}  // namespace

void Antialiasing::ctor()
{
    EffectBase::ctor();
    mode = AntialiasingMode::Automatic;
    offsetScale = 0.2f;
    blurRadius = 18.0f;
    edgeThresholdMin = 0.05f;
    edgeThreshold = 0.2f;
    edgeSharpness = 4.0f;
}

// Creates only the materials that are not alive, so calling it again keeps the existing ones.
bool Antialiasing::PrepareResources()
{
    VerifySupport();
    struct Pair
    {
        Shader* shader;
        Material** material;
    };
    // Each pair holds the address of a material field, so the loop body writes straight into the
    // members.
    for (const Pair& pair :
         {Pair{wideSpanShader, &wideSpanMaterial}, Pair{narrowSpanShader, &narrowSpanMaterial},
          Pair{lumaDirectedShader, &lumaDirectedMaterial},
          Pair{edgeThresholdShader, &edgeThresholdMaterial},
          Pair{edgeNormalsShader, &edgeNormalsMaterial},
          Pair{supersampleShader, &supersampleMaterial},
          Pair{edgeDirectedShader, &edgeDirectedMaterial}})
        if (!Alive(*pair.material))
            *pair.material = CreateMaterialFor(pair.shader, *pair.material);
    // Only this shader decides for the whole effect. Another filter that cannot run just loses its
    // turn in ChooseMode.
    if (!Usable(supersampleShader))
    {
        DisableAsUnsupported();
        WarnAutoDisabled();
    }
    return isSupported;
}

void Antialiasing::ChooseMode()
{
    Shader* const inOrder[] = {lumaDirectedShader, edgeThresholdShader, wideSpanShader,
                               narrowSpanShader,   edgeNormalsShader,   supersampleShader};
    // The loop index is stored as the mode, so the array must stay in the order of the enum's
    // values 0 to 5. With the first two shaders unusable and wideSpanShader usable, k stops at 2,
    // which is WideSpan.
    for (int32_t k = 0; k < 6; ++k)
        if (Usable(inOrder[k]))
        {
            mode = k;
            return;
        }
    // Reached when none of the six is usable. Either outcome replaces Automatic, so the search is
    // not repeated on the next image.
    mode =
        Usable(edgeDirectedShader) ? AntialiasingMode::EdgeDirected : AntialiasingMode::Supersample;
}

void Antialiasing::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    if (!PreparedOrCopied(source, destination))
        return;
    if (mode == AntialiasingMode::Automatic)
        ChooseMode();
    EffectSurface& surface = GetEffectSurface();
    switch (mode)
    {
        case AntialiasingMode::LumaDirected:
        case AntialiasingMode::NarrowSpan:
        case AntialiasingMode::Supersample:
        {
            Material* m = mode == AntialiasingMode::LumaDirected ? lumaDirectedMaterial
                          : mode == AntialiasingMode::NarrowSpan ? narrowSpanMaterial
                                                                 : supersampleMaterial;
            // The break leads to the copy after the switch, as it does in the other cases.
            if (!Alive(m))
                break;
            BlitPass(source, destination, m, kAllPasses);
            return;
        }
        case AntialiasingMode::EdgeThreshold:
            if (!Alive(edgeThresholdMaterial))
                break;
            // The values are sent for each image, so a change to the public fields shows on the
            // next one.
            surface.SetFloat(edgeThresholdMaterial, Properties::edgeThresholdMin, edgeThresholdMin);
            surface.SetFloat(edgeThresholdMaterial, Properties::edgeThreshold, edgeThreshold);
            surface.SetFloat(edgeThresholdMaterial, Properties::edgeSharpness, edgeSharpness);
            BlitPass(source, destination, edgeThresholdMaterial, kAllPasses);
            return;
        case AntialiasingMode::WideSpan:
            if (!Alive(wideSpanMaterial))
                break;
            // The level is raised on the source for this pass alone and then set to 0, not to
            // whatever it was before.
            surface.SetAnisoLevel(source, kSpanAnisoLevel);
            BlitPass(source, destination, wideSpanMaterial, kAllPasses);
            surface.SetAnisoLevel(source, 0);
            return;
        case AntialiasingMode::EdgeNormals:
            if (!Alive(edgeNormalsMaterial))
                break;
            surface.SetAnisoLevel(source, 0);
            surface.SetFloat(edgeNormalsMaterial, Properties::offsetScale, offsetScale);
            surface.SetFloat(edgeNormalsMaterial, Properties::blurRadius, blurRadius);
            BlitPass(source, destination, edgeNormalsMaterial, showGeneratedNormals ? 1 : 0);
            return;
        case AntialiasingMode::EdgeDirected:
        {
            if (!Alive(edgeDirectedMaterial))
                break;
            surface.SetAnisoLevel(source, 0);
            RenderTexture* edges =
                surface.GetTemporary(source->get_width(), source->get_height(), 0, kDefaultFormat);
            // The first pass writes an intermediate texture of the source's full size, and the
            // second reads only that. It can therefore be released only after the second blit.
            BlitPass(source, edges, edgeDirectedMaterial, 0);
            BlitPass(edges, destination, edgeDirectedMaterial, edgeDirectedSharp ? 2 : 1);
            surface.ReleaseTemporary(edges);
            return;
        }
        default:
            break;
    }
    // Also serves a mode outside the seven filters, so that the destination is still written.
    surface.Copy(source, destination);
}
}  // namespace Game::ImageEffects

TAVIX_MANAGED_CLASS_REGISTRATION(Game::ImageEffects::Antialiasing, "Game.ImageEffects",
                                 "Game.ImageEffects", "Antialiasing", ANTIALIASING_MEMBERS);
