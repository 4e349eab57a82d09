/*
 * Two effects that lay animated noise over the picture. The first draws a grid of small quads,
 * each showing a randomly chosen piece of a noise texture, either straight onto the destination or
 * into a smaller texture that is then stretched over the picture for softer grain. The second uses
 * a single full-screen blit and gets its movement from random texture offsets and intensities set
 * on the material each frame. Both take new random numbers on every render, so the noise flickers
 * even over a still image.
 */
#include "Game/ImageEffects/NoiseEffects.h"

#include "Game/ImageEffects/EffectProperties.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"
#include "ScriptInterface/ScriptingAPI/GL.h"
#include "ScriptInterface/ScriptingAPI/Material.h"
#include "ScriptInterface/ScriptingAPI/Mathf.h"
#include "ScriptInterface/ScriptingAPI/Random.h"
#include "ScriptInterface/ScriptingAPI/Screen.h"
#include "ScriptInterface/ScriptingAPI/Shader.h"
#include "ScriptInterface/ScriptingAPI/SystemInfo.h"
#include "ScriptInterface/ScriptingAPI/Time.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::ImageEffects
{
using TavixEngine::GL;
using TavixEngine::Mathf;
using TavixEngine::Random;
using TavixEngine::Vector3;
using TavixEngine::Vector4;

// Noise and grain

void NoiseAndGrain::ctor()
{
    EffectBase::ctor();
    intensityMultiplier = 0.25f;
    generalIntensity = 0.5f;
    blackIntensity = 1.0f;
    whiteIntensity = 1.0f;
    midGrey = 0.2f;
    dx11Grain = false;
    softness = 0.0f;
    monochrome = false;
    intensities = Vector3{1.0f, 1.0f, 1.0f};
    tiling = Vector3{64.0f, 64.0f, 64.0f};
    monochromeTiling = 64.0f;
    filterMode = 1;
}

bool NoiseAndGrain::PrepareResources()
{
    VerifySupport();
    noiseMaterial = EnsureMaterial(noiseShader, noiseMaterial);
    // OnRenderImage repeats this test to choose its path, so the second material is used only in
    // the case in which it has been ensured here.
    if (dx11Grain && supportsCompute)
        dx11NoiseMaterial = EnsureMaterial(dx11NoiseShader, dx11NoiseMaterial);
    return SupportedOrWarned();
}

void NoiseAndGrain::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    EffectSurface& surface = GetEffectSurface();
    // Preparation runs on every render, so options changed at run time take effect on the next
    // frame. If it fails, or the noise texture is missing, the picture passes through unchanged;
    // the warning is logged only for the missing texture.
    if (!PrepareResources() || !Alive(noiseTexture))
    {
        surface.Copy(source, destination);
        if (!Alive(noiseTexture))
            TavixEngine::Debug::LogWarning(
                System::String::New("Noise & Grain effect failing as noise texture is not "
                                    "assigned. please assign."),
                get_transform());
        return;
    }
    // The cap keeps 1 - softness at 0.01 or more, so the soft grain texture does not shrink to
    // nothing: a 1920 pixel source still gets 19 pixels.
    softness = Mathf::Clamp(softness, 0.0f, 0.99f);
    const Vector4 channels = monochrome
                                 ? Vector4{1.0f, 1.0f, 1.0f, 0.0f}
                                 : Vector4{intensities.x, intensities.y, intensities.z, 0.0f};
    // The middle grey and the slopes of two ramps that start from it. For 0.2 they are 1.25 and
    // -5: (value - 0.2) * 1.25 runs from 0 to 1 between grey and white, and (value - 0.2) * -5
    // runs from 1 to 0 between black and grey.
    const Vector4 greys{midGrey, 1.0f / (1.0f - midGrey), -1.0f / midGrey, 0.0f};
    // The multiplier scales all three amounts together; the defaults give 0.5 * 0.25 = 0.125 in
    // general and 0.25 each for black and white.
    const Vector4 amounts{generalIntensity * intensityMultiplier,
                          blackIntensity * intensityMultiplier,
                          whiteIntensity * intensityMultiplier, 0.0f};
    if (dx11Grain && supportsCompute)
    {
        Material* m = dx11NoiseMaterial;
        surface.SetFloat(m, Properties::noiseTime, float(TavixEngine::Time::get_frameCount()));
        surface.SetTexture(m, Properties::noiseTexture, noiseTexture);
        surface.SetVector(m, Properties::noisePerChannel, channels);
        surface.SetVector(m, Properties::midGrey, greys);
        surface.SetVector(m, Properties::noiseAmount, amounts);
        // This shader has separate passes for colour and monochrome: 0 and 1 draw straight onto
        // the destination, 2 and 3 draw into the grain texture, and 4 lays that texture over the
        // picture.
        if (softness > kSmallestPositive)
            DrawWithSoftness(source, destination, m, monochrome ? 3 : 2, 4);
        else
            DrawNoiseQuadGrid(source, destination, m, noiseTexture, monochrome ? 1 : 0);
        return;
    }
    // These settings are made on the texture object itself, not on the material, so they hold for
    // anything else that samples the same texture.
    noiseTexture->set_wrapMode(TavixEngine::TextureWrapMode(0));
    noiseTexture->set_filterMode(TavixEngine::FilterMode(filterMode));
    Material* m = noiseMaterial;
    surface.SetTexture(m, Properties::noiseTexture, noiseTexture);
    surface.SetVector(m, Properties::noisePerChannel, channels);
    surface.SetVector(m, Properties::noiseTiling,
                      monochrome
                          ? Vector4{monochromeTiling, monochromeTiling, monochromeTiling, 0.0f}
                          : Vector4{tiling.x, tiling.y, tiling.z, 0.0f});
    surface.SetVector(m, Properties::midGrey, greys);
    surface.SetVector(m, Properties::noiseAmount, amounts);
    // Here monochrome does not change the pass; it acts only through the equal channel weights and
    // the single tiling set above.
    if (softness > kSmallestPositive)
        DrawWithSoftness(source, destination, m, 2, 1);
    else
        DrawNoiseQuadGrid(source, destination, m, noiseTexture, 0);
}

// Draws the grain at a reduced size and lets the final blit enlarge it, which blurs it: softness
// 0.5 on a 1920 x 1080 source gives a grain texture of 960 x 540.
void NoiseAndGrain::DrawWithSoftness(RenderTexture* source, RenderTexture* destination,
                                     Material* material, int32_t grainPass, int32_t applyPass)
{
    EffectSurface& surface = GetEffectSurface();
    RenderTexture* grain =
        TemporaryOfAtLeastOnePixel(int32_t(float(source->get_width()) * (1.0f - softness)),
                                   int32_t(float(source->get_height()) * (1.0f - softness)));
    DrawNoiseQuadGrid(source, grain, material, noiseTexture, grainPass);
    // The grain takes over the property that held the noise texture, so this must wait until the
    // grid, which samples the noise, has been drawn. OnRenderImage binds the noise again on the
    // next frame.
    surface.SetTexture(material, Properties::noiseTexture, grain);
    BlitPass(source, destination, material, applyPass);
    surface.ReleaseTemporary(grain);
}

// Covers the destination with quads in immediate mode. Each vertex carries two sets of
// coordinates: set 0 places the quad on a random spot of the noise, and set 1 runs from 0 to 1
// across the quad.
void NoiseAndGrain::DrawNoiseQuadGrid(RenderTexture* source, RenderTexture* destination,
                                      Material* material, Texture* noise, int32_t pass)
{
    EffectSurface& surface = GetEffectSurface();
    surface.SetActive(destination);
    const float noiseSize = float(noise->get_width());
    const float subDivisions = float(source->get_width()) / kTileAmount;
    surface.SetTexture(material, Properties::mainTexture, source);
    GL::PushMatrix();
    // Maps the unit square to the whole target, so positions and steps are fractions of the
    // screen. The push and pop around it restore the caller's matrices.
    GL::LoadOrtho();
    // The steps come to kTileAmount / width and kTileAmount / height, so each quad covers a square
    // of kTileAmount source pixels. At 1920 x 1080, stepY is 1.78 times stepX.
    const float stepX = 1.0f / subDivisions;
    const float stepY = stepX * float(source->get_width()) / float(source->get_height());
    const float tile = noiseSize / float(noise->get_width());
    // Comes to one texel of the noise in texture coordinates, since tile is 1: a 64 texel texture
    // gives 1/64.
    const float cell = tile * (1.0f / noiseSize);
    // Activates the pass with the properties the material holds now, so textures and vectors must
    // be set before it, and it has to come before the quads begin.
    surface.SetPass(material, pass);
    GL::Begin(GL::QUADS);
    // Both loops run at least once, however few tiles the source has.
    float x = 0.0f;
    // Steps by whole quads until the edge is passed, so the last row and column may reach beyond
    // 1, where they are clipped.
    do
    {
        float y = 0.0f;
        do
        {
            float u = Random::Range(0.0f, 1.0f);
            float v = Random::Range(0.0f, 1.0f);
            // Snaps the random spot to a texel boundary, so a quad does not start between two
            // texels: with 64 texels, 0.3 becomes floor(19.2) / 64 = 0.297.
            u = Mathf::Floor(u * noiseSize) / noiseSize;
            v = Mathf::Floor(v * noiseSize) / noiseSize;
            // A vertex takes the coordinates current when it is issued, so both sets come before
            // each Vertex3. The corners go round the quad in order, as GL::QUADS requires.
            GL::MultiTexCoord2(0, u, v);
            GL::MultiTexCoord2(1, 0.0f, 0.0f);
            GL::Vertex3(x, y, 0.1f);
            GL::MultiTexCoord2(0, u + cell, v);
            GL::MultiTexCoord2(1, 1.0f, 0.0f);
            GL::Vertex3(x + stepX, y, 0.1f);
            GL::MultiTexCoord2(0, u + cell, v + cell);
            GL::MultiTexCoord2(1, 1.0f, 1.0f);
            GL::Vertex3(x + stepX, y + stepY, 0.1f);
            GL::MultiTexCoord2(0, u, v + cell);
            GL::MultiTexCoord2(1, 0.0f, 1.0f);
            GL::Vertex3(x, y + stepY, 0.1f);
            y += stepY;
        } while (y < 1.0f);
        x += stepX;
    } while (x < 1.0f);
    GL::End();
    GL::PopMatrix();
}

// Noise and scratches

void NoiseAndScratches::ctor()
{
    monochrome = true;
    grainIntensityMin = 0.1f;
    grainIntensityMax = 0.2f;
    grainSize = 2.0f;
    scratchIntensityMin = 0.05f;
    scratchIntensityMax = 0.25f;
    scratchFPS = 10.0f;
    scratchJitter = 0.01f;
    rgbFallback = false;
    // Zero time left makes the first render choose a scratch position at once.
    scratchTimeLeft = 0.0f;
    scratchX = 0.0f;
    scratchY = 0.0f;
}

void NoiseAndScratches::Start()
{
    if (!TavixEngine::SystemInfo::get_supportsImageEffects())
    {
        set_enabled(false);
        return;
    }
    if (!Alive(shaderRGB) || !Alive(shaderYUV))
    {
        TavixEngine::Debug::Log(
            System::String::New("Noise shaders are not set up! Disabling noise effect."));
        set_enabled(false);
        return;
    }
    // The RGB shader is required, as it serves both monochrome noise and the fallback. The YUV
    // shader is optional; without it the effect keeps running on RGB alone.
    if (!shaderRGB->get_isSupported())
        set_enabled(false);
    else if (!shaderYUV->get_isSupported())
        rgbFallback = true;
}

// Makes the materials on first use and again after OnDisable has destroyed them. Under the
// fallback the YUV material is never made, and the return picks it only for coloured noise without
// the fallback.
Material* NoiseAndScratches::GetMaterial()
{
    EffectSurface& surface = GetEffectSurface();
    if (!Alive(materialRGB))
    {
        materialRGB = surface.NewMaterial(shaderRGB);
        materialRGB->set_hideFlags(kHideFlagsHideAndDontSave);
    }
    if (!Alive(materialYUV) && !rgbFallback)
    {
        materialYUV = surface.NewMaterial(shaderYUV);
        materialYUV->set_hideFlags(kHideFlagsHideAndDontSave);
    }
    return !rgbFallback && !monochrome ? materialYUV : materialRGB;
}

void NoiseAndScratches::OnDisable()
{
    DestroyIfAlive(materialRGB);
    DestroyIfAlive(materialYUV);
}

void NoiseAndScratches::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    // The limits are written back to the public fields. The lower bounds of scratchFPS and
    // grainSize also keep the divisions below away from zero.
    grainIntensityMin = Mathf::Clamp(grainIntensityMin, 0.0f, 5.0f);
    grainIntensityMax = Mathf::Clamp(grainIntensityMax, 0.0f, 5.0f);
    scratchIntensityMin = Mathf::Clamp(scratchIntensityMin, 0.0f, 5.0f);
    scratchIntensityMax = Mathf::Clamp(scratchIntensityMax, 0.0f, 5.0f);
    scratchFPS = Mathf::Clamp(scratchFPS, 1.0f, 30.0f);
    scratchJitter = Mathf::Clamp(scratchJitter, 0.0f, 1.0f);
    grainSize = Mathf::Clamp(grainSize, 0.1f, 50.0f);
    // A scratch keeps its place for a random time between 0 and 2 / scratchFPS seconds. At 10 that
    // is up to 0.2 and on average 0.1 seconds, or about ten places a second, as far as the frame
    // rate allows.
    if (scratchTimeLeft <= 0.0f)
    {
        scratchTimeLeft = Random::get_value() * 2.0f / scratchFPS;
        scratchX = Random::get_value();
        scratchY = Random::get_value();
    }
    scratchTimeLeft -= TavixEngine::Time::get_deltaTime();

    EffectSurface& surface = GetEffectSurface();
    Material* m = GetMaterial();
    surface.SetTexture(m, Properties::grainTexture, grainTexture);
    surface.SetTexture(m, Properties::scratchTexture, scratchTexture);
    const float screenWidth = float(TavixEngine::Screen::get_width());
    const float screenHeight = float(TavixEngine::Screen::get_height());
    const float grainX = Random::get_value();
    const float grainY = Random::get_value();
    // A random offset in x and y and the number of repeats across the screen in z and w. A 1920
    // pixel screen, a 128 texel texture and grain size 2 give 7.5 repeats, so each texel covers
    // two pixels. The offset is new each frame, unlike the scratch position.
    surface.SetVector(m, Properties::grainOffsetScale,
                      Vector4{grainX, grainY,
                              screenWidth / float(grainTexture->get_width()) / grainSize,
                              screenHeight / float(grainTexture->get_height()) / grainSize});
    // Added afresh each frame to the held position without being stored, so a scratch trembles by
    // up to scratchJitter but does not drift away.
    const float jitterX = Random::get_value() * scratchJitter;
    const float jitterY = Random::get_value() * scratchJitter;
    surface.SetVector(m, Properties::scratchOffsetScale,
                      Vector4{scratchX + jitterX, scratchY + jitterY,
                              screenWidth / float(scratchTexture->get_width()),
                              screenHeight / float(scratchTexture->get_height())});
    const float grain = Random::Range(grainIntensityMin, grainIntensityMax);
    const float scratch = Random::Range(scratchIntensityMin, scratchIntensityMax);
    surface.SetVector(m, Properties::noiseIntensity, Vector4{grain, scratch, 0.0f, 0.0f});
    surface.Blit(source, destination, m, -1);
}
}  // namespace Game::ImageEffects

TAVIX_MANAGED_CLASS_REGISTRATION(Game::ImageEffects::NoiseAndGrain, "Game.ImageEffects",
                                 "Game.ImageEffects", "NoiseAndGrain", NOISE_AND_GRAIN_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::ImageEffects::NoiseAndScratches, "Game.ImageEffects",
                                 "Game.ImageEffects", "NoiseAndScratches",
                                 NOISE_AND_SCRATCHES_MEMBERS);
