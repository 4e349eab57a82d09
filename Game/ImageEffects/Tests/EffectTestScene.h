#pragma once
// The image effects' test scene: a camera's game object for the effects,
// shaders of any number of passes on a device that makes programs from any
// text, render textures of the engine's pool, and a recording surface that
// logs every blit, temporary, material and property value the effects ask
// for (forwarding each to the scripting interface).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Game/ImageEffects/EffectBase.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"

class Camera;

namespace EffectTests
{
using Game::ImageEffects::Alive;
using Game::ImageEffects::EffectSurface;
using Game::ImageEffects::kDefaultFormat;
using Game::ImageEffects::PropertyName;
using TavixEngine::Material;
using TavixEngine::RenderTexture;
using TavixEngine::RenderTextureFormat;
using TavixEngine::Texture;

// Destroys the materials, meshes and textures the effects made and left to
// the engine (which would unload them with the scene).
void DestroyWhatTheEffectsMade();

// The lines with that start, in order.
std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& start);
// The lines without the property values set.
std::vector<std::string> WithoutValues(const std::vector<std::string>& lines);
// How many lines hold the text.
size_t CountOf(const std::vector<std::string>& lines, const std::string& text);

class RecordingSurface : public EffectSurface
{
public:
    void Copy(Texture* source, RenderTexture* destination) override;
    void Blit(Texture* source, RenderTexture* destination, Material* material,
              int32_t pass) override;
    RenderTexture* GetTemporary(int32_t width, int32_t height, int32_t depth,
                                RenderTextureFormat format) override;
    void ReleaseTemporary(RenderTexture* texture) override;
    RenderTexture* NewRenderTexture(int32_t width, int32_t height, int32_t depth,
                                    RenderTextureFormat format = kDefaultFormat) override;
    void MarkRestoreExpected(RenderTexture* texture) override;
    void DiscardContents(RenderTexture* texture) override;
    void SetAnisoLevel(Texture* texture, int32_t level) override;
    Material* NewMaterial(TavixEngine::Shader* shader) override;
    void SetFloat(Material* material, PropertyName& name, float value) override;
    void SetVector(Material* material, PropertyName& name, TavixEngine::Vector4 value) override;
    void SetColor(Material* material, PropertyName& name, TavixEngine::Color value) override;
    void SetMatrix(Material* material, PropertyName& name, TavixEngine::Matrix4x4 value) override;
    void SetTexture(Material* material, PropertyName& name, Texture* value) override;
    void BlitMultiTap(Texture* source, RenderTexture* destination, Material* material,
                      System::ArrayOf<TavixEngine::Vector2>* offsets) override;
    bool SetPass(Material* material, int32_t pass) override;
    void SetActive(RenderTexture* texture) override;
    void Clear(TavixEngine::Color color) override;
    void ClearWithSkybox(bool clearDepth, TavixEngine::Camera* camera) override;
    void DrawMeshNow(TavixEngine::Mesh* mesh, const TavixEngine::Matrix4x4& matrix) override;
    TavixEngine::ComputeBuffer* NewComputeBuffer(int32_t count, int32_t stride,
                                                 int32_t type) override;
    void SetBufferData(TavixEngine::ComputeBuffer* buffer, System::ArrayOf<int32_t>* data) override;
    void ReleaseBuffer(TavixEngine::ComputeBuffer* buffer) override;
    void SetRandomWriteTarget(int32_t index, TavixEngine::ComputeBuffer* buffer) override;
    void ClearRandomWriteTargets() override;
    void CopyCount(TavixEngine::ComputeBuffer* source, TavixEngine::ComputeBuffer* destination,
                   int32_t offset) override;
    void SetBuffer(Material* material, PropertyName& name,
                   TavixEngine::ComputeBuffer* buffer) override;
    void DrawProceduralIndirect(int32_t topology, TavixEngine::ComputeBuffer* arguments,
                                int32_t offset) override;

    // What the log calls the texture ("null" for none).
    std::string Name(TavixEngine::Object* texture);
    void Label(TavixEngine::Object* texture, const std::string& name);
    // The lines since the last take.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
    // The lines with that start.
    std::vector<std::string> Lines(const std::string& start) const
    {
        return Starting(lines, start);
    }

    std::vector<std::string> lines;
    // Temporaries not given back, by name.
    std::vector<std::string> liveTemporaries;
    int materialsMade = 0;

private:
    std::map<int, std::string> m_Names;
    std::map<const void*, std::string> m_Buffers;
    int m_Temporaries = 0;
    int m_Textures = 0;
    std::string BufferName(TavixEngine::ComputeBuffer* buffer);
};

// A shader text named name with passes passes; "refuse" makes its programs
// ones the device cannot run.
std::string PassesShader(const std::string& name, int passes, bool supported = true);

class EffectScene : public ScriptComponentTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A game object with a camera, or without one.
    GameObject& NewEye(bool withCamera = true);
    ::Camera* CameraOf(GameObject& gameObject);
    template <class T>
    T* AddEffect(GameObject& gameObject)
    {
        return static_cast<T*>(AddEffectOfClass(gameObject, T::GetScriptingClassStatic()));
    }
    System::Object* AddEffectOfClass(GameObject& gameObject, ScriptingClass* klass);

    TavixEngine::Shader* NewShader(const std::string& name, int passes, bool supported = true);
    // A render texture of its own, labelled in the log.
    RenderTexture* NewTexture(const char* label, int32_t width, int32_t height,
                              RenderTextureFormat format = kDefaultFormat);
    // The effect's image callback from "src" into "dst", which fails the test
    // when a temporary is left out of the pool afterwards.
    template <class T>
    std::vector<std::string> Render(T* effect, RenderTexture* source, RenderTexture* destination)
    {
        surface.Take();
        effect->OnRenderImage(source, destination);
        EXPECT_TRUE(surface.liveTemporaries.empty());
        return surface.Take();
    }

    RecordingSurface surface;
    std::unique_ptr<PassTestDevice> m_Device;
    std::unique_ptr<GraphicsCapsScope> m_Caps;
    std::unique_ptr<ShaderAssetScope> m_Shaders;
    std::vector<TavixEngine::Object*> m_Made;
};
}  // namespace EffectTests
