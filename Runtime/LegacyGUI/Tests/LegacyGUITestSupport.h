#pragma once
// What the legacy GUI tests share: a recording device whose dynamic buffer
// keeps the last chunk's vertices and indices (and can refuse), and the
// built-in GUI texture shader, entered under its resource name.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/LegacyGUI/GUITexture.h"
#include "Runtime/ObjectTypes/ObjectDefines.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"
#include "Runtime/Streaming/ResourceManager.h"

class CapturingDynamicVBO : public DynamicVBO
{
public:
    bool ReserveChunk(uint32_t stride, uint32_t maxVertices, uint32_t maxIndices, int32_t,
                      void** outVertices, void** outIndices) override
    {
        if (refuse)
            return false;
        vertexStride = stride;
        vertexBytes.assign(size_t(stride) * maxVertices, 0);
        indices.assign(maxIndices, 0);
        *outVertices = vertexBytes.data();
        if (outIndices != nullptr)
            *outIndices = indices.data();
        return true;
    }
    void CommitChunk(uint32_t vertexCount, uint32_t indexCount) override
    {
        vertexBytes.resize(size_t(vertexStride) * vertexCount);
        indices.resize(indexCount);
    }
    void DrawCommittedChunk(const ChannelAssigns*, VertexDeclaration*) override { ++draws; }

    uint32_t VertexCount() const
    {
        return vertexStride == 0 ? 0 : uint32_t(vertexBytes.size() / vertexStride);
    }
    // Float f of vertex v.
    float Float(uint32_t v, uint32_t f) const
    {
        float value;
        std::memcpy(&value, vertexBytes.data() + size_t(v) * vertexStride + 4 * f, 4);
        return value;
    }

    bool refuse = false;
    uint32_t vertexStride = 0;
    std::vector<uint8_t> vertexBytes;
    std::vector<uint16_t> indices;
    int draws = 0;
};

class LegacyGUITestDevice : public InstalledRecordingDevice
{
public:
    DynamicVBO* CreateDynamicVBO() override { return new CapturingDynamicVBO(); }
    CapturingDynamicVBO& Buffer() { return static_cast<CapturingDynamicVBO&>(GetDynamicVBO()); }
};

// "Internal-GUITexture.shader" of the built-in resources for its lifetime: a
// shader of the text given (by default one pass without programs) made under
// the instance ID of its place in the resource file, and the resource table
// read again.
class BuiltinGUITextureShader
{
public:
    explicit BuiltinGUITextureShader(
        const std::string& text = "Shader \"Hidden/Internal-GUITexture\" { Properties { _MainTex "
                                  "(\"Texture\", 2D) = \"white\" {} } SubShader { Pass { } } }")
    {
        m_OwnsPersistentManager = GetPersistentManagerPtr() == nullptr;
        if (m_OwnsPersistentManager)
            CreatePersistentManager();
        const int id =
            GetPersistentManager().PathIDToInstanceID("Library/tavix default resources", 9002);
        m_Shader = static_cast<Shader*>(
            CreateObjectFromClassID(ClassID(Shader), id, kMemShader, kCreateObjectDefault));
        m_Shader->SetScriptData(EngineString(text.c_str()), false);
        GetBuiltinResourceManager().InitializeResources();
    }
    // The shared material made with the shader goes too.
    ~BuiltinGUITextureShader()
    {
        DestroyGUITextureMaterial();
        GetBuiltinResourceManager().UnloadAllResources();
        if (m_OwnsPersistentManager)
            DestroyPersistentManager();
    }
    BuiltinGUITextureShader(const BuiltinGUITextureShader&) = delete;
    BuiltinGUITextureShader& operator=(const BuiltinGUITextureShader&) = delete;

    Shader& Get() { return *m_Shader; }

private:
    Shader* m_Shader;
    bool m_OwnsPersistentManager = false;
};
