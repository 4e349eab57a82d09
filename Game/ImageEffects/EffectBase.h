#pragma once
// The two bases of the camera image effects. An effect is a script component
// beside a camera; after the camera has rendered, its OnRenderImage turns the
// source picture into the destination through passes of its own shaders.
// EffectBase checks what the platform can do and makes one material per
// shader, switching the effect off when it cannot run; SimpleShaderEffect is
// the smaller base of effects with one shader and one material.

#include "Game/ImageEffects/EffectSurface.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class Camera;
}

namespace Game::ImageEffects
{
// Adds the bits to the camera's depth-texture mode (nothing without a camera).
void AddDepthTextureBits(TavixEngine::Camera* camera, int32_t bits);

#define EFFECT_BASE_MEMBERS(X)                                                                     \
    X(Field, bool, supportsHDR, kScriptingFieldPrivate)                                            \
    X(Field, bool, supportsCompute, kScriptingFieldPrivate)                                        \
    X(Field, bool, isSupported, kScriptingFieldPrivate)                                            \
    X(Field, bool, missingShaderLogged, kScriptingFieldPrivate)                                    \
    X(Constructor)                                                                                 \
    X(Methods, OnEnable, Start, PrepareResources)

class EffectBase : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(EffectBase, TavixEngine::MonoBehaviour)

    void ctor();

    void OnEnable();
    void Start();

    // Answers whether the effect may run; switches it off when the platform
    // lacks image effects, render textures or (when asked) the depth format.
    // Depth adds the depth bit to the camera's depth-texture mode.
    bool VerifySupport(bool needDepth);
    // As above, then refused when HDR is needed and format 2 is missing.
    bool VerifySupport(bool needDepth, bool needHDR);
    bool VerifySupport() { return VerifySupport(false); }

    // The effect's check and materials; answers the supported flag.
    virtual bool PrepareResources();

    // The material for the shader: the given one while it uses the shader,
    // else a new one. No shader or an unsupported one switches the effect
    // off and answers null. A replaced material is not destroyed here.
    Material* EnsureMaterial(Shader* shader, Material* material);
    // As EnsureMaterial, but leaves the effect on; a missing shader is
    // logged once per effect.
    Material* CreateMaterialFor(Shader* shader, Material* material);
    void DisableAsUnsupported();
    void WarnAutoDisabled();
    // The end of every PrepareResources: the warning when the effect cannot
    // run, and the supported flag.
    bool SupportedOrWarned();
    // The start of every image callback: PrepareResources, and when it fails
    // a copy of the source into the destination (answering false).
    bool PreparedOrCopied(RenderTexture* source, RenderTexture* destination);
    bool HasComputeSupport() { return supportsCompute; }
    // Logs that the shader is outdated (and switches off for an unsupported
    // one); always false.
    bool CheckOutdatedShader(Shader* shader);
    // Four one-texel quads along the destination's edges, through every
    // pass of the material.
    void DrawBorder(RenderTexture* destination, Material* material);

    TAVIX_MANAGED_MEMBERS(EFFECT_BASE_MEMBERS)
};

#define SIMPLE_SHADER_EFFECT_MEMBERS(X)                                                            \
    X(Field, Shader*, shader, kScriptingFieldPublic)                                               \
    X(Field, Material*, material, kScriptingFieldPrivate)                                          \
    X(Methods, Start, OnDisable)

class SimpleShaderEffect : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(SimpleShaderEffect, TavixEngine::MonoBehaviour)

    // Switches the effect off when image effects or the shader cannot run.
    void Start();
    // Made on first use (hide flags 61).
    Material* GetMaterial();
    // Destroys the material it holds.
    void OnDisable();

    TAVIX_MANAGED_MEMBERS(SIMPLE_SHADER_EFFECT_MEMBERS)
};
}  // namespace Game::ImageEffects
