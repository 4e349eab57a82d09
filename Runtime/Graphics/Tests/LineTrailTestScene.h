/*
 * Installs a recording device and a current camera for the length of a test, and reads back what a
 * renderer drew. Renderers are made on new game objects that the fixture destroys. After a render,
 * the vertex count is parsed from the text of the last recorded draw and that many vertices are
 * copied from the dynamic vertex buffer. The calls should be cleared before a render whose own
 * result matters.
 */
#pragma once
// Line and trail renderers on game objects in front of a camera at the origin,
// drawn on the recording device; the vertices of the last draw read back from
// its dynamic vertex buffer.

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Camera/Tests/CameraTestScene.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Graphics/LineBuilder.h"

class LineTrailScene : public CameraScene
{
protected:
    LineTrailScene() : m_Previous(GetGfxDevicePtr())
    {
        SetGfxDevice(&m_Device);
        GetRenderRegistry().SetCurrentCamera(&NewCamera());
        m_Channels.Bind(kShaderChannelVertex, kVertexInputPosition);
        m_Channels.Bind(kShaderChannelColor, kVertexInputColor);
        m_Channels.Bind(kShaderChannelTexCoord0, kVertexInputTexCoord0);
    }
    // Objects go in reverse order of creation while the recording device is still installed. The
    // previous device is put back before the members die, so the global pointer never refers to a
    // destroyed device.
    ~LineTrailScene() override
    {
        GetRenderRegistry().SetCurrentCamera(nullptr);
        for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
            DestroyObjectImmediate(*it);
        m_GameObjects.clear();
        SetGfxDevice(m_Previous);
    }

    template <class T>
    T& NewRendererObject(const char* className, const Vector3f& position = Vector3f(0, 0, 0))
    {
        const char* components[] = {"Transform", className};
        GameObject& gameObject = CreateGameObjectWithHideFlags(className, true, 0, components, 2);
        m_GameObjects.push_back(&gameObject);
        gameObject.GetTransform()->SetPosition(position);
        return *static_cast<T*>(gameObject.QueryComponentExactClass(T::kClassID));
    }

    // The vertices of the last draw; empty when nothing was drawn.
    std::vector<LineStripVertex> DrawnVertices()
    {
        const auto calls = m_Device.GetCalls("DrawBuffers");
        if (calls.empty())
            return {};
        const std::string call(calls.back().c_str());
        // The label with its space is 12 characters long, so the number starts at offset 12 behind
        // it and parsing stops at the first character that is no digit.
        const size_t at = call.find("vertexCount ");
        const size_t count = size_t(std::stoul(call.substr(at + 12)));
        auto& vbo = static_cast<GenericDynamicVBO&>(m_Device.GetDynamicVBO());
        std::vector<LineStripVertex> vertices(count);
        // A vertex takes 24 bytes: 12 for the position, 4 for the colour and 4 each for u and v.
        // The qualified call runs the base device's version directly.
        std::memcpy(
            vertices.data(),
            m_Device.NullGfxDevice::BeginVertexBufferWrite(vbo.GetVertexBuffer(), 0, count * 24),
            count * 24);
        return vertices;
    }

    RecordingGfxDevice m_Device;
    ChannelAssigns m_Channels;

private:
    GfxDevice* m_Previous;
};
