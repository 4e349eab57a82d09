// The GI kit's precomputed records as a scene's GI files hand them over. The
// first input byte picks the kind (system core, input workspace, visibility,
// albedo workspace, probe-set core); the rest is the record. A record read
// back holds no more values than its bytes carried and is written again to
// the same bytes; a system allocated from a core and a workspace is solved
// once.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Fuzz/FuzzSeeds.h"
#include "Kits/GIKit/GIKitAllocator.h"
#include "Kits/GIKit/GIKitData.h"
#include "Kits/GIKit/GIKitUpdateManager.h"

namespace
{
using namespace Enlighten;

// The record must be what the bytes said, byte for byte.
template <class T>
void CheckWrittenAgain(const T& record, void (*write)(const T&, dynamic_array<uint8_t>&),
                       const uint8_t* bytes, size_t size)
{
    dynamic_array<uint8_t> again(kMemGI);
    write(record, again);
    // The size is compared first so that memcmp never runs past the input. A shorter result
    // passes: with 40 input bytes and a 32-byte record, only the first 32 are compared and the 8
    // trailing bytes are ignored.
    if (again.size() > size || std::memcmp(again.data(), bytes, again.size()) != 0)
        __builtin_trap();
}
}  // namespace

// Each branch treats a null record as refused input and simply returns 0. A record that was read
// belongs to the branch, which checks it and then frees it with the delete function of its own
// kind.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t* bytes = data + 1;
    const size_t length = size - 1;
    // The remainder gives every byte value a kind, so 7 picks visibility just as 2 does.
    // MakeFuzzSeeds writes these same numbers, so the order of the cases must match it.
    switch (data[0] % 5)
    {
        case 0:
            if (SystemCore* core = ReadSystemCore(bytes, length))
            {
                CheckWrittenAgain(*core, WriteSystemCore, bytes, length);
                // A core with as many points as texels, solved once.
                const uint64_t texels = uint64_t(core->outputWidth) * uint64_t(core->outputHeight);
                // The limit bounds the memory and solving time one input can cost: 64 x 64 texels
                // still pass, 65 x 64 do not. Zero texels pass too and give a workspace without
                // points.
                if (texels <= 4096)
                {
                    InputWorkspace workspace;
                    // The made-up workspace takes the core's guid so that the two carry the same
                    // identity.
                    workspace.guid = core->guid;
                    workspace.points.resize_initialized(size_t(texels),
                                                        InputPoint{{0, 0, 0}, {0, 1, 0}});
                    UpdateManagerProperties properties;
                    auto* manager = KitNew<MultithreadCpuUpdateManager>(properties);
                    CpuSystem* system = manager->AllocateSystem(core, &workspace, nullptr, 1);
                    // A null system is an accepted outcome, and the manager then updates without
                    // it. A system that was allocated must be accepted by the manager.
                    if (system != nullptr && !manager->AddSystem(system))
                        __builtin_trap();
                    manager->Update();
                    // The manager goes first, while the core and the workspace its system was
                    // allocated from still exist.
                    manager->Release();
                }
                DeleteSystemCore(core);
            }
            break;
        case 1:
            if (InputWorkspace* workspace = ReadInputWorkspace(bytes, length))
            {
                // Dividing the length keeps a huge claimed count from overflowing, as multiplying
                // the count by the point size could.
                if (workspace->points.size() > length / sizeof(InputPoint))
                    __builtin_trap();
                CheckWrittenAgain(*workspace, WriteInputWorkspace, bytes, length);
                DeleteInputWorkspace(workspace);
            }
            break;
        case 2:
            if (VisibilityData* visibility = ReadVisibilityData(bytes, length))
            {
                CheckWrittenAgain(*visibility, WriteVisibilityData, bytes, length);
                DeleteVisibilityData(visibility);
            }
            break;
        case 3:
            if (AlbedoWorkspace* workspace = ReadAlbedoWorkspace(bytes, length))
            {
                CheckWrittenAgain(*workspace, WriteAlbedoWorkspace, bytes, length);
                // Every material's emission written into buffers of its size.
                std::vector<uint8_t> emission(workspace->texelMaterials.size() * 4);
                // The kit itself says how much lookup space the workspace needs, and the same size
                // is passed on with the buffer below.
                std::vector<uint8_t> lookup(CalcMaterialGuidsLookupWorkspaceSize(*workspace));
                const float color[4] = {1, 2, 3, 1};
                for (const Guid& material : workspace->materials)
                    if (!UpdateMaterialInAlbedoTextures(*workspace, nullptr, emission.data(),
                                                        workspace->width, workspace->height,
                                                        material, nullptr, color, 97.0f,
                                                        lookup.data(), lookup.size()))
                        __builtin_trap();
                DeleteAlbedoWorkspace(workspace);
            }
            break;
        default:
            if (ProbeSetCore* core = ReadProbeSetCore(bytes, length))
            {
                CheckWrittenAgain(*core, WriteProbeSetCore, bytes, length);
                DeleteProbeSetCore(core);
            }
            break;
    }
    return 0;
}

FuzzSeeds MakeFuzzSeeds()
{
    // Puts the kind byte before a copy of the record, so the shared buffer can be written again
    // without changing seeds already made.
    auto seed = [](uint8_t kind, const dynamic_array<uint8_t>& record)
    {
        std::vector<uint8_t> bytes{kind};
        bytes.insert(bytes.end(), record.begin(), record.end());
        return bytes;
    };
    dynamic_array<uint8_t> record(kMemGI);
    FuzzSeeds seeds;

    WriteSystemCore(SystemCore{Guid(1, 2), 8, 4, 3, 2, 2}, record);
    seeds.push_back({"system-core", seed(0, record)});
    InputWorkspace workspace;
    workspace.guid = Guid(1, 2);
    workspace.points.resize_initialized(3, InputPoint{{1, 2, 3}, {0, 1, 0}});
    WriteInputWorkspace(workspace, record);
    seeds.push_back({"input-workspace", seed(1, record)});
    VisibilityData visibility;
    visibility.guid = Guid(1, 2);
    visibility.skyVisibility.resize_initialized(3, 0.5f);
    WriteVisibilityData(visibility, record);
    seeds.push_back({"visibility", seed(2, record)});
    AlbedoWorkspace albedo;
    albedo.guid = Guid(1, 2);
    albedo.width = 2;
    albedo.height = 1;
    albedo.materials.push_back(Guid(7, 7));
    albedo.texelMaterials.push_back(0);
    // The 2 x 1 texels need two entries: the first points at material 0, the second at none. The
    // emission buffer for this seed is therefore 2 * 4 = 8 bytes.
    albedo.texelMaterials.push_back(kNoMaterial);
    WriteAlbedoWorkspace(albedo, record);
    seeds.push_back({"albedo-workspace", seed(3, record)});
    ProbeSetCore probes;
    probes.guid = Guid(3, 3);
    probes.environmentResolution = 8;
    probes.positions.resize_initialized(6, 1.0f);
    WriteProbeSetCore(probes, record);
    seeds.push_back({"probe-set", seed(4, record)});
    // A workspace claiming 2^31 points in a short record.
    WriteInputWorkspace(workspace, record);
    // Only this byte changes, so the record is still as long as one with 3 points. A reader that
    // believed the count would hit the point-count trap of kind 1.
    record[27] = 0x80;
    seeds.push_back({"input-workspace-2-pow-31", seed(1, record)});
    return seeds;
}
