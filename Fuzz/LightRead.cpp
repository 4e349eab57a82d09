// Stored lights over untrusted bytes. The first byte picks the reader (value
// % 3: 0 native, 1 byte-swapped, 2 matched against the class's own type tree);
// the rest is the stored form. Whatever the bytes, what the light writes reads
// back into a light that writes the same bytes, the consistency check brings
// every field into its range, and the light then joins an active game object
// (the registry, its derived state) and leaves it again.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Fuzz/FuzzBlocks.h"
#include "Fuzz/FuzzDevice.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Serialize/ObjectStreams.h"

namespace
{
// The repaired ranges; NaN fails every comparison.
bool IsRepaired(const Light& light)
{
    const int lightmapping = light.GetLightmapping();
    const ShadowSettings& shadows = light.GetShadowSettings();
    return light.GetType() >= 0 && light.GetType() <= kLightArea &&
           (lightmapping == kLightmappingBakedAndRealtime ||
            lightmapping == kLightmappingBakedOnly || lightmapping == kLightmappingRealtimeOnly) &&
           light.GetRange() >= 0.0f && light.GetSpotAngle() >= 1.0f &&
           light.GetSpotAngle() <= 179.0f && light.GetCookieSize() >= 0.0f &&
           shadows.m_Bias >= 0.0f && shadows.m_Bias <= 10.0f && shadows.m_NormalBias >= 0.0f &&
           shadows.m_NormalBias <= 3.0f;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartGameObjects();
    if (size == 0)
        return 0;
    Light* light = FuzzNewObject<Light>();
    FuzzReadObject(data[0] % 3, data + 1, size - 1, *light, &FuzzNewObject<Light>);
    // Only lights that name no game object: a copy would name the same one.
    if (light->GetGameObjectPtr() != nullptr)
    {
        light->CheckConsistency();
        DestroyObjectImmediate(light);
        return 0;
    }
    FuzzCheckRoundTrip(*light);
    light->CheckConsistency();
    if (!IsRepaired(*light))
        __builtin_trap();
    const char* components[] = {"Transform"};
    GameObject& gameObject = CreateGameObjectWithHideFlags("Host", true, 0, components, 1);
    gameObject.AttachComponentAndNotify(*light);
    light->OnAfterLoad(kDidLoadFromDisk);
    GfxVertexLight record;
    light->BuildVertexLightData(record);
    DestroyObjectImmediate(&gameObject);
    return 0;
}

// A reset point light and a spot light with shadows, a cookie reference and
// every field away from its default, in each reader's form.
FuzzSeeds MakeFuzzSeeds()
{
    FuzzStartGameObjects();
    Light* point = FuzzNewObject<Light>();
    point->Reset();
    Light* spot = FuzzNewObject<Light>();
    spot->Reset();
    spot->SetType(kLightSpot);
    spot->SetSpotAngle(60.0f);
    spot->SetRange(7.5f);
    spot->SetIntensity(2.0f);
    spot->SetShadows(2);
    spot->SetCookie(5);
    spot->SetDrawHalo(true);
    spot->SetCullingMask(0x00FF00FFu);
    spot->SetLightmapping(kLightmappingBakedAndRealtime);
    const std::vector<uint8_t> pointBytes = WriteObjectToBytes(*point);
    const std::vector<uint8_t> spotBytes = WriteObjectToBytes(*spot);
    DestroySingleObject(spot);
    DestroySingleObject(point);
    return {
        {"point-native", FuzzJoin({0}, pointBytes)},
        {"point-type-tree", FuzzJoin({2}, pointBytes)},
        {"spot-native", FuzzJoin({0}, spotBytes)},
        {"spot-swapped", FuzzJoin({1}, spotBytes)},
        {"spot-type-tree", FuzzJoin({2}, spotBytes)},
    };
}
