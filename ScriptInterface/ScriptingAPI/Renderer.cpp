/*
 * Exposes an engine renderer's switches, materials, sorting values and world bounds to scripts.
 * The class methods are thin forwards through InternalCall, and the functions in
 * RendererInternalCalls resolve the engine renderer and do the conversion. Materials cross the
 * boundary as instance IDs on the way in and as managed wrappers on the way out. Both
 * single-material setters share one helper, while their getters differ in which engine material
 * they ask for.
 */
#include "ScriptInterface/ScriptingAPI/Renderer.h"

#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Camera/Intersection.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Shaders/Material.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"

namespace TavixEngine
{
// The method name is pasted into the internal call's name, so the two must match exactly; a
// property that follows this pattern needs just one line below.
#define TAVIX_RENDERER_GETTER(Type, name)                                                          \
    Type Renderer::name()                                                                          \
    {                                                                                              \
        return InternalCall(Renderer_##name)(this);                                                \
    }
#define TAVIX_RENDERER_SETTER(Type, name)                                                          \
    void Renderer::name(Type value)                                                                \
    {                                                                                              \
        InternalCall(Renderer_##name)(this, value);                                                \
    }

TAVIX_RENDERER_GETTER(bool, get_enabled)
TAVIX_RENDERER_SETTER(bool, set_enabled)
TAVIX_RENDERER_SETTER(bool, set_castShadows)
TAVIX_RENDERER_SETTER(bool, set_receiveShadows)
TAVIX_RENDERER_GETTER(Material*, get_material)
TAVIX_RENDERER_SETTER(Material*, set_material)
TAVIX_RENDERER_GETTER(Material*, get_sharedMaterial)
TAVIX_RENDERER_SETTER(Material*, set_sharedMaterial)
TAVIX_RENDERER_GETTER(System::ArrayOf<Material*>*, get_sharedMaterials)
TAVIX_RENDERER_SETTER(System::ArrayOf<Material*>*, set_sharedMaterials)
TAVIX_RENDERER_GETTER(System::String*, get_sortingLayerName)
TAVIX_RENDERER_SETTER(System::String*, set_sortingLayerName)
TAVIX_RENDERER_GETTER(int32_t, get_sortingLayerID)
TAVIX_RENDERER_SETTER(int32_t, set_sortingLayerID)
TAVIX_RENDERER_GETTER(int32_t, get_sortingOrder)
TAVIX_RENDERER_SETTER(int32_t, set_sortingOrder)
#undef TAVIX_RENDERER_GETTER
#undef TAVIX_RENDERER_SETTER

Bounds Renderer::get_bounds()
{
    // The bounds come back through a reference parameter instead of a return value, so a local is
    // filled and then returned.
    Bounds value{};
    InternalCall(Renderer_INTERNAL_get_bounds)(this, value);
    return value;
}

namespace RendererInternalCalls
{
namespace
{
::Renderer& Self(Renderer* self)
{
    return EngineSelf<::Renderer>(self);
}

// One material for none or one, else the count stays; slot 0 takes the material.
void SetFirstMaterial(Renderer* self, Material* value)
{
    ::Renderer& renderer = Self(self);
    if (renderer.GetMaterialCount() <= 1)
        renderer.SetMaterialCount(1);
    // A null material becomes instance ID 0, which empties the slot. On a renderer with three
    // materials only the first changes and the other two stay.
    renderer.SetMaterialAt(PPtr<::Material>(value != nullptr ? value->GetInstanceID() : 0), 0);
}
}  // namespace

bool get_enabled(Renderer* self)
{
    return Self(self).GetEnabled();
}

int32_t get_sortingLayerID(Renderer* self)
{
    return Self(self).GetSortingLayerID();
}

int32_t get_sortingOrder(Renderer* self)
{
    return Self(self).GetSortingOrder();
}

System::String* get_sortingLayerName(Renderer* self)
{
    return System::String::New(Self(self).GetSortingLayerName());
}

void INTERNAL_get_bounds(Renderer* self, Bounds& value)
{
    ::Renderer& renderer = Self(self);
    // Starts as a zero box at the origin, which is what scripts receive when the renderer has no
    // game object.
    AABB box(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    if (::GameObject* gameObject = renderer.GetGameObjectPtr())
        GetRendererWorldBounds(*gameObject, box);
    value.m_Center = Vector3{box.m_Center.x, box.m_Center.y, box.m_Center.z};
    value.m_Extents = Vector3{box.m_Extent.x, box.m_Extent.y, box.m_Extent.z};
}

void set_castShadows(Renderer* self, bool value)
{
    // The engine setter takes a number here, so the script's flag becomes 1 or 0.
    Self(self).SetCastShadows(value ? 1 : 0);
}

void set_enabled(Renderer* self, bool value)
{
    Self(self).SetEnabled(value);
}

// Does the same as set_sharedMaterial: the given material itself is assigned, not a copy made
// here.
void set_material(Renderer* self, Material* value)
{
    SetFirstMaterial(self, value);
}

void set_receiveShadows(Renderer* self, bool value)
{
    Self(self).SetReceiveShadows(value);
}

void set_sharedMaterial(Renderer* self, Material* value)
{
    SetFirstMaterial(self, value);
}

void set_sharedMaterials(Renderer* self, System::ArrayOf<Material*>* value)
{
    ::Renderer& renderer = Self(self);
    // Checked before the count changes, so a null array raises without touching the renderer's
    // materials.
    if (value == nullptr)
        RaiseNullReferenceException("material array is null");
    const int32_t count = value->get_Length();
    // The renderer takes on the array's length: a shorter array drops slots, and an empty one
    // leaves none.
    renderer.SetMaterialCount(count);
    for (int32_t i = 0; i < count; ++i)
    {
        ::Object* material = ScriptingObjectGetEnginePtr(value->Data()[i]);
        // An element without an engine material behind it stores instance ID 0, so the slot
        // remains but is empty and later elements keep their index.
        renderer.SetMaterialAt(
            PPtr<::Material>(material != nullptr ? material->GetInstanceID() : 0), i);
    }
}

void set_sortingLayerID(Renderer* self, int32_t value)
{
    Self(self).SetSortingLayerID(value);
}

void set_sortingLayerName(Renderer* self, System::String* value)
{
    // The character pointer belongs to the converted string and is to be relied on only for the
    // duration of this call.
    Self(self).SetSortingLayerName(ScriptingStringToStdString(value).c_str());
}

void set_sortingOrder(Renderer* self, int32_t value)
{
    Self(self).SetSortingOrder(value);
}

Material* get_material(Renderer* self)
{
    // Asks for the instantiated material of slot 0, whereas get_sharedMaterial returns the slot's
    // material as it is. Use the shared getter for plain reads that should not involve an
    // instance.
    return ManagedOf<Material>(Self(self).GetInstantiatedMaterial(0));
}

Material* get_sharedMaterial(Renderer* self)
{
    return ManagedOf<Material>(Self(self).GetMaterial(0));
}

System::ArrayOf<Material*>* get_sharedMaterials(Renderer* self)
{
    ::Renderer& renderer = Self(self);
    const int count = renderer.GetMaterialCount();
    // The array is new on each call and typed with the scripting class registered for Material.
    // Changing its elements does not affect the renderer until the array is passed to
    // set_sharedMaterials.
    auto* materials = static_cast<System::ArrayOf<Material*>*>(
        System::NewArray(ClassIDToScriptingClass(ClassID(Material)), count));
    // The result has one element per slot in slot order, so an index here is valid for the
    // renderer's slots too.
    for (int i = 0; i < count; ++i)
        materials->Data()[i] = ManagedOf<Material>(renderer.GetMaterial(i));
    return materials;
}
}  // namespace RendererInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::Renderer, "TavixEngine", "TavixEngine", "Renderer",
                                 RENDERER_MEMBERS);
