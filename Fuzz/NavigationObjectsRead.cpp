// Stored navigation objects over untrusted bytes. The first byte picks the
// reader (value % 3: 0 native, 1 byte-swapped, 2 matched against the class's
// own type tree) and the class (value / 3 % 5: agent, obstacle, off-mesh link,
// the scene's navigation settings, navigation data with its tiles, height
// meshes and links); the rest is the stored form. Whatever the bytes, a
// component naming no game object writes what reads back into an object that
// writes the same bytes, and its check ends.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "Fuzz/FuzzBlocks.h"
#include "Fuzz/FuzzSeeds.h"
#include "Fuzz/FuzzStoredObject.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshData.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/NavMesh/OffMeshLink.h"
#include "Runtime/NavMeshRuntime/Tests/NavMeshTileFixtures.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartClasses();
    if (size == 0)
        return 0;
    const int reader = data[0] % 3;
    switch (data[0] / 3 % 5)
    {
        case 0:
            FuzzReadStoredObject<NavMeshAgent>(reader, data + 1, size - 1);
            break;
        case 1:
            FuzzReadStoredObject<NavMeshObstacle>(reader, data + 1, size - 1);
            break;
        case 2:
            FuzzReadStoredObject<OffMeshLink>(reader, data + 1, size - 1);
            break;
        case 3:
            FuzzReadStoredObject<NavMeshSettings>(reader, data + 1, size - 1);
            break;
        default:
            FuzzReadStoredObject<NavMeshData>(reader, data + 1, size - 1);
            break;
    }
    return 0;
}

// Each class reset, and navigation data of the floor's two tiles, in each
// reader's form.
FuzzSeeds MakeFuzzSeeds()
{
    FuzzStartClasses();
    NavMeshAgent* agent = FuzzNewObject<NavMeshAgent>();
    agent->Reset();
    NavMeshObstacle* obstacle = FuzzNewObject<NavMeshObstacle>();
    obstacle->Reset();
    OffMeshLink* link = FuzzNewObject<OffMeshLink>();
    link->Reset();
    NavMeshSettings* settings = FuzzNewObject<NavMeshSettings>();
    settings->Reset();
    NavMeshData* navigation = FuzzNewObject<NavMeshData>();
    navigation->m_NavMeshParams = NavMeshParams{4.0f, 2.0f, 0.5f, 0.4f, 0.3f};
    navigation->m_NavMeshTiles.resize(2);
    for (int i = 0; i < 2; ++i)
    {
        const std::vector<unsigned char> block =
            WriteNavTile(NavTileParams(i, 0, 4.0f), {NavQuad(i * 4.0f, 0, i * 4.0f + 2, 2),
                                                     NavQuad(i * 4.0f + 2, 0, i * 4.0f + 4, 2)});
        navigation->m_NavMeshTiles[size_t(i)].m_MeshData.assign(block.data(),
                                                                block.data() + block.size());
    }
    const std::vector<uint8_t> bytes[] = {WriteObjectToBytes(*agent), WriteObjectToBytes(*obstacle),
                                          WriteObjectToBytes(*link), WriteObjectToBytes(*settings),
                                          WriteObjectToBytes(*navigation)};
    DestroySingleObject(navigation);
    DestroySingleObject(settings);
    DestroySingleObject(link);
    DestroySingleObject(obstacle);
    DestroySingleObject(agent);
    const char* names[] = {"agent", "obstacle", "link", "settings", "data"};
    const char* readers[] = {"native", "swapped", "type-tree"};
    FuzzSeeds seeds;
    for (int kind = 0; kind < 5; ++kind)
        for (int reader = 0; reader < 3; ++reader)
            seeds.push_back({std::string(names[kind]) + "-" + readers[reader],
                             FuzzJoin({uint8_t(kind * 3 + reader)}, bytes[kind])});
    return seeds;
}
