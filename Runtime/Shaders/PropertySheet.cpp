/*
 * Stores values by name ID in one map per kind and gives each texture property a TexEnv of its own
 * plus pointers to three derived vectors: scale and offset, texel size and decode values. Those
 * vectors live in m_Vectors, or in the device when the derived name is built in. SetTexture and
 * SetTextureWithSize first find or create the slot, then refresh the pointers, then write slot and
 * vectors together so that they agree. Because the pointers are kept, entries of m_Vectors must
 * not move when others are added, and device vectors must be looked up again when the device
 * changes.
 */
#include "Runtime/Shaders/PropertySheet.h"

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/Assert.h"
#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/Word.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Image/TextureDecodeValues.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Shaders/TextureSlotCalls.h"

namespace Shadron
{
namespace
{
// Scale in x and y, offset in z and w: texture coordinates pass through unchanged.
constexpr Vector4f kDefaultScaleOffset(1.0f, 1.0f, 0.0f, 0.0f);
// Laid out as texel width, texel height, width, height, so an empty property reads like a texture
// of 1 by 1.
constexpr Vector4f kNoTextureTexelSize(1.0f, 1.0f, 1.0f, 1.0f);

Vector4f NoTextureDecodeValues()
{
    return GetTextureDecodeValues(0, false, 1.0f);
}

// Device instance serials start at 1.
uint32_t CurrentDeviceSerial()
{
    // 0 therefore stands for no device and cannot match the serial of a real one.
    return IsGfxDevice() ? GetGfxDevice().GetInstanceSerial() : 0;
}

template <class Map>
auto* FindIn(const Map& map, int name)
{
    auto it = map.find(name);
    return it != map.end() ? &it->second : nullptr;
}
}  // namespace

// The base is constructed afresh rather than copied, so the new sheet starts with its own sharing
// state. The vectors must be copied before the loop, which looks them up by name.
PropertySheet::PropertySheet(const PropertySheet& source)
    : ThreadSharedObject(), m_Floats(source.m_Floats), m_Vectors(source.m_Vectors),
      m_Matrices(source.m_Matrices), m_GammaProperties(source.m_GammaProperties),
      m_Buffers(source.m_Buffers)
{
    for (const auto& [name, sourceProperty] : source.m_Textures)
    {
        // Starts blank because the source's pointers lead into the source's vectors; taking them
        // over would make the copy write into the other sheet.
        TextureProperty property;
        property.texEnv = TAVIX_NEW(TexEnv, kMemShader)(*sourceProperty.texEnv);
        property.texEnv->owner = this;
        // The derived values came with the vectors, or are the device's.
        AddTextureDerivedProperties(name, property);
        // The copy's slot keeps the copy's "_ST" vector up to date.
        property.texEnv->stVector = property.scaleOffset;
        // The source is walked in key order, so each entry belongs at the end and the hint spares
        // a search.
        m_Textures.emplace_hint(m_Textures.end(), name, property);
    }
}

PropertySheet::~PropertySheet()
{
    // The slots are owned here; the derived vectors go with m_Vectors or belong to the device.
    for (auto& entry : m_Textures)
        TAVIX_DELETE(entry.second.texEnv, kMemShader);
}

void PropertySheet::SetFloat(int name, float value)
{
    m_Floats[name] = value;
}

void PropertySheet::SetVector(int name, const Vector4f& value)
{
    // Assigning keeps the entry in place, so pointers to a derived vector stay good. A value
    // written directly to an "_ST" vector lasts until the next texture assignment, which rewrites
    // it from the slot.
    m_Vectors.insert_or_assign(name, value);
}

void PropertySheet::SetVectorComponent(int name, int component, float value)
{
    TAVIX_ASSERT(component >= 0 && component < 4);
    // A missing vector starts at zero: setting component 2 to 5 gives (0, 0, 5, 0).
    auto it = m_Vectors.try_emplace(name, 0.0f, 0.0f, 0.0f, 0.0f).first;
    it->second[component] = value;
}

void PropertySheet::SetMatrix(int name, const Matrix4x4f& value)
{
    m_Matrices.insert_or_assign(name, value);
}

void PropertySheet::SetBuffer(int name, ComputeBufferID buffer)
{
    m_Buffers.insert_or_assign(name, buffer);
}

PropertySheet::TextureProperty& PropertySheet::GetOrCreateTexEnv(int name)
{
    // The position found also serves as the insertion hint below. It stays usable because adding
    // the derived vectors changes m_Vectors and not m_Textures.
    auto it = m_Textures.lower_bound(name);
    if (it != m_Textures.end() && it->first == name)
        return it->second;
    TextureProperty property;
    property.texEnv = TAVIX_NEW(TexEnv, kMemShader)();
    property.texEnv->owner = this;
    // Must come before the insertion, which stores a copy of property with its pointers as they
    // are then.
    AddTextureDerivedProperties(name, property);
    return m_Textures.emplace_hint(it, name, property)->second;
}

Vector4f* PropertySheet::AddDerivedVector(int name, const char* suffix,
                                          const Vector4f& defaultValue, TextureProperty& property)
{
    // A texture "_MainTex" gets "_MainTex_ST", "_MainTex_TexelSize" and "_MainTex_HDR", which
    // shaders can then read like other vectors.
    const EngineString text = ConcatenateStrings(FastPropertyName::GetName(name), suffix);
    const int derived = FastPropertyName::NameToIndex(text.c_str());
    if (FastPropertyName::IsBuiltinVector(derived))
    {
        property.derivesBuiltins = true;
        // Without a device the serial is 0 and the sheet's own vector is used below. The first
        // refresh with a device sees a different serial and moves the pointer to the device's
        // vector.
        property.builtinDevice = CurrentDeviceSerial();
        if (property.builtinDevice != 0)
            return &GetGfxDevice().GetBuiltinVector(FastPropertyName::BuiltinIndex(derived));
    }
    // An existing value is kept and the default applies to a new entry, which is what lets the
    // copy constructor preserve the copied values.
    return &m_Vectors.try_emplace(derived, defaultValue).first->second;
}

void PropertySheet::AddTextureDerivedProperties(int name, TextureProperty& property)
{
    // The vectors of a device that is no longer current may be gone.
    Vector4f* movedScaleOffset = nullptr;
    if (property.derivesBuiltins && property.builtinDevice != CurrentDeviceSerial())
    {
        // Kept for the comparison at the end and not read through, since its memory may be gone.
        movedScaleOffset = property.scaleOffset;
        // Dropping all three is harmless for vectors held by the sheet: looking them up again
        // finds the same entries.
        property.scaleOffset = property.texelSize = property.hdrDecode = nullptr;
        // AddDerivedVector sets this again, with the current serial, if a derived name is built
        // in.
        property.derivesBuiltins = false;
    }
    // A pointer that is still set is left alone, so calling this before each texture assignment
    // costs little.
    if (property.scaleOffset == nullptr)
        property.scaleOffset = AddDerivedVector(name, "_ST", kDefaultScaleOffset, property);
    if (property.texelSize == nullptr)
        property.texelSize = AddDerivedVector(name, "_TexelSize", kNoTextureTexelSize, property);
    if (property.hdrDecode == nullptr)
        property.hdrDecode = AddDerivedVector(name, "_HDR", NoTextureDecodeValues(), property);
    // The slot writes through its own copy of the pointer, so it has to follow the move; a slot
    // pointing elsewhere is left as it is.
    if (movedScaleOffset != nullptr && property.texEnv != nullptr &&
        property.texEnv->stVector == movedScaleOffset)
        property.texEnv->stVector = property.scaleOffset;
}

void PropertySheet::UpdateScaleOffset(const TextureProperty& property)
{
    *property.scaleOffset = property.texEnv->ScaleOffset();
}

TexEnv& PropertySheet::SetTexture(int name, Texture* texture)
{
    TextureProperty& property = GetOrCreateTexEnv(name);
    // An existing property may still point at vectors of an earlier device, so this comes before
    // anything is written through them.
    AddTextureDerivedProperties(name, property);
    TexEnv& slot = *property.texEnv;
    if (texture != nullptr)
    {
        const TextureSlotCalls& textures = g_TextureSlotCalls.Filled();
        const int dimension = textures.dimension(*texture);
        slot.SetTexture(textures.textureID(*texture), dimension, texture, property.scaleOffset);
        *property.texelSize = textures.texelSize(*texture);
        *property.hdrDecode = textures.decodeValues(*texture);
        // A mismatch is reported but not undone: the texture stays assigned. kTexDimAny as the
        // declared dimension accepts every kind.
        if (slot.declaredDimension != kTexDimAny && dimension != slot.declaredDimension)
            ErrorString(FormatString("Error assigning %s texture to %s texture property '%s': "
                                     "Dimensions must match",
                                     GetTextureDimensionName(dimension),
                                     GetTextureDimensionName(slot.declaredDimension),
                                     FastPropertyName::GetName(name))
                            .c_str());
    }
    else
    {
        // An empty slot returns to its declared dimension. With ID 0 it no longer fits in the
        // texture lookup, which then tries the fallback name.
        slot.SetTexture(0, slot.declaredDimension, nullptr, property.scaleOffset);
        *property.texelSize = kNoTextureTexelSize;
        *property.hdrDecode = NoTextureDecodeValues();
    }
    // Done last so that the vector is taken from the slot's final state.
    UpdateScaleOffset(property);
    return slot;
}

TexEnv& PropertySheet::SetTextureWithScaleOffset(int name, Texture* texture, float scaleX,
                                                 float scaleY, float offsetX, float offsetY)
{
    TextureProperty& property = GetOrCreateTexEnv(name);
    // Stored in the slot first; SetTexture then writes them to the derived vector through
    // UpdateScaleOffset.
    property.texEnv->SetScale(scaleX, scaleY);
    property.texEnv->SetOffset(offsetX, offsetY);
    return SetTexture(name, texture);
}

void PropertySheet::SetTextureWithSize(int name, TextureID texture, int width, int height,
                                       float texelX, float texelY, float uvScaleX, float uvScaleY)
{
    TextureProperty& property = GetOrCreateTexEnv(name);
    AddTextureDerivedProperties(name, property);
    TexEnv& slot = *property.texEnv;
    if (texture != 0)
    {
        // There is an ID but no Texture object to ask, so the owner is null, the dimension is
        // fixed to 2D and the sizes come from the caller. A 256 by 128 texture with matching texel
        // sizes stores (1/256, 1/128, 256, 128).
        slot.SetTexture(texture, kTexDim2D, nullptr, property.scaleOffset);
        // Has to precede UpdateScaleOffset, or the vector would miss the new UV scale.
        slot.SetUVScale(uvScaleX, uvScaleY);
        *property.texelSize = Vector4f(texelX, texelY, float(width), float(height));
    }
    else
    {
        slot.SetTexture(0, slot.declaredDimension, nullptr, property.scaleOffset);
        *property.texelSize = kNoTextureTexelSize;
    }
    UpdateScaleOffset(property);
    *property.hdrDecode = NoTextureDecodeValues();
}

void PropertySheet::SetTextureScale(int name, float x, float y)
{
    TextureProperty& property = GetOrCreateTexEnv(name);
    property.texEnv->SetScale(x, y);
    if (property.scaleOffset != nullptr)
    {
        // The slot keeps the plain scale while the shader gets the product: a scale of 2 with a UV
        // scale of 0.5 stores 1.
        property.scaleOffset->x = property.texEnv->uvScale[0] * x;
        property.scaleOffset->y = property.texEnv->uvScale[1] * y;
    }
}

void PropertySheet::SetTextureOffset(int name, float x, float y)
{
    TextureProperty& property = GetOrCreateTexEnv(name);
    property.texEnv->SetOffset(x, y);
    if (property.scaleOffset != nullptr)
    {
        property.scaleOffset->z = x;
        property.scaleOffset->w = y;
    }
}

void PropertySheet::SetTextureScaleOffsetComponent(int name, int component, float value)
{
    TAVIX_ASSERT(component >= 0 && component < 4);
    TextureProperty& property = GetOrCreateTexEnv(name);
    property.texEnv->SetScaleOffsetComponent(component, value);
    // Components 0 and 1 are scale and take the UV scale; 2 and 3 are offset and do not. Component
    // 1 set to 3 with a UV scale of 0.5 stores 1.5, while component 3 set to 3 stores 3.
    if (property.scaleOffset != nullptr)
        (*property.scaleOffset)[component] =
            component < 2 ? value * property.texEnv->uvScale[component] : value;
}

bool PropertySheet::HasProperty(int name) const
{
    // Derived vectors held in m_Vectors count too, so an "_ST" name can be found although nobody
    // set it directly.
    return m_Floats.count(name) != 0 || m_Vectors.count(name) != 0 || m_Matrices.count(name) != 0 ||
           m_Textures.count(name) != 0 || m_Buffers.count(name) != 0;
}

void PropertySheet::ReleaseTexEnvs()
{
    // The slots themselves stay in the map, so references to them and the derived vectors remain
    // valid.
    for (auto& entry : m_Textures)
        entry.second.texEnv->ReleaseTextureObject();
}

int PropertySheet::GetMemorySize() const
{
    // An estimate from fixed sizes per entry, not a measurement: two floats and one vector give
    // 168 + 16 + 20 = 204.
    return 168 + 8 * int(m_Floats.size()) + 20 * int(m_Vectors.size()) +
           68 * int(m_Matrices.size()) + 36 * int(m_Textures.size()) +
           8 * int(m_GammaProperties.size()) + 12 * int(m_Buffers.size());
}

const float* PropertySheet::FindFloat(int name) const
{
    return FindIn(m_Floats, name);
}

const Vector4f* PropertySheet::FindVector(int name) const
{
    return FindIn(m_Vectors, name);
}

const Matrix4x4f* PropertySheet::FindMatrix(int name) const
{
    return FindIn(m_Matrices, name);
}

const ComputeBufferID* PropertySheet::FindBuffer(int name) const
{
    return FindIn(m_Buffers, name);
}

const PropertySheet::TextureProperty* PropertySheet::FindTextureProperty(int name) const
{
    return FindIn(m_Textures, name);
}

TexEnv* PropertySheet::FindTexEnv(int name) const
{
    // The sheet is const but the slot is not: callers get the live slot and can change it. Null
    // means the sheet has no such texture property, which differs from a slot that is empty.
    const TextureProperty* property = FindTextureProperty(name);
    return property != nullptr ? property->texEnv : nullptr;
}

void PropertySheet::MarkOwnerDirty() const
{
    // The setters above do not call this, and a sheet without an owner has nobody to tell.
    if (m_Owner != nullptr)
        m_Owner->MarkPropertiesDirty();
}
}  // namespace Shadron
