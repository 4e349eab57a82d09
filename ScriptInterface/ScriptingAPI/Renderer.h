#pragma once
// TavixEngine.Renderer: the base of every renderer component as scripts reach
// it: enabled, shadows, materials (the renderer's own copy or the shared
// assets), world bounds and the sorting layer and order.

#include "ScriptInterface/ScriptingAPI/Geometry.h"
#include "ScriptInterface/ScriptingAPI/Material.h"
#include "ScriptInterface/ScriptingAPI/Object.h"

namespace TavixEngine
{
#define RENDERER_MEMBERS(X)                                                                        \
    X(Methods, get_enabled, set_enabled, set_castShadows, set_receiveShadows, get_material,        \
      set_material, get_sharedMaterial, set_sharedMaterial, get_sharedMaterials,                   \
      set_sharedMaterials, get_bounds, get_sortingLayerName, set_sortingLayerName,                 \
      get_sortingLayerID, set_sortingLayerID, get_sortingOrder, set_sortingOrder)

class Renderer : public Component
{
    TAVIX_MANAGED_CLASS(Renderer, Component)

    bool get_enabled();
    void set_enabled(bool value);
    void set_castShadows(bool value);
    void set_receiveShadows(bool value);
    // The renderer's own copy of its first material, made on first use.
    Material* get_material();
    void set_material(Material* value);
    Material* get_sharedMaterial();
    void set_sharedMaterial(Material* value);
    System::ArrayOf<Material*>* get_sharedMaterials();
    // A null array raises System.NullReferenceException.
    void set_sharedMaterials(System::ArrayOf<Material*>* value);
    // The world box of the game object's first renderer; zero without extent.
    Bounds get_bounds();
    System::String* get_sortingLayerName();
    void set_sortingLayerName(System::String* value);
    int32_t get_sortingLayerID();
    void set_sortingLayerID(int32_t value);
    int32_t get_sortingOrder();
    // Keeps the low 16 bits as a signed number.
    void set_sortingOrder(int32_t value);

    TAVIX_MANAGED_MEMBERS(RENDERER_MEMBERS)
};

namespace RendererInternalCalls
{
bool get_enabled(Renderer* self);
int32_t get_sortingLayerID(Renderer* self);
int32_t get_sortingOrder(Renderer* self);
System::String* get_sortingLayerName(Renderer* self);
void INTERNAL_get_bounds(Renderer* self, Bounds& value);
void set_castShadows(Renderer* self, bool value);
void set_enabled(Renderer* self, bool value);
void set_material(Renderer* self, Material* value);
void set_receiveShadows(Renderer* self, bool value);
void set_sharedMaterial(Renderer* self, Material* value);
void set_sharedMaterials(Renderer* self, System::ArrayOf<Material*>* value);
void set_sortingLayerID(Renderer* self, int32_t value);
void set_sortingLayerName(Renderer* self, System::String* value);
void set_sortingOrder(Renderer* self, int32_t value);
Material* get_material(Renderer* self);
Material* get_sharedMaterial(Renderer* self);
System::ArrayOf<Material*>* get_sharedMaterials(Renderer* self);
}  // namespace RendererInternalCalls
}  // namespace TavixEngine
