// A clip's length as scripts read it, and the avatar bone records crossing to
// native code and back.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/Animation/Assets/AnimationClip.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "ScriptInterface/ScriptingAPI/AnimationClip.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"

namespace
{
using ScriptingAPITests::Text;

// One test gives a clip a curve and reads its length through the managed object. The other fills
// managed bone records, turns them into native ones and converts those back, comparing fields at
// both steps. A BoneTexts object makes the native records, and their texts are read only while it
// is alive.
TEST_F(ScriptComponentTest, AClipsScriptLengthIsItsLength)
{
    auto* clip = static_cast<::AnimationClip*>(
        CreateObjectFromClassID(ClassID(AnimationClip), 0, kMemBaseObject, kCreateObjectDefault));
    clip->SetLegacy(true);
    FloatCurve curve;
    // The first key is not at zero, so the expected 2.5 is the time of the last key and not the
    // 2.0 between the keys.
    Keyframe keys[2] = {{0.5f, 0.0f}, {2.5f, 1.0f}};
    curve.curve.Assign(keys, keys + 2);
    clip->GetFloatCurves().push_back(curve);
    // The curve was put straight into the clip's list, so the after-load step is run by hand once
    // it is there.
    clip->OnAfterLoad(kDidLoadFromDisk);
    auto* managed = static_cast<TavixEngine::AnimationClip*>(GetOrCreateScriptingObject(clip));
    ASSERT_NE(managed, nullptr);
    EXPECT_EQ(managed->get_length(), clip->GetLength());
    // 2.5 is exact in a float, so plain equality is enough.
    EXPECT_EQ(managed->get_length(), 2.5f);
    DestroySingleObject(clip);
}

TEST_F(ScriptComponentTest, BoneRecordsCrossWithTheirTextsAsUtf8Copies)
{
    TavixEngine::SkeletonBone bone{};
    // The ü takes two bytes in UTF-8, so a conversion that handled only ASCII would fail the
    // comparison below.
    bone.name = System::String::New("Hüfte");
    bone.position = TavixEngine::Vector3{1, 2, 3};
    bone.rotation = TavixEngine::Quaternion{0, 0, 0, 1};
    bone.scale = TavixEngine::Vector3{1, 1, 2};
    bone.transformModified = 1;
    TavixEngine::HumanBone human{};
    human.set_boneName(System::String::New("Hips"));
    human.set_humanBoneName(System::String::New("Hips human"));
    // The limit record is filled as raw bytes with the values 0 to 43, so a skipped, moved or
    // swapped byte would show. The 44 here and in the memcmp must match the record's size.
    auto* limitBytes = reinterpret_cast<uint8_t*>(&human.limit);
    for (int i = 0; i < 44; ++i)
        limitBytes[i] = uint8_t(i);

    TavixEngine::NativeSkeletonBone nativeBone;
    TavixEngine::NativeHumanBone nativeHuman;
    {
        // Both conversions and all reads of the native texts stay inside this object's scope.
        TavixEngine::BoneTexts texts;
        nativeBone = texts.ToNative(bone);
        nativeHuman = texts.ToNative(human);
        EXPECT_STREQ(nativeBone.name, "Hüfte");
        EXPECT_EQ(nativeBone.scale.z, 2.0f);
        EXPECT_STREQ(nativeHuman.humanBoneName, "Hips human");
        EXPECT_EQ(std::memcmp(&nativeHuman.limit, &human.limit, 44), 0);

        // The way back reads the native name pointers, so it has to run before texts goes.
        const TavixEngine::SkeletonBone back = TavixEngine::FromNative(nativeBone);
        EXPECT_EQ(Text(back.name), "Hüfte");
        EXPECT_EQ(back.position.y, 2.0f);
        EXPECT_EQ(back.transformModified, 1);
        TavixEngine::HumanBone humanBack = TavixEngine::FromNative(nativeHuman);
        EXPECT_EQ(Text(humanBack.get_boneName()), "Hips");
        // The last of the 44 bytes holds its own index, 43, which shows that the copy back reaches
        // the end of the record.
        EXPECT_EQ(reinterpret_cast<const uint8_t*>(&humanBack.limit)[43], 43);
    }
}
}  // namespace
