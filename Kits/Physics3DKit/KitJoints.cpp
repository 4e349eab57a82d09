// Joints over Bullet's constraints: the six-degree-of-freedom spring
// constraint for the six-axis and the revolute joint, Bullet's fixed
// constraint and a one-row constraint of our own for the distance joint.
// The kit keeps every setting and applies it before each step, so a joint
// whose actors change simply gets a new Bullet constraint.

#include <algorithm>
#include <cmath>

#include "Kits/Physics3DKit/KitInternal.h"

namespace physics3d
{
namespace
{
// The largest finite float. A break force at or above it becomes an infinite impulse threshold in
// PrepareStep, and a break torque at or above it skips the torque test in FinishStep.
constexpr float kUnbounded = 3.4028235e38f;
// Bullet's six-axis constraint turns its middle (y) axis only short of a right angle.
constexpr float kLargestSwing1 = 1.5f;

// The public joint with its core inside, so both share one allocation and one lifetime. m_Core
// points at the object's own member, so a member-wise copy would still point at the source's core.
// Joint::release picks the matching struct from concreteType.
struct D6JointData final : D6Joint
{
    JointCore core;
    D6JointData() { m_Core = &core; }
};

struct RevoluteJointData final : RevoluteJoint
{
    JointCore core;
    RevoluteJointData() { m_Core = &core; }
};

struct FixedJointData final : FixedJoint
{
    JointCore core;
    FixedJointData() { m_Core = &core; }
};

struct DistanceJointData final : DistanceJoint
{
    JointCore core;
    DistanceJointData() { m_Core = &core; }
};

// The bodies' stand-in for the world: static, in no world, at the origin.
btRigidBody& WorldBody(PhysicsData& physics)
{
    // Created on first use, kept by the physics object and shared by its joints. Mass 0 is what
    // makes Bullet treat a body as static.
    if (physics.worldBody == nullptr)
    {
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, nullptr);
        physics.worldBody = KitNew<btRigidBody>(info);
    }
    return *physics.worldBody;
}

btRigidBody& BodyOf(JointCore& joint, int i)
{
    // A null actor means the joint is fixed to the world on that side.
    return joint.actors[i] != nullptr ? *joint.actors[i]->body : WorldBody(*joint.physics);
}

// A frame relative to the actor as Bullet takes it: relative to the body's
// centre of mass.
btTransform BulletFrame(const JointCore& joint, int i)
{
    const btTransform frame = ToBullet(joint.frames[i]);
    // With an unrotated centre of mass at (0, 1, 0) in the actor, a frame at (0, 3, 0) becomes (0,
    // 2, 0). Without an actor the frame is already in world space, and the world body sits at the
    // origin, so it passes unchanged.
    return joint.actors[i] != nullptr ? joint.actors[i]->cmassLocal.inverse() * frame : frame;
}

// Bullet's angles (the six-axis constraint's) turn actor 0's frame in actor
// 1's; the kit's turn actor 1's in actor 0's.

// Angles about x, y, z of a rotation in the order Bullet's six-axis constraint reads them.
btVector3 EulerXYZ(const Quat& q)
{
    // A quarter turn about x gives m[1][2] = -1 and m[2][2] = 0, so the first angle is atan2(1,
    // 0), or pi/2. The clamp matters because rounding can push m[0][2] slightly past 1, where asin
    // returns NaN.
    const btMatrix3x3 m(ToBullet(q).normalized());
    return btVector3(std::atan2(-m[1][2], m[2][2]), std::asin(std::clamp(m[0][2], -1.0f, 1.0f)),
                     std::atan2(-m[0][1], m[0][0]));
}

float Component(const Vec3& v, int i)
{
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

// Keeps the distance of two body points within the joint's bounds: one row
// per enabled bound, which lets the points reach the bound in a step but not
// cross it (a violated bound is pulled back by the error reduction). With the
// spring flag the rows are soft (stiffness and damping as error reduction and
// constraint force mixing).
class DistanceConstraint final : public btTypedConstraint
{
public:
    // The core is held by reference, so it must outlive this constraint; Joint::release detaches
    // before it deletes the joint. MAX_CONSTRAINT_TYPE keeps the type apart from Bullet's own
    // constraint types.
    DistanceConstraint(btRigidBody& a, btRigidBody& b, const JointCore& joint)
        : btTypedConstraint(MAX_CONSTRAINT_TYPE, a, b), m_Joint(joint)
    {
    }
    // Both pivots are relative to their body's centre of mass, as Ends multiplies them by the
    // centre of mass transforms. PrepareStep sets them again before each step.
    void SetPivots(const btVector3& a, const btVector3& b)
    {
        m_PivotA = a;
        m_PivotB = b;
    }

    // Bullet asks for the row count here and has the rows filled in getInfo2. The choice is stored
    // in m_Max and m_Min so that both calls agree on the number of rows.
    void getInfo1(btConstraintInfo1* info) override
    {
        btVector3 points[2];
        // Points that coincide give no direction to push along, and getInfo2 would divide by a
        // zero length, so such a step gets no rows.
        const bool apart = Ends(points) > 1e-6f;
        const uint16_t flags = m_Joint.distanceFlags;
        const bool soft = (flags & kDistanceSpringEnabled) != 0;
        // A soft joint with neither stiffness nor damping exerts nothing, and its denominator in
        // getInfo2 would be zero. Dropping the rows here is what keeps that division valid.
        const bool acts = !soft || m_Joint.stiffness > 0.0f || m_Joint.damping > 0.0f;
        m_Max = acts && apart && (flags & kDistanceMaxEnabled) != 0;
        m_Min = acts && apart && (flags & kDistanceMinEnabled) != 0;
        info->m_numConstraintRows = int(m_Max) + int(m_Min);
        info->nub = 6 - info->m_numConstraintRows;
    }

    void getInfo2(btConstraintInfo2* info) override
    {
        if (!m_Max && !m_Min)
            return;
        btVector3 points[2];
        const float d = Ends(points);
        // The unit direction from A's point to B's. With +n on A and -n on B, a row's velocity is
        // the speed at which the points approach, so a positive impulse draws them together.
        const btVector3 n = (points[1] - points[0]) / d;
        const btVector3 angularA = (points[0] - m_rbA.getCenterOfMassPosition()).cross(n);
        const btVector3 angularB = -(points[1] - m_rbB.getCenterOfMassPosition()).cross(n);
        float erp = info->erp;
        // Negative means not set: a hard joint then leaves the solver's own constraint force
        // mixing in place.
        float cfm = -1.0f;
        if ((m_Joint.distanceFlags & kDistanceSpringEnabled) != 0)
        {
            // Implicit spring: with stiffness 600, damping 10 and 60 steps per second, spring is
            // 600 / 60 = 10 and the denominator 20, giving an error reduction of 0.5 and a force
            // mixing of 0.05.
            const float spring = std::max(m_Joint.stiffness, 0.0f) / info->fps;
            const float denominator = spring + std::max(m_Joint.damping, 0.0f);
            erp = spring / denominator;
            cfm = 1.0f / denominator;
        }
        int row = 0;
        auto addRow = [&](float bound, bool upper)
        {
            // Rows lie rowskip floats apart in the solver's arrays, so the second bound must be
            // written at that offset and not directly after the first.
            const int at = row * info->rowskip;
            for (int k = 0; k < 3; ++k)
            {
                info->m_J1linearAxis[at + k] = n[k];
                info->m_J1angularAxis[at + k] = angularA[k];
                info->m_J2linearAxis[at + k] = -n[k];
                info->m_J2angularAxis[at + k] = angularB[k];
            }
            // Positive: the points are to come closer.
            const float error = upper ? d - bound : bound - d;
            const float sign = upper ? 1.0f : -1.0f;
            // Before the bound the whole gap may be used up in one step. At 60 steps per second, a
            // maximum of 2 and a distance of 1.9, the error is -0.1 and the target -6: the points
            // may part at up to 6 units per second, which just reaches 2. At 2.1 with an error
            // reduction of 0.2 the target is 60 * 0.2 * 0.1 = 1.2, a pull back.
            info->m_constraintError[at] = sign * info->fps * (error > 0.0f ? erp : 1.0f) * error;
            // The impulse is one-sided: the upper bound can only pull the points together and the
            // lower bound can only push them apart. Two-sided limits would turn the rope or strut
            // into a rod.
            info->m_lowerLimit[at] = upper ? 0.0f : -SIMD_INFINITY;
            info->m_upperLimit[at] = upper ? SIMD_INFINITY : 0.0f;
            if (cfm >= 0.0f)
                info->cfm[at] = cfm;
            ++row;
        };
        if (m_Max)
            addRow(m_Joint.maxDistance, true);
        if (m_Min)
            addRow(m_Joint.minDistance, false);
    }

    // Both are pure virtual in btTypedConstraint and must exist. The settings come from the core
    // instead, so parameters are ignored.
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0.0f; }

private:
    // Fills in the world positions of both pivots, A's first, and returns their distance. getInfo1
    // and getInfo2 share it so that they measure the same thing.
    float Ends(btVector3 points[2]) const
    {
        points[0] = m_rbA.getCenterOfMassTransform() * m_PivotA;
        points[1] = m_rbB.getCenterOfMassTransform() * m_PivotB;
        return (points[1] - points[0]).length();
    }

    // Bounds, stiffness, damping and flags are read through this reference in each step, so their
    // setters take effect without a new constraint.
    const JointCore& m_Joint;
    btVector3 m_PivotA{0, 0, 0};
    btVector3 m_PivotB{0, 0, 0};
    bool m_Max = false;
    bool m_Min = false;
};

// Bullet's six-axis constraint, with the twist limit as rows of our own: like
// the distance bounds, they let the twist reach a limit within a step but
// not cross it (Bullet's own angular limit rows slow a body well before its
// limit and let it through on the other side).
class SixAxisConstraint final : public btGeneric6DofSpring2Constraint
{
public:
    // RO_XYZ must match the order in which EulerXYZ splits the drive rotation, or the angular
    // targets would land on the wrong axes.
    SixAxisConstraint(btRigidBody& a, btRigidBody& b, const btTransform& frameA,
                      const btTransform& frameB)
        : btGeneric6DofSpring2Constraint(a, b, frameA, frameB, RO_XYZ)
    {
    }
    // The limits of actor 1's twist in actor 0's frame; off when lower > upper.
    void SetTwistLimit(float lower, float upper)
    {
        m_Lower = lower;
        m_Upper = upper;
    }

    void getInfo1(btConstraintInfo1* info) override
    {
        btGeneric6DofSpring2Constraint::getInfo1(info);
        // The base class's rows come first and the two twist rows follow them, so getInfo2 needs
        // this count as its offset. Both rows are present even while the twist is well inside its
        // limits, since they must act before a limit is reached.
        m_BaseRows = info->m_numConstraintRows;
        m_Rows = m_Lower <= m_Upper ? 2 : 0;
        info->m_numConstraintRows += m_Rows;
        info->nub -= m_Rows;
    }

    void getInfo2(btConstraintInfo2* info) override
    {
        btGeneric6DofSpring2Constraint::getInfo2(info);
        if (m_Rows == 0)
            return;
        const btTransform& a = getCalculatedTransformA();
        const btTransform& b = getCalculatedTransformB();
        const btQuaternion relative = a.getRotation().inverse() * b.getRotation();
        // The rotation about x alone, taken from the x and w parts. The doubled angle can reach a
        // full turn either way, so it is wrapped into -pi to pi: 200 degrees becomes -160. Limits
        // are compared with that wrapped value.
        float twist = 2.0f * std::atan2(relative.x(), relative.w());
        if (twist > SIMD_PI)
            twist -= SIMD_2_PI;
        else if (twist < -SIMD_PI)
            twist += SIMD_2_PI;
        // Actor 0's twist axis in world space. With +axis on A and -axis on B, a positive impulse
        // reduces the twist.
        const btVector3 axis = a.getBasis().getColumn(0);
        auto addRow = [&](int row, float error, bool upper)
        {
            const int at = (m_BaseRows + row) * info->rowskip;
            for (int k = 0; k < 3; ++k)
            {
                info->m_J1angularAxis[at + k] = axis[k];
                info->m_J2angularAxis[at + k] = -axis[k];
            }
            // Positive: past the limit.
            const float rate = info->fps * (error > 0.0f ? info->erp : 1.0f) * error;
            info->m_constraintError[at] = upper ? rate : -rate;
            info->m_lowerLimit[at] = upper ? 0.0f : -SIMD_INFINITY;
            info->m_upperLimit[at] = upper ? SIMD_INFINITY : 0.0f;
        };
        addRow(0, twist - m_Upper, true);
        addRow(1, m_Lower - twist, false);
    }

private:
    // Lower above upper, so a new constraint starts without a twist limit.
    float m_Lower = 1.0f;
    float m_Upper = -1.0f;
    int m_BaseRows = 0;
    int m_Rows = 0;
};

// A six-axis constraint turning about x only: Bullet's hinge catches a limit
// only once past it, a step too late for a fast swing.
void ConfigureRevolute(JointCore& joint)
{
    // The cast holds because PrepareStep builds a SixAxisConstraint for each type other than the
    // fixed and the distance joint.
    auto& d6 = static_cast<SixAxisConstraint&>(*joint.bullet);
    btTransform a = BulletFrame(joint, 0), b = BulletFrame(joint, 1);
    d6.setFrames(a, b);
    // Equal limits lock an axis. All six are locked first, then the twist is freed with lower
    // above upper, which leaves its limit to the rows of SixAxisConstraint.
    for (int axis = 0; axis < 6; ++axis)
        d6.setLimit(axis, 0.0f, 0.0f);
    d6.setLimit(kD6Twist, 1.0f, -1.0f);
    const JointAngularLimitPair& limit = joint.revoluteLimit;
    if ((joint.revoluteFlags & kRevoluteLimitEnabled) != 0)
        d6.SetTwistLimit(limit.lower, limit.upper);
    else
        d6.SetTwistLimit(1.0f, -1.0f);
    const bool drive = (joint.revoluteFlags & kRevoluteDriveEnabled) != 0;
    d6.enableMotor(kD6Twist, drive);
    if (drive)
    {
        d6.setTargetVelocity(kD6Twist, joint.driveVelocity);
        d6.setMaxMotorForce(kD6Twist, joint.driveForceLimit);
    }
}

// One axis's drive: a spring towards the target position (or a damper
// towards rest), or a motor towards a target velocity.
void ConfigureD6Drive(btGeneric6DofSpring2Constraint& d6, int axis, const D6JointDrive& drive,
                      float target, float velocity)
{
    // Stiffness 0 and damping 5 with no target velocity give a pure damper, as a spring of zero
    // stiffness. With a velocity of 2 the same drive becomes a motor instead. Stiffness 100,
    // damping 5 and velocity 2 switch on both.
    const bool spring = drive.stiffness > 0.0f || (drive.damping > 0.0f && velocity == 0.0f);
    // Spring and motor are set on or off in each call, so a drive that was cleared since the last
    // step stops acting.
    d6.enableSpring(axis, spring);
    if (spring)
    {
        d6.setStiffness(axis, drive.stiffness);
        d6.setDamping(axis, drive.damping);
        d6.setEquilibriumPoint(axis, target);
    }
    const bool motor = drive.damping > 0.0f && velocity != 0.0f;
    d6.enableMotor(axis, motor);
    if (motor)
    {
        d6.setTargetVelocity(axis, velocity);
        d6.setMaxMotorForce(axis, drive.forceLimit);
    }
}

void ConfigureD6(JointCore& joint)
{
    auto& d6 = static_cast<SixAxisConstraint&>(*joint.bullet);
    btTransform a = BulletFrame(joint, 0), b = BulletFrame(joint, 1);
    d6.setFrames(a, b);
    // Clears the limit left from the step before; the loop sets it again only if the twist axis is
    // limited.
    d6.SetTwistLimit(1.0f, -1.0f);
    for (int axis = 0; axis < 6; ++axis)
    {
        // Lower above upper is Bullet's form of a free axis. It stays so for a free motion, for a
        // linear limit of 1e30 or more, and for a limited twist, whose bounds go to SetTwistLimit.
        float low = 1.0f, high = -1.0f, bounce = 0.0f;
        const int motion = joint.motions[axis];
        if (motion == kD6Locked)
            low = high = 0.0f;
        else if (motion == kD6Limited)
        {
            if (axis < 3)
            {
                bounce = joint.linearLimit.restitution;
                if (joint.linearLimit.value < 1e30f)
                    low = -joint.linearLimit.value, high = joint.linearLimit.value;
            }
            else if (axis == kD6Twist)
                d6.SetTwistLimit(joint.twistLimit.lower, joint.twistLimit.upper);
            else
            {
                bounce = joint.swingLimit.restitution;
                // Swing limits are symmetric about zero. A yAngle of 2.0 is cut to 1.5, and a
                // negative angle becomes 0, which locks the axis.
                const float angle = axis == kD6Swing1
                                        ? std::clamp(joint.swingLimit.yAngle, 0.0f, kLargestSwing1)
                                        : std::clamp(joint.swingLimit.zAngle, 0.0f, SIMD_PI);
                low = -angle, high = angle;
            }
        }
        d6.setLimit(axis, low, high);
        d6.setBounce(axis, bounce);
    }
    const Quat& q = joint.drivePose.q;
    // The conjugate is the inverse of a unit rotation and bridges the two angle conventions: a
    // drive pose turned 30 degrees about x gives Bullet a target of -30 degrees. The angular
    // velocity is negated below for the same reason.
    const btVector3 angles = EulerXYZ(Quat{-q.x, -q.y, -q.z, q.w});
    const D6JointDrive& slerp = joint.drives[kD6DriveSlerp];
    const bool slerpDrive = slerp.stiffness > 0.0f || slerp.damping > 0.0f;
    for (int axis = 0; axis < 6; ++axis)
    {
        if (axis < 3)
            ConfigureD6Drive(d6, axis, joint.drives[axis], Component(joint.drivePose.p, axis),
                             Component(joint.driveLinearVelocity, axis));
        else
        {
            // A slerp drive with any stiffness or damping replaces the twist and swing drives on
            // all three angular axes. Otherwise both swing axes share one drive.
            const D6JointDrive& drive = slerpDrive         ? slerp
                                        : axis == kD6Twist ? joint.drives[kD6DriveTwist]
                                                           : joint.drives[kD6DriveSwing];
            ConfigureD6Drive(d6, axis, drive, angles[axis - 3],
                             -Component(joint.driveAngularVelocity, axis - 3));
        }
    }
}
}  // namespace

JointCore& CoreOf(const Joint& joint)
{
    return *joint.m_Core;
}

// The scene the joint should be simulated in, or null if it is broken, if an actor is in no scene,
// or if its actors are in different scenes. A null actor stands for the world and is skipped, so
// one placed actor is enough.
SceneData* JointCore::WantedScene() const
{
    if ((flags & kConstraintBroken) != 0)
        return nullptr;
    SceneData* scene = nullptr;
    for (const ActorCore* actor : actors)
    {
        if (actor == nullptr)
            continue;
        if (actor->scene == nullptr || (scene != nullptr && actor->scene != scene))
            return nullptr;
        scene = actor->scene;
    }
    return scene;
}

// Only takes the constraint out of the Bullet world; the object itself stays, so PrepareStep can
// add it again without building a new one.
void JointCore::LeaveWorld()
{
    if (world != nullptr && bullet != nullptr)
        world->world->removeConstraint(bullet);
    world = nullptr;
}

void JointCore::Detach()
{
    // The world must let go of the constraint before it is deleted, or it would keep a dangling
    // pointer.
    LeaveWorld();
    KitDelete(bullet);
    bullet = nullptr;
}

void JointCore::PrepareStep(SceneData& scene, float dt)
{
    // Bullet ties a constraint to its two bodies at construction, so setActors detaches and the
    // next step builds a new one here. Other settings are applied to the existing object.
    if (bullet == nullptr)
    {
        btRigidBody& a = BodyOf(*this, 0);
        btRigidBody& b = BodyOf(*this, 1);
        switch (concreteType)
        {
            case kConcreteFixedJoint:
                bullet =
                    KitNew<btFixedConstraint>(a, b, BulletFrame(*this, 0), BulletFrame(*this, 1));
                break;
            case kConcreteDistanceJoint:
                bullet = KitNew<DistanceConstraint>(a, b, *this);
                break;
            default:
                bullet =
                    KitNew<SixAxisConstraint>(a, b, BulletFrame(*this, 0), BulletFrame(*this, 1));
                break;
        }
        // The solver writes the applied force and torque into this member, which FinishStep reads.
        // Bullet reports them only for a constraint that has a feedback struct.
        bullet->setJointFeedback(&feedback);
        bullet->enableFeedback(true);
    }
    const bool collision = (flags & kConstraintCollisionEnabled) != 0;
    // Whether linked bodies collide is fixed when a constraint is added, so a changed flag means
    // removing and adding it again. addConstraint takes the opposite sense: true disables the
    // collision.
    if (world != &scene || worldCollision != collision)
    {
        LeaveWorld();
        scene.world->addConstraint(bullet, !collision);
        world = &scene;
        worldCollision = collision;
    }
    // Bullet compares impulses, not forces: a break force of 600 with a step of 1/60 gives a
    // threshold of 10. It depends on dt, so it is set before each step.
    bullet->setBreakingImpulseThreshold(breakForce >= kUnbounded ? SIMD_INFINITY : breakForce * dt);
    switch (concreteType)
    {
        case kConcreteRevoluteJoint:
            ConfigureRevolute(*this);
            break;
        case kConcreteFixedJoint:
        {
            // Frames are converted anew each step, so a changed local pose or centre of mass is
            // picked up without a rebuild.
            btTransform a = BulletFrame(*this, 0), b = BulletFrame(*this, 1);
            static_cast<btFixedConstraint*>(bullet)->setFrames(a, b);
            break;
        }
        case kConcreteDistanceJoint:
            // Only the frames' origins count for a distance joint; their rotation has no effect.
            static_cast<DistanceConstraint*>(bullet)->SetPivots(BulletFrame(*this, 0).getOrigin(),
                                                                BulletFrame(*this, 1).getOrigin());
            break;
        default:
            ConfigureD6(*this);
            break;
    }
    // Cleared before the solver runs, so that FinishStep cannot read the previous step's forces.
    feedback = btJointFeedback();
}

// Turns the solver's feedback into the values Constraint::getForce returns and tests for breaking.
// It returns true only in the step in which the joint breaks, since LeaveWorld clears world and
// the next call stops at the first test.
bool JointCore::FinishStep()
{
    if (bullet == nullptr || world == nullptr)
        return false;
    const btVector3 force = feedback.m_appliedForceBodyA;
    // The torque about frame 0's origin rather than about the body's centre of mass.
    const btRigidBody& body = BodyOf(*this, 0);
    const btVector3 anchor = body.getCenterOfMassTransform() * BulletFrame(*this, 0).getOrigin();
    // Moves the torque from the centre of mass to the anchor by taking off arm x force. An arm of
    // (1, 0, 0) and a force of (0, 10, 0) account for (0, 0, 10), so a reported torque of (0, 0,
    // 10) leaves zero at the anchor.
    const btVector3 torque =
        feedback.m_appliedTorqueBodyA - (anchor - body.getCenterOfMassPosition()).cross(force);
    appliedForce = FromBullet(force);
    appliedTorque = FromBullet(torque);
    // Bullet disables a constraint itself once its impulse passes the threshold set in
    // PrepareStep. It has no such limit for torque alone, so that is compared here.
    const bool broken =
        !bullet->isEnabled() || (breakTorque < kUnbounded && torque.length() > breakTorque);
    if (broken)
    {
        // The flag makes WantedScene return null.
        flags |= kConstraintBroken;
        LeaveWorld();
    }
    return broken;
}

namespace
{
template <class Data>
Data* MakeJoint(Physics& physics, uint16_t type, RigidActor* actor0, const Transform& frame0,
                RigidActor* actor1, const Transform& frame1)
{
    // Tested before anything is allocated. setActors makes the same test but returns nothing, so
    // relying on it would leave a registered joint without actors.
    if ((actor0 == nullptr && actor1 == nullptr) || actor0 == actor1)
    {
        PHYSICS3D_REPORT(kInvalidParameter,
                         "A joint needs two different actors, or one and the world");
        return nullptr;
    }
    Data* joint = KitNew<Data>();
    JointCore& core = joint->core;
    core.owner = joint;
    core.concreteType = type;
    core.physics = static_cast<PhysicsData*>(&physics);
    core.frames[0] = frame0;
    core.frames[1] = frame1;
    // The way back from the public Constraint to its joint, which getForce follows.
    core.constraint.joint = &core;
    core.physics->joints.push_back(&core);
    joint->setActors(actor0, actor1);
    return joint;
}
}  // namespace

D6Joint* D6JointCreate(Physics& physics, RigidActor* actor0, const Transform& frame0,
                       RigidActor* actor1, const Transform& frame1)
{
    // The type constant and the data struct must belong together in each of these functions, since
    // release casts by the constant.
    return MakeJoint<D6JointData>(physics, kConcreteD6Joint, actor0, frame0, actor1, frame1);
}

RevoluteJoint* RevoluteJointCreate(Physics& physics, RigidActor* actor0, const Transform& frame0,
                                   RigidActor* actor1, const Transform& frame1)
{
    return MakeJoint<RevoluteJointData>(physics, kConcreteRevoluteJoint, actor0, frame0, actor1,
                                        frame1);
}

FixedJoint* FixedJointCreate(Physics& physics, RigidActor* actor0, const Transform& frame0,
                             RigidActor* actor1, const Transform& frame1)
{
    return MakeJoint<FixedJointData>(physics, kConcreteFixedJoint, actor0, frame0, actor1, frame1);
}

DistanceJoint* DistanceJointCreate(Physics& physics, RigidActor* actor0, const Transform& frame0,
                                   RigidActor* actor1, const Transform& frame1)
{
    return MakeJoint<DistanceJointData>(physics, kConcreteDistanceJoint, actor0, frame0, actor1,
                                        frame1);
}

void Joint::release()
{
    JointCore& core = CoreOf(*this);
    // The Bullet constraint refers to the core and its feedback, so it goes first. Then the
    // actors' lists and the physics list drop their pointers, and only then is the memory freed.
    core.Detach();
    for (ActorCore*& actor : core.actors)
        if (actor != nullptr)
        {
            actor->joints.remove(&core);
            actor = nullptr;
        }
    core.physics->joints.remove(&core);
    // KitDelete is given the derived type that MakeJoint created. The core lies inside that
    // object, so nothing may touch it afterwards.
    switch (core.concreteType)
    {
        case kConcreteRevoluteJoint:
            KitDelete(static_cast<RevoluteJointData*>(this));
            break;
        case kConcreteFixedJoint:
            KitDelete(static_cast<FixedJointData*>(this));
            break;
        case kConcreteDistanceJoint:
            KitDelete(static_cast<DistanceJointData*>(this));
            break;
        default:
            KitDelete(static_cast<D6JointData*>(this));
            break;
    }
}

uint16_t Joint::getConcreteType() const
{
    return CoreOf(*this).concreteType;
}

void Joint::getActors(RigidActor*& actor0, RigidActor*& actor1) const
{
    const JointCore& core = CoreOf(*this);
    // Null is returned for a side that is attached to the world.
    actor0 = core.actors[0] != nullptr ? core.actors[0]->owner : nullptr;
    actor1 = core.actors[1] != nullptr ? core.actors[1]->owner : nullptr;
}

void Joint::setActors(RigidActor* actor0, RigidActor* actor1)
{
    // A rejected call leaves the joint attached as it was.
    if ((actor0 == nullptr && actor1 == nullptr) || actor0 == actor1)
    {
        PHYSICS3D_REPORT(kInvalidParameter,
                         "A joint needs two different actors, or one and the world");
        return;
    }
    JointCore& core = CoreOf(*this);
    // The old constraint refers to the old bodies, so it is dropped before the actors change.
    core.Detach();
    RigidActor* wanted[2] = {actor0, actor1};
    for (int i = 0; i < 2; ++i)
    {
        if (core.actors[i] != nullptr)
            core.actors[i]->joints.remove(&core);
        core.actors[i] = wanted[i] != nullptr ? &CoreOf(*wanted[i]) : nullptr;
        if (core.actors[i] != nullptr)
            core.actors[i]->joints.push_back(&core);
    }
}

void Joint::setLocalPose(uint32_t actor, const Transform& pose)
{
    // An index above 1 is ignored. The new frame reaches Bullet at the next PrepareStep.
    if (actor < 2)
        CoreOf(*this).frames[actor] = pose;
}

Transform Joint::getLocalPose(uint32_t actor) const
{
    return actor < 2 ? CoreOf(*this).frames[actor] : Transform();
}

void Joint::setBreakForce(float force, float torque)
{
    JointCore& core = CoreOf(*this);
    core.breakForce = force;
    core.breakTorque = torque;
}

void Joint::getBreakForce(float& force, float& torque) const
{
    force = CoreOf(*this).breakForce;
    torque = CoreOf(*this).breakTorque;
}

void Joint::setConstraintFlag(uint16_t flags, bool value)
{
    JointCore& core = CoreOf(*this);
    // flags may hold several bits, which are set or cleared together while the others keep their
    // state.
    core.flags = value ? uint16_t(core.flags | flags) : uint16_t(core.flags & ~flags);
}

uint16_t Joint::getConstraintFlags() const
{
    return CoreOf(*this).flags;
}

Constraint* Joint::getConstraint() const
{
    return &CoreOf(*this).constraint;
}

void Constraint::setMinResponseThreshold(float threshold)
{
    static_cast<ConstraintData*>(this)->minResponseThreshold = threshold;
}

float Constraint::getMinResponseThreshold() const
{
    return static_cast<const ConstraintData*>(this)->minResponseThreshold;
}

void Constraint::getForce(Vec3& linear, Vec3& angular) const
{
    // The result of the last FinishStep that ran with the joint in a world; the torque is about
    // the origin of frame 0.
    const JointCore& joint = *static_cast<const ConstraintData*>(this)->joint;
    linear = joint.appliedForce;
    angular = joint.appliedTorque;
}

void D6Joint::setMotion(uint32_t axis, int motion)
{
    // An axis above 5 is ignored here, and getMotion answers kD6Locked for it.
    if (axis < 6)
        CoreOf(*this).motions[axis] = motion;
}

int D6Joint::getMotion(uint32_t axis) const
{
    return axis < 6 ? CoreOf(*this).motions[axis] : kD6Locked;
}

void D6Joint::setLinearLimit(const JointLinearLimit& limit)
{
    CoreOf(*this).linearLimit = limit;
}

JointLinearLimit D6Joint::getLinearLimit() const
{
    return CoreOf(*this).linearLimit;
}

void D6Joint::setTwistLimit(const JointAngularLimitPair& limit)
{
    CoreOf(*this).twistLimit = limit;
}

JointAngularLimitPair D6Joint::getTwistLimit() const
{
    return CoreOf(*this).twistLimit;
}

void D6Joint::setSwingLimit(const JointLimitCone& limit)
{
    CoreOf(*this).swingLimit = limit;
}

JointLimitCone D6Joint::getSwingLimit() const
{
    return CoreOf(*this).swingLimit;
}

void D6Joint::setDrive(uint32_t index, const D6JointDrive& drive)
{
    // The first three entries drive the linear axes and are indexed by axis in ConfigureD6; the
    // swing, twist and slerp drives are found by their constants.
    if (index < 6)
        CoreOf(*this).drives[index] = drive;
}

D6JointDrive D6Joint::getDrive(uint32_t index) const
{
    return index < 6 ? CoreOf(*this).drives[index] : D6JointDrive();
}

void D6Joint::setDrivePosition(const Transform& pose)
{
    // The position gives the targets of the three linear drives and the rotation those of the
    // angular drives.
    CoreOf(*this).drivePose = pose;
}

Transform D6Joint::getDrivePosition() const
{
    return CoreOf(*this).drivePose;
}

void D6Joint::setDriveVelocity(const Vec3& linear, const Vec3& angular)
{
    CoreOf(*this).driveLinearVelocity = linear;
    CoreOf(*this).driveAngularVelocity = angular;
}

void D6Joint::getDriveVelocity(Vec3& linear, Vec3& angular) const
{
    linear = CoreOf(*this).driveLinearVelocity;
    angular = CoreOf(*this).driveAngularVelocity;
}

void D6Joint::setProjectionLinearTolerance(float tolerance)
{
    CoreOf(*this).projectionLinearTolerance = tolerance;
}

float D6Joint::getProjectionLinearTolerance() const
{
    return CoreOf(*this).projectionLinearTolerance;
}

void D6Joint::setProjectionAngularTolerance(float tolerance)
{
    CoreOf(*this).projectionAngularTolerance = tolerance;
}

float D6Joint::getProjectionAngularTolerance() const
{
    return CoreOf(*this).projectionAngularTolerance;
}

void RevoluteJoint::setLimit(const JointAngularLimitPair& limit)
{
    // Used only while kRevoluteLimitEnabled is set. A lower bound above the upper one switches the
    // limit off, as SetTwistLimit reads it.
    CoreOf(*this).revoluteLimit = limit;
}

JointAngularLimitPair RevoluteJoint::getLimit() const
{
    return CoreOf(*this).revoluteLimit;
}

void RevoluteJoint::setDriveVelocity(float velocity)
{
    // Has no effect until kRevoluteDriveEnabled is set; the same holds for the force limit.
    CoreOf(*this).driveVelocity = velocity;
}

float RevoluteJoint::getDriveVelocity() const
{
    return CoreOf(*this).driveVelocity;
}

void RevoluteJoint::setDriveForceLimit(float limit)
{
    CoreOf(*this).driveForceLimit = limit;
}

float RevoluteJoint::getDriveForceLimit() const
{
    return CoreOf(*this).driveForceLimit;
}

void RevoluteJoint::setRevoluteJointFlag(uint16_t flag, bool value)
{
    JointCore& core = CoreOf(*this);
    core.revoluteFlags =
        value ? uint16_t(core.revoluteFlags | flag) : uint16_t(core.revoluteFlags & ~flag);
}

uint16_t RevoluteJoint::getRevoluteJointFlags() const
{
    return CoreOf(*this).revoluteFlags;
}

void DistanceJoint::setMinDistance(float distance)
{
    // Acts only with kDistanceMinEnabled set, as the maximum does with kDistanceMaxEnabled.
    CoreOf(*this).minDistance = distance;
}

float DistanceJoint::getMinDistance() const
{
    return CoreOf(*this).minDistance;
}

void DistanceJoint::setMaxDistance(float distance)
{
    CoreOf(*this).maxDistance = distance;
}

float DistanceJoint::getMaxDistance() const
{
    return CoreOf(*this).maxDistance;
}

void DistanceJoint::setStiffness(float stiffness)
{
    // Stiffness and damping count only with kDistanceSpringEnabled set, and negative values are
    // treated as zero.
    CoreOf(*this).stiffness = stiffness;
}

float DistanceJoint::getStiffness() const
{
    return CoreOf(*this).stiffness;
}

void DistanceJoint::setDamping(float damping)
{
    CoreOf(*this).damping = damping;
}

float DistanceJoint::getDamping() const
{
    return CoreOf(*this).damping;
}

void DistanceJoint::setDistanceJointFlags(uint16_t flags)
{
    // Replaces the whole set of flags, unlike setRevoluteJointFlag, which changes only the given
    // bits.
    CoreOf(*this).distanceFlags = flags;
}

uint16_t DistanceJoint::getDistanceJointFlags() const
{
    return CoreOf(*this).distanceFlags;
}

float DistanceJoint::getDistance() const
{
    JointCore& core = CoreOf(*this);
    // Works from the actors' current poses, not from the Bullet constraint, so the distance is
    // also available before the first step or after a break. The frames are used as stored because
    // getGlobalPose is the actor's pose, not that of its centre of mass.
    auto world = [&core](int i)
    {
        const btTransform frame = ToBullet(core.frames[i]);
        return core.actors[i] != nullptr
                   ? (ToBullet(core.actors[i]->owner->getGlobalPose()) * frame).getOrigin()
                   : frame.getOrigin();
    };
    return (world(1) - world(0)).length();
}
}  // namespace physics3d
