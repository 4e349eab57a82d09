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
enum : int32_t
{
    LumaDirected = 0,
    EdgeThreshold = 1,
    WideSpan = 2,
    NarrowSpan = 3,
    EdgeNormals = 4,
    Supersample = 5,
    EdgeDirected = 6,
    Automatic = 7,
};
}  // namespace AntialiasingMode

class Antialiasing : public EffectBase
{
    TAVIX_MANAGED_CLASS(Antialiasing, EffectBase)

    void ctor();
    bool PrepareResources() override;
    // The mode of the first filter the platform runs (written into mode).
    void ChooseMode();
    void OnRenderImage(RenderTexture* source, RenderTexture* destination);

    int32_t mode;
    bool showGeneratedNormals;
    float offsetScale;
    float blurRadius;
    float edgeThresholdMin;
    float edgeThreshold;
    float edgeSharpness;
    bool edgeDirectedSharp;
    Shader* supersampleShader;
    Material* supersampleMaterial;
    Shader* edgeDirectedShader;
    Material* edgeDirectedMaterial;
    Shader* edgeNormalsShader;
    Material* edgeNormalsMaterial;
    Shader* wideSpanShader;
    Material* wideSpanMaterial;
    Shader* narrowSpanShader;
    Material* narrowSpanMaterial;
    Shader* lumaDirectedShader;
    Material* lumaDirectedMaterial;
    Shader* edgeThresholdShader;
    Material* edgeThresholdMaterial;
};
}  // namespace Game::ImageEffects
