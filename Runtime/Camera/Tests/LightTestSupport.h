#pragma once
// Lights for tests and benchmarks: made through the object factory (reset to
// the defaults, no game object, not in any registry) and destroyed with their
// holder. A copy takes every stored field and the placement. Or a light on a
// game object of its own, which joins the registry when active.

#include <vector>

#include "Foundation/Math/Quaternion.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"

// The game object goes into gameObjects for the caller to destroy.
inline Light& NewLightObject(std::vector<GameObject*>& gameObjects, int type,
                             const Vector3f& position, const Quaternionf& rotation,
                             bool active = true)
{
    const char* components[] = {"Transform", "Light"};
    GameObject& gameObject = CreateGameObjectWithHideFlags("Light", false, 0, components, 2);
    gameObjects.push_back(&gameObject);
    gameObject.GetTransform()->SetPosition(position);
    gameObject.GetTransform()->SetRotation(rotation);
    auto& light = *static_cast<Light*>(gameObject.QueryComponentExactClass(ClassID(Light)));
    light.SetType(type);
    light.UpdateDerivedState();
    if (active)
        gameObject.Activate();
    return light;
}

class TestLights
{
public:
    TestLights() = default;
    TestLights(const TestLights&) = delete;
    TestLights& operator=(const TestLights&) = delete;
    ~TestLights()
    {
        for (Light* light : m_Lights)
            DestroySingleObject(light);
    }

    Light& New(int type = kLightPoint)
    {
        Light* light = static_cast<Light*>(
            CreateObjectFromClassID(ClassID(Light), 0, kMemBaseObject, kCreateObjectDefault));
        light->Reset();
        light->SetType(type);
        light->UpdateColorAndSpotConstants();
        m_Lights.push_back(light);
        return *light;
    }

    Light& Copy(const Light& from)
    {
        Light& light = New(from.GetType());
        light.SetColor(from.GetColor());
        light.SetIntensity(from.GetIntensity());
        light.SetRange(from.GetRange());
        light.SetSpotAngle(from.GetSpotAngle());
        light.SetCookieSize(from.GetCookieSize());
        light.SetCookie(from.GetCookie());
        light.SetFlare(from.GetFlare());
        light.SetRenderMode(from.GetRenderMode());
        light.SetLightmapping(from.GetLightmapping());
        light.SetCullingMask(from.GetCullingMask());
        light.SetDrawHalo(from.GetDrawHalo());
        light.SetActuallyLightmapped(from.GetActuallyLightmapped());
        light.SetBounceIntensity(from.GetBounceIntensity());
        light.GetShadowSettings() = from.GetShadowSettings();
        light.SetPlacement(from.GetWorldPosition(), from.GetWorldToLocalMatrix());
        light.UpdateColorAndSpotConstants();
        return light;
    }

private:
    std::vector<Light*> m_Lights;
};
