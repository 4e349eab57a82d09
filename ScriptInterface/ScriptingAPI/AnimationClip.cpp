#include "ScriptInterface/ScriptingAPI/AnimationClip.h"

#include <cstring>
#include <string>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Animation/Assets/AnimationClip.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"

namespace TavixEngine
{
float AnimationClip::get_length()
{
    return InternalCall(AnimationClip_get_length)(this);
}

const char* BoneTexts::Copy(System::String* text)
{
    const std::string utf8 = text != nullptr ? text->ToUTF8() : std::string();
    m_Texts.push_back(std::make_unique<char[]>(utf8.size() + 1));
    std::memcpy(m_Texts.back().get(), utf8.c_str(), utf8.size() + 1);
    return m_Texts.back().get();
}

NativeSkeletonBone BoneTexts::ToNative(const SkeletonBone& bone)
{
    return NativeSkeletonBone{
        Copy(bone.name), Vector3f(bone.position.x, bone.position.y, bone.position.z),
        Quaternionf(bone.rotation.x, bone.rotation.y, bone.rotation.z, bone.rotation.w),
        Vector3f(bone.scale.x, bone.scale.y, bone.scale.z), bone.transformModified};
}

NativeHumanBone BoneTexts::ToNative(const HumanBone& bone)
{
    return NativeHumanBone{Copy(bone.m_BoneName), Copy(bone.m_HumanBoneName), bone.limit};
}

SkeletonBone FromNative(const NativeSkeletonBone& bone)
{
    SkeletonBone out;
    out.name = System::String::New(bone.name);
    out.position = Vector3{bone.position.x, bone.position.y, bone.position.z};
    out.rotation = Quaternion{bone.rotation.x, bone.rotation.y, bone.rotation.z, bone.rotation.w};
    out.scale = Vector3{bone.scale.x, bone.scale.y, bone.scale.z};
    out.transformModified = bone.transformModified;
    return out;
}

HumanBone FromNative(const NativeHumanBone& bone)
{
    HumanBone out;
    out.m_BoneName = System::String::New(bone.boneName);
    out.m_HumanBoneName = System::String::New(bone.humanBoneName);
    out.limit = bone.limit;
    return out;
}

namespace AnimationClipInternalCalls
{
float get_length(AnimationClip* self)
{
    return EngineSelf<::AnimationClip>(self).GetLength();
}
}  // namespace AnimationClipInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::AnimationClip, "TavixEngine", "TavixEngine",
                                 "AnimationClip", ANIMATION_CLIP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::SkeletonBone, "TavixEngine", "TavixEngine",
                                 "SkeletonBone", SKELETON_BONE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::HumanLimit, "TavixEngine", "TavixEngine",
                                 "HumanLimit", HUMAN_LIMIT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::HumanBone, "TavixEngine", "TavixEngine", "HumanBone",
                                 HUMAN_BONE_MEMBERS);
