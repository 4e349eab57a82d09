/*
 * Decides how lights reach an object, packs that decision into a byte buffer, and turns it into
 * device constants and shader keywords at draw time. GetNodeLightList finds the object's slice of
 * the culling output, and ComputeObjectLighting splits it into a main light, per-pixel lights,
 * vertex lights and spherical harmonics. It appends a block header followed by light pointers,
 * per-pixel ones first, which SetupLightsForPass reads back. The buffer holds pointers into the
 * ActiveLights records, so those records must stay alive and unmoved while it is in use. The
 * remaining functions prepare light scissors, probe and ambient lighting, and the shadow keywords,
 * availability checks and fade constants.
 */
#include "Runtime/RenderLoops/SceneLighting.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "Foundation/Math/ColorSpace.h"
#include "Foundation/Math/SphericalHarmonicsL2.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/RenderSettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Image/TextureDecodeValues.h"
#include "Runtime/Shaders/ShaderGlobalState.h"

namespace
{
// Stands in for ambient or probe lighting where there is none, so callers can copy from it without
// a null test.
const float kZeroSH[kSHCoefficientCount] = {};

template <class T>
void AppendBytes(dynamic_array<uint8_t>& buffer, const T& value)
{
    // The write position is kept as an offset because growing the buffer may move its storage. The
    // copy goes through memcpy, so the value needs no particular alignment at that offset.
    const size_t at = buffer.size();
    buffer.resize_uninitialized(at + sizeof(T), true);
    std::memcpy(buffer.data() + at, &value, sizeof(T));
}
}  // namespace

bool ObjectLightingIsUniform(const ActiveLights& lights)
{
    return lights.numLights == 0;
}

namespace
{
// The fade of the light at a class boundary, from its neighbours'
// importances; none across an important light's bias.
bool CrossFade(const LightPair* list, int at, float& fade)
{
    // Reads the entries on both sides, so the caller must make sure that at is neither the first
    // nor the last index. The test is negated so that a gap that is not a number also means no
    // fade, and then fade keeps the caller's value.
    const float gap = list[at - 1].importance - list[at + 1].importance;
    if (!(gap < Light::GetRenderModeImportanceBias(kLightRenderModeImportant)))
        return false;
    // With importances 5, 3 and 1 around the boundary the gap is 4 and the fade about 2 / 4 = 0.5.
    // A light about to fall level with the next one nears 0, so it does not pop when they swap
    // places. The 0.001 keeps the division finite when all three are equal.
    fade = std::min(
        std::max((list[at].importance - list[at + 1].importance) / (gap + 0.001f), 0.0f), 1.0f);
    return true;
}

// The reference points into the buffer's storage and is invalid once the buffer grows.
ForwardLightsBlock& BlockAt(dynamic_array<uint8_t>& buffer, size_t at)
{
    return *reinterpret_cast<ForwardLightsBlock*>(buffer.data() + at);
}

int MaxVertexLights()
{
    return std::min(GetGraphicsCaps().maxVertexLights, 8);
}

// What the choice of each light's way leaves for the fades.
struct LightChoice
{
    // Only the first vertexCount entries of vertexLights are written; the rest stay uninitialised.
    // lastAutomaticPixel is an index into the light list, not into the per-pixel output, and is -1
    // when no automatic light took the last per-pixel place.
    const ActiveLight* mainLight;
    const ActiveLight* vertexLights[4];
    int pixelCount;
    int vertexCount;
    int lastAutomaticPixel;
};

// Each light of the list in turn, most important first: the main light when
// there is none yet, else per pixel (into out), a vertex light or into the
// SH. Made for each pair of the object's two flags, which most objects have
// clear, so that the loop tests only what the light decides.
template <bool kLightmapped, bool kNoForwardAdd>
void ChooseLights(const LightPair* list, int lightCount, const ActiveLight* records,
                  int pixelLightCount, const VisibleNode& node, float* sh, const ActiveLight** out,
                  LightChoice& choice)
{
    // Held in locals: the pointers written to out could otherwise alias them.
    const ActiveLight* mainLight = choice.mainLight;
    int pixelCount = 0;
    int vertexCount = 0;
    int lastAutomaticPixel = -1;
    for (int j = 0; j < lightCount; ++j)
    {
        const ActiveLight& light = records[list[j].lightIndex];
        const int mode = light.renderMode;
        const bool realtimeOnLightmapped =
            kLightmapped && light.lightmappingClass == kLightRealtime;
        // Record 0 may already have been made the main light before the loop, and skipping it here
        // keeps it from being added a second time. A realtime light on a lightmapped object is let
        // through to the per-pixel test.
        if (&light == records && mainLight != nullptr && !realtimeOnLightmapped)
            continue;
        // Takes the first directional light in importance order that qualifies. Lights with a
        // cookie or marked not important never become the main light here.
        if (mainLight == nullptr && light.type == kLightDirectional &&
            mode != kLightRenderModeNotImportant && !light.hasCookie && !realtimeOnLightmapped)
        {
            mainLight = &light;
            continue;
        }
        // Important lights go per pixel even past the budget, yet they use it up for the automatic
        // ones. With pixelLightCount 2 and the modes important, auto, auto, the first two are
        // drawn per pixel and the third is not. Without additive passes no important or automatic
        // light gets here.
        const bool perPixel =
            !((mode == kLightRenderModeImportant && kNoForwardAdd) ||
              mode == kLightRenderModeNotImportant ||
              (mode == kLightRenderModeAuto && (pixelCount >= pixelLightCount || kNoForwardAdd)));
        // A light refused here is dropped on a lightmapped object. Otherwise the first four that
        // are not directional become vertex lights, and directional lights and any beyond four go
        // into the SH.
        if (perPixel)
        {
            out[pixelCount++] = &light;
            // Set only when an automatic light fills the budget exactly. If an important light
            // takes the last place the index stays -1 and no per-pixel fade is made.
            if (mode != kLightRenderModeImportant && pixelCount == pixelLightCount)
                lastAutomaticPixel = j;
        }
        else if (kLightmapped)
            continue;
        else if (light.type == kLightDirectional || vertexCount > 3)
            AddLightToObjectSH(node, light, sh, 1.0f);
        else
            choice.vertexLights[vertexCount++] = &light;
    }
    choice.mainLight = mainLight;
    choice.pixelCount = pixelCount;
    choice.vertexCount = vertexCount;
    choice.lastAutomaticPixel = lastAutomaticPixel;
}

using ChooseLightsFunction = void (*)(const LightPair*, int, const ActiveLight*, int,
                                      const VisibleNode&, float*, const ActiveLight**,
                                      LightChoice&);
}  // namespace

// The node is identified by its address, so it must be the element inside results->visibleNodes; a
// copy of it gets null and a count of 0.
const LightPair* GetNodeLightList(const CullResults* results, const VisibleNode& node, int& count)
{
    count = 0;
    if (results == nullptr || results->visibleNodes.empty())
        return nullptr;
    const VisibleNode* first = results->visibleNodes.data();
    if (&node < first || &node >= first + results->visibleNodes.size())
        return nullptr;
    const size_t index = size_t(&node - first);
    // The offsets need one entry more than there are nodes, since a node's list ends where the
    // next one starts. With offsets 0, 3, 3, 5, node 1 has no lights and node 2 has pairs 3 and 4.
    if (index + 1 >= results->lightOffsets.size())
        return nullptr;
    const int start = results->lightOffsets[index];
    count = results->lightOffsets[index + 1] - start;
    return results->lightPairs.data() + start;
}

// Adds to sh rather than replacing it, so the caller must have initialised the coefficients. The
// whole object gets one direction and one attenuation, taken from its bounds.
void AddLightToObjectSH(const VisibleNode& node, const ActiveLight& active,
                        float sh[kSHCoefficientCount], float weight)
{
    const Light& light = *active.light;
    const ColorRGBA& color = light.GetFinalColor();
    Vector3f direction;
    float scale = weight;
    if (active.type == kLightDirectional)
        direction = -light.GetForward();
    else
    {
        const AABB& bounds = node.transformInfo.worldAABB;
        const Vector3f toLight = active.position - bounds.m_Center;
        const float distance = Magnitude(toLight);
        // A light at the centre of the bounds has no direction; the zero vector avoids a division
        // by zero.
        direction = distance > 0.00001f ? toLight / distance : Vector3f(0.0f, 0.0f, 0.0f);
        const float sqrExtent = SqrMagnitude(bounds.m_Extent);
        const float sqrRange = active.range * active.range;
        // The squared distance is not allowed below the squared extent, so a light near or inside
        // a large object is not evaluated at its full close-up strength.
        float attenuation = light.ComputeAttenuation(std::max(distance * distance, sqrExtent));
        // An object larger than the light's range is dimmed further: a squared extent of 400 and a
        // range of 10 give 100 / 400 = 0.25.
        if (sqrExtent > sqrRange)
            attenuation *= sqrRange / sqrExtent;
        scale *= attenuation;
    }
    SphericalHarmonicsL2::AddDirectionalLight(
        sh, direction, Vector3f(color.r * scale, color.g * scale, color.b * scale));
}

void ComputeObjectLighting(const LightPair* lightList, int lightCount, const ActiveLights& lights,
                           const VisibleNode& node, const ObjectLightSettings& settings,
                           dynamic_array<uint8_t>& buffer)
{
    const BaseRenderer& renderer = *node.renderer;
    // The mask keeps the shift within the 32 bits of the word.
    const uint32_t layerBit = 1u << (renderer.GetLayer() & 31);
    const bool probes =
        renderer.UsesLightProbesNow(settings.probesHaveProbes, settings.probesHaveData);
    const bool bakedProbes =
        probes && (settings.flags & ObjectLightSettings::kDirectionalLightmaps) == 0;
    const bool lightmapped = (settings.flags & ObjectLightSettings::kLightmapped) != 0;
    const bool noForwardAdd = (settings.flags & ObjectLightSettings::kNoForwardAdd) != 0;

    // Off-screen lights do not light a forward-rendered object.
    const LightPair* list = lightList;
    // Declared outside the branch because list points into it for the rest of the function.
    // Filtering keeps the importance order, and later indices such as lastAutomaticPixel refer to
    // this filtered list, so they must be used with list and not with lightList.
    dynamic_array<LightPair> onScreen{kMemTempAlloc};
    if ((settings.flags & ObjectLightSettings::kVertexLitFallback) == 0 &&
        node.litByOffscreenLights)
    {
        onScreen.reserve(size_t(lightCount));
        for (int i = 0; i < lightCount; ++i)
            if (!lights.lights[size_t(lightList[i].lightIndex)].offScreen)
                onScreen.push_back(lightList[i]);
        list = onScreen.data();
        lightCount = int(onScreen.size());
    }

    // Room for the block and every pointer it may hold (the last per-pixel
    // light can come again as the first vertex light), written in place and
    // cut to size at the end.
    const size_t at = buffer.size();
    buffer.resize_uninitialized(at + sizeof(ForwardLightsBlock) +
                                    size_t(lightCount + 1) * sizeof(const ActiveLight*),
                                true);
    // The block, out and sh below all point into the buffer, so nothing may be appended to it
    // until the final resize.
    ForwardLightsBlock& block = BlockAt(buffer, at);
    const ActiveLight** out = reinterpret_cast<const ActiveLight**>(&block + 1);
    block.mainLight = nullptr;
    block.lastPixelLightFade = 1.0f;
    block.lastVertexLightFade = 1.0f;

    // The vertex-lit form takes the most important lights up to the device's limit and ends here:
    // no main light, no fades, and zero SH without ambient or probes.
    if ((settings.flags & ObjectLightSettings::kVertexLitFallback) != 0)
    {
        const int count = std::min(MaxVertexLights(), lightCount);
        for (int i = 0; i < count; ++i)
            out[i] = &lights.lights[size_t(list[i].lightIndex)];
        std::memset(block.sh, 0, sizeof(block.sh));
        block.pixelLightCount = 0;
        block.vertexLightCount = count;
        buffer.resize_uninitialized(at + sizeof(ForwardLightsBlock) +
                                    size_t(count) * sizeof(const ActiveLight*));
        return;
    }

    const ActiveLight* mainLight = nullptr;
    if (lights.hasMainLight && !lights.lights.empty())
    {
        const ActiveLight& first = lights.lights[0];
        // The main light must include the object's layer in its mask and have no cookie. One that
        // is both baked and realtime is also passed over when the object uses probes without
        // directional lightmaps.
        if ((first.cullingMask & layerBit) != 0 && !first.hasCookie &&
            !(bakedProbes && first.lightmappingClass == kLightBakedAndRealtime))
            mainLight = &first;
    }
    float* sh = block.sh;
    // Probe lighting replaces the ambient term instead of adding to it, so an object with probes
    // starts from zero and gets the probe's coefficients added further down.
    std::memcpy(sh, probes ? kZeroSH : settings.ambientSH, sizeof(block.sh));

    // The vertex lights gather apart and follow the per-pixel ones.
    LightChoice choice;
    choice.mainLight = mainLight;
    const ChooseLightsFunction choose =
        lightmapped ? (noForwardAdd ? &ChooseLights<true, true> : &ChooseLights<true, false>)
                    : (noForwardAdd ? &ChooseLights<false, true> : &ChooseLights<false, false>);
    choose(list, lightCount, lights.lights.data(), settings.pixelLightCount, node, sh, out, choice);
    mainLight = choice.mainLight;
    const ActiveLight** const vertexLights = choice.vertexLights;
    const int pixelCount = choice.pixelCount;
    int vertexCount = choice.vertexCount;
    const int lastAutomaticPixel = choice.lastAutomaticPixel;

    float lastPixelFade = 1.0f;
    int lastLight = pixelCount + vertexCount - 1;
    const int g = lastAutomaticPixel;
    // The fade compares the light with both neighbours, so a light at either end of the list keeps
    // a fade of 1.
    if (g >= 1 && g < lightCount - 1 && CrossFade(list, g, lastPixelFade))
    {
        if (!lightmapped)
        {
            const ActiveLight& faded = lights.lights[size_t(list[g].lightIndex)];
            // The part of the light that the per-pixel fade removes comes back by a cheaper way.
            // At a fade of 0.7 a directional light puts the other 0.3 into the SH.
            if (faded.type == kLightDirectional)
                AddLightToObjectSH(node, faded, sh, 1.0f - lastPixelFade);
            else
            {
                // The last per-pixel light fades in as the first vertex light.
                const int kept = std::min(vertexCount, 3);
                // Moves the vertex lights up one place, from the end so that none is overwritten
                // before it is copied. Four lights A, B, C, D become the faded light, A, B, C, and
                // D is dropped.
                for (int i = kept; i > 0; --i)
                    vertexLights[i] = vertexLights[i - 1];
                vertexLights[0] = &faded;
                // With D dropped the last light kept is one place earlier: 2 per-pixel and 4
                // vertex lights move lastLight from 5 to 4. With fewer than four nothing is lost
                // and the index stands.
                if (vertexCount == 4)
                    lastLight = pixelCount + vertexCount - 2;
                vertexCount = kept + 1;
            }
        }
    }
    float lastVertexFade = 1.0f;
    // The result can be ignored because CrossFade leaves the fade at 1 when it refuses.
    if (vertexCount >= 1 && lastLight >= 1 && lastLight < lightCount - 1)
        CrossFade(list, lastLight, lastVertexFade);

    if (probes)
    {
        SphericalHarmonicsL2 probeSH;
        if (node.renderer->CalculateLightProbeSH(node.transformInfo.worldAABB, probeSH))
            for (int i = 0; i < kSHCoefficientCount; ++i)
                sh[i] += probeSH.sh[i];
    }

    // Copied only now because the shift above can still change the order and the count. The total
    // is at most lightCount + 1, which is the room reserved.
    for (int i = 0; i < vertexCount; ++i)
        out[pixelCount + i] = vertexLights[i];
    block.mainLight = mainLight;
    block.pixelLightCount = pixelCount;
    block.vertexLightCount = vertexCount;
    block.lastPixelLightFade = lastPixelFade;
    block.lastVertexLightFade = lastVertexFade;
    buffer.resize_uninitialized(at + sizeof(ForwardLightsBlock) +
                                size_t(pixelCount + vertexCount) * sizeof(const ActiveLight*));
}

void AppendObjectLightIndices(const LightPair* lightList, int lightCount,
                              const ActiveLights& lights, int maxLights,
                              dynamic_array<uint8_t>& buffer)
{
    const int count = std::min(std::min(maxLights, 8), lightCount);
    // What follows the header is pointers to the light records, not indices. The count is limited
    // to 8 whatever maxLights says.
    AppendBytes(buffer, VertexLightList{count, 0});
    for (int i = 0; i < count; ++i)
        AppendBytes(buffer, &lights.lights[size_t(lightList[i].lightIndex)]);
}

void SetupLightsForPass(GfxDevice& device, ShaderGlobalState& state,
                        const ForwardLightsBlock& block)
{
    const int vertexCount = block.vertexLightCount;
    if (vertexCount > 0)
    {
        // The vertex lights start right after the per-pixel pointers, in the order
        // ComputeObjectLighting wrote them.
        const ActiveLight* const* vertexLights = block.GetLights() + block.pixelLightCount;
        Vector4f x(0.0f, 0.0f, 0.0f, 0.0f);
        Vector4f y(0.0f, 0.0f, 0.0f, 0.0f);
        Vector4f z(0.0f, 0.0f, 0.0f, 0.0f);
        // Unused slots keep an attenuation of 1 and a black colour, so they add no light.
        Vector4f attenuation(1.0f, 1.0f, 1.0f, 1.0f);
        Vector4f colors[4] = {};
        for (int i = 0; i < std::min(vertexCount, 4); ++i)
        {
            const ActiveLight& active = *vertexLights[i];
            const Light& light = *active.light;
            float scale = 1.0f;
            // The first vertex light takes the share left over by the per-pixel fade, which
            // matches the case where ComputeObjectLighting put the fading light in front. This
            // test comes first, so a single vertex light that is both first and last gets this
            // scale and not the last light's fade.
            if (i == 0 && block.lastPixelLightFade != 1.0f)
                scale = 1.0f - block.lastPixelLightFade;
            else if (i == vertexCount - 1)
                scale = block.lastVertexLightFade;
            const Vector3f& position = light.GetWorldPosition();
            x[i] = position.x;
            y[i] = position.y;
            z[i] = position.z;
            // Scales the squared distance so that the product is 25 at the edge of the range,
            // whatever the range: a range of 10 gives 0.25, and 100 * 0.25 = 25.
            attenuation[i] = 25.0f / (light.GetRange() * light.GetRange());
            const ColorRGBA& color = light.GetFinalColor();
            colors[i] =
                Vector4f(color.r * scale, color.g * scale, color.b * scale, color.a * scale);
        }
        // The positions are stored by component, each vector holding one coordinate of all four
        // lights.
        device.GetBuiltinVector(kShaderVec4LightPosX0) = x;
        device.GetBuiltinVector(kShaderVec4LightPosY0) = y;
        device.GetBuiltinVector(kShaderVec4LightPosZ0) = z;
        device.GetBuiltinVector(kShaderVec4LightAtten0) = attenuation;
        // Relies on the four light colour parameters having consecutive indices.
        for (int i = 0; i < 4; ++i)
            device.GetBuiltinVector(BuiltinVectorIndex(kShaderVecLightColor0 + i)) = colors[i];
        state.globalKeywords.Enable(kKeywordVertexLightOn);
    }
    else
        state.globalKeywords.Disable(kKeywordVertexLightOn);

    if (block.mainLight == nullptr)
    {
        // Device constants persist between draws, so the colour is cleared to keep the previous
        // object's main light from showing.
        device.GetBuiltinVector(kShaderVecMainLightColor0) = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    block.mainLight->light->SetupForPass(1.0f);
}

void SetupVertexLights(GfxDevice& device, int lightCount, const ActiveLight* const* lights)
{
    const int count = std::min(GetGraphicsCaps().maxVertexLights, lightCount);
    for (int i = 0; i < count; ++i)
        lights[i]->light->SetupVertexLight(i, lights[i]->fade);
    device.DisableLights(count);
}

// The light's rectangle is in fractions of the viewport. A rect of (0.25, 0.5, 0.5, 0.5) in an 800
// by 600 viewport at (100, 0) gives (200, 300, 400, 300), and x becomes 300 once the origin is
// added. With keepOrigin the result stays relative to the viewport's corner.
RectInt LightScissorPixelRect(const Rectf& rect, const Rectf& viewport, bool keepOrigin)
{
    Rectf pixels(rect.x * viewport.width, rect.y * viewport.height, rect.width * viewport.width,
                 rect.height * viewport.height);
    if (!keepOrigin)
    {
        pixels.x += viewport.x;
        pixels.y += viewport.y;
    }
    return RoundRectToPixels(pixels);
}

void SetScissorRectForLight(const Rectf& rect, const Rectf& viewport, bool keepOrigin,
                            GfxDevice& device)
{
    device.SetScissorRect(
        FlipScreenRectIfNeeded(device, LightScissorPixelRect(rect, viewport, keepOrigin)));
}

// The rectangle goes to the device as it is, so it must already be in pixels and flipped where
// needed; it is ignored when the scissor is disabled.
void SetScissorEnabled(bool enabled, const RectInt& rect, GfxDevice& device)
{
    if (enabled)
        device.SetScissorRect(rect);
    else
        device.DisableScissor();
}

void GetLightProbeSHForRenderer(BaseRenderer& renderer, const AABB& bounds,
                                const float defaultSH[kSHCoefficientCount], bool useProbes,
                                float sh[kSHCoefficientCount])
{
    SphericalHarmonicsL2 probeSH;
    // The size is taken from probeSH.sh because the array parameters are really pointers, and
    // sizeof on them would give the size of a pointer. sh is completely overwritten in both
    // branches.
    if (useProbes && renderer.CalculateLightProbeSH(bounds, probeSH))
        std::memcpy(sh, probeSH.sh, sizeof(probeSH.sh));
    else
        std::memcpy(sh, defaultSH, sizeof(probeSH.sh));
}

// Never returns null: without render settings the result is the zero coefficients.
const float* GetAmbientProbe()
{
    const RenderSettings* settings = GetRenderSettingsPtr();
    return settings != nullptr ? settings->GetAmbientProbe().sh : kZeroSH;
}

// Leaves exactly one of the screen, cube and depth keywords enabled, with soft filtering, split
// spheres and native shadow maps as additions. The single-cascade keyword is not touched here.
void SetShadowKeywords(ShaderGlobalState& state, int lightType, int shadowType, bool screenSpace,
                       bool softAllowed)
{
    ShaderKeywordSet& keywords = state.globalKeywords;
    const GraphicsCaps& caps = GetGraphicsCaps();
    keywords.Disable(kKeywordShadowsOff);
    keywords.Disable(kKeywordShadowsSoft);
    keywords.Disable(kKeywordShadowsNative);
    if (shadowType == 2 && softAllowed)
        keywords.Enable(kKeywordShadowsSoft);
    const QualitySettings* quality = GetQualitySettingsPtr();
    const int projection = quality != nullptr ? quality->GetCurrent().shadowProjection : 0;
    // Split spheres apply only to a directional light that casts shadows; without quality settings
    // the projection counts as 0 and the keyword is turned off.
    if (projection == 1 && lightType == kLightDirectional && shadowType != 0)
        keywords.Enable(kKeywordShadowsSplitSpheres);
    else
    {
        keywords.Disable(kKeywordShadowsSplitSpheres);
        keywords.Disable(kKeywordShadowsNative);
        keywords.Disable(kKeywordShadowsOff);
    }
    // Clears the kinds left from the previous light before one is chosen. The soft and
    // split-sphere keywords set above are deliberately not in this group, or they would be lost.
    keywords.Disable(kKeywordShadowsOff);
    keywords.Disable(kKeywordShadowsDepth);
    keywords.Disable(kKeywordShadowsScreen);
    keywords.Disable(kKeywordShadowsCube);
    keywords.Disable(kKeywordShadowsNative);
    if (screenSpace)
    {
        keywords.Enable(kKeywordShadowsScreen);
        // Screen-space shadows use the native keyword only on devices without cascaded shadow
        // support, while the depth kind below needs just native shadow maps. Point lights never
        // get it.
        if (caps.supportsNativeShadowMaps && !caps.supportsCascadedShadows)
            keywords.Enable(kKeywordShadowsNative);
    }
    else if (lightType == kLightPoint)
        keywords.Enable(kKeywordShadowsCube);
    else
    {
        keywords.Enable(kKeywordShadowsDepth);
        if (caps.supportsNativeShadowMaps)
            keywords.Enable(kKeywordShadowsNative);
    }
}

void SetShadowsOffKeyword(ShaderGlobalState& state)
{
    // Relies on the shadow keywords being consecutive from off to single cascade. The range
    // includes the off keyword itself, so it has to be enabled after the loop.
    for (int keyword = kKeywordShadowsOff; keyword <= kKeywordShadowsSingleCascade; ++keyword)
        state.globalKeywords.Disable(keyword);
    state.globalKeywords.Enable(kKeywordShadowsOff);
}

bool SoftShadowFilterAllowed()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    // Stricter than ShadowsAvailable: a shadow quality of 1 permits shadows but not the soft
    // filter.
    return quality != nullptr && quality->GetCurrent().shadows >= 2 &&
           quality->GetShadowDistance() > 0.0f && !GetGraphicsCaps().excludesSoftShadowFilter;
}

bool ShadowsAvailable(bool requireDistance)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.supportsRenderToTexture || !caps.supportsRenderToCubemap ||
        !caps.supportsShadowMaps || caps.npotRenderTextureSupport == 0)
        return false;
    const QualitySettings* quality = GetQualitySettingsPtr();
    if (quality == nullptr || quality->GetCurrent().shadows == 0)
        return false;
    // The distance is tested only on request, so a caller that passes false can get true with a
    // shadow distance of 0.
    return !requireDistance || quality->GetShadowDistance() > 0.0f;
}

void CalculateLightShadowFade(const Camera& camera, Vector4f& outFade, float strength,
                              float shadowDistance, float radius)
{
    outFade.x = 1.0f - strength;
    if (radius > 0.0f)
    {
        // The fade covers the last fifth of the shadow distance, and z and w make it a linear
        // ramp, distance * z + w. With radius and shadowDistance both 50 the fade starts at 40, z
        // is 0.1 and w is -4, giving 0 at 40 and 1 at 50. shadowDistance must not be 0 here, as it
        // is a divisor.
        const float fadeStart = radius - 0.2f * shadowDistance;
        outFade.y = camera.GetFar() / shadowDistance;
        outFade.z = 1.0f / (radius - fadeStart);
        outFade.w = -fadeStart * outFade.z;
    }
    else
    {
        // Without a radius the ramp's slope is 0 and its offset 1, so it gives 1 at every finite
        // distance.
        outFade.y = std::numeric_limits<float>::infinity();
        outFade.z = 0.0f;
        outFade.w = 1.0f;
    }
}
