// Stored 3D joints over untrusted bytes. The first byte picks the reader
// (value % 4: 0 native, 1 byte-swapped, 2 matched against the class's own
// type tree, 3 against a stored tree the input carries, as older data comes)
// and the class (value / 4 % 5: hinge, fixed, spring, character and
// configurable joint); the rest is the stored form. Whatever the bytes, what
// the joint writes reads back into a joint that writes the same bytes; after
// its check the character joint's twist limits are ordered within ±180
// degrees and its swing limits within [0, 180] (limits that are not a number
// stay so), and the configurable joint's linear limit is not negative; and
// the joint then joins an active game
// object with a rigid body (a connected body it names resolves to nothing),
// makes its kit joint, takes fixed steps and leaves again.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Fuzz/FuzzBlocks.h"
#include "Fuzz/FuzzPhysics.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/Dynamics/CharacterJoint.h"
#include "Runtime/Dynamics/ConfigurableJoint.h"
#include "Runtime/Dynamics/Joints.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Tests/JointStoredForms.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Serialize/ObjectStreams.h"

namespace
{
void Setup()
{
    FuzzStartPhysics();
}

// The clamps order and bound every limit that is a number.
void CheckLimits(const Object& object)
{
    if (auto* character = dynamic_cast<const CharacterJoint*>(&object))
    {
        const float low = character->GetLowTwistLimit().limit;
        const float high = character->GetHighTwistLimit().limit;
        const float swing = character->GetSwing1Limit().limit;
        if (low < -180.0f || high > 180.0f || high < low || swing < 0.0f || swing > 180.0f)
            __builtin_trap();
    }
    if (auto* configurable = dynamic_cast<const ConfigurableJoint*>(&object))
        if (configurable->m_LinearLimit.limit < 0.0f)
            __builtin_trap();
}

template <class T>
void Play(int reader, const uint8_t* data, size_t size)
{
    T* joint = FuzzReadComponent<T>(reader, data, size);
    if (joint == nullptr)
        return;
    CheckLimits(*joint);
    const char* components[] = {"Transform", "Rigidbody", "SphereCollider"};
    FuzzPlayOnHost(*joint, components, 3, 3);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup();
    if (size == 0)
        return 0;
    const int reader = data[0] % 4;
    switch (data[0] / 4 % 5)
    {
        case 0:
            Play<HingeJoint>(reader, data + 1, size - 1);
            break;
        case 1:
            Play<FixedJoint>(reader, data + 1, size - 1);
            break;
        case 2:
            Play<SpringJoint>(reader, data + 1, size - 1);
            break;
        case 3:
            Play<CharacterJoint>(reader, data + 1, size - 1);
            break;
        default:
            Play<ConfigurableJoint>(reader, data + 1, size - 1);
            break;
    }
    return 0;
}

namespace
{
// The class's own tree as a stored head, and the older tree of the form.
template <class T>
std::vector<uint8_t> OlderSeed(int kind, const jointforms::OlderForm& form,
                               void (*write)(ByteBuilder&))
{
    T* model = FuzzNewObject<T>();
    TypeTree tree;
    GenerateObjectTypeTree(*model, tree, 0);
    DestroySingleObject(model);
    ByteBuilder bytes(false);
    write(bytes);
    const std::vector<uint8_t> head = FuzzStoredTree(jointforms::OlderTree(tree, form));
    return FuzzJoin({uint8_t(kind * 4 + 3)}, head, bytes.Get());
}
}  // namespace

// Each class reset in the three readers' forms (a hinge with its spring and
// motor on, a spring joint with distances, a character joint with bouncy
// limits, a configurable joint with limited axes and swapped bodies), and the
// older forms: version 1 character and configurable joints (their limits
// with their own springs, a version 1 position drive) and a hinge whose
// limits bounce apart.
FuzzSeeds MakeFuzzSeeds()
{
    Setup();
    HingeJoint* hinge = FuzzNewObject<HingeJoint>();
    hinge->Reset();
    hinge->SetUseSpring(true);
    hinge->SetSpring(JointSpring{5, 1, 90});
    hinge->SetUseMotor(true);
    hinge->SetMotor(JointMotor{180, 10, 1});
    hinge->SetUseLimits(true);
    hinge->SetLimits(JointLimits{-30, 60, 0.5f, 0.2f, 0});
    FixedJoint* fixed = FuzzNewObject<FixedJoint>();
    fixed->Reset();
    fixed->SetBreakForce(10);
    SpringJoint* spring = FuzzNewObject<SpringJoint>();
    spring->Reset();
    spring->SetMinDistance(1);
    spring->SetMaxDistance(3);
    CharacterJoint* character = FuzzNewObject<CharacterJoint>();
    character->Reset();
    character->SetLowTwistLimit(SoftJointLimit{-180, 0.3f, 5});
    character->SetSwing1Limit(SoftJointLimit{0, 0, 0});
    character->SetEnableProjection(true);
    ConfigurableJoint* configurable = FuzzNewObject<ConfigurableJoint>();
    configurable->Reset();
    configurable->m_XMotion = 1;
    configurable->m_AngularXMotion = 1;
    configurable->m_LinearLimit.limit = 0.5f;
    configurable->m_LowAngularXLimit.limit = -40;
    configurable->m_HighAngularXLimit.limit = 40;
    configurable->m_RotationDriveMode = 1;
    configurable->m_SlerpDrive = JointDrive{3, 10, 1, 100};
    configurable->m_SwapBodies = true;
    const std::vector<uint8_t> bytes[] = {
        WriteObjectToBytes(*hinge), WriteObjectToBytes(*fixed), WriteObjectToBytes(*spring),
        WriteObjectToBytes(*character), WriteObjectToBytes(*configurable)};
    for (Object* object :
         std::initializer_list<Object*>{hinge, fixed, spring, character, configurable})
        DestroySingleObject(object);
    const char* names[] = {"hinge", "fixed", "spring", "character", "configurable"};
    const char* readers[] = {"native", "swapped", "type-tree"};
    FuzzSeeds seeds;
    for (int kind = 0; kind < 5; ++kind)
        for (int reader = 0; reader < 3; ++reader)
            seeds.push_back({std::string(names[kind]) + "-" + readers[reader],
                             FuzzJoin({uint8_t(kind * 4 + reader)}, bytes[kind])});

    seeds.push_back({"character-version-1",
                     OlderSeed<CharacterJoint>(3, jointforms::CharacterJointVersion1(),
                                               &jointforms::WriteCharacterJointVersion1)});
    seeds.push_back({"configurable-version-1",
                     OlderSeed<ConfigurableJoint>(4, jointforms::ConfigurableJointVersion1(),
                                                  &jointforms::WriteConfigurableJointVersion1)});
    seeds.push_back(
        {"hinge-bounces-apart", OlderSeed<HingeJoint>(0, jointforms::HingeBouncingApart(),
                                                      &jointforms::WriteHingeJointBouncingApart)});
    return seeds;
}
