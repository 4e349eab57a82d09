// Stored scene components and the sound clips they play over untrusted bytes.
// The first byte picks the reader (value % 3: 0 native, 1 byte-swapped, 2
// matched against the class's own type tree) and the class (value / 3 % 6:
// audio source, audio clip, text mesh, skinned mesh renderer, terrain,
// terrain collider); the rest is the stored form. Whatever the bytes, an
// object naming no game object writes what reads back into an object that
// writes the same bytes, and its check ends.

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "Fuzz/FuzzBlocks.h"
#include "Fuzz/FuzzSeeds.h"
#include "Fuzz/FuzzStoredObject.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Graphics/SkinnedMeshRenderer.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/TerrainPhysics/TerrainCollider.h"
#include "Runtime/TextRendering/TextMesh.h"

namespace
{
template <class T>
std::vector<uint8_t> DefaultBytes()
{
    T* object = FuzzNewObject<T>();
    object->Reset();
    std::vector<uint8_t> bytes = WriteObjectToBytes(*object);
    DestroySingleObject(object);
    return bytes;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartClasses();
    if (size == 0)
        return 0;
    const int reader = data[0] % 3;
    switch (data[0] / 3 % 6)
    {
        case 0:
            FuzzReadStoredObject<AudioSource>(reader, data + 1, size - 1);
            break;
        case 1:
            FuzzReadStoredObject<AudioClip>(reader, data + 1, size - 1);
            break;
        case 2:
            FuzzReadStoredObject<TextMesh>(reader, data + 1, size - 1);
            break;
        case 3:
            FuzzReadStoredObject<SkinnedMeshRenderer>(reader, data + 1, size - 1);
            break;
        case 4:
            FuzzReadStoredObject<Terrain>(reader, data + 1, size - 1);
            break;
        default:
            FuzzReadStoredObject<TerrainCollider>(reader, data + 1, size - 1);
            break;
    }
    return 0;
}

// Each class reset, in each reader's form.
FuzzSeeds MakeFuzzSeeds()
{
    FuzzStartClasses();
    const std::vector<uint8_t> bytes[] = {
        DefaultBytes<AudioSource>(), DefaultBytes<AudioClip>(),
        DefaultBytes<TextMesh>(),    DefaultBytes<SkinnedMeshRenderer>(),
        DefaultBytes<Terrain>(),     DefaultBytes<TerrainCollider>()};
    const char* names[] = {"source", "clip", "text", "skinned", "terrain", "collider"};
    const char* readers[] = {"native", "swapped", "type-tree"};
    FuzzSeeds seeds;
    for (int kind = 0; kind < 6; ++kind)
        for (int reader = 0; reader < 3; ++reader)
            seeds.push_back({std::string(names[kind]) + "-" + readers[reader],
                             FuzzJoin({uint8_t(kind * 3 + reader)}, bytes[kind])});
    return seeds;
}
