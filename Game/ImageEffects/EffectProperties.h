/*
 * Gives each shader property a single PropertyName object that the effects and the drawing helpers
 * hand to the EffectSurface setters. The variables are inline, so each source file that includes
 * this header shares the same objects, and with them the ID that the first Get stores. They are
 * not const for that reason: Get writes to them. The text must match the shader's own spelling
 * exactly, since the lookup goes by that text. SetBuffer differs from the other setters in binding
 * by the text and not the stored ID.
 */
#pragma once
// The shader property names of the image effects, one name per role across
// every effect and its shader text.

#include "Game/ImageEffects/EffectSurface.h"

namespace Game::ImageEffects::Properties
{
// Graphics.Blit binds its source to this name by itself. The immediate-mode drawing in
// EffectDrawHelper has no such step, so DrawPlaneAlignedWithCamera and DrawQuad set it by hand
// before their passes. DrawBorder takes no source and leaves it as the material has it.
inline PropertyName mainTexture{"_MainTex"};
// Edge detection.
inline PropertyName sensitivity{"_Sensitivity"};
inline PropertyName backgroundFade{"_BgFade"};
inline PropertyName sampleDistance{"_SampleDistance"};
inline PropertyName backgroundColor{"_BgColor"};
inline PropertyName exponent{"_Exponent"};
inline PropertyName threshold{"_Threshold"};
// Displacement.
inline PropertyName fisheyeIntensity{"_FisheyeIntensity"};
// RenderDistortion fills this with a pure rotation about z, without offset or scale. It is built
// after the angle's sign has been settled for an upside-down source, so it agrees with the angle
// property set beside it.
inline PropertyName rotationMatrix{"_RotationMatrix"};
// Two pairs packed in one vector: x and y hold the centre, z and w the radius. A centre of (0.5,
// 0.5) with a radius of (0.3, 0.2) arrives as (0.5, 0.5, 0.3, 0.2). The centre's y is already
// mirrored when the source is upside down.
inline PropertyName centerRadius{"_CenterRadius"};
// In radians, although RenderDistortion takes its angle in degrees: 90 arrives here as about
// 1.5708. The matrix above is built from the degrees, so the two values must not be swapped.
inline PropertyName angle{"_Angle"};
// Global fog.
inline PropertyName frustumCorners{"_FrustumCornersWS"};
inline PropertyName cameraPosition{"_CameraWS"};
inline PropertyName heightParameters{"_HeightParams"};
inline PropertyName distanceParameters{"_DistanceParams"};
inline PropertyName sceneFogParameters{"_SceneFogParams"};
inline PropertyName sceneFogMode{"_SceneFogMode"};
// Colour tones and the screen overlay.
inline PropertyName rampTexture{"_RampTex"};
inline PropertyName rampOffset{"_RampOffset"};
inline PropertyName uvTransform{"_UV_Transform"};
// The plain name that several effects share. A value set on one material does not reach another,
// so sharing the name is harmless as long as each effect has a material of its own.
inline PropertyName intensity{"_Intensity"};
inline PropertyName overlayTexture{"_Overlay"};
// Accumulation motion blur.
inline PropertyName accumulationOrigin{"_AccumOrig"};
// Tilt shift.
inline PropertyName blurSize{"_BlurSize"};
inline PropertyName blurArea{"_BlurArea"};
inline PropertyName blurredTexture{"_Blurred"};
// Vignette and chromatic aberration.
inline PropertyName separableBlurOffsets{"_Offsets"};
inline PropertyName blur{"_Blur"};
inline PropertyName vignetteTexture{"_VignetteTex"};
inline PropertyName chromaticAberration{"_ChromaticAberration"};
inline PropertyName axialAberration{"_AxialAberration"};
inline PropertyName blurDistance{"_BlurDistance"};
// The shader's text is shorter than the name used here. Search the shaders for the text, not for
// the C++ name, when changing it.
inline PropertyName luminanceDependency{"_Luminance"};
// The fast bloom and blurs.
inline PropertyName parameters{"_Parameter"};
inline PropertyName bloomTexture{"_Bloom"};
// The contrast effects.
inline PropertyName currentLuminance{"_CurTex"};
inline PropertyName adaptationParameters{"_AdaptParams"};
inline PropertyName adaptedTexture{"_AdaptTex"};
inline PropertyName highDepth{"_HrDepthTex"};
inline PropertyName lowDepth{"_LrDepthTex"};
// Colour correction.
inline PropertyName rgbTexture{"_RgbTex"};
inline PropertyName zCurveTexture{"_ZCurve"};
inline PropertyName rgbDepthTexture{"_RgbDepthTex"};
inline PropertyName saturation{"_Saturation"};
inline PropertyName selectiveFromColor{"_FromColor"};
inline PropertyName selectiveToColor{"_ToColor"};
inline PropertyName lookupScale{"_Scale"};
// One letter apart from the text of separableBlurOffsets, which is plural. They are two properties
// with two IDs, and setting one leaves the other as it was.
inline PropertyName lookupOffset{"_Offset"};
inline PropertyName lookupTexture{"_ClutTex"};
// Tonemapping.
inline PropertyName exposureAdjustment{"_ExposureAdjustment"};
inline PropertyName rangeScale{"_RangeScale"};
inline PropertyName curveTexture{"_Curve"};
inline PropertyName adaptionSpeed{"_AdaptionSpeed"};
inline PropertyName hdrParameters{"_HdrParams"};
inline PropertyName smallTexture{"_SmallTex"};
// Antialiasing.
inline PropertyName offsetScale{"_OffsetScale"};
// Not the same property as blurRadius4 further down, whose text ends in a digit.
inline PropertyName blurRadius{"_BlurRadius"};
inline PropertyName edgeThresholdMin{"_EdgeThresholdMin"};
inline PropertyName edgeThreshold{"_EdgeThreshold"};
inline PropertyName edgeSharpness{"_EdgeSharpness"};
// Ambient obscurance and occlusion.
inline PropertyName projectionInfo{"_ProjInfo"};
inline PropertyName inverseProjection{"_ProjectionInv"};
inline PropertyName randomTexture{"_Rand"};
inline PropertyName radius{"_Radius"};
inline PropertyName squaredRadius{"_Radius2"};
inline PropertyName blurFilterDistance{"_BlurFilterDistance"};
inline PropertyName axis{"_Axis"};
inline PropertyName occlusionTexture{"_SSAO"};
inline PropertyName farCorner{"_FarCorner"};
inline PropertyName noiseScale{"_NoiseScale"};
// Easily confused with the text of the parameters entry above, which is a different property. Both
// texts are general, so pick the entry by the shader that reads it.
inline PropertyName ssaoParameters{"_Params"};
inline PropertyName texelOffset{"_TexelOffsetScale"};
// Sun shafts (the colour buffer is the screen blend's, shared with the bloom).
inline PropertyName blurRadius4{"_BlurRadius4"};
inline PropertyName sunPosition{"_SunPosition"};
inline PropertyName sunThreshold{"_SunThreshold"};
inline PropertyName sunColor{"_SunColor"};
inline PropertyName skybox{"_Skybox"};
inline PropertyName colorBuffer{"_ColorBuffer"};
// Noise and grain, and noise and scratches.
inline PropertyName noiseTime{"_NoiseTime"};
inline PropertyName noiseTexture{"_NoiseTex"};
inline PropertyName noisePerChannel{"_NoisePerChannel"};
inline PropertyName noiseTiling{"_NoiseTilingPerChannel"};
inline PropertyName midGrey{"_MidGrey"};
inline PropertyName noiseAmount{"_NoiseAmount"};
inline PropertyName grainTexture{"_GrainTex"};
inline PropertyName scratchTexture{"_ScratchTex"};
inline PropertyName grainOffsetScale{"_GrainOffsetScale"};
inline PropertyName scratchOffsetScale{"_ScratchOffsetScale"};
// A separate property from the plain intensity: the digit is part of the text, and a shader that
// declares just one of them ignores the other.
inline PropertyName noiseIntensity{"_Intensity4"};
// Camera motion blur.
inline PropertyName inverseViewProjection{"_InvViewProj"};
inline PropertyName previousViewProjection{"_PrevViewProj"};
inline PropertyName toPreviousViewProjection{"_ToPrevViewProjCombined"};
inline PropertyName maxVelocity{"_MaxVelocity"};
inline PropertyName maxRadius{"_MaxRadiusOrKInPaper"};
inline PropertyName minVelocity{"_MinVelocity"};
inline PropertyName velocityScale{"_VelocityScale"};
inline PropertyName jitter{"_Jitter"};
inline PropertyName velocityTexture{"_VelTex"};
inline PropertyName neighbourMaxTexture{"_NeighbourMaxTex"};
inline PropertyName tileTexture{"_TileTexDebug"};
inline PropertyName blurDirection{"_BlurDirectionPointer"};
inline PropertyName displayVelocityScale{"_DisplayVelocityScale"};
inline PropertyName softZDistance{"_SoftZDistance"};
// Depth of field, the older one.
inline PropertyName foregroundBlurExtrude{"_ForegroundBlurExtrude"};
inline PropertyName curveParameters{"_CurveParams"};
inline PropertyName inverseRenderTargetSize{"_InvRenderTargetSize"};
inline PropertyName thresholdVector{"_ThresholdVector"};
inline PropertyName tapLow{"_TapLow"};
inline PropertyName tapMedium{"_TapMedium"};
inline PropertyName tapLowBackground{"_TapLowBackground"};
inline PropertyName tapLowForeground{"_TapLowForeground"};
inline PropertyName tapHigh{"_TapHigh"};
inline PropertyName bokehSource{"_Source"};
inline PropertyName aspectScale{"_ArScale"};
// Depth of field (the offsets are the bloom blur's).
inline PropertyName bloomBlurOffsets{"_BloomBlurOffsets"};
inline PropertyName foregroundOverlap{"_FgOverlap"};
inline PropertyName lowResolution{"_LowRez"};
inline PropertyName blurredColor{"_BlurredColor"};
inline PropertyName spawnHeuristic{"_SpawnHeuristic"};
inline PropertyName bokehParameters{"_BokehParams"};
inline PropertyName foregroundCocMask{"_FgCocMask"};
// The one text here without a leading underscore. It is looked up as it stands, so adding an
// underscore to match its neighbours would name a different property.
inline PropertyName pointBuffer{"pointBuffer"};
inline PropertyName screen{"_Screen"};
// The blooms (their screen blend's intensity and colour buffer are the ones
// above, and the saturation is the colour correction's).
inline PropertyName bloomThreshold{"_BloomThreshold"};
inline PropertyName flareTint{"_FlareTint"};
inline PropertyName stretchWidth{"_StretchWidth"};
inline PropertyName flareColorA{"_FlareColorA"};
inline PropertyName flareColorB{"_FlareColorB"};
inline PropertyName flareColorC{"_FlareColorC"};
inline PropertyName flareColorD{"_FlareColorD"};
inline PropertyName alphaMask{"_AlphaMask"};
inline PropertyName vignetteIntensity{"_VignetteIntensity"};
}  // namespace Game::ImageEffects::Properties
