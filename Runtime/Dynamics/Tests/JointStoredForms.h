#pragma once
// The joints' older stored forms, for the tests and the fuzz target's seeds:
// a tree made from a joint's current one as version 1 data had it, and the
// bytes that go with it.

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Serialize/Tests/ByteBuilder.h"
#include "Runtime/Serialize/TypeTree.h"

namespace jointforms
{
// What an older tree differs in.
struct OlderForm
{
    int classVersion = 1;
    std::set<std::string> dropped;     // top-level fields it lacks
    std::set<std::string> ownSprings;  // SoftJointLimit fields stored with their own springs
    int driveVersion = 2;              // the JointDrive nodes' version
    bool bounceApart = false;          // JointLimits with minBounce and maxBounce
};

// Version 1 character joints: the four limits with their own springs.
inline OlderForm CharacterJointVersion1()
{
    OlderForm form;
    form.dropped = {"m_TwistLimitSpring", "m_SwingLimitSpring"};
    form.ownSprings = {"m_LowTwistLimit", "m_HighTwistLimit", "m_Swing1Limit", "m_Swing2Limit"};
    return form;
}

// Version 1 configurable joints: the five limits with their own springs,
// version 1 drives.
inline OlderForm ConfigurableJointVersion1()
{
    OlderForm form;
    form.dropped = {"m_LinearLimitSpring", "m_AngularXLimitSpring", "m_AngularYZLimitSpring"};
    form.ownSprings = {"m_LinearLimit", "m_LowAngularXLimit", "m_HighAngularXLimit",
                       "m_AngularYLimit", "m_AngularZLimit"};
    form.driveVersion = 1;
    return form;
}

// Hinges whose limits bounce apart.
inline OlderForm HingeBouncingApart()
{
    OlderForm form;
    form.bounceApart = true;
    return form;
}

// The tree with the older form's differences.
inline TypeTree OlderTree(const TypeTree& tree, const OlderForm& form)
{
    TypeTree older;
    older.GetNode(0) = tree.GetNode(0);
    older.GetNode(0).version = uint16_t(form.classVersion);
    older.SetTypeName(0, tree.GetTypeName(0));
    older.SetFieldName(0, tree.GetFieldName(0));
    std::vector<int> parents = {0};
    bool skipping = false;
    std::string topName, topType;
    for (int i = 1; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeNode& node = tree.GetNode(i);
        const std::string name = tree.GetFieldName(i);
        const std::string type = tree.GetTypeName(i);
        if (node.level == 1)
        {
            topName = name;
            topType = type;
            skipping = form.dropped.count(name) != 0;
        }
        if (skipping)
            continue;
        parents.resize(size_t(node.level));
        const bool ownSpring = node.level == 2 && form.ownSprings.count(topName) != 0;
        if (ownSpring && name == "contactDistance")
        {
            // The older record's spring and damper in its place.
            for (const char* added : {"spring", "damper"})
            {
                const int copy = older.AddChildNode(parents.back());
                older.GetNode(copy) = node;
                older.SetTypeName(copy, "float");
                older.SetFieldName(copy, added);
            }
            parents.push_back(-1);
            continue;
        }
        const int copy = older.AddChildNode(parents.back());
        older.GetNode(copy) = node;
        older.SetTypeName(copy, type.c_str());
        older.SetFieldName(copy, name.c_str());
        if (node.level == 1 && form.ownSprings.count(name) != 0)
        {
            older.SetTypeName(copy, "SoftJointLimit_Tavix4");
            older.GetNode(copy).byteSize = 16;
        }
        if (type == "JointDrive")
            older.GetNode(copy).version = uint16_t(form.driveVersion);
        if (form.bounceApart && node.level == 2 && topType == "JointLimits" && name == "bounciness")
        {
            older.SetFieldName(copy, "minBounce");
            const int second = older.AddChildNode(parents.back());
            older.GetNode(second) = node;
            older.SetTypeName(second, "float");
            older.SetFieldName(second, "maxBounce");
            older.GetNode(parents.back()).byteSize += 4;
        }
        parents.push_back(copy);
    }
    return older;
}

// The common head: the game object, the connected body, then (unless fixed)
// the anchor, the axis (when stored), auto-configuration and the connected anchor.
inline void WriteJointHead(ByteBuilder& b, bool anchors, bool axis)
{
    b.Reference(0, 0).Reference(0, 0);
    if (anchors)
        b.F32(0).F32(1).F32(0);
    if (axis)
        b.F32(1).F32(0).F32(0);
    if (anchors)
        b.U8(1).Align().F32(0).F32(0).F32(0);
}

// Break force and torque, collision and preprocessing.
inline void WriteJointTail(ByteBuilder& b, float breakForce = 250.0f)
{
    b.F32(breakForce).F32(std::numeric_limits<float>::infinity()).U8(0).U8(1).Align();
}

// A version 1 character joint: low twist (-20, spring 5, damper 1), high
// twist (70, spring 2, damper 3), swings 40 and 30 with springs (1, 0) and (0, 4).
inline void WriteCharacterJointVersion1(ByteBuilder& b)
{
    WriteJointHead(b, true, true);
    b.F32(0).F32(1).F32(0);              // m_SwingAxis
    b.F32(-20).F32(0).F32(5).F32(1);     // m_LowTwistLimit
    b.F32(70).F32(0.5f).F32(2).F32(3);   // m_HighTwistLimit
    b.F32(40).F32(0).F32(1).F32(0);      // m_Swing1Limit
    b.F32(30).F32(0).F32(0).F32(4);      // m_Swing2Limit
    b.U8(0).Align().F32(0.1f).F32(180);  // projection
    WriteJointTail(b);
}

// A version 1 configurable joint with a version 1 position drive on X
// (mode 1, force 50): its linear limit 2 with spring (6, 7).
inline void WriteConfigurableJointVersion1(ByteBuilder& b)
{
    WriteJointHead(b, true, true);
    b.F32(0).F32(1).F32(0);                       // m_SecondaryAxis
    b.I32(1).I32(2).I32(2).I32(1).I32(2).I32(2);  // motions
    b.F32(2).F32(0).F32(6).F32(7);                // m_LinearLimit
    b.F32(-40).F32(0).F32(1).F32(2);              // m_LowAngularXLimit
    b.F32(40).F32(0).F32(3).F32(1);               // m_HighAngularXLimit
    b.F32(20).F32(0).F32(0).F32(0);               // m_AngularYLimit
    b.F32(20).F32(0).F32(0).F32(0);               // m_AngularZLimit
    b.F32(0).F32(0).F32(0).F32(0).F32(0).F32(0);  // target position, velocity
    b.I32(1).F32(10).F32(1).F32(50);              // m_XDrive
    for (int i = 0; i < 2; ++i)
        b.I32(0).F32(0).F32(0).F32(3.4028235e38f);       // m_YDrive, m_ZDrive
    b.F32(0).F32(0).F32(0).F32(1).F32(0).F32(0).F32(0);  // target rotation, angular velocity
    b.I32(0);                                            // m_RotationDriveMode
    for (int i = 0; i < 3; ++i)
        b.I32(0).F32(0).F32(0).F32(3.4028235e38f);    // angular X, YZ and slerp drives
    b.I32(0).F32(0.1f).F32(180).U8(0).U8(0).Align();  // projection, world space, swap
    WriteJointTail(b);
}

// A hinge whose limits bounce apart (min bounce 0.2, max bounce 0.5).
inline void WriteHingeJointBouncingApart(ByteBuilder& b)
{
    WriteJointHead(b, true, true);
    b.U8(0).Align().F32(0).F32(0).F32(0);                                   // spring
    b.U8(0).Align().F32(0).F32(0).I32(0);                                   // motor
    b.U8(1).Align().F32(-30).F32(60).F32(0.2f).F32(0.5f).F32(0.2f).F32(0);  // limits
    WriteJointTail(b);
}
}  // namespace jointforms
