#pragma once
// Lens flares: screen-space images drawn where a bright source lies, faded in
// and out as the source becomes visible or hidden. Flare (class 121) is the
// asset: a texture cut into images by a layout and the elements drawn along
// the line through the screen centre. LensFlare (class 123) shows one at its
// object (or, directional, infinitely far away against its forward
// direction); FlareLayer (class 124) lets its camera draw them. The flare
// manager keeps every registered flare in a reused slot and one brightness
// per slot for each camera.

#include <cstdint>
#include <map>
#include <vector>

#include "Foundation/Math/Color.h"
#include "Foundation/Math/Vector2.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/STLAllocator.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/ObjectTypes/PPtr.h"

class Camera;
class ChannelAssigns;
class Material;
class Texture;
struct FlareSlot;

struct FlareElement
{
    uint32_t m_ImageIndex = 0;
    float m_Position = 0.0f;  // 0 at the source, 1 at the screen centre, 2 mirrored
    float m_Size = 0.5f;
    ColorRGBA m_Color{1.0f, 1.0f, 1.0f, 0.0f};
    bool m_UseLightColor = true;
    bool m_Rotate = false;
    bool m_Zoom = true;
    bool m_Fade = true;

    static const char* GetTypeString() { return "FlareElement"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// An image's rectangle in layout coordinates: u to the right, v down from the
// texture's top edge.
struct FlareImageRect
{
    float uMin, uMax, vMin, vMax;
};
// The image's rectangle in the layout, its edges moved in by the half texel
// (hx, hy) as the layout has it.
FlareImageRect GetFlareImageRect(int layout, int image, float hx, float hy);

class Flare : public NamedObject
{
    TAVIX_DECLARE_OBJECT_CLASS(Flare, NamedObject)
    TAVIX_DECLARE_TRANSFER()
public:
    using ElementList = std::vector<FlareElement, stl_allocator<FlareElement, kMemRenderer>>;

    explicit Flare(MemLabelIdentifier label, ObjectCreationMode mode);

    void Reset() override;
    // The half-texel size is measured again at the next draw.
    void OnAfterLoad(AwakeMode awakeMode) override;

    // Draws the elements for a source at the camera-space position, with the
    // slot's colour and the brightness, in one chunk and one draw.
    void Render(const Vector3f& position, const FlareSlot& slot, const ChannelAssigns& channels,
                float brightness);
    const Vector2f& GetHalfTexelSize() const { return m_HalfTexelSize; }

    PPtr<Texture> m_FlareTexture;
    int32_t m_TextureLayout;
    ElementList m_Elements;
    bool m_UseFog;

protected:
    ~Flare() override = default;

private:
    Vector2f m_HalfTexelSize;  // (-1, -1) until measured
};

class LensFlare : public Behaviour
{
    TAVIX_DECLARE_OBJECT_CLASS(LensFlare, Behaviour)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit LensFlare(MemLabelIdentifier label, ObjectCreationMode mode);

    // Hears "OnTransformChanged".
    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void OnAfterLoad(AwakeMode awakeMode) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    // The slot's source, asset and settings, while registered.
    void UpdateFlareState();
    int GetSlot() const { return m_Slot; }

    PPtr<Flare> m_Flare;
    ColorRGBA m_Color;
    float m_Brightness;
    float m_FadeSpeed;
    uint32_t m_IgnoreLayers;
    bool m_Directional;

protected:
    ~LensFlare() override = default;

private:
    int m_Slot;
};

class FlareLayer : public Behaviour
{
    TAVIX_DECLARE_OBJECT_CLASS(FlareLayer, Behaviour)
    TAVIX_DECLARE_TRANSFER()
public:
    using Behaviour::Behaviour;

    // Registers and unregisters the camera of its game object.
    void AddToManager() override;
    void RemoveFromManager() override;

protected:
    ~FlareLayer() override = default;
};

struct FlareSlot
{
    ColorRGBA color;
    Vector3f position;  // a directional source's light direction
    int32_t flare;      // instance ID, 0 for none
    uint32_t layer;
    uint32_t ignoreLayers;
    float brightness;
    float fadeSpeed;
    uint8_t directional;
    uint8_t used;
};

class FlareManager
{
public:
    using SlotList = std::vector<FlareSlot, stl_allocator<FlareSlot, kMemRenderer>>;
    using Brightness = std::vector<float, stl_allocator<float, kMemRenderer>>;
    // By camera instance ID.
    using CameraMap = std::map<int, Brightness, std::less<int>,
                               stl_allocator<std::pair<const int, Brightness>, kMemRenderer>>;

    // The first free slot, or a new one; its brightness 0 for every camera.
    int AddFlare();
    void UpdateFlare(int slot, const Flare* flare, const Vector3f& position, bool directional,
                     const ColorRGBA& color, uint32_t layer, uint32_t ignoreLayers,
                     float brightness, float fadeSpeed);
    // Marks the slot free; its data stays until reused.
    void RemoveFlare(int slot);
    void AddCamera(const Camera& camera);
    void RemoveCamera(const Camera& camera);

    // Fades every used slot for the current camera.
    void Update();
    // Updates and draws for the current camera.
    void RenderFlares();

    const SlotList& GetSlots() const { return m_Slots; }
    // The camera's list; null when it has none.
    const Brightness* GetBrightness(const Camera& camera) const;

private:
    SlotList m_Slots;
    CameraMap m_Cameras;
};

// Made on first use; lives until the engine's clean-up.
FlareManager& GetFlareManager();
// The flare material, made on first use; null without the flare shader.
Material* GetFlareMaterial();
// Whether the camera's game object has an enabled FlareLayer.
bool HasEnabledFlareLayer(const Camera& camera);
