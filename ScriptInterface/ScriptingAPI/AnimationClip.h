#pragma once
// TavixEngine.AnimationClip: a clip as scripts hold it, which tells its length;
// and the two records of an avatar description, SkeletonBone and HumanBone,
// with the native forms they cross into (texts as UTF-8 copies).

#include <cstdint>
#include <memory>
#include <vector>

#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Vector3.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "ScriptInterface/ScriptingAPI/Object.h"
#include "ScriptInterface/ScriptingAPI/Rotation.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
#define ANIMATION_CLIP_MEMBERS(X) X(Method, get_length)

class AnimationClip : public Object
{
    TAVIX_MANAGED_CLASS(AnimationClip, Object)

    // Seconds.
    float get_length();

    TAVIX_MANAGED_MEMBERS(ANIMATION_CLIP_MEMBERS)
};

#define SKELETON_BONE_MEMBERS(X)                                                                   \
    X(Field, System::String*, name, kScriptingFieldPublic)                                         \
    X(Field, Vector3, position, kScriptingFieldPublic)                                             \
    X(Field, Quaternion, rotation, kScriptingFieldPublic)                                          \
    X(Field, Vector3, scale, kScriptingFieldPublic)                                                \
    X(Field, int32_t, transformModified, kScriptingFieldPublic)

struct SkeletonBone
{
    TAVIX_MANAGED_STRUCT(SkeletonBone)

    TAVIX_MANAGED_MEMBERS(SKELETON_BONE_MEMBERS)
};

#define HUMAN_LIMIT_MEMBERS(X)                                                                     \
    X(Field, Vector3, m_Min, kScriptingFieldPrivate)                                               \
    X(Field, Vector3, m_Max, kScriptingFieldPrivate)                                               \
    X(Field, Vector3, m_Center, kScriptingFieldPrivate)                                            \
    X(Field, float, m_AxisLength, kScriptingFieldPrivate)                                          \
    X(Field, int32_t, m_UseDefaultValues, kScriptingFieldPrivate)

// A bone's limits, copied as they are.
struct HumanLimit
{
    TAVIX_MANAGED_STRUCT(HumanLimit)

    TAVIX_MANAGED_MEMBERS(HUMAN_LIMIT_MEMBERS)
};
static_assert(sizeof(HumanLimit) == 44);

#define HUMAN_BONE_MEMBERS(X)                                                                      \
    X(Field, System::String*, m_BoneName, kScriptingFieldPrivate)                                  \
    X(Field, System::String*, m_HumanBoneName, kScriptingFieldPrivate)                             \
    X(Field, HumanLimit, limit, kScriptingFieldPublic)                                             \
    X(Methods, get_boneName, set_boneName, get_humanBoneName, set_humanBoneName)

struct HumanBone
{
    TAVIX_MANAGED_STRUCT(HumanBone)

    System::String* get_boneName() { return m_BoneName; }
    void set_boneName(System::String* value) { m_BoneName = value; }
    System::String* get_humanBoneName() { return m_HumanBoneName; }
    void set_humanBoneName(System::String* value) { m_HumanBoneName = value; }

    TAVIX_MANAGED_MEMBERS(HUMAN_BONE_MEMBERS)
};

// The native forms. Their texts belong to the BoneTexts that made them.
struct NativeSkeletonBone
{
    const char* name;
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale;
    int32_t transformModified;
};

struct NativeHumanBone
{
    const char* boneName;
    const char* humanBoneName;
    HumanLimit limit;
};

// The UTF-8 copies of the texts of the bones crossing into one call, freed
// when the call is over.
class BoneTexts
{
public:
    NativeSkeletonBone ToNative(const SkeletonBone& bone);
    NativeHumanBone ToNative(const HumanBone& bone);

private:
    const char* Copy(System::String* text);

    std::vector<std::unique_ptr<char[]>> m_Texts;
};

SkeletonBone FromNative(const NativeSkeletonBone& bone);
HumanBone FromNative(const NativeHumanBone& bone);

namespace AnimationClipInternalCalls
{
float get_length(AnimationClip* self);
}  // namespace AnimationClipInternalCalls
}  // namespace TavixEngine
