#pragma once
// What the animator tests share: game objects with animators made and
// destroyed around each test, controllers over the screen controller playing
// clips that animate given bindings, and avatars with a given skeleton.

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Assets/Tests/AnimationAssetTestSupport.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"

// A clip binding and the curves a clip gives it.
struct ClipCurve
{
    GenericBinding binding;
    std::vector<float> constants;  // empty: animated (dense) curves
};

ClipCurve TransformClipCurve(uint32_t path, uint32_t attribute, std::vector<float> constants = {});
ClipCurve PropertyClipCurve(uint32_t path, uint16_t classID, uint32_t attribute,
                            uint8_t customType = 0, bool objectReference = false);

// The path id of a path below the animated root ("" is 0).
uint32_t PathID(const char* path);

class AnimatorTest : public AnimationAssetTest
{
protected:
    void TearDown() override;

    // A game object with a transform, under parent when given.
    GameObject& NewGameObject(const char* name, Transform* parent = nullptr);
    Transform& NewChild(const char* name, Transform& parent)
    {
        return *NewGameObject(name, &parent).GetTransform();
    }
    Animator& AddAnimator(GameObject& gameObject, AnimatorController* controller = nullptr,
                          Avatar* avatar = nullptr);
    // The screen controller playing one clip with the curves (no clip without curves).
    AnimatorController* Controller(const std::vector<ClipCurve>& curves,
                                   const char* name = "screen");
    AnimationClip* Clip(const std::vector<ClipCurve>& curves);
    // An avatar whose skeleton nodes have the paths (the first is the root, "");
    // parents[i] is node i's parent; rootMotionBone is the root-motion node
    // (-1: none).
    Avatar* NewAvatar(const std::vector<const char*>& paths, const std::vector<int>& parents,
                      const std::vector<const char*>& names = {}, int32_t rootMotionBone = -1);
    static Transform& TransformOf(Animator& animator)
    {
        return *animator.GetGameObject().GetTransform();
    }

    std::vector<PPtr<GameObject>> m_GameObjects;
};
