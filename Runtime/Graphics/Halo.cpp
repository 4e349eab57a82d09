#include "Runtime/Graphics/Halo.h"

#include <algorithm>

#include "Foundation/Math/ColorSpace.h"
#include "Foundation/Math/TransferColor32.h"
#include "Foundation/Math/Vector2.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

TAVIX_IMPLEMENT_CLASS(Halo);
TAVIX_IMPLEMENT_CLASS(HaloLayer);
TAVIX_IMPLEMENT_CLASS(HaloManager);

namespace
{
constexpr int kHaloQueue = 3000;
// Position, colour and the first texture coordinate.
constexpr uint32_t kHaloChannelMask = 13;

PPtr<Material> s_HaloMaterial;

struct HaloVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(HaloVertex) == 24);

void OnHaloTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<Halo*>(receiver)->UpdateHalo();
}

// The colour between one and two radii in front of the camera: each byte
// scaled by (k + 1) / 256, k rising from 0 to 255 over the second radius.
ColorRGBA32 FadedColor(ColorRGBA32 color, float z, float size)
{
    if (z <= -2.0f * size)
        return color;
    const int k = int(255.0f * (-z / size - 1.0f) + 0.5f);
    auto fade = [k](uint8_t byte) { return uint8_t((int(byte) * (k + 1)) >> 8); };
    return ColorRGBA32(fade(color.r), fade(color.g), fade(color.b), fade(color.a));
}

ColorRGBA32 ToLinear(ColorRGBA32 color)
{
    const ColorRGBA linear(GammaToLinearSpace(color.r / 255.0f),
                           GammaToLinearSpace(color.g / 255.0f),
                           GammaToLinearSpace(color.b / 255.0f), color.a / 255.0f);
    ColorRGBA32 bytes;
    ConvertColorToColor32(bytes, linear);
    return bytes;
}
}  // namespace

// Halo

Halo::Halo(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Color(128, 128, 128, 255), m_Size(5.0f), m_Handle(0)
{
}

void Halo::InitializeClass()
{
    RegisterMessageHandler(ClassID(Halo), kOnTransformChanged, &OnHaloTransformChanged,
                           kMessageParameterInt);
}

void Halo::Reset()
{
    Super::Reset();
    m_Color = ColorRGBA32(128, 128, 128, 255);
    m_Size = 5.0f;
}

template <class TransferFunction>
void Halo::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferColor32(transfer, m_Color, "m_Color", Color32Field::kScriptColor32, kFieldScript);
    transfer.Transfer(m_Size, "m_Size", kFieldScript);
}
TAVIX_IMPLEMENT_TRANSFER(Halo);

void Halo::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    if ((awakeMode & 1) == 0)
        UpdateHalo();
    GetHaloMaterial();
}

void Halo::AddToManager()
{
    HaloManager* manager = GetHaloManagerPtr();
    if (manager == nullptr)
        return;
    m_Handle = manager->AddHalo();
    UpdateHalo();
}

void Halo::RemoveFromManager()
{
    if (HaloManager* manager = GetHaloManagerPtr(); manager != nullptr && m_Handle != 0)
        manager->DeleteHalo(m_Handle);
    m_Handle = 0;
}

void Halo::UpdateHalo()
{
    if (m_Handle == 0)
        return;
    HaloManager* manager = GetHaloManagerPtr();
    const GameObject* gameObject = GetGameObjectPtr();
    if (manager == nullptr || gameObject == nullptr)
        return;
    const Transform* transform = gameObject->GetTransform();
    const Vector3f position =
        transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    manager->UpdateHalo(m_Handle, m_Color, 1u << gameObject->GetLayer(), position, m_Size);
}

template <class TransferFunction>
void HaloLayer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
TAVIX_IMPLEMENT_TRANSFER(HaloLayer);

// HaloManager

HaloManager::HaloManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : LevelGameManager(label, mode), m_Halos(kMemRenderer)
{
}

template <class TransferFunction>
void HaloManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
TAVIX_IMPLEMENT_TRANSFER(HaloManager);

void HaloManager::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    if (RenderRegistry* registry = GetRenderRegistryPtr())
    {
        // A second load must not enter the manager twice.
        registry->RemoveRenderCallback(this);
        registry->AddRenderCallback(this, kHaloQueue);
    }
}

void HaloManager::CleanupBeforeDestroy()
{
    if (RenderRegistry* registry = GetRenderRegistryPtr())
        registry->RemoveRenderCallback(this);
    Super::CleanupBeforeDestroy();
}

int HaloManager::AddHalo()
{
    const int handle = m_Halos.empty() ? 1 : m_Halos.back().handle + 1;
    m_Halos.push_back(
        HaloEntry{Vector3f(0.0f, 0.0f, 0.0f), ColorRGBA32(0, 0, 0, 255), 1.0f, handle, 1u});
    return handle;
}

void HaloManager::UpdateHalo(int handle, const ColorRGBA32& color, uint32_t layer,
                             const Vector3f& position, float size)
{
    for (HaloEntry& entry : m_Halos)
        if (entry.handle == handle)
        {
            entry.position = position;
            entry.color = color;
            entry.size = size;
            entry.layer = layer;
            return;
        }
}

void HaloManager::DeleteHalo(int handle)
{
    for (size_t i = 0; i < m_Halos.size(); ++i)
        if (m_Halos[i].handle == handle)
        {
            m_Halos.erase(m_Halos.begin() + i);
            return;
        }
}

void HaloManager::RenderRenderable(const CullResults& results, ShaderGlobalState& globalState)
{
    if (m_Halos.empty() || results.replacementShader != nullptr)
        return;
    Material* material = GetHaloMaterial();
    if (material == nullptr)
        return;
    Shader* shader = material->GetShader();
    const Camera* camera = GetRenderRegistry().GetCurrentCamera();
    if (shader == nullptr || camera == nullptr)
        return;

    const int count = std::min<int>(int(m_Halos.size()), kMaxHalos);
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    void* memory = nullptr;
    if (!vbo.ReserveChunk(sizeof(HaloVertex), uint32_t(count * kVerticesPerHalo), 0,
                          kPrimitiveTriangleStrip, &memory, nullptr))
        return;

    const uint32_t cullingMask = camera->GetCullingMask();
    const Matrix4x4f& view = camera->GetWorldToCameraMatrix();
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    HaloVertex* out = static_cast<HaloVertex*>(memory);
    int drawn = 0;
    for (int i = 0; i < count; ++i)
    {
        const HaloEntry& entry = m_Halos[size_t(i)];
        const float s = entry.size;
        const Vector3f p = view.MultiplyPoint3(entry.position);
        if (!(p.z <= -s) || (entry.layer & cullingMask) == 0)
            continue;
        ColorRGBA32 color = FadedColor(entry.color, p.z, s);
        if (linear)
            color = ToLinear(color);

        const HaloVertex centre{Vector3f(p.x, p.y, p.z + 0.333f * s), color, Vector2f(0.5f, 0.5f)};
        const HaloVertex rim[9] = {
            {Vector3f(p.x - s, p.y, p.z), color, Vector2f(0.0f, 0.5f)},
            {Vector3f(p.x - s, p.y - s, p.z), color, Vector2f(0.0f, 0.0f)},
            {Vector3f(p.x, p.y - s, p.z), color, Vector2f(0.5f, 0.0f)},
            {Vector3f(p.x + s, p.y - s, p.z), color, Vector2f(1.0f, 0.0f)},
            {Vector3f(p.x + s, p.y, p.z), color, Vector2f(1.0f, 0.5f)},
            {Vector3f(p.x + s, p.y + s, p.z), color, Vector2f(1.0f, 1.0f)},
            {Vector3f(p.x, p.y + s, p.z), color, Vector2f(0.5f, 1.0f)},
            {Vector3f(p.x - s, p.y + s, p.z), color, Vector2f(0.0f, 1.0f)},
            {Vector3f(p.x - s, p.y, p.z), color, Vector2f(0.0f, 0.5f)},
        };
        // C, C, P0, C, P1, ..., C, P8, C, C: the doubled ends join the halos
        // with degenerate triangles.
        *out++ = centre;
        for (const HaloVertex& point : rim)
        {
            *out++ = centre;
            *out++ = point;
        }
        *out++ = centre;
        *out++ = centre;
        ++drawn;
    }
    vbo.CommitChunk(uint32_t(drawn * kVerticesPerHalo), 0);

    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetViewMatrix(identity);
    const ChannelAssigns* channels =
        material->SetPassWithShader(0, shader, globalState, shader->GetActiveSubShaderIndex());
    if (channels != nullptr)
    {
        static CachedMeshVertexFormat s_Format{kHaloChannelMask};
        vbo.DrawCommittedChunk(channels,
                               s_Format.Get()->GetVertexDeclaration(channels->GetSourceMap()));
    }
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

HaloManager* GetHaloManagerPtr()
{
    Object* manager = GetManagerPtrFromContext(kHaloManagerSlot);
    return manager != nullptr && manager->GetClassID() == ClassID(HaloManager)
               ? static_cast<HaloManager*>(manager)
               : nullptr;
}

Material* GetHaloMaterial()
{
    if (Material* material = s_HaloMaterial)
        return material;
    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Internal-Halo") : nullptr;
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(shader, kHideFlagHideAndDontSave);
    s_HaloMaterial = material;
    return material;
}
