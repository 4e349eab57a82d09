/*
 * Checks that stored input axes are restored by matching a type tree against the current classes.
 * One test writes a current InputManager, generates its tree and reads both into a second manager.
 * The other does the same from small structs that imitate older layouts, once per version, and
 * looks at what the reader fills in, keeps or adds. In both, the tree and the bytes must come from
 * the same object, because the tree is what tells the reader how the bytes are laid out.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Input/InputManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

namespace
{
// The tests index axis 0 straight away, so they rely on Reset leaving at least one axis. The
// caller releases the object with DestroySingleObject.
InputManager* NewInputManager()
{
    auto* manager = static_cast<InputManager*>(
        CreateObjectFromClassID(InputManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    manager->Reset();
    return manager;
}

// Compares floats exactly, since stored values should return bit for bit. The checks are EXPECT,
// so one differing field does not hide the others.
void ExpectSameAxis(const InputAxis& a, const InputAxis& b)
{
    EXPECT_EQ(a.GetName(), b.GetName());
    EXPECT_EQ(a.GetNameHash(), b.GetNameHash());
    EXPECT_EQ(a.descriptiveName, b.descriptiveName);
    EXPECT_EQ(a.descriptiveNegativeName, b.descriptiveNegativeName);
    EXPECT_EQ(a.positiveButton, b.positiveButton);
    EXPECT_EQ(a.negativeButton, b.negativeButton);
    EXPECT_EQ(a.altPositiveButton, b.altPositiveButton);
    EXPECT_EQ(a.altNegativeButton, b.altNegativeButton);
    EXPECT_EQ(a.gravity, b.gravity);
    EXPECT_EQ(a.dead, b.dead);
    EXPECT_EQ(a.sensitivity, b.sensitivity);
    EXPECT_EQ(a.snap, b.snap);
    EXPECT_EQ(a.invert, b.invert);
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.axis, b.axis);
    EXPECT_EQ(a.joyNum, b.joyNum);
}

// The key-name tables, which engine start-up builds.
class InputAxisStoredForm : public testing::Test
{
protected:
    // Runs once before the first test of the suite, ahead of the StringToKey calls in the test
    // bodies.
    static void SetUpTestSuite() { InputManager::InitializeClass(); }
    static void TearDownTestSuite() { InputManager::CleanupClass(); }
};

// Reads object from bytes as described by tree. The data is served in 64-byte blocks, so longer
// objects cross block boundaries, and the end position must equal the size: a field skipped or
// read twice at the end would show there.
template <class T>
void ReadObjectMatched(const TypeTree& tree, const Bytes& bytes, T& object)
{
    BlockedBytes blocks(bytes, 64);
    TypeTreeReadTransfer transfer(tree, 0, bytes.size(), kNoTransferOptions, kMemBaseObject);
    transfer.GetCachedReader().InitRead(blocks.GetCache(), 0, bytes.size());
    transfer.TransferRoot(object);
    EXPECT_EQ(transfer.GetCachedReader().EndRead(), bytes.size());
}

TEST_F(InputAxisStoredForm, AxesReadByTypeTreeInTheCurrentLayout)
{
    InputManager* written = NewInputManager();
    // Changes fields of different kinds on one axis, so that the comparison does not rest on
    // defaults both managers share.
    InputAxis& fire = written->GetAxes()[0];
    fire.SetName("Fire Sideways");
    fire.descriptiveName = "Left";
    fire.positiveButton = StringToKey("space");
    fire.altNegativeButton = StringToKey("joystick 3 button 7");
    fire.snap = true;
    fire.invert = true;
    fire.type = kJoystickAxis;
    fire.axis = 5;
    fire.joyNum = 2;
    fire.gravity = 2.5f;
    Bytes bytes = WriteStream(kNoTransferOptions, [&](BinaryWriteTransfer& transfer)
                              { transfer.TransferRoot(*written); });
    TypeTree tree;
    GenerateObjectTypeTree(*written, tree, kNoTransferOptions);

    InputManager* matched = NewInputManager();
    // Cuts the target to one axis, so the length checked below has to come from the data and not
    // from the defaults.
    matched->GetAxes().resize(1);
    ReadObjectMatched(tree, bytes, *matched);

    // Must stop the test on a mismatch, because the loop indexes both lists with the same i.
    ASSERT_EQ(matched->GetAxes().size(), written->GetAxes().size());
    for (size_t i = 0; i < matched->GetAxes().size(); ++i)
    {
        SCOPED_TRACE(i);
        ExpectSameAxis(matched->GetAxes()[i], written->GetAxes()[i]);
    }
    // Compared with a freshly built axis as well, so a hash that no longer fits the name is caught
    // even if both managers agree on it.
    EXPECT_EQ(matched->GetAxes()[0].GetNameHash(), InputAxis("Fire Sideways").GetNameHash());
    // A fixed number, so this check does not depend on the key-name lookup used when writing.
    EXPECT_EQ(matched->GetAxes()[0].positiveButton, 32);
    DestroySingleObject(written);
    DestroySingleObject(matched);
}

// An axis of an older layout: no alternative positive button.
struct OldAxis
{
    // Buttons are key names here, while InputAxis holds key codes, so the read has to translate
    // them.
    EngineString name, positive, negative, altNegative;
    float gravity = 3, dead = 0.25f, sensitivity = 4;
    bool snap = true, invert = false;
    int type = kKeyOrMouseButton, axis = 0, joyNum = 0;

    // Takes the current class's type name, so the generated tree presents this struct as an
    // InputAxis.
    static const char* GetTypeString() { return "InputAxis"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(name, "m_Name");
        // The order of these calls, not that of the members, sets the stored order.
        transfer.Transfer(negative, "negativeButton");
        transfer.Transfer(positive, "positiveButton");
        transfer.Transfer(altNegative, "altNegativeButton");
        transfer.Transfer(gravity, "gravity");
        transfer.Transfer(dead, "dead");
        transfer.Transfer(sensitivity, "sensitivity");
        transfer.Transfer(snap, "snap");
        transfer.Transfer(invert, "invert");
        // Pads after the two bools so that the following int starts aligned. The tree and the
        // bytes both come from this function, so they agree on the padding.
        transfer.Align();
        transfer.Transfer(type, "type");
        transfer.Transfer(axis, "axis");
        transfer.Transfer(joyNum, "joyNum");
    }
};

struct OldInputManager
{
    // Set by the test before generating the tree, since Transfer hands it to SetVersion.
    int version = 1;
    std::vector<OldAxis> axes;

    static const char* GetTypeString() { return "InputManager"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(axes, "m_Axes", kFieldScript);
    }
};

TEST_F(InputAxisStoredForm, OlderLayoutsReadByNameAndTheFirstGainsSubmitAndCancel)
{
    OldInputManager old;
    old.axes.resize(1);
    old.axes[0].name = "Jump";
    old.axes[0].positive = "space";
    // An unknown key name, expected to read back as code 0.
    old.axes[0].negative = "no such key";
    old.axes[0].altNegative = "left shift";

    for (int version : {1, 2})
    {
        SCOPED_TRACE(version);
        old.version = version;
        TypeTree tree;
        TypeTreeTransfer generator(tree, kNoTransferOptions, nullptr, 0);
        generator.Transfer(old, "Base");
        Bytes bytes = WriteValue(old);

        InputManager* manager = NewInputManager();
        const int keptAltPositive = manager->GetAxes()[0].altPositiveButton;
        // With 0 here, the later check could not tell a kept value from a cleared one.
        ASSERT_NE(keptAltPositive, 0);
        // The old layout has no descriptive name either, so this marker must survive the read.
        manager->GetAxes()[0].descriptiveName = "kept";
        ReadObjectMatched(tree, bytes, *manager);

        const InputManager::AxisList& axes = manager->GetAxes();
        // Version 1 gains three axes after the stored one, 1 + 3 = 4; version 2 keeps its single
        // axis.
        ASSERT_EQ(axes.size(), version == 1 ? 4u : 1u);
        const InputAxis& jump = axes[0];
        EXPECT_EQ(jump.GetName(), "Jump");
        // The old layout stores no hash, so it has to be worked out from the name that was read.
        EXPECT_EQ(jump.GetNameHash(), InputAxis("Jump").GetNameHash());
        EXPECT_EQ(jump.descriptiveName, "kept");
        EXPECT_EQ(jump.positiveButton, StringToKey("space"));
        EXPECT_EQ(jump.negativeButton, 0);
        EXPECT_EQ(jump.altNegativeButton, StringToKey("left shift"));
        EXPECT_EQ(jump.altPositiveButton, keptAltPositive);
        EXPECT_EQ(jump.gravity, 3.0f);
        EXPECT_EQ(jump.dead, 0.25f);
        EXPECT_EQ(jump.sensitivity, 4.0f);
        EXPECT_TRUE(jump.snap);
        if (version == 1)
        {
            EXPECT_EQ(axes[1].GetName(), "Submit");
            EXPECT_EQ(axes[2].GetName(), "Submit");
            EXPECT_EQ(axes[3].GetName(), "Cancel");
            EXPECT_EQ(axes[3].positiveButton, StringToKey("escape"));
        }
        DestroySingleObject(manager);
    }
}
}  // namespace
