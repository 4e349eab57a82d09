/*
 * Keeps a material's saved floats, colours and texture slots, and carries them between storage, a
 * shader's default sheet and the runtime sheet. The maps are keyed by integer property IDs, so
 * storing goes through temporary lists that hold each name as text and turn it back into an ID on
 * reading. AddShaderDefaults and AddMissingFrom only fill gaps and leave existing entries alone.
 * ApplyToRuntimeSheet goes the other way and is the one step that converts gamma values, on
 * copies, so the saved maps stay in gamma space.
 */
#include "Runtime/Shaders/TavixPropertySheet.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Foundation/Math/ColorSpace.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/ObjectTypes/ObjectDefines.h"
#include "Runtime/Serialize/StoredOrderVector.h"
#include "Runtime/Serialize/TransferClassReference.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/TextureSlotCalls.h"

namespace
{
// A property name as stored: its text.
struct StoredPropertyName
{
    std::string name;

    static const char* GetTypeString() { return "FastPropertyName"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "name");
    }
};

// Colours get the vector-or-colour flag on their "second" field; floats and texture slots get no
// flag.
template <class Value>
constexpr uint32_t kStoredValueFlags = std::is_same_v<Value, ColorRGBA>
                                           ? uint32_t(kFieldVectorOrColor)
                                           : uint32_t(kNoFieldMetaFlags);

// One map entry as stored: a "pair" of the name and the value.
template <class Value>
struct StoredEntry
{
    StoredPropertyName first;
    Value second{};

    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second", kStoredValueFlags<Value>);
    }
};

template <class Value>
using StoredEntries =
    StoredOrderVector<StoredEntry<Value>, StoredContainerName::kMap, kMemTempAlloc>;

// The backend's kind picks one branch at compile time. A backend that neither remaps, writes nor
// reads is handed the empty list under the same field name.
template <class TransferFunction, class Map>
void TransferSavedMap(TransferFunction& transfer, Map& map, const char* name)
{
    using Value = typename Map::mapped_type;
    StoredEntries<Value> entries;
    if constexpr (TransferFunction::IsRemapping())
    {
        // Of the three value types only the texture slot holds an object reference, so floats and
        // colours are skipped. The entries are visited in place because a changed reference has to
        // land in the map itself.
        if constexpr (std::is_same_v<Value, TavixTexEnv>)
            for (auto& entry : map)
                transfer.Transfer(entry.second, "second");
    }
    else if constexpr (TransferFunction::IsWriting())
    {
        entries.reserve(map.size());
        for (const auto& entry : map)
            entries.push_back({{FastPropertyName::GetName(entry.first)}, entry.second});
        // The map iterates by ID, not by name. With "_MainTex" as ID 3 and "_Color" as ID 7 it
        // yields _MainTex first, but _Color is written first, so the output does not depend on how
        // IDs were handed out.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b)
                         { return std::strcmp(a.first.name.c_str(), b.first.name.c_str()) < 0; });
        transfer.Transfer(entries, name);
    }
    else if constexpr (TransferFunction::IsReading())
    {
        transfer.Transfer(entries, name);
        if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        {
            // An absent field leaves the map as it was.
            if (!transfer.DidReadLastField())
                return;
        }
        // Reading replaces the whole map instead of merging into it, and clears it only once the
        // field is known to be there.
        map.clear();
        // emplace does not overwrite, which is what makes the first of two equal names win:
        // "_Cutoff" 0.5 followed by "_Cutoff" 0.2 leaves 0.5.
        for (const auto& entry : entries)
            map.emplace(FastPropertyName::NameToIndex(entry.first.name.c_str()), entry.second);
    }
    else
        transfer.Transfer(entries, name);
}

}  // namespace

// The colour space is asked on each call, so a sheet filled before a switch keeps its old values
// until ApplyToRuntimeSheet runs again.
bool IsConvertedToLinear(const Shadron::PropertySheet& sheet, int name)
{
    return sheet.IsGammaProperty(name) && GetActiveColorSpace() == kLinearColorSpace;
}

template <class TransferFunction>
void TavixTexEnv::Transfer(TransferFunction& transfer)
{
    // The order of these calls is the stored order, with the texture first; it differs from the
    // order in which the members are declared.
    TransferReferenceOfClass(transfer, m_Texture, ClassID(Texture), "m_Texture");
    transfer.Transfer(m_Scale, "m_Scale", kFieldVectorOrColor);
    transfer.Transfer(m_Offset, "m_Offset", kFieldVectorOrColor);
}

template <class TransferFunction>
void TavixPropertySheet::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    TransferSavedMap(transfer, m_TexEnvs, "m_TexEnvs");
    TransferSavedMap(transfer, m_Floats, "m_Floats");
    TransferSavedMap(transfer, m_Colors, "m_Colors");
}

// The Transfer bodies are visible in this source file alone, so each backend must be instantiated
// here or its callers fail to link.
#define TAVIX_SAVED_PROPERTIES_TRANSFER(backend, unused)                                           \
    template void TavixPropertySheet::Transfer<backend>(backend & transfer);                       \
    template void TavixTexEnv::Transfer<backend>(backend & transfer);
TAVIX_TRANSFER_BACKENDS(TAVIX_SAVED_PROPERTIES_TRANSFER, )
#undef TAVIX_SAVED_PROPERTIES_TRANSFER

TavixTexEnv& TavixPropertySheet::GetOrInsertTexEnv(int name)
{
    // The reference stays valid while other names are inserted, but not after Clear or a read that
    // replaces the map.
    return m_TexEnvs[name];
}

bool TavixPropertySheet::AddShaderDefaults(const Shadron::PropertySheet& defaults)
{
    bool added = false;
    for (const auto& [name, value] : defaults.GetFloats())
        added |= m_Floats.emplace(name, value).second;

    const Shadron::PropertySheet::TextureMap& textures = defaults.GetTextures();
    // Tells derived vectors by address, not by name or value: a texture's three pointers are
    // compared with the address of the vector in the sheet.
    auto isDerived = [&](const Vector4f* vector)
    {
        for (const auto& [name, texture] : textures)
            if (vector == texture.scaleOffset || vector == texture.texelSize ||
                vector == texture.hdrDecode)
                return true;
        return false;
    };
    // The value must be bound by reference; a copy would have its own address, isDerived would
    // never match, and derived vectors would be saved as colours.
    for (const auto& [name, value] : defaults.GetVectors())
        if (!isDerived(&value) && m_Colors.count(name) == 0)
        {
            m_Colors.emplace(name, ColorRGBA(value.x, value.y, value.z, value.w));
            added = true;
        }

    for (const auto& [name, texture] : textures)
    {
        if (m_TexEnvs.count(name) != 0)
            continue;
        TavixTexEnv slot;
        // The vector packs scale in x and y and offset in z and w: (2, 3, 0.5, 0) gives scale (2,
        // 3) and offset (0.5, 0). Without one the slot keeps scale 1 and offset 0.
        if (texture.scaleOffset != nullptr)
        {
            slot.m_Scale = Vector2f(texture.scaleOffset->x, texture.scaleOffset->y);
            slot.m_Offset = Vector2f(texture.scaleOffset->z, texture.scaleOffset->w);
        }
        // The slot's texture reference is left unset; the default texture is not taken over.
        m_TexEnvs.emplace(name, slot);
        added = true;
    }
    return added;
}

void TavixPropertySheet::ApplyToRuntimeSheet(Shadron::PropertySheet& sheet) const
{
    // All three loops walk the sheet's own properties, so saved entries the sheet lacks are passed
    // over and the names given to the setters are already in it.
    for (const auto& [name, value] : sheet.GetFloats())
    {
        auto saved = m_Floats.find(name);
        if (saved == m_Floats.end())
            continue;
        float converted =
            IsConvertedToLinear(sheet, name) ? GammaToLinearSpace(saved->second) : saved->second;
        sheet.SetFloat(name, converted);
    }

    for (const auto& [name, value] : sheet.GetVectors())
    {
        auto saved = m_Colors.find(name);
        if (saved == m_Colors.end())
            continue;
        ColorRGBA color = saved->second;
        if (IsConvertedToLinear(sheet, name))
        {
            // Alpha is left as saved; only the three colour channels are converted.
            color.r = GammaToLinearSpace(color.r);
            color.g = GammaToLinearSpace(color.g);
            color.b = GammaToLinearSpace(color.b);
        }
        sheet.SetVector(name, Vector4f(color.r, color.g, color.b, color.a));
    }

    for (const auto& [name, texture] : sheet.GetTextures())
    {
        auto saved = m_TexEnvs.find(name);
        if (saved == m_TexEnvs.end())
            continue;
        const TavixTexEnv& slot = saved->second;
        // A slot whose object is not found still writes its scale and offset, together with a null
        // texture.
        Object* found = InstanceIDToObject(slot.m_Texture.GetInstanceID());
        Texture* object =
            found != nullptr ? g_TextureSlotCalls.Filled().fromObject(found) : nullptr;
        sheet.SetTextureWithScaleOffset(name, object, slot.m_Scale.x, slot.m_Scale.y,
                                        slot.m_Offset.x, slot.m_Offset.y);
    }
}

void TavixPropertySheet::AddMissingFrom(const TavixPropertySheet& other)
{
    // Inserting a range skips keys already present. An entry is taken whole or not at all, so a
    // slot here never picks up just the other's texture.
    m_Floats.insert(other.m_Floats.begin(), other.m_Floats.end());
    m_Colors.insert(other.m_Colors.begin(), other.m_Colors.end());
    m_TexEnvs.insert(other.m_TexEnvs.begin(), other.m_TexEnvs.end());
}

void TavixPropertySheet::Clear()
{
    m_TexEnvs.clear();
    m_Floats.clear();
    m_Colors.clear();
}
