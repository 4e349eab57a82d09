/*
 * Gathers the parameters of a GPU program and packs their current values into a byte buffer.
 * Adding a parameter that has a packed value raises the byte total and marks the set changed;
 * Finalize then sorts by name and builds the index that FindValueParam needs. PrepareValues
 * finalizes first and writes loose values, constant buffer values, textures and buffers in that
 * order, looking each up through the shared property calls. Where a value's source may change, it
 * can also record a patch with the name, a pointer to the source and the offset in the buffer.
 */
#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "Foundation/Utilities/Assert.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertyCalls.h"

using namespace Shadron;

namespace
{
bool IsPatchable(int source)
{
    // A name found nowhere counts too, because a value for it may turn up later. A value from any
    // other source gets no patch.
    return source == kPropertyFromGlobalSheet || source == kPropertyFromBuiltin ||
           source == kPropertyNotFound;
}

const PropertySheet* GlobalSheet(const ShaderGlobalState* context)
{
    return g_ShaderPropertyCalls.Filled().globalSheet(context);
}

// Adds a patch when the value's source may change: the pointer is the global
// sheet's entry or the device's built-in value, null for a default.
template <class FindInSheet>
bool AddPatchFrom(PatchSet& patches, PatchSet::Kind kind, int name, int source,
                  const PropertySheet* global, FindInSheet findInSheet, const void* builtin,
                  uint32_t offset)
{
    if (!IsPatchable(source))
        return false;
    const void* pointer = nullptr;
    if (source == kPropertyFromGlobalSheet && global != nullptr)
        pointer = findInSheet(*global);
    else if (source == kPropertyFromBuiltin)
        pointer = builtin;
    // Added even when the pointer is null, so that the name and the place in the buffer stay on
    // record.
    patches.Add(kind, {name, pointer, offset});
    return true;
}

// The pointer leads into the device's own storage, so a patch that holds it is good only as long
// as that device exists.
const Vector4f* BuiltinVector(int nameID)
{
    // IsGfxDevice is tested before GetGfxDevice is called, so without a device the result is null.
    return FastPropertyName::IsBuiltinVector(nameID) && IsGfxDevice()
               ? &GetGfxDevice().GetBuiltinVector(FastPropertyName::BuiltinIndex(nameID))
               : nullptr;
}

const Matrix4x4f* BuiltinMatrix(int nameID)
{
    return FastPropertyName::IsBuiltinMatrix(nameID) && IsGfxDevice()
               ? &GetGfxDevice().GetBuiltinMatrix(FastPropertyName::BuiltinIndex(nameID))
               : nullptr;
}

// Names are ordered as unsigned 32-bit values: ordinary names first, -1 last.
bool NameLess(int32_t a, int32_t b)
{
    return uint32_t(a) < uint32_t(b);
}

// Stable, so parameters that share a name within a list keep the order in which they were added.
void SortByName(GpuProgramParameters::ValueParameterArray& values)
{
    std::stable_sort(values.begin(), values.end(),
                     [](const GpuProgramParameters::ValueParameter& a,
                        const GpuProgramParameters::ValueParameter& b)
                     { return NameLess(a.nameID, b.nameID); });
}

bool IsGLESRenderer(int renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
           renderer == kGfxRendererOpenGLCore;
}

template <class T>
uint8_t* Put(uint8_t* out, const T& value)
{
    // Copied as bytes because out need not be aligned for T; the four-byte count before a matrix
    // shifts all that follows. The size comes from T, so a caller must pass exactly the type the
    // buffer is to hold.
    std::memcpy(out, &value, sizeof(value));
    return out + sizeof(value);
}
}  // namespace

// UsedNameSet.

void UsedNameSet::Add(int32_t nameID, uint32_t bytes)
{
    // Built-in names are neither stored nor counted. The name -1 bypasses that test and is stored
    // like an ordinary one.
    if (nameID != -1 && FastPropertyName::IsBuiltin(nameID))
        return;
    // Keeps the names sorted and unique, which the binary search in Contains relies on. The first
    // size given for a name stands: adding it with 16 bytes and again with 64 leaves 16 in the
    // total.
    auto it = std::lower_bound(m_Names.begin(), m_Names.end(), nameID);
    if (it != m_Names.end() && *it == nameID)
        return;
    m_Names.insert(it, nameID);
    m_ByteTotal += bytes;
}

bool UsedNameSet::Contains(int32_t nameID) const
{
    return std::binary_search(m_Names.begin(), m_Names.end(), nameID);
}

// PatchSet.

PatchSet::PatchSet()
    : m_Patches{
          dynamic_array<GpuValuePatch>(kMemGfxDevice), dynamic_array<GpuValuePatch>(kMemGfxDevice),
          dynamic_array<GpuValuePatch>(kMemGfxDevice), dynamic_array<GpuValuePatch>(kMemGfxDevice),
          dynamic_array<GpuValuePatch>(kMemGfxDevice)}
{
}

void PatchSet::Clear()
{
    for (dynamic_array<GpuValuePatch>& patches : m_Patches)
        patches.clear();
}

size_t PatchSet::Count() const
{
    size_t count = 0;
    for (const dynamic_array<GpuValuePatch>& patches : m_Patches)
        count += patches.size();
    return count;
}

bool PatchSet::AddFloatPatch(const PropertySheet* sheet, const ShaderGlobalState* context,
                             int nameID, uint32_t offset)
{
    const ShaderPropertyCalls& properties = g_ShaderPropertyCalls.Filled();
    const PropertySheet* global = GlobalSheet(context);
    int source;
    // Called only for the source it reports; the value itself is dropped.
    properties.findFloat(sheet, global, nameID, source);
    // A float that bears a built-in vector's name takes that vector's x component.
    const Vector4f* builtin = BuiltinVector(nameID);
    return AddPatchFrom(
        *this, kFloat, nameID, source, global,
        [nameID, &properties](const PropertySheet& s) { return properties.sheetFloat(s, nameID); },
        builtin != nullptr ? &builtin->x : nullptr, offset);
}

bool PatchSet::AddVectorPatch(const PropertySheet* sheet, const ShaderGlobalState* context,
                              int nameID, uint32_t offset)
{
    const ShaderPropertyCalls& properties = g_ShaderPropertyCalls.Filled();
    const PropertySheet* global = GlobalSheet(context);
    int source;
    properties.findVector(sheet, global, nameID, source);
    return AddPatchFrom(
        *this, kVector, nameID, source, global,
        [nameID, &properties](const PropertySheet& s) { return properties.sheetVector(s, nameID); },
        BuiltinVector(nameID), offset);
}

// Patches four floats that lie side by side, each under its own name and four bytes apart: with
// offset 32, component 2 is patched at 40. Components named -1 are passed over. Returns how many
// patches were added, from 0 to 4.
int PatchSet::AddVectorPatch(const PropertySheet* sheet, const ShaderGlobalState* context,
                             const int componentNames[4], uint32_t offset)
{
    int added = 0;
    for (int i = 0; i < 4; ++i)
        if (componentNames[i] != -1 &&
            AddFloatPatch(sheet, context, componentNames[i], offset + uint32_t(i) * 4))
            ++added;
    return added;
}

bool PatchSet::AddTexturePatch(const PropertySheet* sheet, const ShaderGlobalState* context,
                               int nameID, int dimension, uint32_t offset)
{
    int source;
    TexEnv& slot = g_ShaderPropertyCalls.Filled().findTexture(sheet, GlobalSheet(context), nameID,
                                                              dimension, source);
    if (!IsPatchable(source))
        return false;
    // Records the address of the slot and not its present texture, so a reader of the patch sees
    // what the slot holds by then. A name found nowhere gets null in place of the slot returned
    // for it.
    Add(kTexture, {nameID, source == kPropertyNotFound ? nullptr : &slot, offset});
    return true;
}

bool IsArrayParamName(const char* name, size_t length, int arraySize)
{
    // At least one character must stand before the brackets: "a[0]" is an array name, "[0]" alone
    // is not. The length is passed in, so the name needs no terminator.
    bool indexed = length >= 4 && std::memcmp(name + length - 3, "[0]", 3) == 0;
    return indexed || arraySize > 1;
}

// GpuProgramParameters.

GpuProgramParameters::GpuProgramParameters()
    : m_ValueParams(kMemGfxDevice), m_NameIndex(kMemGfxDevice), m_TextureParams(kMemGfxDevice),
      m_BufferParams(kMemGfxDevice)
{
}

// A negative index picks the loose values, any other the constant buffer that AddConstantBuffer
// returned it for. Use the reference at once, as adding another constant buffer can move the
// lists.
GpuProgramParameters::ValueParameterArray& GpuProgramParameters::ValuesOf(int constantBuffer)
{
    TAVIX_ASSERT(constantBuffer < int(m_ConstantBuffers.size()));
    return constantBuffer >= 0 ? m_ConstantBuffers[size_t(constantBuffer)].values : m_ValueParams;
}

void GpuProgramParameters::AddName(UsedNameSet* usedNames, int32_t nameID, uint32_t bytes)
{
    if (usedNames != nullptr)
        usedNames->Add(nameID, bytes);
}

// The returned index is what the Add methods take as constantBuffer; it holds until
// ClearConstantBuffers.
int GpuProgramParameters::AddConstantBuffer(int nameID, int size, int bindIndex)
{
    ConstantBuffer& buffer = m_ConstantBuffers.emplace_back();
    buffer.nameID = nameID;
    buffer.size = size;
    buffer.bindIndex = bindIndex;
    m_State = kChanged;
    return int(m_ConstantBuffers.size()) - 1;
}

void GpuProgramParameters::ClearConstantBuffers()
{
    // Takes off what the Add methods counted for these values. The test for matrix or array must
    // match theirs, or the total drifts. Per-draw slots stay as they are, since they refer to a
    // buffer by name and size and fit again once the same buffer is added.
    for (const ConstantBuffer& buffer : m_ConstantBuffers)
        for (const ValueParameter& value : buffer.values)
            m_ValueBytes -=
                value.isMatrix || value.arraySize > 1 ? kMatrixValueBytes : kVectorValueBytes;
    m_ConstantBuffers.clear();
    m_State = kChanged;
}

void GpuProgramParameters::AddVectorParam(int offset, int type, int dimension, const char* name,
                                          int constantBuffer, UsedNameSet* usedNames, int arraySize)
{
    const int32_t nameID = FastPropertyName::NameToIndex(name);
    // A size of 0 or 1 is stored as 1 and counted as a vector. Larger arrays count as a matrix
    // because PrepareValues writes them through its matrix branch.
    const bool array = arraySize > 1;
    ValuesOf(constantBuffer)
        .push_back({nameID, offset, array ? arraySize : 1, type, 1, uint8_t(dimension), 0});
    const uint32_t bytes = array ? kMatrixValueBytes : kVectorValueBytes;
    m_ValueBytes += bytes;
    m_State = kChanged;
    AddName(usedNames, nameID, bytes);
}

void GpuProgramParameters::AddMatrixParam(int offset, int type, const char* name, int rows,
                                          int columns, int constantBuffer, UsedNameSet* usedNames)
{
    int perDraw;
    // A per-draw matrix gets a fixed slot instead of a place among the values. It adds no bytes
    // and no used name, and PrepareValues does not write it. A second matrix for the same slot
    // overwrites the first.
    if (BuiltinParamNames::FindPerDrawMatrix(name, perDraw))
    {
        PerDrawMatrixSlot& slot = m_PerDrawMatrices[perDraw];
        slot.offset = offset;
        slot.rows = uint16_t(rows);
        slot.columns = uint16_t(columns);
        slot.constantBufferName = -1;
        slot.constantBufferSize = 0;
        // Name and size are kept instead of the index, which would be stale once the constant
        // buffers are cleared. With an index outside the list the name stays -1 and
        // FindConstantBuffer gives null.
        if (constantBuffer >= 0 && size_t(constantBuffer) < m_ConstantBuffers.size())
        {
            const ConstantBuffer& buffer = m_ConstantBuffers[size_t(constantBuffer)];
            slot.constantBufferName = buffer.nameID;
            slot.constantBufferSize = uint32_t(buffer.size);
        }
        return;
    }
    const int32_t nameID = FastPropertyName::NameToIndex(name);
    ValuesOf(constantBuffer)
        .push_back({nameID, offset, 1, type, uint8_t(rows), uint8_t(columns), 1});
    m_ValueBytes += kMatrixValueBytes;
    m_State = kChanged;
    AddName(usedNames, nameID, kMatrixValueBytes);
}

void GpuProgramParameters::AddTextureParam(int unit, int samplerUnit, const char* name,
                                           int dimension, UsedNameSet* usedNames)
{
    const int32_t nameID = FastPropertyName::NameToIndex(name);
    m_TextureParams.push_back({nameID, unit, samplerUnit, dimension});
    m_ValueBytes += kTextureValueBytes;
    m_State = kChanged;
    AddName(usedNames, nameID, kTextureValueBytes);
}

void GpuProgramParameters::AddImageParam(int unit, const char* name)
{
    // Images have no value in the packed buffer and no entry in the name index, so the byte total
    // and the state are left alone.
    m_ImageParams.push_back({FastPropertyName::NameToIndex(name), unit});
}

void GpuProgramParameters::AddBufferParam(int index, const char* name, UsedNameSet* usedNames,
                                          int value)
{
    const int32_t nameID = FastPropertyName::NameToIndex(name);
    const BufferParameter parameter = {nameID, index, value};
    // Without a device the parameter is simply appended, as on renderers outside the GL family.
    const int renderer = IsGfxDevice() ? GetGfxDevice().GetRenderer() : kGfxRendererNone;
    if (IsGLESRenderer(renderer) && index >= 0)
    {
        // Bound by position: grow to the index with fillers.
        const size_t wanted = size_t(index) + 1;
        if (m_BufferParams.size() < wanted)
        {
            // Counted before the resize, while the old size is still known. With one entry present
            // and index 3, wanted is 4 and three entries are counted, the new parameter's
            // included.
            m_ValueBytes += uint64_t(wanted - m_BufferParams.size()) * kBufferValueBytes;
            m_BufferParams.resize_initialized(wanted, BufferParameter{-1, 0, -1});
        }
        // An index the list already covers is overwritten and adds no bytes.
        m_BufferParams[size_t(index)] = parameter;
    }
    else
    {
        m_BufferParams.push_back(parameter);
        m_ValueBytes += kBufferValueBytes;
    }
    m_State = kChanged;
    AddName(usedNames, nameID, kBufferValueBytes);
}

void GpuProgramParameters::Finalize()
{
    // Returns at once unless something was added or cleared since the last run, so PrepareValues
    // can call this every time.
    if (m_State != kChanged)
        return;
    m_NameIndex.clear();
    auto index = [this](const ValueParameterArray& values, uint32_t constantBuffer)
    {
        // Each entry packs the name in bits 0 to 31, the constant buffer in 32 to 47 and the
        // position in 48 to 63: name 5 at position 2 of buffer 1 gives 0x0002000100000005. Buffer
        // index and position must therefore fit 16 bits each. The cast to unsigned keeps a name of
        // -1 from filling the upper half.
        for (size_t i = 0; i < values.size(); ++i)
            m_NameIndex.push_back(uint64_t(uint32_t(values[i].nameID)) |
                                  (uint64_t(constantBuffer) << 32) | (uint64_t(i) << 48));
    };
    // The sort has to come before the indexing, since the entries store positions in the sorted
    // list.
    SortByName(m_ValueParams);
    index(m_ValueParams, kNoConstantBuffer);
    for (size_t b = 0; b < m_ConstantBuffers.size(); ++b)
    {
        SortByName(m_ConstantBuffers[b].values);
        index(m_ConstantBuffers[b].values, uint32_t(b));
    }
    // Compares the name half alone, the same order FindValueParam searches by. Being stable, it
    // leaves a loose value ahead of constant buffer values with the same name, so the loose one is
    // found first.
    std::stable_sort(m_NameIndex.begin(), m_NameIndex.end(),
                     [](uint64_t a, uint64_t b) { return uint32_t(a) < uint32_t(b); });
    m_State = kFinalized;
}

const GpuProgramParameters::ValueParameter*
GpuProgramParameters::FindValueParam(int nameID, int* constantBuffer) const
{
    TAVIX_ASSERT(m_State == kFinalized);
    auto it =
        std::lower_bound(m_NameIndex.begin(), m_NameIndex.end(), uint32_t(nameID),
                         [](uint64_t entry, uint32_t name) { return uint32_t(entry) < name; });
    // The search stops at the first entry not below the name, which may belong to another name.
    if (it == m_NameIndex.end() || uint32_t(*it) != uint32_t(nameID))
        return nullptr;
    // Undoes the packing of Finalize: 0x0002000100000005 gives buffer 1 and position 2.
    const uint32_t buffer = uint32_t(*it >> 32) & 0xFFFF;
    const size_t parameter = size_t(*it >> 48);
    if (constantBuffer != nullptr)
        *constantBuffer = buffer == kNoConstantBuffer ? -1 : int(buffer);
    // The pointer leads into the lists themselves, so later additions, clearing or sorting can
    // leave it pointing at something else.
    return buffer == kNoConstantBuffer ? &m_ValueParams[parameter]
                                       : &m_ConstantBuffers[buffer].values[parameter];
}

const GpuProgramParameters::TextureParameter*
GpuProgramParameters::FindTextureParam(int nameID, int dimension) const
{
    // Name and dimension must both match, so one name can stand for textures of several
    // dimensions. If a pair occurs twice, the first added wins.
    for (const TextureParameter& texture : m_TextureParams)
        if (texture.nameID == nameID && texture.dimension == dimension)
            return &texture;
    return nullptr;
}

bool SetPassTexture(GfxDevice& device, int stage, const GpuProgramParameters& params,
                    const GfxShaderPassValue& entry, const uint32_t* value)
{
    const GpuProgramParameters::TextureParameter* texture =
        params.FindTextureParam(entry.nameID, entry.textureDimension);
    // The program has no such texture, and the device is left untouched.
    if (texture == nullptr)
        return false;
    TextureID id;
    // The value lies in an array of 32-bit words, so the ID is copied out by bytes instead of
    // being read through a cast pointer.
    memcpy(&id, value, sizeof(id));
    device.SetTexture(stage, texture->unit, texture->samplerUnit, id, entry.textureDimension,
                      std::numeric_limits<float>::infinity());
    return true;
}

const GpuProgramParameters::ConstantBuffer*
GpuProgramParameters::FindConstantBuffer(const PerDrawMatrixSlot& slot) const
{
    // A slot whose matrix lies outside the constant buffers carries the name -1.
    if (slot.offset < 0 || slot.constantBufferName == -1)
        return nullptr;
    // The size is compared as well, so a buffer of the same name with another layout size is not
    // taken.
    for (const ConstantBuffer& buffer : m_ConstantBuffers)
        if (buffer.nameID == slot.constantBufferName &&
            uint32_t(buffer.size) == slot.constantBufferSize)
            return &buffer;
    return nullptr;
}

void GpuProgramParameters::GetTextureBinding(TexEnv& source, TextureBinding& binding)
{
    g_ShaderPropertyCalls.Filled().textureBinding(source, binding);
}

uint8_t* GpuProgramParameters::PrepareValues(const PropertySheet* sheet,
                                             const ShaderGlobalState* context, uint8_t* destination,
                                             const uint8_t* bufferStart, PatchSet* patches,
                                             bool* missingTexture)
{
    // May reorder the values, so they lie in the buffer sorted by name within each list, not in
    // the order of adding. The caller provides room for all of them at destination.
    Finalize();
    const ShaderPropertyCalls& properties = g_ShaderPropertyCalls.Filled();
    const PropertySheet* global = GlobalSheet(context);
    uint8_t* out = destination;
    // Counts from bufferStart and not from destination, so several sets packed into one buffer can
    // share a patch set: a destination 64 bytes in gives the first value offset 64.
    auto offset = [&] { return uint32_t(out - bufferStart); };

    auto writeValues = [&](const ValueParameterArray& values)
    {
        for (const ValueParameter& parameter : values)
        {
            const int name = parameter.nameID;
            int source;
            if (parameter.isMatrix || parameter.arraySize > 1)
            {
                const Matrix4x4f matrix = properties.findMatrix(sheet, global, name, source);
                // Added before anything is written, because offset() follows out. The patch thus
                // points at the count, and the matrix data begins four bytes later.
                if (patches != nullptr)
                    AddPatchFrom(
                        *patches, PatchSet::kMatrix, name, source, global,
                        [name, &properties](const PropertySheet& s)
                        { return properties.sheetMatrix(s, name); },
                        BuiltinMatrix(name), offset());
                out = Put(out, int32_t(16));
                out = Put(out, matrix.m_Data);
            }
            else if (parameter.columns == 1)
            {
                // AddFloatPatch looks the name up for itself; the source from the lookup below is
                // not used.
                if (patches != nullptr)
                    patches->AddFloatPatch(sheet, context, name, offset());
                // Padded with zeros to four floats, so a single float takes as much room as a
                // vector, which is how AddVectorParam counts it.
                const float value[4] = {properties.findFloat(sheet, global, name, source), 0, 0, 0};
                out = Put(out, value);
            }
            else
            {
                if (patches != nullptr)
                    patches->AddVectorPatch(sheet, context, name, offset());
                out = Put(out, properties.findVector(sheet, global, name, source));
            }
        }
    };
    writeValues(m_ValueParams);
    // Constant buffer values follow the loose ones in the order the buffers were added; a reader
    // has to walk them the same way.
    for (const ConstantBuffer& buffer : m_ConstantBuffers)
        writeValues(buffer.values);

    bool missing = false;
    for (const TextureParameter& texture : m_TextureParams)
    {
        int source;
        TexEnv& slot =
            properties.findTexture(sheet, global, texture.nameID, texture.dimension, source);
        if (patches != nullptr && IsPatchable(source))
            patches->Add(PatchSet::kTexture,
                         {texture.nameID, source == kPropertyNotFound ? nullptr : &slot, offset()});
        TextureBinding binding;
        GetTextureBinding(slot, binding);
        // One texture without an ID is enough to set the flag. Its binding is still written, so
        // the offsets of what follows do not shift.
        missing |= binding.texture == 0;
        out = Put(out, binding);
    }

    // The fillers AddBufferParam puts in, named -1, are written as well and keep each buffer at
    // its index.
    for (const BufferParameter& buffer : m_BufferParams)
    {
        const int name = buffer.nameID;
        int source;
        const ComputeBufferID value = properties.findBuffer(sheet, global, name, source);
        if (patches != nullptr)
            AddPatchFrom(
                *patches, PatchSet::kBuffer, name, source, global,
                [name, &properties](const PropertySheet& s)
                { return properties.sheetBuffer(s, name); },
                nullptr, offset());
        // Widened to 64 bits, so each buffer takes eight bytes in the packed values.
        out = Put(out, uint64_t(value));
    }
    // Written in either case, so a program without textures reports false.
    if (missingTexture != nullptr)
        *missingTexture = missing;
    // Points just past the last byte written, where a following set can continue.
    return out;
}
