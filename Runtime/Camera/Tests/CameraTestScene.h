#pragma once
// Cameras on game objects for the camera tests: made through the engine's own
// classes, destroyed with the fixture, with the render registry's window
// rectangle put back afterwards. Culling runs on a job queue of three workers.

#include <gtest/gtest.h>

#include <vector>

#include "Foundation/Threads/JobQueue.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/OcclusionComponents.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"

class CameraScene : public ::testing::Test
{
protected:
    CameraScene() : m_SavedWindow(GetRenderRegistry().GetWindowRect()) { CreateJobQueue(3); }
    ~CameraScene() override
    {
        for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
            DestroyObjectImmediate(*it);
        GetRenderRegistry().SetWindowRect(m_SavedWindow);
        GetRenderRegistry().SetRenderCameraFunction(nullptr);
        GetRenderRegistry().SetRenderStereoCameraFunction(nullptr);
        DestroyJobQueue();
    }

    GameObject& NewGameObject(const char* name, bool active = true)
    {
        const char* components[] = {"Transform"};
        GameObject& gameObject = CreateGameObjectWithHideFlags(name, active, 0, components, 1);
        m_GameObjects.push_back(&gameObject);
        return gameObject;
    }

    // An enabled camera at the position; active game objects register it.
    Camera& NewCamera(const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f), bool active = true,
                      float depth = 0.0f)
    {
        const char* components[] = {"Transform", "Camera"};
        GameObject& gameObject = CreateGameObjectWithHideFlags("Camera", false, 0, components, 2);
        m_GameObjects.push_back(&gameObject);
        gameObject.GetTransform()->SetPosition(position);
        auto& camera = *static_cast<Camera*>(gameObject.QueryComponentExactClass(ClassID(Camera)));
        camera.SetDepth(depth);
        if (active)
            gameObject.Activate();
        return camera;
    }

    // The board's camera: orthographic, size 5, looking down +z from z = -10.
    Camera& NewBoardCamera()
    {
        Camera& camera = NewCamera(Vector3f(0.0f, 0.0f, -10.0f));
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(5.0f);
        return camera;
    }

    // A portal on a game object of its own, open or closed.
    OcclusionPortal& NewPortal(bool active, bool open)
    {
        const char* components[] = {"Transform", "OcclusionPortal"};
        GameObject& gameObject = CreateGameObjectWithHideFlags("Portal", active, 0, components, 2);
        m_GameObjects.push_back(&gameObject);
        auto& portal = *static_cast<OcclusionPortal*>(
            gameObject.QueryComponentExactClass(ClassID(OcclusionPortal)));
        portal.m_Open = open;
        return portal;
    }

    std::vector<GameObject*> m_GameObjects;

private:
    Rectf m_SavedWindow;
};

// A camera scene with quality settings of its own (the built-in levels) in
// place of the context's, put back afterwards.
class CameraQualityScene : public CameraScene
{
protected:
    CameraQualityScene() : m_Previous(GetManagerPtrFromContext(kQualitySettingsSlot))
    {
        m_Quality = NewObjectOfClass<QualitySettings>();
        m_Quality->Reset();
        SetManagerInContext(kQualitySettingsSlot, m_Quality);
    }
    ~CameraQualityScene() override
    {
        SetManagerInContext(kQualitySettingsSlot, m_Previous);
        DestroySingleObject(m_Quality);
    }
    // The current level.
    QualitySetting& Level()
    {
        return m_Quality->m_QualitySettings[size_t(m_Quality->GetCurrentIndex())];
    }

    QualitySettings* m_Quality;

private:
    Object* m_Previous;
};
