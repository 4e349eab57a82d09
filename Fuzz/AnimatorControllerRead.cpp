// Stored controller assets over untrusted bytes. The first byte picks the
// asset (an animator controller or an override controller) and the reader
// (0 native, 1 byte-swapped, 2 matched against the class's own type tree);
// the rest is the stored form. Whatever the bytes, no reader reads past them,
// the load keeps only a constant the check accepts, and the controller answers
// its queries, builds its clip binding set and can be written again.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Fuzz/FuzzBlocks.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/Animation/Assets/AnimationClip.h"
#include "Runtime/Animation/Assets/AnimatorController.h"
#include "Runtime/Animation/Assets/AnimatorOverrideController.h"
#include "Runtime/Animation/Constants/Tests/ControllerTestData.h"
#include "Runtime/Animation/Controller/ControllerRecords.h"
#include "Runtime/Serialize/ObjectStreams.h"

namespace
{
template <class T>
void ReadAndUse(int reader, const uint8_t* data, size_t size)
{
    T* controller = FuzzNewObject<T>();
    FuzzReadObject(reader, data, size, *controller, &FuzzNewObject<T>);
    controller->OnAfterLoad(kDidLoadFromDisk);
    const ClipBindingSet* set = controller->GetClipBindingSet();
    if (set != nullptr &&
        set->m_AnimationSet->m_ClipCount != controller->GetAnimationClipList().size())
        __builtin_trap();
    (void)controller->GetNameFromHash(0);
    (void)controller->CopyAnimationClipList();
    WriteObjectToBytes(*controller);
    DestroySingleObject(controller);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartClasses();
    if (size == 0)
        return 0;
    const int reader = data[0] % 3;
    if ((data[0] / 3) % 2 == 0)
        ReadAndUse<AnimatorController>(reader, data + 1, size - 1);
    else
        ReadAndUse<AnimatorOverrideController>(reader, data + 1, size - 1);
    return 0;
}

// The screen controller with its table of names, clip references, behaviour
// ranges and indices; an override controller with two overrides; each in
// every reader's form, and a controller cut short.
FuzzSeeds MakeFuzzSeeds()
{
    FuzzStartClasses();
    AnimatorController* controller = FuzzNewObject<AnimatorController>();
    controller->SetName("screen");
    controller->SetControllerConstant(movira::BuildScreenController(controller->GetAllocator()),
                                      2048);
    controller->GetTOS()[movira::NameHash("Show")] = "Show";
    for (int i = 0; i < int(movira::kScreenClipCount); ++i)
        controller->GetAnimationClips().push_back(PPtr<AnimationClip>(1000 + i));
    auto& description = const_cast<movira::StateMachineBehaviourVectorDescription&>(
        controller->GetStateMachineBehaviourVectorDescription());
    description.m_StateMachineBehaviourRanges.push_back({{5, 0}, {0, 2}});
    description.m_StateMachineBehaviourIndices.push_back(0);
    description.m_StateMachineBehaviourIndices.push_back(7);
    TypeTree controllerTree;
    GenerateObjectTypeTree(*controller, controllerTree, 0);
    const std::vector<uint8_t> stored = WriteObjectToBytes(*controller);
    DestroySingleObject(controller);

    AnimatorOverrideController* override = FuzzNewObject<AnimatorOverrideController>();
    override->SetName("skin");
    override->GetClips().push_back({PPtr<AnimationClip>(1000), PPtr<AnimationClip>(2000)});
    override->GetClips().push_back({PPtr<AnimationClip>(1001), PPtr<AnimationClip>(0)});
    TypeTree overrideTree;
    GenerateObjectTypeTree(*override, overrideTree, 0);
    const std::vector<uint8_t> overrideStored = WriteObjectToBytes(*override);
    DestroySingleObject(override);

    return {
        {"controller-native", FuzzJoin({0}, stored)},
        {"controller-swapped", FuzzJoin({1}, movira::SwapByTypeTree(controllerTree, stored))},
        {"controller-type-tree", FuzzJoin({2}, stored)},
        {"controller-cut",
         FuzzJoin({0}, std::vector<uint8_t>(stored.begin(), stored.begin() + stored.size() / 2))},
        {"override-native", FuzzJoin({3}, overrideStored)},
        {"override-swapped", FuzzJoin({4}, movira::SwapByTypeTree(overrideTree, overrideStored))},
        {"override-type-tree", FuzzJoin({5}, overrideStored)},
    };
}
