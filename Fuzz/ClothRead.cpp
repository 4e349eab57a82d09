// Stored cloths over untrusted bytes. The first byte picks the reader (value
// % 3: 0 native, 1 byte-swapped, 2 matched against the class's own type
// tree); the rest is the stored form. Whatever the bytes, what the component
// writes reads back into one that writes the same bytes. The cloth then joins
// an active game object whose skinned mesh renderer shows a small sheet,
// builds its kit cloth (its settings corrected into their ranges, one
// coefficient per particle), takes frames of skinned input, simulation and
// read-back, and leaves again.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Fuzz/FuzzBlocks.h"
#include "Fuzz/FuzzPhysics.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/Graphics/SkinnedMeshRenderer.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/ObjectStreams.h"

namespace
{
// A 4 × 4 sheet of shared vertices, made once.
constexpr int kSide = 4;

Mesh& Sheet()
{
    static Mesh* s_Mesh = []
    {
        std::vector<Vector3f> positions;
        std::vector<uint16_t> indices;
        for (int z = 0; z < kSide; ++z)
            for (int x = 0; x < kSide; ++x)
                positions.push_back(Vector3f(x * 0.25f, 0, z * 0.25f));
        for (int z = 0; z + 1 < kSide; ++z)
            for (int x = 0; x + 1 < kSide; ++x)
            {
                const uint16_t a = uint16_t(z * kSide + x), b = uint16_t(a + 1),
                               c = uint16_t(a + kSide), d = uint16_t(c + 1);
                indices.insert(indices.end(), {a, c, b, b, c, d});
            }
        Mesh* mesh = FuzzNewObject<Mesh>();
        mesh->SetVertices(positions.data(), uint32_t(positions.size()));
        mesh->SetSubMeshCount(1, false);
        mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles,
                         kMeshIndices16Bit);
        mesh->RecalculateBounds();
        return mesh;
    }();
    return *s_Mesh;
}

void Setup()
{
    FuzzStartPhysics();
    static const bool s_Ready = []
    {
        TimeManager* time = FuzzNewObject<TimeManager>();
        time->Reset();
        time->OnAfterLoad(kDefaultAwakeFromLoad);
        SetManagerInContext(kTimeManagerSlot, time);
        time->ResetTime();
        static PhysicsModule s_Module;
        SetIPhysics(&s_Module);
        Sheet();
        return true;
    }();
    (void)s_Ready;
}

bool InUnitRange(float value)
{
    return std::isnan(value) || (value >= 0.0f && value <= 1.0f);
}

void PlayCloth(Cloth& cloth)
{
    const char* components[] = {"Transform", "SkinnedMeshRenderer"};
    GameObject& host = CreateGameObjectWithHideFlags("Host", true, 0, components, 2);
    auto* renderer = static_cast<SkinnedMeshRenderer*>(
        host.QueryComponentExactClass(ClassID(SkinnedMeshRenderer)));
    renderer->SetMesh(&Sheet());
    host.AttachComponentAndNotify(cloth);
    cloth.OnAfterLoad(kDidLoadFromDisk);
    if (!InUnitRange(cloth.GetDamping()) || cloth.GetSolverFrequency() == 0 ||
        !(cloth.GetStretchingStiffness() > 0.0f || std::isnan(cloth.GetStretchingStiffness())))
        __builtin_trap();
    if (cloth.GetKitCloth() != nullptr &&
        (cloth.GetCoefficients().size() != cloth.GetParticleCount() ||
         cloth.GetParticleCount() != uint32_t(kSide * kSide)))
        __builtin_trap();
    struct Vertex
    {
        Vector3f position, normal;
    } vertices[kSide * kSide];
    Vector3f positions[kSide * kSide];
    Sheet().ExtractVertexArray(positions);
    for (int frame = 0; frame < 3; ++frame)
    {
        for (int i = 0; i < kSide * kSide; ++i)
            vertices[i] = {positions[i], Vector3f(0, 1, 0)};
        cloth.LateUpdate();
        cloth.ApplySkinnedInput(&vertices[0].position, &vertices[0].normal, nullptr,
                                sizeof(Vertex));
        GetPhysicsManager().UpdateCloth();
        GetPhysicsManager().FinishClothSkinning();
    }
    DestroyObjectImmediate(&host);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup();
    if (size == 0)
        return 0;
    Cloth* cloth = FuzzNewObject<Cloth>();
    FuzzReadObject(data[0] % 3, data + 1, size - 1, *cloth, &FuzzNewObject<Cloth>);
    if (!FuzzNamesNoGameObject(*cloth))
        return 0;
    FuzzCheckRoundTrip(*cloth);
    PlayCloth(*cloth);
    return 0;
}

// A cloth reset; one pinned along a row with wind and a separation distance;
// one all fixed; in the three readers' forms.
FuzzSeeds MakeFuzzSeeds()
{
    Setup();
    Cloth* reset = FuzzNewObject<Cloth>();
    reset->Reset();
    Cloth* pinned = FuzzNewObject<Cloth>();
    pinned->Reset();
    pinned->GetCoefficients().resize_initialized(kSide * kSide, ClothConstrainCoefficients());
    for (int x = 0; x < kSide; ++x)
        pinned->GetCoefficients()[x].maxDistance = 0.0f;
    pinned->GetCoefficients()[5].collisionSphereDistance = 0.1f;
    pinned->SetExternalAcceleration(Vector3f(3, 0, 1));
    pinned->SetRandomAcceleration(Vector3f(1, 1, 1));
    Cloth* fixed = FuzzNewObject<Cloth>();
    fixed->Reset();
    fixed->GetCoefficients().resize_initialized(kSide * kSide, ClothConstrainCoefficients{0, 0});
    struct Named
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> pinnedBytes = WriteObjectToBytes(*pinned);
    const Named forms[] = {{"reset", WriteObjectToBytes(*reset)},
                           {"pinned", pinnedBytes},
                           {"fixed", WriteObjectToBytes(*fixed)}};
    const char* readers[] = {"native", "swapped", "type-tree"};
    FuzzSeeds seeds;
    for (const Named& form : forms)
        for (int reader = 0; reader < 3; ++reader)
            seeds.push_back({std::string(form.name) + "-" + readers[reader],
                             FuzzJoin({uint8_t(reader)}, form.bytes)});
    DestroySingleObject(fixed);
    DestroySingleObject(pinned);
    DestroySingleObject(reset);
    return seeds;
}
