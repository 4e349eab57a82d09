#pragma once
// Halos: soft glowing discs around points of the scene. A Halo component
// (class 122) keeps one entry in the scene's HaloManager (class 127, slot 21)
// while it is enabled on an active object, and lights with a halo keep one of
// their own. The manager draws every entry for each camera at queue 3000, in
// one triangle strip of the device's dynamic buffer, with the built-in
// "Hidden/Internal-Halo" shader. HaloLayer (class 125) is a camera component
// that nothing looks for.

#include <cstdint>

#include "Foundation/Math/Color.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/GameManager.h"

class Material;

class Halo : public Behaviour
{
    TAVIX_DECLARE_OBJECT_CLASS(Halo, Behaviour)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit Halo(MemLabelIdentifier label, ObjectCreationMode mode);

    // Hears "OnTransformChanged".
    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void OnAfterLoad(AwakeMode awakeMode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // The entry's position, colour, size and layer, while registered.
    void UpdateHalo();
    int GetHandle() const { return m_Handle; }

    ColorRGBA32 m_Color;
    float m_Size;

protected:
    ~Halo() override = default;

private:
    int m_Handle;
};

class HaloLayer : public Behaviour
{
    TAVIX_DECLARE_OBJECT_CLASS(HaloLayer, Behaviour)
    TAVIX_DECLARE_TRANSFER()
public:
    using Behaviour::Behaviour;

    void AddToManager() override {}
    void RemoveFromManager() override {}

protected:
    ~HaloLayer() override = default;
};

struct HaloEntry
{
    Vector3f position;
    ColorRGBA32 color;
    float size;
    int32_t handle;
    uint32_t layer;  // 1 << the owner's layer
};

class HaloManager : public LevelGameManager, public Renderable
{
    TAVIX_DECLARE_OBJECT_CLASS(HaloManager, LevelGameManager)
    TAVIX_DECLARE_TRANSFER()
public:
    // 3120 × 21 vertices stay below 65536.
    static constexpr int kMaxHalos = 3120;
    static constexpr int kVerticesPerHalo = 21;

    explicit HaloManager(MemLabelIdentifier label, ObjectCreationMode mode);

    // Joins the render registry's renderables at queue 3000.
    void OnAfterLoad(AwakeMode awakeMode) override;
    void CleanupBeforeDestroy() override;

    // A new entry at the origin, black, size 1, layer bit 1; its handle is 1
    // in an empty list, else the last entry's plus 1.
    int AddHalo();
    void UpdateHalo(int handle, const ColorRGBA32& color, uint32_t layer, const Vector3f& position,
                    float size);
    // Removes the first entry with the handle, keeping the others' order.
    void DeleteHalo(int handle);
    const dynamic_array<HaloEntry>& GetHalos() const { return m_Halos; }

    void RenderRenderable(const CullResults& results, ShaderGlobalState& globalState) override;

protected:
    ~HaloManager() override = default;

private:
    dynamic_array<HaloEntry> m_Halos;
};

// The scene's manager (slot 21); null while none is loaded.
HaloManager* GetHaloManagerPtr();
// The halo material, made on first use; null without the halo shader.
Material* GetHaloMaterial();
