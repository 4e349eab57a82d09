/*
 * Declares the antialiasing component, its mode numbers and the macro that lists its members.
 * Public shader fields are the input, and PrepareResources turns them into the private materials
 * that OnRenderImage draws with. The mode field links the two halves: it is either set from
 * outside or filled in by ChooseMode while an image is drawn.
 */
#pragma once
// Antialiasing: the picture's edges smoothed by one of seven full-screen
// filters, chosen by a mode; the automatic mode takes the first filter the
// platform runs and keeps it. The supersampling filter is the one every
// platform must run.

#include "Game/ImageEffects/EffectBase.h"

namespace Game::ImageEffects
{
// The values of Antialiasing::mode.
namespace AntialiasingMode
{
// The values 0 to 5 double as indices into the shader array in ChooseMode, so renumbering or
// reordering them means changing that array too.
enum : int32_t
{
    LumaDirected = 0,
    EdgeThreshold = 1,
    WideSpan = 2,
    NarrowSpan = 3,
    EdgeNormals = 4,
    Supersample = 5,
    // Outside the indexed run: ChooseMode tries it only after the other six.
    EdgeDirected = 6,
    // Not a filter but a request to choose one. ChooseMode overwrites it before the switch in
    // OnRenderImage reads the mode.
    Automatic = 7,
};
}  // namespace AntialiasingMode

// One list feeds both the class body and the registration in the source file, so a member is added
// or removed here. Each filter has a public shader and a private material, and a new pair also
// needs an entry in the PrepareResources loop, or its material stays unmade.
#define ANTIALIASING_MEMBERS(X)                                                                    \
    X(Field, int32_t, mode, kScriptingFieldPublic)                                                 \
    X(Field, bool, showGeneratedNormals, kScriptingFieldPublic)                                    \
    X(Field, float, offsetScale, kScriptingFieldPublic)                                            \
    X(Field, float, blurRadius, kScriptingFieldPublic)                                             \
    X(Field, float, edgeThresholdMin, kScriptingFieldPublic)                                       \
    X(Field, float, edgeThreshold, kScriptingFieldPublic)                                          \
    X(Field, float, edgeSharpness, kScriptingFieldPublic)                                          \
    X(Field, bool, edgeDirectedSharp, kScriptingFieldPublic)                                       \
    X(Field, Shader*, supersampleShader, kScriptingFieldPublic)                                    \
    X(Field, Material*, supersampleMaterial, kScriptingFieldPrivate)                               \
    X(Field, Shader*, edgeDirectedShader, kScriptingFieldPublic)                                   \
    X(Field, Material*, edgeDirectedMaterial, kScriptingFieldPrivate)                              \
    X(Field, Shader*, edgeNormalsShader, kScriptingFieldPublic)                                    \
    X(Field, Material*, edgeNormalsMaterial, kScriptingFieldPrivate)                               \
    X(Field, Shader*, wideSpanShader, kScriptingFieldPublic)                                       \
    X(Field, Material*, wideSpanMaterial, kScriptingFieldPrivate)                                  \
    X(Field, Shader*, narrowSpanShader, kScriptingFieldPublic)                                     \
    X(Field, Material*, narrowSpanMaterial, kScriptingFieldPrivate)                                \
    X(Field, Shader*, lumaDirectedShader, kScriptingFieldPublic)                                   \
    X(Field, Material*, lumaDirectedMaterial, kScriptingFieldPrivate)                              \
    X(Field, Shader*, edgeThresholdShader, kScriptingFieldPublic)                                  \
    X(Field, Material*, edgeThresholdMaterial, kScriptingFieldPrivate)                             \
    X(Constructor)                                                                                 \
    X(Methods, PrepareResources, ChooseMode, OnRenderImage)

class Antialiasing : public EffectBase
{
    TAVIX_MANAGED_CLASS(Antialiasing, EffectBase)

    void ctor();
    // Returns isSupported, read after the support check and after the test of the supersampling
    // shader.
    bool PrepareResources() override;
    // The mode of the first filter the platform runs (written into mode).
    void ChooseMode();
    // Once preparation has succeeded, every path ends in one write to the destination, by a filter
    // or by the plain copy.
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    TAVIX_MANAGED_MEMBERS(ANTIALIASING_MEMBERS)
};
}  // namespace Game::ImageEffects
