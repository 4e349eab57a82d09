/*
 * Turns what image effects ask of the rendering surface into text lines, so a test can compare a
 * frame with a list of strings. The scene installs its recording surface for the effects; each
 * override writes one line and also passes the call to EffectSurface, so the real work still
 * happens. Textures and buffers get short names when they are made, and later lines look those
 * names up. The free functions then filter or count the lines. The surface is installed as the
 * last step of setting up and withdrawn as the first step of tearing down.
 */
#include "Game/ImageEffects/Tests/EffectTestScene.h"

#include <cstdio>

#include "Game/ImageEffects/EffectUtilities.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Blit.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Graphics/Tests/TextureTestSupport.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/Material.h"
#include "ScriptInterface/ScriptingAPI/Mesh.h"
#include "ScriptInterface/ScriptingAPI/Shader.h"

namespace EffectTests
{
namespace
{
std::string Number(float value)
{
    // %g keeps six significant digits and drops trailing zeros: 0.04f, about 0.0399999991 as a
    // double, prints as "0.04", and 0.0390625 prints in full. Values that differ only beyond the
    // sixth digit log alike.
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(value));
    return text;
}

std::string Vector(float x, float y, float z, float w)
{
    return "(" + Number(x) + ", " + Number(y) + ", " + Number(z) + ", " + Number(w) + ")";
}

std::string ShaderName(Material* material)
{
    // A material is logged by its shader's name, so two materials made from one shader look the
    // same in the log. The Alive check comes before the shader is read, so a destroyed material
    // gives "null".
    return material != nullptr && Alive(material) ? material->get_shader()->get_name()->ToUTF8()
                                                  : std::string("null");
}

std::string Set(Material* material, PropertyName& name, const std::string& value)
{
    // Gives lines such as "set Test/AO _Radius2 0.04". WithoutValues recognises them by the
    // leading "set ", so the two must change together.
    return "set " + ShaderName(material) + " " + name.text + " " + value;
}
}  // namespace

std::string RecordingSurface::Name(TavixEngine::Object* texture)
{
    // A destroyed object reads like a null one, and is caught before its instance ID is asked for.
    // A live texture that was never labelled gives "?" instead, which keeps the two cases apart.
    if (texture == nullptr || !Alive(texture))
        return "null";
    auto found = m_Names.find(texture->GetInstanceID());
    return found != m_Names.end() ? found->second : "?";
}

void RecordingSurface::Label(TavixEngine::Object* texture, const std::string& name)
{
    // Assignment replaces any earlier name, so a texture that the pool hands out again goes by the
    // name of its latest request. The texture must not be null.
    m_Names[texture->GetInstanceID()] = name;
}

std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& start)
{
    std::vector<std::string> found;
    // A line shorter than start never matches, because compare stops at the line's end and finds
    // the lengths unequal. An empty start matches every line.
    for (const std::string& line : lines)
        if (line.compare(0, start.size(), start) == 0)
            found.push_back(line);
    return found;
}

void DestroyWhatTheEffectsMade()
{
    Game::ImageEffects::QuadMeshBatch::Cleanup();
    Game::ImageEffects::TriangleMeshBatch::Cleanup();
    for (int classID :
         {ClassID(Material), ClassID(Mesh), ClassID(Texture2D), ClassID(RenderTexture)})
    {
        dynamic_array<Object*, alignof(Object*)> left(kMemTempAlloc);
        // The objects are gathered first and destroyed afterwards, so destruction cannot disturb
        // the search. Those without hide flags are left alone, since the flags are the only mark
        // used here to pick out what the effects made.
        Object::FindAllDerivedObjects(classID, &left, false);
        for (Object* object : left)
            if (object->GetHideFlags() != 0)
                DestroySingleObject(object);
    }
}

std::vector<std::string> WithoutValues(const std::vector<std::string>& lines)
{
    std::vector<std::string> kept;
    // rfind from position 0 can match only at the very start, so a line that merely contains "set
    // " further on is kept.
    for (const std::string& line : lines)
        if (line.rfind("set ", 0) != 0)
            kept.push_back(line);
    return kept;
}

size_t CountOf(const std::vector<std::string>& lines, const std::string& text)
{
    size_t count = 0;
    // Each comparison adds 0 or 1, so a line that holds the text twice counts once. This is a
    // substring match: searching for "T1" also counts a line with "T12".
    for (const std::string& line : lines)
        count += line.find(text) != std::string::npos;
    return count;
}

void RecordingSurface::Copy(Texture* source, RenderTexture* destination)
{
    lines.push_back("copy " + Name(source) + " -> " + Name(destination));
    EffectSurface::Copy(source, destination);
}

void RecordingSurface::Blit(Texture* source, RenderTexture* destination, Material* material,
                            int32_t pass)
{
    lines.push_back("blit " + Name(source) + " -> " + Name(destination) + " " +
                    ShaderName(material) + " pass " + std::to_string(pass));
    EffectSurface::Blit(source, destination, material, pass);
}

RenderTexture* RecordingSurface::GetTemporary(int32_t width, int32_t height, int32_t depth,
                                              RenderTextureFormat format)
{
    // The texture has to exist before it can be labelled, so here the call is forwarded first. The
    // counter never goes back, so T numbers stand for requests, not textures: one texture reused
    // by the pool gets a new number each time.
    RenderTexture* texture = EffectSurface::GetTemporary(width, height, depth, format);
    const std::string name = "T" + std::to_string(++m_Temporaries);
    Label(texture, name);
    liveTemporaries.push_back(name);
    lines.push_back("temporary " + name + " " + std::to_string(width) + "x" +
                    std::to_string(height) + " depth " + std::to_string(depth) + " format " +
                    std::to_string(int32_t(format)));
    return texture;
}

void RecordingSurface::ReleaseTemporary(RenderTexture* texture)
{
    // The name is looked up before the texture goes back. Each T name is given out once, so
    // std::erase removes at most one entry, and releasing something that is not a live temporary
    // leaves the list as it was.
    const std::string name = Name(texture);
    lines.push_back("release " + name);
    std::erase(liveTemporaries, name);
    EffectSurface::ReleaseTemporary(texture);
}

RenderTexture* RecordingSurface::NewRenderTexture(int32_t width, int32_t height, int32_t depth,
                                                  RenderTextureFormat format)
{
    RenderTexture* texture = EffectSurface::NewRenderTexture(width, height, depth, format);
    // These count separately, as RT1, RT2 and so on, and stay out of liveTemporaries, so Render
    // does not expect an effect to release them within the frame.
    const std::string name = "RT" + std::to_string(++m_Textures);
    Label(texture, name);
    lines.push_back("texture " + name + " " + std::to_string(width) + "x" + std::to_string(height) +
                    " depth " + std::to_string(depth));
    return texture;
}

void RecordingSurface::MarkRestoreExpected(RenderTexture* texture)
{
    lines.push_back("restore " + Name(texture));
    EffectSurface::MarkRestoreExpected(texture);
}

void RecordingSurface::DiscardContents(RenderTexture* texture)
{
    lines.push_back("discard " + Name(texture));
    EffectSurface::DiscardContents(texture);
}

void RecordingSurface::SetAnisoLevel(Texture* texture, int32_t level)
{
    lines.push_back("aniso " + Name(texture) + " " + std::to_string(level));
    EffectSurface::SetAnisoLevel(texture, level);
}

Material* RecordingSurface::NewMaterial(TavixEngine::Shader* shader)
{
    Material* material = EffectSurface::NewMaterial(shader);
    ++materialsMade;
    lines.push_back("material " + ShaderName(material));
    return material;
}

void RecordingSurface::SetFloat(Material* material, PropertyName& name, float value)
{
    lines.push_back(Set(material, name, Number(value)));
    EffectSurface::SetFloat(material, name, value);
}

void RecordingSurface::SetVector(Material* material, PropertyName& name, TavixEngine::Vector4 value)
{
    lines.push_back(Set(material, name, Vector(value.x, value.y, value.z, value.w)));
    EffectSurface::SetVector(material, name, value);
}

void RecordingSurface::SetColor(Material* material, PropertyName& name, TavixEngine::Color value)
{
    // Written as red, green, blue and alpha in the same form as a vector, so the log does not tell
    // SetColor from SetVector.
    lines.push_back(Set(material, name, Vector(value.r, value.g, value.b, value.a)));
    EffectSurface::SetColor(material, name, value);
}

void RecordingSurface::SetMatrix(Material* material, PropertyName& name,
                                 TavixEngine::Matrix4x4 value)
{
    std::string rows;
    for (int32_t row = 0; row < 4; ++row)
    {
        const TavixEngine::Vector4 r = value.GetRow(row);
        rows += (row > 0 ? " " : "") + Vector(r.x, r.y, r.z, r.w);
    }
    lines.push_back(Set(material, name, rows));
    EffectSurface::SetMatrix(material, name, value);
}

void RecordingSurface::SetTexture(Material* material, PropertyName& name, Texture* value)
{
    lines.push_back(Set(material, name, Name(value)));
    EffectSurface::SetTexture(material, name, value);
}

void RecordingSurface::BlitMultiTap(Texture* source, RenderTexture* destination, Material* material,
                                    System::ArrayOf<TavixEngine::Vector2>* offsets)
{
    std::string line =
        "taps " + Name(source) + " -> " + Name(destination) + " " + ShaderName(material);
    // Offsets follow in array order, one bracketed pair for each tap, as in " (1, 0) (0, 1)". The
    // array is read before the call is forwarded, so it must not be null.
    for (int32_t i = 0; i < offsets->get_Length(); ++i)
        line += " (" + Number((*offsets)[i].x) + ", " + Number((*offsets)[i].y) + ")";
    lines.push_back(line);
    EffectSurface::BlitMultiTap(source, destination, material, offsets);
}

bool RecordingSurface::SetPass(Material* material, int32_t pass)
{
    lines.push_back("pass " + ShaderName(material) + " " + std::to_string(pass));
    // The line is written whether or not the pass could be set; the effect gets the real result
    // and branches on that.
    return EffectSurface::SetPass(material, pass);
}

void RecordingSurface::SetActive(RenderTexture* texture)
{
    lines.push_back("active " + Name(texture));
    EffectSurface::SetActive(texture);
}

void RecordingSurface::Clear(TavixEngine::Color color)
{
    lines.push_back("clear " + Vector(color.r, color.g, color.b, color.a));
    EffectSurface::Clear(color);
}

void RecordingSurface::ClearWithSkybox(bool clearDepth, TavixEngine::Camera* camera)
{
    lines.push_back(std::string("clear skybox") + (clearDepth ? " and depth" : ""));
    EffectSurface::ClearWithSkybox(clearDepth, camera);
}

void RecordingSurface::DrawMeshNow(TavixEngine::Mesh* mesh, const TavixEngine::Matrix4x4& matrix)
{
    // Neither the mesh nor the matrix is logged, so a test can count these draws but not tell them
    // apart.
    lines.push_back("mesh");
    EffectSurface::DrawMeshNow(mesh, matrix);
}

std::string RecordingSurface::BufferName(TavixEngine::ComputeBuffer* buffer)
{
    // Buffers are found by address. Unlike Name, this has no separate mark for a stranger: a null
    // buffer and one not made through NewComputeBuffer both give "null".
    auto found = m_Buffers.find(buffer);
    return found != m_Buffers.end() ? found->second : "null";
}

TavixEngine::ComputeBuffer* RecordingSurface::NewComputeBuffer(int32_t count, int32_t stride,
                                                               int32_t type)
{
    TavixEngine::ComputeBuffer* buffer = EffectSurface::NewComputeBuffer(count, stride, type);
    const std::string name = "B" + std::to_string(m_Buffers.size() + 1);
    m_Buffers[buffer] = name;
    lines.push_back("buffer " + name + " " + std::to_string(count) + "x" + std::to_string(stride) +
                    " type " + std::to_string(type));
    return buffer;
}

void RecordingSurface::SetBufferData(TavixEngine::ComputeBuffer* buffer,
                                     System::ArrayOf<int32_t>* data)
{
    std::string values;
    // Every element goes into the line, so an array of 6 and 1 for the first buffer gives "data B1
    // 6 1". An empty array leaves just the name.
    for (int32_t i = 0; i < data->get_Length(); ++i)
        values += " " + std::to_string((*data)[i]);
    lines.push_back("data " + BufferName(buffer) + values);
    EffectSurface::SetBufferData(buffer, data);
}

void RecordingSurface::ReleaseBuffer(TavixEngine::ComputeBuffer* buffer)
{
    lines.push_back("release buffer " + BufferName(buffer));
    EffectSurface::ReleaseBuffer(buffer);
}

void RecordingSurface::SetRandomWriteTarget(int32_t index, TavixEngine::ComputeBuffer* buffer)
{
    lines.push_back("random write " + std::to_string(index) + " " + BufferName(buffer));
    EffectSurface::SetRandomWriteTarget(index, buffer);
}

void RecordingSurface::ClearRandomWriteTargets()
{
    lines.push_back("clear random writes");
    EffectSurface::ClearRandomWriteTargets();
}

void RecordingSurface::CopyCount(TavixEngine::ComputeBuffer* source,
                                 TavixEngine::ComputeBuffer* destination, int32_t offset)
{
    lines.push_back("count " + BufferName(source) + " -> " + BufferName(destination) + " at " +
                    std::to_string(offset));
    EffectSurface::CopyCount(source, destination, offset);
}

void RecordingSurface::SetBuffer(Material* material, PropertyName& name,
                                 TavixEngine::ComputeBuffer* buffer)
{
    lines.push_back(Set(material, name, BufferName(buffer)));
    EffectSurface::SetBuffer(material, name, buffer);
}

void RecordingSurface::DrawProceduralIndirect(int32_t topology,
                                              TavixEngine::ComputeBuffer* arguments, int32_t offset)
{
    lines.push_back("draw indirect " + std::to_string(topology) + " " + BufferName(arguments) +
                    " at " + std::to_string(offset));
    EffectSurface::DrawProceduralIndirect(topology, arguments, offset);
}

std::string PassesShader(const std::string& name, int passes, bool supported)
{
    const std::string program = supported ? "" : " refuse";
    std::string text = "Shader \"" + name +
                       "\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } SubShader {";
    // The pass number appears in the vertex text only, so passes differ there while sharing one
    // fragment text. The refusing suffix goes into both programs of every pass, and zero passes
    // give an empty SubShader.
    for (int i = 0; i < passes; ++i)
        text += " Pass { Program \"vp\" { SubProgram \"gles3 \" { \"!!GLES3 vertex " +
                std::to_string(i) + program +
                "\" } } Program \"fp\" { SubProgram \"gles3 \" { \"!!GLES3 fragment" + program +
                "\" } } }";
    return text + " } }";
}

void EffectScene::SetUp()
{
    ScriptComponentTest::SetUp();
    m_Device = std::make_unique<PassTestDevice>();
    m_Caps = std::make_unique<GraphicsCapsScope>();
    AllowRenderTextures();
    // The capabilities are changed only once GraphicsCapsScope exists. Compute shaders start
    // switched off, so a test that needs them has to switch them on itself.
    GetGraphicsCaps().shaderLevel = 30;
    GetGraphicsCaps().supportsComputeShaders = false;
    m_Shaders = std::make_unique<ShaderAssetScope>();
    m_Shaders->Add(PassesShader("Hidden/BlitCopy", 1));
    // The effects are given the address of a fixture member, so TearDown must withdraw it before
    // the fixture is destroyed.
    Game::ImageEffects::SetEffectSurface(&surface);
}

void EffectScene::TearDown()
{
    Game::ImageEffects::SetEffectSurface(nullptr);
    // No render texture may stay active while the steps below destroy them.
    RenderTexture::set_active(nullptr);
    DestroyWhatTheEffectsMade();
    ScriptComponentTest::TearDown();
    for (TavixEngine::Object* made : m_Made)
        if (Alive(made))
            TavixEngine::Object::DestroyImmediate(made);
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
        pool->DestroyAllTextures();
    // This runs while m_Shaders still holds "Hidden/BlitCopy". After it, shaders, capabilities and
    // device go in the reverse of the order SetUp made them.
    ForgetBlitCopyMaterial();
    m_Shaders.reset();
    m_Caps.reset();
    m_Device.reset();
}

GameObject& EffectScene::NewEye(bool withCamera)
{
    GameObject& gameObject = NewGameObject("Eye");
    if (withCamera)
    {
        EngineString error;
        EXPECT_NE(AddComponentByName(gameObject, "Camera", &error), nullptr) << error;
    }
    return gameObject;
}

::Camera* EffectScene::CameraOf(GameObject& gameObject)
{
    return static_cast<::Camera*>(gameObject.QueryComponentExactClass(ClassID(Camera)));
}

System::Object* EffectScene::AddEffectOfClass(GameObject& gameObject, ScriptingClass* klass)
{
    EngineString error;
    Component* added =
        AddComponentWithoutChecks(gameObject, ClassID(MonoBehaviour), klass, nullptr, &error);
    EXPECT_TRUE(error.empty()) << error;
    // The caller gets the managed script instance behind the MonoBehaviour, not the native
    // component, which is what lets AddEffect cast it to the effect's class.
    return static_cast<System::Object*>(static_cast<MonoBehaviour*>(added)->GetInstance());
}

TavixEngine::Shader* EffectScene::NewShader(const std::string& name, int passes, bool supported)
{
    return TavixEngine::ManagedOf<TavixEngine::Shader>(
        m_Shaders->Add(PassesShader(name, passes, supported)));
}

RenderTexture* EffectScene::NewTexture(const char* label, int32_t width, int32_t height,
                                       RenderTextureFormat format)
{
    // Made directly and not through the surface, so it adds no line and uses no RT number. Being
    // listed in m_Made is what gets it destroyed in TearDown.
    auto* texture = New<RenderTexture>(width, height, 0, format);
    m_Made.push_back(texture);
    surface.Label(texture, label);
    return texture;
}
}  // namespace EffectTests
