/*
 * Turns the kit's precomputed data into byte records and back, and answers queries on the loaded
 * objects. A record opens with a GUID, a kind and a version, followed by raw fields in the
 * machine's byte order, so each Read function must take its fields in the order in which the
 * matching Write function puts them. Loaded objects come from the kit allocator and go back
 * through their Delete function. The last part writes a changed material into the albedo and
 * emission textures by way of a sorted lookup in the caller's memory.
 */
#include "Kits/GIKit/GIKitData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Kits/GIKit/GIKitAllocator.h"
#include "Kits/GIKit/GIKitSolver.h"

namespace Enlighten
{
namespace
{
constexpr uint32_t Magic(char a, char b, char c, char d)
{
    // The first letter lands in the lowest byte: T G S C is 0x43534754, which a little-endian
    // machine stores as the letters in reading order. The cast to uint8_t comes first because a
    // signed char could spread its sign over the upper bits.
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
           uint32_t(uint8_t(d)) << 24;
}
constexpr uint32_t kSystemCoreMagic = Magic('T', 'G', 'S', 'C');
constexpr uint32_t kInputWorkspaceMagic = Magic('T', 'G', 'I', 'W');
constexpr uint32_t kVisibilityMagic = Magic('T', 'G', 'V', 'S');
constexpr uint32_t kAlbedoWorkspaceMagic = Magic('T', 'G', 'A', 'W');
constexpr uint32_t kProbeSetMagic = Magic('T', 'G', 'P', 'S');

// Reads fields off a record; every read past its end fails the reader.
class RecordReader
{
public:
    // A null pointer counts as an empty record, so the first read of a field fails and nothing is
    // dereferenced.
    RecordReader(const void* bytes, size_t size)
        : m_Bytes(static_cast<const uint8_t*>(bytes)), m_Size(bytes != nullptr ? size : 0)
    {
    }

    template <class T>
    bool Read(T& value)
    {
        // Copies bytes and does not cast the pointer, so a field may lie at any offset. T has to
        // be a type that may be filled bytewise.
        return ReadBytes(&value, sizeof(T));
    }
    bool ReadBytes(void* destination, size_t size)
    {
        // m_Offset never exceeds m_Size, so the subtraction cannot wrap, whereas m_Offset + size
        // could. A failed read moves nothing and leaves the destination as it was.
        if (size > m_Size - m_Offset)
            return false;
        if (size == 0)
            return true;  // an empty array has no block to copy into
        std::memcpy(destination, m_Bytes + m_Offset, size);
        m_Offset += size;
        return true;
    }
    // count elements of elementSize fit in what is left.
    bool Holds(uint64_t count, size_t elementSize) const
    {
        // Dividing avoids the product, which could overflow for a damaged count. With 20 bytes
        // left and elements of 8, two fit and a count of 3 is refused.
        return count <= (m_Size - m_Offset) / elementSize;
    }
    template <class T>
    bool ReadArray(dynamic_array<T>& values, uint64_t count)
    {
        // Checked before the resize, so a damaged count cannot ask for a huge array. It also means
        // that the product below fits a size_t.
        if (!Holds(count, sizeof(T)))
            return false;
        values.resize_uninitialized(size_t(count));
        return ReadBytes(values.data(), size_t(count) * sizeof(T));
    }
    bool ReadHeader(uint32_t magic, Guid& guid)
    {
        uint32_t kind = 0;
        uint32_t version = 0;
        // Reading stops at the first field that fails, and a record of another kind or any other
        // version is refused. The GUID may already be stored by then, which does no harm as
        // ReadRecord drops the object.
        return Read(guid) && Read(kind) && Read(version) && kind == magic &&
               version == kRecordVersion;
    }

private:
    const uint8_t* m_Bytes;
    size_t m_Size;
    size_t m_Offset = 0;
};

// Appends raw fields to the caller's array, which it empties first and refers to for as long as it
// lives. The constructor writes the header, in the order that ReadHeader expects.
class RecordWriter
{
public:
    RecordWriter(dynamic_array<uint8_t>& bytes, uint32_t magic, const Guid& guid) : m_Bytes(bytes)
    {
        m_Bytes.clear();
        Write(guid);
        Write(magic);
        // The cast fixes the field at four bytes, the width ReadHeader reads.
        Write(uint32_t(kRecordVersion));
    }
    template <class T>
    void Write(const T& value)
    {
        WriteBytes(&value, sizeof(T));
    }
    void WriteBytes(const void* source, size_t size)
    {
        // The old size is where the new bytes go. data() is called only after the resize, as
        // growing may move the block.
        const size_t at = m_Bytes.size();
        m_Bytes.resize_uninitialized(at + size);
        if (size != 0)
            std::memcpy(m_Bytes.data() + at, source, size);
    }
    template <class T>
    void WriteArray(const dynamic_array<T>& values)
    {
        WriteBytes(values.data(), values.size() * sizeof(T));
    }

private:
    dynamic_array<uint8_t>& m_Bytes;
};

// Makes an object, lets parse fill it, and keeps it only when parse succeeds.
template <class T, class Parse>
T* ReadRecord(Parse parse)
{
    // Null stands for both failures, no memory and a record that does not parse. The caller owns
    // what it gets.
    T* object = KitNew<T>();
    if (object != nullptr && !parse(*object))
    {
        KitDelete(object);
        return nullptr;
    }
    return object;
}

// A record of a GUID, a count and that many values.
template <class T, class Value>
T* ReadCountedRecord(const void* bytes, size_t size, uint32_t magic,
                     dynamic_array<Value> T::*values)
{
    // The pointer to member says which array to fill, and T and Value are both deduced from it, so
    // callers name only the member.
    return ReadRecord<T>(
        [&](T& object)
        {
            RecordReader reader(bytes, size);
            uint32_t count = 0;
            return reader.ReadHeader(magic, object.guid) && reader.Read(count) &&
                   reader.ReadArray(object.*values, count);
        });
}

bool ValidSize(int32_t width, int32_t height)
{
    // Zero is allowed and means an empty texture. A negative side has to be refused because it
    // would turn into a huge unsigned number once it is multiplied.
    return width >= 0 && height >= 0;
}
}  // namespace

SystemCore* ReadSystemCore(const void* bytes, size_t size)
{
    return ReadRecord<SystemCore>(
        [&](SystemCore& core)
        {
            RecordReader reader(bytes, size);
            // The chain stops at the first failure, and the sizes are checked only after they have
            // been read.
            return reader.ReadHeader(kSystemCoreMagic, core.guid) &&
                   reader.Read(core.environmentResolution) && reader.Read(core.outputWidth) &&
                   reader.Read(core.outputHeight) && reader.Read(core.albedoWidth) &&
                   reader.Read(core.albedoHeight) &&
                   ValidSize(core.outputWidth, core.outputHeight) &&
                   ValidSize(core.albedoWidth, core.albedoHeight);
        });
}

InputWorkspace* ReadInputWorkspace(const void* bytes, size_t size)
{
    return ReadCountedRecord(bytes, size, kInputWorkspaceMagic, &InputWorkspace::points);
}

VisibilityData* ReadVisibilityData(const void* bytes, size_t size)
{
    return ReadCountedRecord(bytes, size, kVisibilityMagic, &VisibilityData::skyVisibility);
}

AlbedoWorkspace* ReadAlbedoWorkspace(const void* bytes, size_t size)
{
    return ReadRecord<AlbedoWorkspace>(
        [&](AlbedoWorkspace& workspace)
        {
            RecordReader reader(bytes, size);
            uint32_t materials = 0;
            // The sides are checked before their product is used; two non-negative 32-bit values
            // cannot overflow 64 bits. The texel array has no count of its own in the record, so
            // its length is width times height.
            if (!reader.ReadHeader(kAlbedoWorkspaceMagic, workspace.guid) ||
                !reader.Read(workspace.width) || !reader.Read(workspace.height) ||
                !ValidSize(workspace.width, workspace.height) || !reader.Read(materials) ||
                !reader.ReadArray(workspace.materials, materials) ||
                !reader.ReadArray(workspace.texelMaterials,
                                  uint64_t(workspace.width) * uint64_t(workspace.height)))
                return false;
            // Once this passes, a texel holds either kNoMaterial or a valid position in materials.
            // With three materials, 0 to 2 pass and 3 fails the whole record.
            for (uint32_t index : workspace.texelMaterials)
                if (index != kNoMaterial && index >= materials)
                    return false;
            return true;
        });
}

ProbeSetCore* ReadProbeSetCore(const void* bytes, size_t size)
{
    return ReadRecord<ProbeSetCore>(
        [&](ProbeSetCore& core)
        {
            RecordReader reader(bytes, size);
            uint32_t count = 0;
            // The count is in probes, with three floats each. It is widened before the
            // multiplication, since 1431655766 * 3 would wrap to 2 in 32 bits.
            return reader.ReadHeader(kProbeSetMagic, core.guid) &&
                   reader.Read(core.environmentResolution) && reader.Read(count) &&
                   reader.ReadArray(core.positions, uint64_t(count) * 3);
        });
}

// Like the Delete functions that follow it, accepts null, which KitDelete ignores, and runs the
// destructor before the memory is freed.
void DeleteSystemCore(SystemCore* core)
{
    KitDelete(core);
}
void DeleteInputWorkspace(InputWorkspace* workspace)
{
    KitDelete(workspace);
}
void DeleteVisibilityData(VisibilityData* visibility)
{
    KitDelete(visibility);
}
void DeleteAlbedoWorkspace(AlbedoWorkspace* workspace)
{
    KitDelete(workspace);
}
void DeleteProbeSetCore(ProbeSetCore* core)
{
    KitDelete(core);
}

void WriteSystemCore(const SystemCore& core, dynamic_array<uint8_t>& bytes)
{
    RecordWriter writer(bytes, kSystemCoreMagic, core.guid);
    writer.Write(core.environmentResolution);
    writer.Write(core.outputWidth);
    writer.Write(core.outputHeight);
    writer.Write(core.albedoWidth);
    writer.Write(core.albedoHeight);
}

void WriteInputWorkspace(const InputWorkspace& workspace, dynamic_array<uint8_t>& bytes)
{
    RecordWriter writer(bytes, kInputWorkspaceMagic, workspace.guid);
    // The count goes in front of the array because ReadCountedRecord needs it to size the array.
    writer.Write(uint32_t(workspace.points.size()));
    writer.WriteArray(workspace.points);
}

void WriteVisibilityData(const VisibilityData& visibility, dynamic_array<uint8_t>& bytes)
{
    RecordWriter writer(bytes, kVisibilityMagic, visibility.guid);
    writer.Write(uint32_t(visibility.skyVisibility.size()));
    writer.WriteArray(visibility.skyVisibility);
}

void WriteAlbedoWorkspace(const AlbedoWorkspace& workspace, dynamic_array<uint8_t>& bytes)
{
    RecordWriter writer(bytes, kAlbedoWorkspaceMagic, workspace.guid);
    writer.Write(workspace.width);
    writer.Write(workspace.height);
    // Only the materials get a count; the reader works out the number of texels from the width and
    // height, so texelMaterials has to match them.
    writer.Write(uint32_t(workspace.materials.size()));
    writer.WriteArray(workspace.materials);
    writer.WriteArray(workspace.texelMaterials);
}

void WriteProbeSetCore(const ProbeSetCore& core, dynamic_array<uint8_t>& bytes)
{
    RecordWriter writer(bytes, kProbeSetMagic, core.guid);
    writer.Write(core.environmentResolution);
    writer.Write(uint32_t(core.positions.size() / 3));
    // Rounds down to whole positions to agree with the count: 7 floats are stored as 2 probes and
    // 6 floats.
    writer.WriteBytes(core.positions.data(), core.positions.size() / 3 * 3 * sizeof(float));
}

// False for a null core, with width and height left as they were.
bool GetTextureAlbedoSize(const SystemCore* core, int32_t& width, int32_t& height)
{
    if (core == nullptr)
        return false;
    width = core->albedoWidth;
    height = core->albedoHeight;
    return true;
}

int32_t GetNumberOfPointsInInputWorkspace(const InputWorkspace* workspace)
{
    // -1 tells a missing workspace from an empty one, which gives 0.
    return workspace != nullptr ? int32_t(workspace->points.size()) : -1;
}

bool GetInputWorkspaceDebugPoint(const InputWorkspace& workspace, int32_t index, DebugPoint& point)
{
    // On false the point is left untouched.
    if (index < 0 || size_t(index) >= workspace.points.size())
        return false;
    std::memcpy(point.position, workspace.points[index].position, sizeof(point.position));
    std::memcpy(point.normal, workspace.points[index].normal, sizeof(point.normal));
    return true;
}

// Gives the block back without running a destructor, unlike the functions built on KitDelete.
void DeleteInputLightingBuffer(InputLightingBuffer* buffer)
{
    if (buffer != nullptr)
        GetMemoryAllocator().Free(buffer);
}

bool GetInputWorkspaceLitDebugPoint(const InputWorkspace& workspace, int32_t index,
                                    const InputLightingBuffer& lighting, float rgba[4])
{
    // The lighting has a point count of its own, which may be smaller than that of the workspace,
    // so the index must be within both.
    if (index < 0 || size_t(index) >= workspace.points.size() || index >= lighting.pointCount)
        return false;
    // Four floats per point: point 3 takes the floats 12 to 15.
    std::memcpy(rgba, lighting.values + size_t(index) * 4, 4 * sizeof(float));
    return true;
}

namespace
{
// Keeps the position in the workspace next to the GUID, because sorting moves the entries while
// the texels refer to the original positions.
struct MaterialLookupEntry
{
    Guid material;
    uint32_t index;
};
}  // namespace

// Callers size the lookup memory with this, as the entry type is not visible to them. Without
// materials it is 0, and the update then accepts a null workspace.
size_t CalcMaterialGuidsLookupWorkspaceSize(const AlbedoWorkspace& workspace)
{
    return workspace.materials.size() * sizeof(MaterialLookupEntry);
}

bool UpdateMaterialInAlbedoTextures(const AlbedoWorkspace& workspace, uint8_t* albedo,
                                    uint8_t* emission, int32_t width, int32_t height,
                                    const Guid& material, const float albedoColor[4],
                                    const float emissionColor[4], float emissionRange,
                                    void* lookupWorkspace, size_t lookupWorkspaceSize)
{
    // The texture must have the size of the workspace because the loop below uses one index for
    // the texels of both. Nothing has been written when this returns false.
    if (width != workspace.width || height != workspace.height ||
        lookupWorkspaceSize < CalcMaterialGuidsLookupWorkspaceSize(workspace) ||
        (lookupWorkspace == nullptr && !workspace.materials.empty()))
        return false;
    // The lookup: the materials sorted by identifier.
    auto* lookup = static_cast<MaterialLookupEntry*>(lookupWorkspace);
    const size_t count = workspace.materials.size();
    // Filled anew on each call, so the caller's memory need not hold anything beforehand and
    // carries nothing over.
    for (size_t i = 0; i < count; ++i)
        lookup[i] = {workspace.materials[i], uint32_t(i)};
    std::sort(lookup, lookup + count,
              [](const MaterialLookupEntry& a, const MaterialLookupEntry& b)
              { return a.material < b.material; });
    // Has to search by the same order as the sort. It gives the first entry that is not less than
    // the key, which may be a different, greater GUID, hence the test for equality after it.
    const MaterialLookupEntry* found = std::lower_bound(
        lookup, lookup + count, material,
        [](const MaterialLookupEntry& entry, const Guid& key) { return entry.material < key; });
    if (found == lookup + count || !(found->material == material))
        return false;

    // Both colours are converted once, ahead of the loop, since each texel of the material gets
    // the same four bytes.
    uint8_t albedoBytes[4] = {};
    if (albedoColor != nullptr)
        for (int c = 0; c < 4; ++c)
            albedoBytes[c] = UnitToByte(albedoColor[c]);
    uint8_t emissionBytes[4] = {};
    if (emissionColor != nullptr)
        EncodeRGBM(emissionColor, emissionRange, emissionBytes);
    const size_t texels = size_t(width) * size_t(height);
    for (size_t t = 0; t < texels; ++t)
    {
        // Compares positions in materials, not GUIDs; texels of other materials keep their bytes.
        if (workspace.texelMaterials[t] != found->index)
            continue;
        // A null texture or a null colour leaves out that half, so a caller can update albedo or
        // emission alone. Texel 6 starts at byte 24.
        if (albedo != nullptr && albedoColor != nullptr)
            std::memcpy(albedo + t * 4, albedoBytes, 4);
        if (emission != nullptr && emissionColor != nullptr)
            std::memcpy(emission + t * 4, emissionBytes, 4);
    }
    // True says that the workspace knows the material, even if no texel uses it.
    return true;
}
}  // namespace Enlighten
