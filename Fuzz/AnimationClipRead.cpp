// A stored animation clip over untrusted bytes. The first byte picks the
// reader (0 native, 1 byte-swapped, 2 matched against the class's own type
// tree, 3 matched against a stored tree the input carries, which may be of
// an older version); the rest is the stored form. Whatever the bytes, no
// reader reads past them or allocates what they cannot back, packed rotation
// curves expand only into the keys their data holds, and the clip answers
// its queries and can be written again.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Fuzz/FuzzBlocks.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/Animation/Assets/AnimationClip.h"
#include "Runtime/Animation/Constants/Tests/ControllerTestData.h"
#include "Runtime/Animation/Evaluation/ValueArrayOperations.h"
#include "Runtime/Serialize/ObjectStreams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartClasses();
    if (size == 0)
        return 0;
    AnimationClip* clip = FuzzNewObject<AnimationClip>();
    if (data[0] % 4 == 3)
        FuzzReadObjectWithStoredTree(data + 1, size - 1, *clip);
    else
        FuzzReadObject(data[0] % 4, data + 1, size - 1, *clip, &FuzzNewObject<AnimationClip>);
    for (const QuaternionCurve& curve : clip->GetRotationCurves())
        if (clip->GetCompressed() && uint64_t(curve.curve.GetKeyCount()) * 4 > size)
            __builtin_trap();
    clip->OnAfterLoad(kDidLoadFromDisk);
    (void)clip->GetRange();
    (void)clip->GetLength();
    (void)clip->GetApparentSpeed();
    (void)clip->IsHumanMotion();
    WriteObjectToBytes(*clip);
    DestroySingleObject(clip);
    return 0;
}

// Clips as the writer stores them: curves of every kind with events, a muscle
// clip with a value table; packed rotation curves; each also swapped, against
// the class's tree, and as older versions (4 with motion curves, 5 without an
// animation type, a muscle clip of version 1).
FuzzSeeds MakeFuzzSeeds()
{
    FuzzStartClasses();
    AnimationClip* clip = FuzzNewObject<AnimationClip>();
    QuaternionCurve rotation;
    rotation.path = "hip";
    AnimationCurveQuat::Keyframe keys[2] = {{-0.25f, Quaternionf(0, 0, 0, 1)},
                                            {0.5f, Quaternionf(0.5f, 0.5f, 0.5f, 0.5f)}};
    keys[1].outSlope = Quaternionf(1, 0, 0, 0);
    rotation.curve.Assign(keys, keys + 2);
    clip->GetRotationCurves().push_back(rotation);
    FloatCurve motion;
    motion.attribute = "MotionQ.w";
    motion.classID = ClassID(Animator);
    Keyframe key(1.0f, 2.0f);
    motion.curve.Assign(&key, &key + 1);
    clip->GetFloatCurves().push_back(motion);
    PPtrCurve sprites;
    sprites.curve.push_back(PPtrKeyframe{0.75f, PPtr<Object>()});
    clip->GetPPtrCurves().push_back(sprites);
    AnimationEvent event;
    event.time = 0.5f;
    event.functionName = "Step";
    clip->GetEvents().push_back(event);
    clip->SetMuscleClipSize(512);
    WriteObjectToBytes(*clip);  // gives the clip its muscle clip
    movira::memory::ChainedAllocator& allocator = clip->GetBlobAllocator();
    movira::ValueArrayConstant* table = allocator.Construct<movira::ValueArrayConstant>();
    auto* values = static_cast<movira::ValueConstant*>(
        allocator.Allocate(sizeof(movira::ValueConstant) * 4, alignof(movira::ValueConstant)));
    for (uint32_t i = 0; i < 4; ++i)
        values[i] = movira::ValueConstant{7, movira::GetNamedValueId(i < 3 ? 92 + i : 0), 0, i};
    table->m_Count = 4;
    table->m_ValueArray.Set(values);
    clip->GetStoredMuscleClip()->m_Clip.Get()->m_Binding.Set(table);

    TypeTree tree;
    GenerateObjectTypeTree(*clip, tree, 0);
    const std::vector<uint8_t> plain = WriteObjectToBytes(*clip);
    clip->SetCompressed(true);
    const std::vector<uint8_t> packed = WriteObjectToBytes(*clip);
    DestroySingleObject(clip);

    auto versions = [&](int clipVersion, int muscleVersion)
    {
        TypeTree old = tree;
        for (int i = 0; i < old.GetNodeCount(); ++i)
        {
            const std::string type = old.GetTypeName(i);
            if (type == "AnimationClip")
                old.GetNode(i).version = uint16_t(clipVersion);
            if (type == "ClipMuscleConstant")
                old.GetNode(i).version = uint16_t(muscleVersion);
        }
        return FuzzJoin({3}, FuzzStoredTree(old), plain);
    };
    return {
        {"plain-native", FuzzJoin({0}, plain)},
        {"plain-swapped", FuzzJoin({1}, movira::SwapByTypeTree(tree, plain))},
        {"plain-type-tree", FuzzJoin({2}, plain)},
        {"packed-native", FuzzJoin({0}, packed)},
        {"packed-cut", FuzzJoin({0}, std::vector<uint8_t>(packed.begin(), packed.begin() + 60))},
        {"version4", versions(4, 2)},
        {"version5-muscle1", versions(5, 1)},
    };
}
