/*
 * Lets the animation system read and write renderer state: material slots, shader properties,
 * blend-shape weights and the sprite of a sprite renderer. MakeGenericBinding turns a property
 * name into a 32-bit attribute, Bind turns the attribute into a word for the bound property's
 * m_Value, and the getters and setters decode that word on each call; the sprite binding needs no
 * word. The register and initialize functions give the animation module one shared object per
 * binding, held in static pointers until the matching cleanup function deletes it.
 */
#include "Runtime/Graphics/RendererAnimationBinding.h"

#include <cstdint>
#include <cstring>

#include "Foundation/Utilities/HashFunctions.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GenericBinding.h"
#include "Runtime/ObjectModel/IEnlighten.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectTypes/ClassIDs.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyBlock.h"

namespace
{
// One object of each kind serves all its targets, since the target and the word arrive with each
// BoundProperty. Null means that the object has not been created.
RendererAnimationBinding* s_SlotBinding = nullptr;
RendererMaterialAnimationBinding* s_MaterialBinding = nullptr;
BlendshapePropertyBinding* s_BlendShapeBinding = nullptr;
SpriteRendererAnimationBinding* s_SpriteBinding = nullptr;

FastPropertyName s_EmissionColor;
// The comma expression exists to run FastPropertyName::Init during static initialization; the bool
// only carries the call. s_EmissionColor is defined above it and is therefore constructed first.
[[maybe_unused]] const bool s_EmissionColorQueued =
    (FastPropertyName::Init(&s_EmissionColor, "_EmissionColor"), true);

constexpr char kSlotPrefix[] = "m_Materials.Array.data[";
constexpr char kMaterialPrefix[] = "material.";
constexpr char kBlendShapePrefix[] = "blendShape.";
constexpr char kBlendShapeWeightsPrefix[] = "m_BlendShapeWeights.Array.data[";
// Low 28 bits of a shader-property word, holding the name hash in an attribute and the name index
// after Bind. Bits 28 and 29 hold the component, bits 30 and 31 the kind.
constexpr uint32_t kNameBits = 0x0FFFFFFFu;

bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// An optional sign and decimal digits; stops at the first other character,
// no digits give 0. Held in 32 bits however long the digits run.
int32_t ParseSlotIndex(const char* text)
{
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        if (value <= INT32_MAX)
            value = value * 10 + (*text - '0');
    if (value > INT32_MAX)
        value = INT32_MAX;
    return static_cast<int32_t>(negative ? -value : value);
}

// m_Value is used as storage for a 32-bit number and not as an address, so it must not be
// dereferenced. AsValue is the inverse.
uint32_t Word(const BoundProperty& property)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(property.m_Value));
}

void* AsValue(uint32_t word)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(word));
}

// The cast is unchecked. It holds because the bindings that use it are registered for
// ClassID(Renderer).
Renderer& Target(const BoundProperty& property)
{
    return *static_cast<Renderer*>(property.m_Target);
}

// The slot of the word when the renderer has it.
bool HasSlot(const Renderer& renderer, const BoundProperty& property, int& slot)
{
    // Tested on each use and not just at binding time, because the material count can change in
    // between. A word of 0xFFFFFFFF reads as -1 and is refused.
    slot = static_cast<int32_t>(Word(property));
    return slot >= 0 && slot < renderer.GetMaterialCount();
}
}  // namespace

// Material slots.

void RendererAnimationBinding::SetObjectReference(const BoundProperty& property, int32_t instanceID)
{
    Renderer& renderer = Target(property);
    int slot;
    if (!HasSlot(renderer, property, slot))
        return;
    // An object that is not a material is not written into a material slot.
    if (instanceID != 0)
        if (Object* referenced = PPtr<Object>(instanceID).Deref())
            if (!IsDerivedFromClassID(referenced->GetClassID(), ClassID(Material)))
                return;
    // An instance ID of 0 empties the slot, and an ID whose object cannot be found is still
    // written. SetMaterialAt checks no range, so the HasSlot test above is what keeps the write
    // inside the list.
    renderer.SetMaterialAt(PPtr<Material>(instanceID), slot);
}

int32_t RendererAnimationBinding::GetObjectReference(const BoundProperty& property)
{
    const Renderer& renderer = Target(property);
    int slot;
    // A slot the renderer does not have reads as 0, the same ID that SetObjectReference takes to
    // empty a slot.
    return HasSlot(renderer, property, slot) ? renderer.GetMaterialID(slot).GetInstanceID() : 0;
}

bool RendererAnimationBinding::MakeGenericBinding(const char* propertyName, bool isObjectReference,
                                                  GenericBinding& binding)
{
    // The prefix ends in the name's first '[', so the number starts right after it:
    // "m_Materials.Array.data[3]" gives slot 3.
    const char* open = std::strchr(propertyName, '[');
    if (open == nullptr || std::strchr(propertyName, ']') == nullptr ||
        !StartsWith(propertyName, kSlotPrefix))
        return false;
    const int32_t slot = ParseSlotIndex(open + 1);
    if (slot == -1 || !isObjectReference)
        return false;
    binding.attribute = static_cast<uint32_t>(slot);
    return true;
}

int32_t RendererAnimationBinding::Bind(Object&, const GenericBinding& binding, void*& value)
{
    // The attribute already is the slot number, so there is nothing to look up in the target. The
    // range is left to HasSlot, and the returned class ID tells which type of object the slot
    // refers to.
    value = AsValue(binding.attribute);
    return ClassID(Material);
}

// Shader properties.

bool RendererMaterialAnimationBinding::MakeGenericBinding(const char* propertyName,
                                                          bool isObjectReference,
                                                          GenericBinding& binding)
{
    // Accepts "material." followed by a property name and, optionally, a dot and one component
    // letter. Without a dot the whole rest is the name of a float property.
    if (isObjectReference || !StartsWith(propertyName, kMaterialPrefix))
        return false;
    const EngineString rest(propertyName + std::strlen(kMaterialPrefix));
    const size_t dot = rest.find('.');
    int component = 0;
    Kind kind = kFloat;
    if (dot != EngineString::npos)
    {
        // Exactly one character may follow the first dot, so a longer suffix or a second dot is
        // refused.
        if (dot + 2 != rest.size())
            return false;
        static const char kLetters[] = "rgbaxyzw";
        const char* letter = std::strchr(kLetters, rest[dot + 1]);
        if (letter == nullptr)
            return false;
        // Positions 0 to 3 are colour letters and 4 to 7 vector letters, and both halves fold onto
        // components 0 to 3. "_Color.g" is at position 1, colour component 1; "_MainTex_ST.w" is
        // at position 7, vector component 3.
        const int position = static_cast<int>(letter - kLetters);
        component = position % 4;
        kind = position < 4 ? kColorComponent : kVectorComponent;
    }
    const EngineString name = rest.substr(0, dot);
    // The returned index is dropped, because the attribute carries the name's hash and Bind looks
    // the index up from that hash.
    FastPropertyName::NameToIndex(name.c_str());
    binding.attribute = MakeAttribute(FastPropertyName::HashName(name.c_str()), component, kind);
    return true;
}

int32_t RendererMaterialAnimationBinding::Bind(Object&, const GenericBinding& binding, void*& value)
{
    const int32_t name = FastPropertyName::FindByNameHash(binding.attribute & kNameBits);
    // Swaps the hash for the name index and keeps the component and kind in the top four bits. The
    // mask stops the index from spilling into them.
    value = AsValue((binding.attribute & ~kNameBits) | (static_cast<uint32_t>(name) & kNameBits));
    return kBoundFloatValue;
}

// The renderer's property block wins over its materials, matching SetFloat, which writes only to
// the block. If the block lacks the property, the first material that has it supplies the value,
// and with no such material the result is 0.
float RendererMaterialAnimationBinding::GetFloat(const BoundProperty& property)
{
    Renderer& renderer = Target(property);
    const uint32_t word = Word(property);
    const int name = static_cast<int>(word & kNameBits);
    const int component = static_cast<int>((word >> 28) & 3);
    const uint32_t kind = word >> 30;
    if (const PropertyBlock* block = renderer.GetPropertyBlock())
    {
        ColorRGBA color;
        if (kind == kVectorComponent)
        {
            if (const float* vector = block->FindVector(name))
                return vector[component];
        }
        else if (kind == kColorComponent)
        {
            if (block->GetColor(name, color))
                return color.GetPtr()[component];
        }
        else if (kind == kFloat)
        {
            if (const float* value = block->FindFloat(name))
                return *value;
        }
    }
    // A kind above kFloat has no meaning here and reads as 0.
    if (kind > kFloat)
        return 0.0f;
    for (int i = 0; i < renderer.GetMaterialCount(); ++i)
    {
        Material* material = renderer.GetMaterial(i);
        if (material == nullptr || !material->HasProperty(name))
            continue;
        // Vector components are read through GetColor as well, since component 0 to 3 picks the
        // same position in either form.
        return kind == kFloat ? material->GetFloat(name)
                              : material->GetColor(name).GetPtr()[component];
    }
    return 0.0f;
}

void RendererMaterialAnimationBinding::SetFloat(const BoundProperty& property, float value)
{
    Renderer& renderer = Target(property);
    const uint32_t word = Word(property);
    const int name = static_cast<int>(word & kNameBits);
    const int component = static_cast<int>((word >> 28) & 3);
    // Writing to the renderer's own block leaves the materials unchanged, and other renderers may
    // share those. The block is created on the first animated write.
    PropertyBlock& block = renderer.GetOrCreatePropertyBlock();
    switch (word >> 30)
    {
        case kVectorComponent:
            block.SetFloatComponent(name, 4, component, value);
            break;
        case kColorComponent:
            block.SetColorComponent(name, 4, component, value);
            break;
        case kFloat:
            block.SetFloat(name, value);
            break;
        default:
            break;
    }
    // The values have changed, so the block's hash is brought up to date before the method can
    // return.
    block.ComputeHash();

    // The realtime lighting follows the emission colour once per sample, after its blue.
    IEnlighten* gi = GetIEnlighten();
    // Component 2 is blue. The emission index is masked as well, because the word keeps just 28
    // bits of the name index and an unmasked comparison could miss.
    if (component != 2 || name != static_cast<int>(s_EmissionColor.index & kNameBits) ||
        renderer.GetLightmapIndex(1) > 0xFFFD || gi == nullptr)
        return;
    ColorRGBA emission;
    // Reads the whole colour back from the block, so the lighting gets the components written by
    // earlier calls together with the new blue.
    if (block.GetColor(name, emission))
        gi->UpdateDynamicEmission(renderer, emission);
}

void RegisterRendererAnimationBindings()
{
    // Without an animation module nothing is created or registered.
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr)
        return;
    // A repeated call reuses the existing objects and registers them again, so it does not leak a
    // second set.
    if (s_SlotBinding == nullptr)
        s_SlotBinding = TAVIX_NEW(RendererAnimationBinding, kMemRenderer)();
    if (s_MaterialBinding == nullptr)
        s_MaterialBinding = TAVIX_NEW(RendererMaterialAnimationBinding, kMemRenderer)();
    animation->RegisterBinding(ClassID(Renderer), RendererAnimationBinding::kCustomType,
                               s_SlotBinding);
    animation->RegisterBinding(ClassID(Renderer), RendererMaterialAnimationBinding::kCustomType,
                               s_MaterialBinding);
}

void CleanupRendererAnimationBindings()
{
    TAVIX_DELETE(s_SlotBinding, kMemRenderer);
    TAVIX_DELETE(s_MaterialBinding, kMemRenderer);
    // With the pointers reset, a later registration creates new objects instead of handing out
    // deleted ones.
    s_SlotBinding = nullptr;
    s_MaterialBinding = nullptr;
}

// Blend-shape weights.

float BlendshapePropertyBinding::GetFloat(const BoundProperty& property)
{
    // Here the word is the channel index that Bind found, not the hash of the name.
    return static_cast<SkinnedMeshRenderer*>(property.m_Target)
        ->GetBlendShapeWeight(Word(property));
}

void BlendshapePropertyBinding::SetFloat(const BoundProperty& property, float value)
{
    static_cast<SkinnedMeshRenderer*>(property.m_Target)
        ->SetBlendShapeWeight(Word(property), value);
}

bool BlendshapePropertyBinding::MakeGenericBinding(const char* propertyName, bool isObjectReference,
                                                   GenericBinding& binding)
{
    if (isObjectReference || !StartsWith(propertyName, kBlendShapePrefix))
        return false;
    // Only the part after "blendShape." is hashed, so the hash can be matched against the channel
    // names of a mesh.
    const char* name = propertyName + std::strlen(kBlendShapePrefix);
    binding.attribute = CRC32Done(CRC32Feed(CRC32Begin(), name, std::strlen(name)));
    return true;
}

int32_t BlendshapePropertyBinding::Bind(Object& target, const GenericBinding& binding, void*& value)
{
    // Channel indices belong to one mesh, so the hash is resolved against the mesh the target has
    // now. With no mesh or no matching channel the result is -1 and value is left untouched.
    const Mesh* mesh = static_cast<SkinnedMeshRenderer&>(target).GetMesh();
    if (mesh == nullptr)
        return -1;
    const int channel = mesh->GetBlendShapeData().GetChannelIndexByHash(binding.attribute);
    if (channel < 0)
        return -1;
    value = AsValue(uint32_t(channel));
    return kBoundFloatValue;
}

EngineString BlendshapePropertyBinding::PropertyPathToAttribute(Object& target,
                                                                const char* propertyPath)
{
    // Takes a serialized weight path back to the name form that MakeGenericBinding accepts. If
    // channel 2 is called "smile", "m_BlendShapeWeights.Array.data[2]" becomes "blendShape.smile".
    // A target of another type, another path, a missing mesh or a channel out of range gives an
    // empty string.
    const auto* renderer = dynamic_cast<SkinnedMeshRenderer*>(&target);
    if (renderer == nullptr || !StartsWith(propertyPath, kBlendShapeWeightsPrefix))
        return EngineString();
    const int32_t channel = ParseSlotIndex(propertyPath + std::strlen(kBlendShapeWeightsPrefix));
    const Mesh* mesh = renderer->GetMesh();
    if (mesh == nullptr || channel < 0 ||
        size_t(channel) >= mesh->GetBlendShapeData().channels.size())
        return EngineString();
    EngineString attribute(kBlendShapePrefix);
    attribute += mesh->GetBlendShapeData().GetChannelName(channel);
    return attribute;
}

EngineString BlendshapePropertyBinding::AttributeToPropertyPath(const GenericBinding& binding)
{
    return FormatString("%s%u]", kBlendShapeWeightsPrefix, unsigned(binding.attribute));
}

void InitializeBlendShapeAnimationBinding()
{
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr)
        return;
    if (s_BlendShapeBinding == nullptr)
        s_BlendShapeBinding = TAVIX_NEW(BlendshapePropertyBinding, kMemRenderer)();
    // Registered for SkinnedMeshRenderer, which is what allows the unchecked casts in GetFloat,
    // SetFloat and Bind.
    animation->RegisterBinding(ClassID(SkinnedMeshRenderer), BlendshapePropertyBinding::kCustomType,
                               s_BlendShapeBinding);
}

void CleanupBlendShapeAnimationBinding()
{
    TAVIX_DELETE(s_BlendShapeBinding, kMemRenderer);
    s_BlendShapeBinding = nullptr;
}

// The sprite of a sprite renderer.

void SpriteRendererAnimationBinding::SetObjectReference(const BoundProperty& property,
                                                        int32_t instanceID)
{
    // Goes through SetSprite and not straight to a field, so an animated change takes the same
    // path as other callers of that setter.
    static_cast<SpriteRenderer*>(property.m_Target)->SetSprite(PPtr<Sprite>(instanceID));
}

int32_t SpriteRendererAnimationBinding::GetObjectReference(const BoundProperty& property)
{
    return static_cast<SpriteRenderer*>(property.m_Target)->GetSprite().GetInstanceID();
}

bool SpriteRendererAnimationBinding::MakeGenericBinding(const char* propertyName,
                                                        bool isObjectReference,
                                                        GenericBinding& binding)
{
    if (!isObjectReference || std::strcmp(propertyName, "m_Sprite") != 0)
        return false;
    // The name must match "m_Sprite" exactly and the binding covers that one property, so the
    // attribute has nothing to tell apart and stays 0.
    binding.attribute = 0;
    return true;
}

int32_t SpriteRendererAnimationBinding::Bind(Object&, const GenericBinding&, void*&)
{
    // Leaves value alone, because the getter and setter above work from the target and never read
    // the word.
    return ClassID(Sprite);
}

void InitializeSpriteRendererAnimationBinding()
{
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr)
        return;
    // Created once and kept, so calling this again registers the same object.
    if (s_SpriteBinding == nullptr)
        s_SpriteBinding = TAVIX_NEW(SpriteRendererAnimationBinding, kMemRenderer)();
    animation->RegisterBinding(ClassID(SpriteRenderer), SpriteRendererAnimationBinding::kCustomType,
                               s_SpriteBinding);
}

void CleanupSpriteRendererAnimationBinding()
{
    TAVIX_DELETE(s_SpriteBinding, kMemRenderer);
    s_SpriteBinding = nullptr;
}
