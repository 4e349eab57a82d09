// Stored legacy particle components over untrusted bytes. The first byte picks
// the reader (value % 3: 0 native, 1 byte-swapped, 2 matched against the
// class's own type tree) and the class (value / 3 % 5: ellipsoid emitter,
// animator, world collider, mesh emitter, renderer); the rest is the stored
// form.
// Whatever the bytes, what the object writes reads back into an object that
// writes the same bytes, an animator's damping stays within [0, 1] unless it
// is not a number, and the object then runs thirty frames on an active game
// object with an emitter or an animator beside it (emission, ageing,
// collisions with the ground plane y = 0, autodestruction; a renderer checks
// its settings, builds its tiles and draws every frame through a camera) before
// the object is destroyed.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "Fuzz/FuzzBlocks.h"
#include "Fuzz/FuzzDevice.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/IRaycast.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ParticleSystem/Legacy/EllipsoidParticleEmitter.h"
#include "Runtime/ParticleSystem/Legacy/MeshParticleEmitter.h"
#include "Runtime/ParticleSystem/Legacy/ParticleAnimator.h"
#include "Runtime/ParticleSystem/Legacy/ParticleRenderer.h"
#include "Runtime/ParticleSystem/Legacy/WorldParticleCollider.h"
#include "Runtime/Serialize/ObjectStreams.h"

namespace
{
// The ground: the plane y = 0 seen from above, a lasting object's transform
// standing for its collider.
class GroundRaycaster : public IRaycast
{
public:
    void RaycastAll(const RaycastRay&, float, uint32_t, dynamic_array<RaycastHit>&) override {}
    GameObject* GetHitGameObject(const RaycastHit&) override { return nullptr; }
    int BatchRaycastParticles(const RaycastParticleRay*, int, RaycastParticleHit*, uint32_t,
                              bool) override
    {
        return 0;
    }
    bool Raycast(const RaycastRay& ray, float maxDistance, uint32_t layerMask,
                 RaycastHit& hit) override
    {
        if ((layerMask & 1u) == 0 || !(ray.origin.y >= 0.0f) || !(ray.direction.y < 0.0f))
            return false;
        const float t = ray.origin.y / -ray.direction.y;
        if (!(t <= maxDistance))
            return false;
        hit = RaycastHit{};
        hit.point = ray.origin + ray.direction * t;
        hit.normal = Vector3f(0.0f, 1.0f, 0.0f);
        hit.colliderInstanceID = ground->GetInstanceID();
        return true;
    }

    Component* ground = nullptr;
};

template <class T>
T* NewManager(int slot)
{
    T* manager = FuzzNewObject<T>();
    manager->Reset();
    manager->OnAfterLoad(kDefaultAwakeFromLoad);
    SetManagerInContext(slot, manager);
    return manager;
}

void Setup()
{
    static const bool s_Ready = []
    {
        FuzzStartGameObjects();
        // Kept for the whole run, as the classes are.
        NewManager<TimeManager>(kTimeManagerSlot)->ResetTime();
        NewManager<DelayedCallManager>(kDelayedCallManagerSlot);
        const char* components[] = {"Transform"};
        auto* raycaster = new GroundRaycaster();
        raycaster->ground =
            CreateGameObjectWithHideFlags("Ground", true, 0, components, 1).GetTransform();
        SetIRaycast(raycaster);
        const char* cameraComponents[] = {"Transform", "Camera"};
        GameObject& camera = CreateGameObjectWithHideFlags("Camera", true, 0, cameraComponents, 2);
        GetRenderRegistry().SetCurrentCamera(
            static_cast<Camera*>(camera.QueryComponentExactClass(ClassID(Camera))));
        return true;
    }();
    (void)s_Ready;
}

template <class T>
void Play(int reader, const uint8_t* data, size_t size)
{
    T* object = FuzzNewObject<T>();
    FuzzReadObject(reader, data, size, *object, &FuzzNewObject<T>);
    // Only objects that name no game object: a copy would name the same one.
    if (object->GetGameObjectPtr() != nullptr)
    {
        DestroyObjectImmediate(object);
        return;
    }
    FuzzCheckRoundTrip(*object);
    if constexpr (std::is_same_v<T, ParticleAnimator>)
    {
        if (object->damping < 0.0f || object->damping > 1.0f)
            __builtin_trap();
    }
    constexpr bool kIsEmitter = std::is_base_of_v<ParticleEmitter, T>;
    const char* components[] = {"Transform",
                                kIsEmitter ? "ParticleAnimator" : "EllipsoidParticleEmitter"};
    GameObject& gameObject = CreateGameObjectWithHideFlags("Host", true, 0, components, 2);
    const int id = gameObject.GetInstanceID();
    gameObject.AttachComponentAndNotify(*object);
    object->OnAfterLoad(kDidLoadFromDisk);
    auto* emitter = static_cast<ParticleEmitter*>(
        gameObject.QueryComponentDerivedFrom(ClassID(ParticleEmitter)));
    if constexpr (std::is_same_v<T, ParticleRenderer>)
    {
        object->CheckConsistency();
        object->OnAfterLoad(kDidLoadFromDisk);
        emitter->rndVelocity = Vector3f(2.0f, 2.0f, 2.0f);
        emitter->minEnergy = 0.2f;
    }
    ChannelAssigns channels;
    for (int frame = 0; frame < 30 && Object::IDToPointer(id) != nullptr; ++frame)
    {
        emitter->UpdateFrame(1.0f / 60.0f);
        if (emitter->GetParticles().size() > kMaxLegacyParticles)
            __builtin_trap();
        if constexpr (std::is_same_v<T, ParticleRenderer>)
        {
            object->UpdateRenderer();
            object->SetDirty();
            object->UpdateTransformInfo();
            object->Render(0, channels);
        }
        GetDelayedCallManager().Update(kDelayedCallUpdate);
    }
    if (Object::IDToPointer(id) != nullptr)
        DestroyObjectImmediate(&gameObject);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup();
    if (size == 0)
        return 0;
    const int reader = data[0] % 3;
    switch (data[0] / 3 % 5)
    {
        case 0:
            Play<EllipsoidParticleEmitter>(reader, data + 1, size - 1);
            break;
        case 1:
            Play<ParticleAnimator>(reader, data + 1, size - 1);
            break;
        case 2:
            Play<WorldParticleCollider>(reader, data + 1, size - 1);
            break;
        case 3:
            Play<MeshParticleEmitter>(reader, data + 1, size - 1);
            break;
        default:
            Play<ParticleRenderer>(reader, data + 1, size - 1);
            break;
    }
    return 0;
}

// A moving one-shot emitter with a wide rate, an autodestructing animator with
// forces, a collider that sends messages, a triangle-mode mesh emitter and a
// stretched renderer with tiles, in each reader's form.
FuzzSeeds MakeFuzzSeeds()
{
    Setup();
    auto* emitter = FuzzNewObject<EllipsoidParticleEmitter>();
    emitter->m_OneShot = true;
    emitter->minEmission = 5.0f;
    emitter->maxEmission = 20000.0f;
    emitter->minEnergy = 0.01f;
    emitter->rndVelocity = Vector3f(1.0f, 2.0f, 3.0f);
    emitter->tangentVelocity = Vector3f(1.0f, 0.0f, -1.0f);
    emitter->rndRotation = true;
    auto* animator = FuzzNewObject<ParticleAnimator>();
    animator->SetAutodestruct(true);
    animator->force = Vector3f(0.0f, -9.81f, 0.0f);
    animator->rndForce = Vector3f(1.0f, 1.0f, 1.0f);
    animator->worldRotationAxis = Vector3f(0.0f, 2.0f, 0.0f);
    animator->sizeGrow = -0.5f;
    animator->damping = 0.5f;
    auto* collider = FuzzNewObject<WorldParticleCollider>();
    collider->Reset();
    collider->m_SendCollisionMessage = true;
    collider->m_MinKillVelocity = 0.5f;
    auto* renderer = FuzzNewObject<ParticleRenderer>();
    renderer->Reset();
    renderer->m_StretchParticles = 3;
    renderer->m_UVAnimation.xTile = 4;
    renderer->m_UVAnimation.yTile = 2;
    renderer->m_VelocityScale = 0.5f;
    auto* mesh = FuzzNewObject<MeshParticleEmitter>();
    mesh->m_InterpolateTriangles = true;
    mesh->m_MaxNormalVelocity = 3.0f;
    const std::vector<uint8_t> emitterBytes = WriteObjectToBytes(*emitter);
    const std::vector<uint8_t> animatorBytes = WriteObjectToBytes(*animator);
    const std::vector<uint8_t> colliderBytes = WriteObjectToBytes(*collider);
    const std::vector<uint8_t> meshBytes = WriteObjectToBytes(*mesh);
    const std::vector<uint8_t> rendererBytes = WriteObjectToBytes(*renderer);
    DestroySingleObject(renderer);
    DestroySingleObject(mesh);
    DestroySingleObject(collider);
    DestroySingleObject(animator);
    DestroySingleObject(emitter);
    return {
        {"emitter-native", FuzzJoin({0}, emitterBytes)},
        {"emitter-swapped", FuzzJoin({1}, emitterBytes)},
        {"emitter-type-tree", FuzzJoin({2}, emitterBytes)},
        {"animator-native", FuzzJoin({3}, animatorBytes)},
        {"animator-swapped", FuzzJoin({4}, animatorBytes)},
        {"animator-type-tree", FuzzJoin({5}, animatorBytes)},
        {"collider-native", FuzzJoin({6}, colliderBytes)},
        {"collider-swapped", FuzzJoin({7}, colliderBytes)},
        {"collider-type-tree", FuzzJoin({8}, colliderBytes)},
        {"mesh-emitter-native", FuzzJoin({9}, meshBytes)},
        {"mesh-emitter-swapped", FuzzJoin({10}, meshBytes)},
        {"mesh-emitter-type-tree", FuzzJoin({11}, meshBytes)},
        {"renderer-native", FuzzJoin({12}, rendererBytes)},
        {"renderer-swapped", FuzzJoin({13}, rendererBytes)},
        {"renderer-type-tree", FuzzJoin({14}, rendererBytes)},
    };
}
