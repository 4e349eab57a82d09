/*
 * Creates game objects, legacy clips and Animation components for a test and destroys the objects
 * and clips once it ends. A test usually makes a clip, adds its curves, calls Loaded, passes the
 * clip to AddAnimation and then reaches a state through Enable. Creation and teardown share
 * m_Objects, a list of instance IDs: game objects are appended and clips are put in front, so
 * walking it backwards destroys the game objects first.
 */
#include "Runtime/Animation/Legacy/Tests/World/LegacyAnimationTestSupport.h"

#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectTypes/ClassIDs.h"

void LegacyAnimationTest::SetUp()
{
    m_Time->ResetTime();
    // Other tests of this executable install and remove the clip callback.
    g_AnimationClipLegacyCalls.EntriesForTests().didModifyClip = &AnimationManager::DidModifyClip;
}

// IDs are looked up again instead of pointers being kept, so an object that the test has already
// destroyed is skipped. If clips a and b were made before the object tile, the list is b, a, tile
// and the order of destruction is tile, a, b.
void LegacyAnimationTest::TearDown()
{
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        if (Object* object = Object::IDToPointer(*it))
            DestroyObjectImmediate(object);
}

// A parent requires withTransform to be true, because parenting goes through the transforms of
// both objects.
GameObject& LegacyAnimationTest::NewGameObject(const char* name, GameObject* parent,
                                               bool withTransform)
{
    const char* transform = "Transform";
    GameObject& gameObject =
        CreateGameObjectWithHideFlags(name, true, 0, &transform, withTransform ? 1 : 0);
    if (parent != nullptr)
        gameObject.GetTransform()->SetParent(parent->GetTransform());
    m_Objects.push_back(gameObject.GetInstanceID());
    return gameObject;
}

Animation& LegacyAnimationTest::AddAnimation(GameObject& gameObject,
                                             std::initializer_list<AnimationClip*> clips,
                                             AnimationClip* defaultClip)
{
    EngineString error;
    auto* animation =
        static_cast<Animation*>(AddComponentWithoutChecks(gameObject, ClassID(Animation), &error));
    EXPECT_NE(animation, nullptr) << error;
    dynamic_array<PPtr<AnimationClip>> list(kMemAnimation);
    for (AnimationClip* clip : clips)
        list.push_back(PPtr<AnimationClip>(clip));
    animation->SetClips(list);
    // An explicit default wins, then the first clip of the list. With no clips and no default the
    // pointer is null, which also keeps begin() of an empty list from being dereferenced.
    animation->SetClip(PPtr<AnimationClip>(defaultClip != nullptr ? defaultClip
                                           : clips.size() != 0    ? *clips.begin()
                                                                  : nullptr));
    return *animation;
}

AnimationClip& LegacyAnimationTest::NewClip(const char* name, bool legacy)
{
    auto* clip = static_cast<AnimationClip*>(
        CreateObjectFromClassID(ClassID(AnimationClip), 0, kMemBaseObject, kCreateObjectDefault));
    clip->SetName(name);
    clip->SetLegacy(legacy);
    // Clips go after the game objects that play them.
    m_Objects.insert(m_Objects.begin(), clip->GetInstanceID());
    return *clip;
}

void LegacyAnimationTest::AddPosition(AnimationClip& clip, const char* path,
                                      std::initializer_list<VecKey> keys)
{
    std::vector<AnimationCurveVec3::Keyframe> frames;
    for (const VecKey& key : keys)
    {
        AnimationCurveVec3::Keyframe frame(key.time, key.value);
        // One slope serves both sides of the key; VecKey's default of zero makes the key flat.
        frame.inSlope = frame.outSlope = key.slope;
        frames.push_back(frame);
    }
    Vector3Curve curve;
    curve.path = path;
    curve.curve.Assign(frames.data(), frames.data() + frames.size());
    clip.GetPositionCurves().push_back(curve);
}

void LegacyAnimationTest::AddRotation(AnimationClip& clip, const char* path,
                                      std::initializer_list<std::pair<float, Quaternionf>> keys)
{
    std::vector<AnimationCurveQuat::Keyframe> frames;
    for (const auto& key : keys)
        frames.emplace_back(key.first, key.second);
    QuaternionCurve curve;
    curve.path = path;
    curve.curve.Assign(frames.data(), frames.data() + frames.size());
    clip.GetRotationCurves().push_back(curve);
}

// Two equal keys with zero slopes keep the value constant between them; a nonzero slope would bend
// the curve away from it. Loaded comes last, once the curve is in the clip.
AnimationClip& LegacyAnimationTest::ConstantPositionClip(const char* name, Vector3f value,
                                                         const char* path)
{
    AnimationClip& clip = NewClip(name);
    AddPosition(clip, path, {{0, value}, {1, value}});
    Loaded(clip);
    return clip;
}

// States have to be built before GetStateAt can find one. The index follows the component's states
// and is not checked here, so it must be in range.
AnimationState& LegacyAnimationTest::Enable(Animation& animation, int index, float weight,
                                            int layer)
{
    animation.BuildAnimationStates();
    AnimationState& state = *animation.GetStateAt(index);
    state.SetEnabled(true);
    state.SetWeight(weight);
    state.SetLayer(layer);
    return state;
}
