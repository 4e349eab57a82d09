// The joints' stored forms: each class written and read by every backend,
// the fields' meta flags, and the conversions of older data.

#include <gtest/gtest.h>

#include <functional>

#include "Runtime/Dynamics/CharacterJoint.h"
#include "Runtime/Dynamics/ConfigurableJoint.h"
#include "Runtime/Dynamics/Joints.h"
#include "Runtime/Dynamics/Tests/DynamicsTestSupport.h"
#include "Runtime/Dynamics/Tests/JointStoredForms.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Serialize/TypeTree.h"

using namespace jointforms;

namespace
{
// Builds joints with known values and compares what they store with bytes written by hand, then
// reads bytes of older layouts and checks what the conversion made of them. NewJoint sets the
// anchor (0, 1, 0) and the break force 250 that WriteJointHead and WriteJointTail write, so those
// three must change together. The first test passes its writers to CheckObjectStoredForm and reads
// names, types and flags from a generated tree. The second goes through ReadOlder, which turns
// today's tree into an older one and reads the bytes against it. The tests destroy the joints they
// are given.
template <class T>
T* NewJoint()
{
    T* joint = NewObjectOfClass<T>();
    joint->Reset();
    joint->SetAnchor(Vector3f(0, 1, 0));
    joint->SetBreakForce(250.0f);
    return joint;
}

// Mode, spring, damper and a force limit at the largest finite float. The configurable joint
// stores six of these, three before its target rotation and three after its rotation drive mode.
void WriteDefaultDrive(ByteBuilder& b)
{
    b.I32(0).F32(0).F32(0).F32(3.4028235e38f);
}

TEST(JointForms, EveryJointClassStoresItsFieldsInOrder)
{
    HingeJoint* hinge = NewJoint<HingeJoint>();
    // A trace lasts until the test body ends, so a failure further down also lists the joints
    // before it; the latest trace names the one being checked.
    SCOPED_TRACE("hinge");
    CheckObjectStoredForm(*hinge,
                          [](ByteBuilder& b)
                          {
                              // After the head come three groups, each led by a one-byte switch
                              // padded before its floats: spring, damper and target; velocity,
                              // force and free spin; then min, max, bounciness, bounce velocity
                              // (0.2) and contact distance.
                              WriteJointHead(b, true, true);
                              b.U8(0).Align().F32(0).F32(0).F32(0);
                              b.U8(0).Align().F32(0).F32(0).I32(0);
                              b.U8(0).Align().F32(0).F32(0).F32(0).F32(0.2f).F32(0);
                              WriteJointTail(b);
                          });
    TypeTree tree;
    GenerateObjectTypeTree(*hinge, tree, kNoTransferOptions);
    uint32_t flags = 0;
    EXPECT_EQ(NodeAt(tree, "m_ConnectedBody", &flags), "PPtr<Rigidbody>");
    // NodeAt puts the node's flags into the variable, and the comparison is exact, so an
    // additional flag fails as surely as a lost one.
    EXPECT_EQ(flags, uint32_t(kFieldScript));
    EXPECT_EQ(NodeAt(tree, "m_BreakForce", &flags), "float");
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(NodeAt(tree, "m_Motor.freeSpin", &flags), "int");
    EXPECT_EQ(flags, uint32_t(kFieldCheckBox));
    EXPECT_EQ(NodeAt(tree, "m_Limits.contactDistance", &flags), "float");
    EXPECT_EQ(flags, uint32_t(kFieldScript));
    DestroySingleObject(hinge);

    // A fixed joint stores neither anchors nor axis.
    FixedJoint* fixed = NewJoint<FixedJoint>();
    SCOPED_TRACE("fixed");
    CheckObjectStoredForm(*fixed,
                          [](ByteBuilder& b)
                          {
                              WriteJointHead(b, false, false);
                              WriteJointTail(b);
                          });
    DestroySingleObject(fixed);

    // The spring's fields are stored in another order than they are declared.
    SpringJoint* spring = NewJoint<SpringJoint>();
    // Two different distances, so that storing them in the wrong order would show in the bytes.
    spring->SetMinDistance(1);
    spring->SetMaxDistance(3);
    SCOPED_TRACE("spring");
    CheckObjectStoredForm(*spring,
                          [](ByteBuilder& b)
                          {
                              WriteJointHead(b, true, false);
                              b.F32(10).F32(0.2f).F32(1).F32(3);
                              WriteJointTail(b);
                          });
    DestroySingleObject(spring);

    CharacterJoint* character = NewJoint<CharacterJoint>();
    SCOPED_TRACE("character");
    CheckObjectStoredForm(*character,
                          [](ByteBuilder& b)
                          {
                              // Five floats are the swing axis and the twist spring, six are the
                              // low and high twist limits, eight are the swing spring and both
                              // swing limits. A limit has three floats here, as the springs are
                              // fields of their own.
                              WriteJointHead(b, true, true);
                              b.F32(0).F32(1).F32(0).F32(0).F32(0);
                              b.F32(-20).F32(0).F32(0).F32(70).F32(0).F32(0);
                              b.F32(0).F32(0).F32(40).F32(0).F32(0).F32(40).F32(0).F32(0);
                              b.U8(0).Align().F32(0.1f).F32(180);
                              WriteJointTail(b);
                          });
    DestroySingleObject(character);

    ConfigurableJoint* configurable = NewJoint<ConfigurableJoint>();
    // The swap flag is stored right after the world space flag; with both at 0 an exchange of the
    // two would go unnoticed.
    configurable->m_SwapBodies = true;
    SCOPED_TRACE("configurable");
    CheckObjectStoredForm(*configurable,
                          [](ByteBuilder& b)
                          {
                              WriteJointHead(b, true, true);
                              b.F32(0).F32(1).F32(0);
                              // Six motions, then 27 floats: three limit springs of two, five
                              // limits of three and two vectors make 6 + 15 + 6.
                              for (int i = 0; i < 6; ++i)
                                  b.I32(2);
                              // The limits and their springs, target position and velocity.
                              for (int i = 0; i < 27; ++i)
                                  b.F32(0);
                              for (int i = 0; i < 3; ++i)
                                  WriteDefaultDrive(b);
                              // The target rotation is the identity, hence the single 1, followed
                              // by the angular velocity and the rotation drive mode.
                              b.F32(0).F32(0).F32(0).F32(1).F32(0).F32(0).F32(0).I32(0);
                              for (int i = 0; i < 3; ++i)
                                  WriteDefaultDrive(b);
                              // Both flag bytes share one alignment: padding between them would
                              // move the swap flag.
                              b.I32(0).F32(0.1f).F32(180).U8(0).U8(1).Align();
                              WriteJointTail(b);
                          });
    GenerateObjectTypeTree(*configurable, tree, kNoTransferOptions);
    // The root node carries the class version, which OlderTree sets back to 1 for the older data.
    EXPECT_EQ(tree.GetNode(0).version, 2);
    DestroySingleObject(configurable);
}

// Reads the bytes against the older form of T's tree into a new T.
template <class T>
T* ReadOlder(const OlderForm& form, const std::function<void(ByteBuilder&)>& write)
{
    // The model lends its tree and is gone before the bytes are read.
    T* model = NewObjectOfClass<T>();
    TypeTree tree;
    GenerateObjectTypeTree(*model, tree, kNoTransferOptions);
    DestroySingleObject(model);
    ByteBuilder bytes(false);
    write(bytes);
    T* loaded = NewObjectOfClass<T>();
    // The count read must match the bytes written: a leftover or an overrun means the older tree
    // and the writer disagree about the layout.
    EXPECT_EQ(ReadObjectByTypeTree(OlderTree(tree, form), bytes.Get(), *loaded),
              bytes.Get().size());
    return loaded;
}

// Where two limits had springs of their own, the shared spring gets the larger stiffness and the
// larger damper, chosen separately. Twist springs (5, 1) and (2, 3) become (5, 3), and swings (1,
// 0) and (0, 4) become (1, 4).
TEST(JointForms, OlderLimitsCarryTheirSpringsAndBounces)
{
    CharacterJoint* character =
        ReadOlder<CharacterJoint>(CharacterJointVersion1(), &WriteCharacterJointVersion1);
    EXPECT_EQ(character->GetTwistLimitSpring().spring, 5.0f);
    EXPECT_EQ(character->GetTwistLimitSpring().damper, 3.0f);
    EXPECT_EQ(character->GetSwingLimitSpring().spring, 1.0f);
    EXPECT_EQ(character->GetSwingLimitSpring().damper, 4.0f);
    EXPECT_EQ(character->GetHighTwistLimit().limit, 70.0f);
    EXPECT_EQ(character->GetHighTwistLimit().bounciness, 0.5f);
    // The older record has no contact distance: its third float is the spring, 2 here, and must
    // not end up in this field.
    EXPECT_EQ(character->GetHighTwistLimit().contactDistance, 0.0f);
    EXPECT_EQ(character->GetSwing2Limit().limit, 30.0f);
    EXPECT_EQ(character->GetBreakForce(), 250.0f);
    DestroySingleObject(character);

    ConfigurableJoint* configurable =
        ReadOlder<ConfigurableJoint>(ConfigurableJointVersion1(), &WriteConfigurableJointVersion1);
    // The linear limit is a single one, so its spring (6, 7) passes over unchanged.
    EXPECT_EQ(configurable->m_LinearLimitSpring.spring, 6.0f);
    EXPECT_EQ(configurable->m_LinearLimitSpring.damper, 7.0f);
    // From the low limit's (1, 2) and the high limit's (3, 1).
    EXPECT_EQ(configurable->m_AngularXLimitSpring.spring, 3.0f);
    EXPECT_EQ(configurable->m_AngularXLimitSpring.damper, 2.0f);
    EXPECT_EQ(configurable->m_LinearLimit.limit, 2.0f);
    EXPECT_EQ(configurable->m_HighAngularXLimit.limit, 40.0f);
    // A version 1 position drive loses its force limit.
    EXPECT_EQ(configurable->m_XDrive.mode, 1);
    // The bytes hold a force of 50 for this drive.
    EXPECT_EQ(configurable->m_XDrive.maximumForce, 3.4028235e38f);
    EXPECT_EQ(configurable->m_XMotion, 1);
    DestroySingleObject(configurable);

    HingeJoint* hinge = ReadOlder<HingeJoint>(HingeBouncingApart(), &WriteHingeJointBouncingApart);
    // The larger of the two stored bounces, 0.2 and 0.5, becomes the one bounciness.
    EXPECT_EQ(hinge->GetLimits().bounciness, 0.5f);
    EXPECT_EQ(hinge->GetLimits().max, 60.0f);
    EXPECT_EQ(hinge->GetLimits().bounceMinVelocity, 0.2f);
    EXPECT_TRUE(hinge->GetUseLimits());
    EXPECT_EQ(hinge->GetBreakForce(), 250.0f);
    EXPECT_EQ(hinge->GetLimits().contactDistance, 0.0f);
    DestroySingleObject(hinge);
}
}  // namespace
