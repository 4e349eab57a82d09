/*
 * Keeps lens flares in a shared table of slots and draws them for cameras that carry a flare
 * layer. A LensFlare takes a slot when added and pushes its state there whenever it changes; a
 * FlareLayer registers its camera, which gets one fade value per slot. RenderFlares first lets
 * Update move those values towards visible or hidden, then passes each lit slot to its Flare,
 * which writes one quad per element. Slot numbers index both the table and every camera's values,
 * so the two must keep the same length.
 */
#include "Runtime/Graphics/Flare.h"

#include <algorithm>
#include <cmath>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Math/ColorSpace.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderSettings.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/IRaycast.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/Serialize/StoredBitField.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobalState.h"

TAVIX_IMPLEMENT_CLASS(Flare);
TAVIX_IMPLEMENT_CLASS(LensFlare);
TAVIX_IMPLEMENT_CLASS(FlareLayer);

namespace
{
// Position, colour and the first texture coordinate.
constexpr uint32_t kFlareChannelMask = 13;
constexpr float kDirectionalRayLength = 10000.0f;

// Created by the first GetFlareManager call and deleted by the cleanup callback below.
FlareManager* s_FlareManager = nullptr;
PPtr<Material> s_FlareMaterial;

InitCleanupRegistration s_FlareManagerRegistration(nullptr,
                                                   [](void*)
                                                   {
                                                       TAVIX_DELETE(s_FlareManager, kMemRenderer);
                                                       // Cleared so that a later GetFlareManager call makes
                                                       // a new manager instead of returning the deleted
                                                       // one.
                                                       s_FlareManager = nullptr;
                                                   });

// Written straight into the vertex buffer, so the field order and the 12 + 4 + 8 bytes must agree
// with kFlareChannelMask.
struct FlareVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(FlareVertex) == 24);

void OnLensFlareTransformChanged(Object* receiver, int, MessageData&)
{
    // The cast relies on the handler being registered for the LensFlare class alone.
    static_cast<LensFlare*>(receiver)->UpdateFlareState();
}

ColorRGBA Scaled(const ColorRGBA& color, float k)
{
    return ColorRGBA(color.r * k, color.g * k, color.b * k, color.a * k);
}

ColorRGBA Multiplied(const ColorRGBA& a, const ColorRGBA& b)
{
    return ColorRGBA(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a);
}

// 8 bits a channel; in linear colour space r, g and b taken to linear and
// made 8 bits again.
ColorRGBA32 VertexColor(const ColorRGBA& color)
{
    ColorRGBA32 bytes;
    ConvertColorToColor32(bytes, color);
    if (GetActiveColorSpace() != kLinearColorSpace)
        return bytes;
    // A channel byte of 128 is about 0.5 and becomes about 0.22 in linear space, or byte 55.
    const ColorRGBA linear(GammaToLinearSpace(bytes.r / 255.0f),
                           GammaToLinearSpace(bytes.g / 255.0f),
                           GammaToLinearSpace(bytes.b / 255.0f), color.a);
    ColorRGBA32 result;
    ConvertColorToColor32(result, linear);
    // Alpha is coverage rather than colour, so the byte from the first conversion is kept.
    result.a = bytes.a;
    return result;
}
}  // namespace

// Layouts

FlareImageRect GetFlareImageRect(int layout, int image, float hx, float hy)
{
    if (layout == 0)
    {
        // The large image fills one half of the texture and the others share the second half in
        // two columns. Image 4 has k = 3, so column 1 and row 1: u from 0.5 to 1 and v from 0.75
        // to 1, before the insets. Taking off half a texel keeps filtering from reaching into the
        // neighbouring image.
        if (image == 0)
            return {hx, 1.0f - hx, hy, 0.5f - hy};
        const int64_t k = int64_t(image) - 1, column = k % 2, row = k / 2;
        return {column * 0.5f + hx, (column + 1) * 0.5f - hx, 0.5f + row * 0.25f + hy,
                0.5f + (row + 1) * 0.25f - hy};
    }
    if (layout == 1)
    {
        // The large and the two medium images keep their lower edges.
        if (image == 0)
            return {0.0f, 1.0f - hx, 0.0f, 0.5f - hy};
        if (image == 1)
            return {0.0f, 0.5f - hx, 0.5f, 0.75f - hy};
        if (image == 2)
            return {0.0f, 0.5f - hx, 0.75f, 1.0f - hy};
        // Small images start at index 3 and fill the remaining quarter, two to a row. Image 6 has
        // k = 3, which gives u from 0.75 to 1 and v from 0.625 to 0.75, before the insets.
        const int64_t k = int64_t(image) - 3, column = k % 2, row = k / 2;
        return {0.5f + column * 0.25f + hx, 0.5f + (column + 1) * 0.25f - hx,
                0.5f + row * 0.125f + hy, 0.5f + (row + 1) * 0.125f - hy};
    }
    // 2: the whole texture, 3: 2 x 2, 4: 3 x 3, 5: 4 x 4. Wide arithmetic here
    // and above: stored layouts and image indices may be anything.
    const int64_t n = int64_t(layout) - 1;
    // n would be 0 for layout 1 alone, and that case has returned above, so the division is
    // defined. Layout 4, image 5: n = 3, column 2, row 1.
    const int64_t column = image % n, row = image / n;
    const float cell = 1.0f / float(n);
    return {column * cell + hx, (column + 1) * cell - hx, row * cell + hy, (row + 1) * cell - hy};
}

// Flare

Flare::Flare(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_TextureLayout(0), m_Elements(1), m_UseFog(true),
      m_HalfTexelSize(-1.0f, -1.0f)
{
}

void Flare::Reset()
{
    Super::Reset();
    // A fresh flare has one default element rather than none.
    m_Elements.assign(1, FlareElement());
    m_TextureLayout = 0;
    m_UseFog = true;
}

void Flare::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    // -1 marks the size as not yet computed. The load may have brought another texture, so the
    // next Render measures it again.
    m_HalfTexelSize = Vector2f(-1.0f, -1.0f);
}

template <class TransferFunction>
void FlareElement::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ImageIndex, "m_ImageIndex", kFieldScript);
    transfer.Transfer(m_Position, "m_Position", kFieldScript);
    transfer.Transfer(m_Size, "m_Size", kFieldScript);
    transfer.Transfer(m_Color, "m_Color", kFieldScript);
    transfer.Transfer(m_UseLightColor, "m_UseLightColor");
    transfer.Transfer(m_Rotate, "m_Rotate");
    transfer.Transfer(m_Zoom, "m_Zoom");
    transfer.Transfer(m_Fade, "m_Fade");
}

template <class TransferFunction>
void Flare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_FlareTexture, "m_FlareTexture", kFieldScript);
    transfer.Transfer(m_TextureLayout, "m_TextureLayout", kFieldScript);
    transfer.Transfer(m_Elements, "m_Elements", kFieldScript);
    transfer.Transfer(m_UseFog, "m_UseFog");
    // Pads after the single-byte flag so that whatever follows starts aligned.
    transfer.Align();
}
TAVIX_IMPLEMENT_TRANSFER(Flare);

void Flare::Render(const Vector3f& position, const FlareSlot& slot, const ChannelAssigns& channels,
                   float brightness)
{
    const Texture* texture = m_FlareTexture;
    // Computed on the first Render and then kept. Without a texture it becomes 0, which also
    // counts as computed until the next load.
    if (m_HalfTexelSize.x == -1.0f)
        m_HalfTexelSize = texture != nullptr ? Vector2f(texture->GetTexelSizeX() * 0.5f,
                                                        texture->GetTexelSizeY() * 0.5f)
                                             : Vector2f(0.0f, 0.0f);
    const float x = position.x, y = position.y, z = position.z;
    // The position is in camera space, so x and y give the direction from the screen centre to the
    // source. Close to the centre that direction is undefined, and the angle stays at zero.
    const float d = x * x + y * y;
    float cosine = 1.0f, sine = 0.0f;
    if (d > 0.00001f)
    {
        const float length = std::sqrt(d);
        cosine = x / length;
        sine = y / length;
    }
    float b = brightness;
    if (m_UseFog)
        if (const RenderSettings* settings = GetRenderSettingsPtr())
            b *= 1.0f - settings->CalcFogFactor(z);

    // An empty list leaves before a chunk of zero vertices would be requested.
    if (m_Elements.empty())
        return;
    const uint32_t vertexCount = uint32_t(m_Elements.size() * 4);
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* memory = nullptr;
    if (!vbo.ReserveChunk(sizeof(FlareVertex), vertexCount, 0, kPrimitiveQuads, &memory, nullptr))
        return;
    // Element colours are gamma values, so the linear brightness is converted before it scales
    // them. The zoom below uses the linear b.
    const float g = LinearToGammaSpace(b);
    FlareVertex* out = static_cast<FlareVertex*>(memory);
    for (const FlareElement& element : m_Elements)
    {
        const FlareImageRect rect = GetFlareImageRect(m_TextureLayout, int(element.m_ImageIndex),
                                                      m_HalfTexelSize.x, m_HalfTexelSize.y);
        // Size grows with depth and perspective divides it out again, so a flare looks equally
        // large at any distance. Size 10 at z = -20 gives h = -2; points ahead of the camera have
        // negative z, so h is negative too.
        float h = element.m_Size * z * 0.01f;
        if (element.m_Zoom)
            h *= b;
        // (a, bb) is half the quad's diagonal. Unrotated it is (h, h), about 1.4 h long; rotated
        // it has that same length but points along the line from the screen centre to the source,
        // so the size hardly changes.
        const float a = element.m_Rotate ? cosine * 1.4f * h : h;
        const float bb = element.m_Rotate ? sine * 1.4f * h : h;
        // Position 0 sits on the source, 1 at the screen centre, and larger values on the opposite
        // side. A source at (4, 2) with position 1.5 puts the element at (-2, -1).
        const float along = 1.0f - element.m_Position;
        const Vector3f centre(along * x, along * y, z);

        ColorRGBA color = element.m_Color;
        // Brightness normally scales the colour. An element that takes the light's colour is the
        // exception: it is dimmed only if m_Fade is set.
        if (element.m_UseLightColor)
        {
            color = Multiplied(color, slot.color);
            if (element.m_Fade)
                color = Scaled(color, g);
        }
        else
            color = Scaled(color, g);
        const ColorRGBA32 bytes = VertexColor(color);

        const float u0 = rect.uMin, u1 = rect.uMax;
        // Image rows count from the top while v counts from the bottom, hence the flip. As h is
        // negative, centre - (a, bb) is the upper right corner of an unrotated quad, which is why
        // the first vertex takes u1 and v0.
        const float v0 = 1.0f - rect.vMin, v1 = 1.0f - rect.vMax;
        *out++ = {centre - Vector3f(a, bb, 0.0f), bytes, Vector2f(u1, v0)};
        *out++ = {centre + Vector3f(bb, -a, 0.0f), bytes, Vector2f(u0, v0)};
        *out++ = {centre + Vector3f(a, bb, 0.0f), bytes, Vector2f(u0, v1)};
        *out++ = {centre + Vector3f(-bb, a, 0.0f), bytes, Vector2f(u1, v1)};
    }
    // Must match the number of vertices written above, four for each element.
    vbo.CommitChunk(vertexCount, 0);
    static CachedMeshVertexFormat s_Format{kFlareChannelMask};
    vbo.DrawCommittedChunk(&channels,
                           s_Format.Get()->GetVertexDeclaration(channels.GetSourceMap()));
}

// LensFlare

LensFlare::LensFlare(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Color(1.0f, 1.0f, 1.0f, 0.0f), m_Brightness(1.0f),
      m_FadeSpeed(3.0f), m_IgnoreLayers(6), m_Directional(false), m_Slot(-1)
{
}

void LensFlare::InitializeClass()
{
    // Keeps the slot's position current when the object moves, without polling each frame.
    RegisterMessageHandler(ClassID(LensFlare), kOnTransformChanged, &OnLensFlareTransformChanged,
                           kMessageParameterInt);
}

void LensFlare::Reset()
{
    Super::Reset();
    m_Color = ColorRGBA(1.0f, 1.0f, 1.0f, 0.0f);
    m_Brightness = 1.0f;
    m_FadeSpeed = 3.0f;
    // A bit mask: 6 sets bits 1 and 2, so colliders on layers 1 and 2 do not hide the flare.
    m_IgnoreLayers = 6;
    m_Directional = false;
    // Pushes the defaults to the manager if the flare holds a slot; otherwise it does nothing.
    UpdateFlareState();
}

template <class TransferFunction>
void LensFlare::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Flare, "m_Flare", kFieldScript);
    transfer.Transfer(m_Color, "m_Color", kFieldScript);
    transfer.Transfer(m_Brightness, "m_Brightness");
    transfer.Transfer(m_FadeSpeed, "m_FadeSpeed");
    StoredBitField ignore{m_IgnoreLayers};
    transfer.Transfer(ignore, "m_IgnoreLayers");
    // Copied back because a reading transfer fills the wrapper, not the member.
    m_IgnoreLayers = ignore.m_Bits;
    transfer.Transfer(m_Directional, "m_Directional");
    transfer.Align();
}
TAVIX_IMPLEMENT_TRANSFER(LensFlare);

void LensFlare::OnAfterLoad(AwakeMode awakeMode)
{
    Super::OnAfterLoad(awakeMode);
    if ((awakeMode & 1) == 0)
        UpdateFlareState();
}

void LensFlare::AddToManager()
{
    m_Slot = GetFlareManager().AddFlare();
    // Needed at once: a reused slot still carries the values of the flare that had it before.
    UpdateFlareState();
}

void LensFlare::RemoveFromManager()
{
    if (m_Slot != -1)
        GetFlareManager().RemoveFlare(m_Slot);
    // With -1, later transform messages and a second removal have no effect on a slot that may by
    // then belong to another flare.
    m_Slot = -1;
}

void LensFlare::UpdateFlareState()
{
    const GameObject* gameObject = GetGameObjectPtr();
    if (m_Slot == -1 || gameObject == nullptr)
        return;
    const Transform* transform = gameObject->GetTransform();
    Vector3f position(0.0f, 0.0f, 0.0f);
    // The manager's position field has two meanings: the direction the light travels for a
    // directional flare, and a world position otherwise.
    if (transform != nullptr)
        position = m_Directional ? transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f))
                                 : transform->GetPosition();
    // The layer index is turned into a mask, so layer 5 is passed as 32.
    GetFlareManager().UpdateFlare(m_Slot, m_Flare, position, m_Directional, m_Color,
                                  1u << gameObject->GetLayer(), m_IgnoreLayers, m_Brightness,
                                  m_FadeSpeed);
}

// FlareLayer

namespace
{
const Camera* CameraOf(const FlareLayer& layer)
{
    const GameObject* gameObject = layer.GetGameObjectPtr();
    return gameObject != nullptr
               ? static_cast<const Camera*>(gameObject->QueryComponentExactClass(ClassID(Camera)))
               : nullptr;
}
}  // namespace

template <class TransferFunction>
void FlareLayer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
TAVIX_IMPLEMENT_TRANSFER(FlareLayer);

void FlareLayer::AddToManager()
{
    // A layer on an object without a Camera registers nothing, and such a layer shows no flares.
    if (const Camera* camera = CameraOf(*this))
        GetFlareManager().AddCamera(*camera);
}

void FlareLayer::RemoveFromManager()
{
    if (const Camera* camera = CameraOf(*this))
        GetFlareManager().RemoveCamera(*camera);
}

bool HasEnabledFlareLayer(const Camera& camera)
{
    const GameObject* gameObject = camera.GetGameObjectPtr();
    if (gameObject == nullptr)
        return false;
    const auto* layer =
        static_cast<const FlareLayer*>(gameObject->QueryComponentDerivedFrom(ClassID(FlareLayer)));
    return layer != nullptr && layer->GetEnabled();
}

// FlareManager

int FlareManager::AddFlare()
{
    // The first free slot is taken again. Its fade value is zeroed for every camera, so the new
    // flare does not start with the brightness the old one had reached.
    for (size_t i = 0; i < m_Slots.size(); ++i)
        if (m_Slots[i].used == 0)
        {
            m_Slots[i].used = 1;
            for (auto& [camera, values] : m_Cameras)
                values[i] = 0.0f;
            return int(i);
        }
    m_Slots.push_back(FlareSlot{ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f), 0,
                                ~0u, ~0u, 0.0f, 3.0f, 0, 1});
    // Each camera's list grows along with the table, because Update and RenderFlares index it by
    // slot without a range check.
    for (auto& [camera, values] : m_Cameras)
        values.push_back(0.0f);
    return int(m_Slots.size() - 1);
}

void FlareManager::UpdateFlare(int slot, const Flare* flare, const Vector3f& position,
                               bool directional, const ColorRGBA& color, uint32_t layer,
                               uint32_t ignoreLayers, float brightness, float fadeSpeed)
{
    if (slot < 0 || size_t(slot) >= m_Slots.size())
        return;
    FlareSlot& s = m_Slots[size_t(slot)];
    s.color = color;
    s.position = position;
    // The instance ID is stored rather than a pointer, so the flare is looked up again at draw
    // time; 0 means no flare.
    s.flare = flare != nullptr ? flare->GetInstanceID() : 0;
    s.layer = layer;
    s.ignoreLayers = ignoreLayers;
    s.brightness = brightness;
    s.fadeSpeed = fadeSpeed;
    s.directional = directional ? 1 : 0;
}

void FlareManager::RemoveFlare(int slot)
{
    if (slot >= 0 && size_t(slot) < m_Slots.size())
        m_Slots[size_t(slot)].used = 0;
}

void FlareManager::AddCamera(const Camera& camera)
{
    // Sized to the current table. Adding a camera again restarts all its fades from zero.
    m_Cameras[camera.GetInstanceID()].assign(m_Slots.size(), 0.0f);
}

void FlareManager::RemoveCamera(const Camera& camera)
{
    m_Cameras.erase(camera.GetInstanceID());
}

const FlareManager::Brightness* FlareManager::GetBrightness(const Camera& camera) const
{
    auto it = m_Cameras.find(camera.GetInstanceID());
    // Points into the manager's own storage, so it must not be kept across RemoveCamera for the
    // same camera.
    return it != m_Cameras.end() ? &it->second : nullptr;
}

void FlareManager::Update()
{
    const Camera* camera = GetRenderRegistry().GetCurrentCamera();
    if (camera == nullptr)
        return;
    auto it = m_Cameras.find(camera->GetInstanceID());
    if (it == m_Cameras.end())
        return;
    Brightness& values = it->second;
    const TimeManager* time = static_cast<TimeManager*>(GetManagerPtrFromContext(kTimeManagerSlot));
    // Without a time manager the step is 0 and all fade values stay where they are.
    const float delta = time != nullptr ? time->GetDeltaTime() : 0.0f;
    const Vector3f origin = camera->GetPosition();
    IRaycast* raycast = GetIRaycast();

    for (size_t i = 0; i < m_Slots.size(); ++i)
    {
        const FlareSlot& slot = m_Slots[i];
        if (slot.used == 0)
            continue;
        // Fading out takes twice as long as fading in. With a fade speed of 3, a flare needs a
        // third of a second to appear and two thirds to vanish.
        const float step = slot.fadeSpeed * delta;
        const float fadeOutStep = step * 0.5f;
        float target = 0.0f;
        const Vector3f point = slot.directional ? origin + slot.position : slot.position;
        const Vector3f viewport = camera->WorldToViewportPoint(point);
        // A directional source has no distance, so the far plane does not apply to it.
        const bool beyondFar = !slot.directional && viewport.z >= camera->GetFar();
        if (!beyondFar && viewport.x > 0.0f && viewport.x < 1.0f && viewport.y > 0.0f &&
            viewport.y < 1.0f)
        {
            target = 1.0f;
            // Without a raycast interface, lying inside the viewport is enough to be visible.
            if (raycast != nullptr)
            {
                RaycastRay ray{origin, Vector3f(0.0f, 0.0f, 0.0f)};
                float length = kDirectionalRayLength;
                // The stored direction is the way the light travels, so the source lies the
                // opposite way.
                if (slot.directional)
                    ray.direction = -slot.position;
                else
                {
                    const Vector3f toSource = slot.position - origin;
                    length = Magnitude(toSource);
                    // The ray ends at the source, so objects behind it cannot hide it. A source
                    // exactly at the camera keeps a zero direction instead of dividing by zero.
                    ray.direction = length > 0.0f ? toSource / length : toSource;
                }
                RaycastHit hit{};
                if (raycast->Raycast(ray, length, ~slot.ignoreLayers, hit))
                    target = 0.0f;
            }
        }
        float& value = values[i];
        // Both directions are clamped, so the value settles exactly on 0 or 1 without
        // overshooting.
        if (target > value)
            value = std::min(value + step, 1.0f);
        else if (target < value)
            value = std::max(value - fadeOutStep, 0.0f);
    }
}

void FlareManager::RenderFlares()
{
    Material* material = GetFlareMaterial();
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    const Camera* camera = GetRenderRegistry().GetCurrentCamera();
    if (shader == nullptr || camera == nullptr)
        return;
    const float nearPlane = camera->GetNear();
    // Runs before the values are read, so the draw uses this frame's fades. Each RenderFlares call
    // advances them by one time step.
    Update();
    auto it = m_Cameras.find(camera->GetInstanceID());
    if (it == m_Cameras.end())
        return;
    const Brightness& values = it->second;

    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    Matrix4x4f identity;
    identity.SetIdentity();
    // Flare vertices are already in camera space, so the device must not apply the view a second
    // time. Both saved matrices are put back after the loop.
    device.SetViewMatrix(identity);
    const Matrix4x4f& view = camera->GetWorldToCameraMatrix();

    static const int s_FlareTexture = FastPropertyName::NameToIndex("_FlareTexture");
    ShaderGlobalState& globalState = GetShaderGlobalState();
    const Texture* lastTexture = nullptr;
    const ChannelAssigns* channels = nullptr;
    for (size_t i = 0; i < m_Slots.size(); ++i)
    {
        const FlareSlot& slot = m_Slots[i];
        Flare* flare = PPtr<Flare>(slot.flare);
        // Besides free and fully faded slots, this skips those whose ID no longer leads to a
        // flare.
        if (slot.used == 0 || !(values[i] > 0.0f) || flare == nullptr)
            continue;
        // A directional source is placed at twice the near distance, against its light direction.
        // With a near plane of 0.3 and light shining straight at the camera, it lands at z = -0.6.
        const Vector3f position = slot.directional
                                      ? view.MultiplyVector3(slot.position) * (-2.0f * nearPlane)
                                      : view.MultiplyPoint3(slot.position);
        Texture* texture = flare->m_FlareTexture;
        if (texture == nullptr)
            continue;
        if (texture != lastTexture)
        {
            // The texture goes into the global properties before the pass is set, as the pass is
            // applied with that state. Neighbouring slots with the same texture share one pass.
            globalState.globalProperties.SetTexture(s_FlareTexture, texture);
            channels = material->SetPassWithShader(0, shader, globalState,
                                                   shader->GetActiveSubShaderIndex());
            lastTexture = texture;
        }
        // A pass that failed leaves channels null, so further flares with the same texture are
        // skipped without another attempt.
        if (channels != nullptr)
            flare->Render(position, slot, *channels, values[i] * slot.brightness);
    }
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

FlareManager& GetFlareManager()
{
    if (s_FlareManager == nullptr)
        s_FlareManager = TAVIX_NEW(FlareManager, kMemRenderer)();
    return *s_FlareManager;
}

Material* GetFlareMaterial()
{
    if (Material* material = s_FlareMaterial)
        return material;
    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Internal-Flare") : nullptr;
    // Nothing is cached on failure, so the next call looks for the shader again.
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(shader, kHideFlagHideAndDontSave);
    s_FlareMaterial = material;
    return material;
}
