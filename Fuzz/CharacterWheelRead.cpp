// Stored character controllers and wheel colliders over untrusted bytes. The
// first byte picks the reader (value % 4: 0 native, 1 byte-swapped, 2 matched
// against the class's own type tree, 3 against a stored tree the input
// carries, as older data comes) and the class (value / 4 % 2: character
// controller, wheel collider); the rest is the stored form. Whatever the
// bytes, what the component writes reads back into one that writes the same
// bytes; a controller read through a tree of version 1 keeps a slope limit
// of at most 45 degrees, and a wheel's checked target position lies within
// [0, 1] (one that is not a number stays so). The component then joins an
// active game object over a floor (a wheel beside a rigid body and a box),
// makes its controller or vehicle, moves or takes fixed steps and leaves
// again.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Fuzz/FuzzBlocks.h"
#include "Fuzz/FuzzPhysics.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/ObjectStreams.h"

namespace
{
// A floor whose top is y = 0, made once.
void Setup()
{
    FuzzStartPhysics();
    static const bool s_Floor = []
    {
        const char* components[] = {"Transform", "BoxCollider"};
        GameObject& floor = CreateGameObjectWithHideFlags("Floor", true, 0, components, 2);
        floor.GetTransform()->SetPosition(Vector3f(0, -0.5f, 0));
        static_cast<BoxCollider*>(floor.QueryComponentExactClass(ClassID(BoxCollider)))
            ->SetSize(Vector3f(20, 1, 20));
        return true;
    }();
    (void)s_Floor;
}

// The class version of the stored tree an input of reader 3 carries; 2 when
// it carries none.
int StoredTreeVersion(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 2;
    const size_t treeLength = std::min<size_t>(data[0] | (size_t(data[1]) << 8), size - 2);
    const uint8_t* read = data + 2;
    TypeTree tree;
    if (!tree.ReadStored(read, data + 2 + treeLength, kFuzzStoredTreeVersion, false) ||
        tree.GetNodeCount() == 0)
        return 2;
    return tree.GetNode(0).version;
}

void PlayController(CharacterController& controller, int storedVersion)
{
    if (storedVersion <= 1 && controller.GetSlopeLimit() > 45.0f)
        __builtin_trap();
    const char* components[] = {"Transform"};
    GameObject& host = CreateGameObjectWithHideFlags("Host", true, 0, components, 1);
    host.GetTransform()->SetPosition(Vector3f(0, 1.2f, 0));
    host.AttachComponentAndNotify(controller);
    controller.OnAfterLoad(kDidLoadFromDisk);
    for (const Vector3f& move : {Vector3f(0.5f, -0.2f, 0), Vector3f(-1, 0.3f, 2)})
        controller.Move(move);
    GetPhysicsManager().SimulateFixedStep(0.02f);
    DestroyObjectImmediate(&host);
}

void PlayWheel(WheelCollider& wheel)
{
    const float target = wheel.GetSuspensionSpring().targetPosition;
    if (target < 0.0f || target > 1.0f)
        __builtin_trap();
    const char* components[] = {"Transform", "Rigidbody", "BoxCollider"};
    GameObject& host = CreateGameObjectWithHideFlags("Host", true, 0, components, 3);
    host.GetTransform()->SetPosition(Vector3f(0, 1, 0));
    host.AttachComponentAndNotify(wheel);
    wheel.OnAfterLoad(kDidLoadFromDisk);
    for (int i = 0; i < 3; ++i)
        GetPhysicsManager().SimulateFixedStep(0.02f);
    DestroyObjectImmediate(&host);
}

template <class T>
void Play(int reader, const uint8_t* data, size_t size)
{
    T* object = FuzzReadComponent<T>(reader, data, size);
    if (object == nullptr)
        return;
    if constexpr (std::is_same_v<T, CharacterController>)
        PlayController(*object, reader == 3 ? StoredTreeVersion(data, size) : 2);
    else
        PlayWheel(*object);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup();
    if (size == 0)
        return 0;
    const int reader = data[0] % 4;
    if (data[0] / 4 % 2 == 0)
        Play<CharacterController>(reader, data + 1, size - 1);
    else
        Play<WheelCollider>(reader, data + 1, size - 1);
    return 0;
}

namespace
{
// The class's own tree marked with an older version as a stored head.
template <class T>
std::vector<uint8_t> OlderSeed(int kind, T& object, int version)
{
    TypeTree tree;
    GenerateObjectTypeTree(object, tree, 0);
    tree.GetNode(0).version = version;
    return FuzzJoin({uint8_t(kind * 4 + 3)}, FuzzStoredTree(tree), WriteObjectToBytes(object));
}
}  // namespace

// A controller reset and one with a steep slope limit and a raised centre, a
// wheel reset and one fully extended with soft curves, in the three readers'
// forms; and the steep controller stored by version 1.
FuzzSeeds MakeFuzzSeeds()
{
    Setup();
    CharacterController* controller = FuzzNewObject<CharacterController>();
    controller->Reset();
    CharacterController* steep = FuzzNewObject<CharacterController>();
    steep->Reset();
    steep->SetSlopeLimit(60.0f);
    steep->SetCenter(Vector3f(0, 1, 0));
    steep->SetStepOffset(0.5f);
    WheelCollider* wheel = FuzzNewObject<WheelCollider>();
    wheel->Reset();
    WheelCollider* extended = FuzzNewObject<WheelCollider>();
    extended->Reset();
    extended->SetSuspensionSpring(JointSpring{20000.0f, 2000.0f, 0.0f});
    extended->SetRadius(0.4f);
    extended->SetSidewaysFriction(WheelFrictionCurve{0.3f, 0.8f, 0.6f, 0.4f, 2.0f});
    struct Named
    {
        const char* name;
        int kind;
        std::vector<uint8_t> bytes;
    };
    const Named forms[] = {{"controller", 0, WriteObjectToBytes(*controller)},
                           {"steep", 0, WriteObjectToBytes(*steep)},
                           {"wheel", 1, WriteObjectToBytes(*wheel)},
                           {"extended", 1, WriteObjectToBytes(*extended)}};
    const char* readers[] = {"native", "swapped", "type-tree"};
    FuzzSeeds seeds;
    for (const Named& form : forms)
        for (int reader = 0; reader < 3; ++reader)
            seeds.push_back({std::string(form.name) + "-" + readers[reader],
                             FuzzJoin({uint8_t(form.kind * 4 + reader)}, form.bytes)});
    seeds.push_back({"steep-version-1", OlderSeed(0, *steep, 1)});
    DestroySingleObject(extended);
    DestroySingleObject(wheel);
    DestroySingleObject(steep);
    DestroySingleObject(controller);
    return seeds;
}
