#pragma once
// Shader assets on the GLES device with what a camera's render needs around
// it: the job queue, a time manager and the render registry's window over a
// display of the given size. Objects the test lists are destroyed, last
// first, before the materials' class state, the render target and the
// temporary render textures are reset.

#include <vector>

#include "Foundation/Threads/JobQueue.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxGLES/Tests/ShaderAssetsGLESTestFixture.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Shaders/Material.h"

class CameraFrameGLESTest : public ShaderAssetsGLESTest
{
protected:
    void SetUpFrame(int width, int height)
    {
        ShaderAssetsGLESTest::SetUp();
        if (device == nullptr)
            return;
        CreateJobQueue(2);
        m_PreviousTime = GetManagerPtrFromContext(kTimeManagerSlot);
        m_Time = NewObjectOfClass<TimeManager>();
        SetManagerInContext(kTimeManagerSlot, m_Time);
        m_SavedWindow = GetRenderRegistry().GetWindowRect();
        GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, float(width), float(height)));
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
                DestroyObjectImmediate(*it);
            m_Objects.clear();
            Material::CleanupClass();
            RenderTexture::SetActive(nullptr);
            // The cameras' temporary textures, while their device is current.
            if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
                pool->DestroyAllTextures();
            GetRenderRegistry().SetWindowRect(m_SavedWindow);
            SetManagerInContext(kTimeManagerSlot, m_PreviousTime);
            DestroySingleObject(m_Time);
            DestroyJobQueue();
        }
        ShaderAssetsGLESTest::TearDown();
    }

    // The board's camera: orthographic, size 2 (one unit a pixel), at z = -10.
    Camera& NewCamera()
    {
        const char* components[] = {"Transform", "Camera"};
        GameObject& gameObject = CreateGameObjectWithHideFlags("Camera", false, 0, components, 2);
        m_Objects.push_back(&gameObject);
        gameObject.GetTransform()->SetPosition(Vector3f(0.0f, 0.0f, -10.0f));
        auto& camera = *static_cast<Camera*>(gameObject.QueryComponentExactClass(ClassID(Camera)));
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(2.0f);
        camera.SetClearFlags(kCameraClearSolidColor);
        camera.SetBackgroundColor(ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f));
        gameObject.Activate();
        return camera;
    }

    std::vector<Object*> m_Objects;

private:
    TimeManager* m_Time = nullptr;
    Object* m_PreviousTime = nullptr;
    Rectf m_SavedWindow;
};
