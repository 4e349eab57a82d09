/*
 * Connects the managed animation clip and the avatar bone descriptions with their engine
 * counterparts. The clip's length is fetched by an internal call that ends in the engine clip,
 * while bones are converted field by field in both directions. Towards the engine, names become C
 * strings owned by a BoneTexts object; on the way back they become managed strings. The metadata
 * blocks at the end make the fields and methods known to the script runtime by name.
 */
#include "Runtime/ScriptingAPI/AnimationClip.h"

#include <cstring>
#include <string>

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Animation/Assets/AnimationClip.h"
#include "Runtime/ScriptingAPI/EngineObjectAccess.h"
#include "Runtime/ScriptingAPI/InternalCalls.h"

namespace TavixEngine
{
float AnimationClip::get_length()
{
    return InternalCall(AnimationClip_get_length)(this);
}

// Returns a UTF-8 copy that lives as long as its entry in m_Texts; a null string becomes an empty
// text. Each text has its own heap block, so pointers handed out earlier stay valid when the
// vector grows. The extra byte is for the terminating zero.
const char* BoneTexts::Copy(System::String* text)
{
    const std::string utf8 = text != nullptr ? text->ToUTF8() : std::string();
    m_Texts.push_back(std::make_unique<char[]>(utf8.size() + 1));
    std::memcpy(m_Texts.back().get(), utf8.c_str(), utf8.size() + 1);
    return m_Texts.back().get();
}

// The name is passed as a pointer from Copy, so this BoneTexts has to outlive any reading of it
// through the native bone.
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

// Reverse of ToNative; the name becomes a managed string, so it no longer depends on a BoneTexts.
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
    // The leading :: selects the engine's AnimationClip; without it the managed class of the same
    // name in this namespace would be meant.
    return EngineSelf<::AnimationClip>(self).GetLength();
}
}  // namespace AnimationClipInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_METADATA(TavixEngine::AnimationClip, "TavixEngine", "TavixEngine",
                             "AnimationClip")
{
    b.Method("get_length", &TavixEngine::AnimationClip::get_length);
}

TAVIX_MANAGED_CLASS_METADATA(TavixEngine::SkeletonBone, "TavixEngine", "TavixEngine",
                             "SkeletonBone")
{
    b.Field("name", &TavixEngine::SkeletonBone::name);
    b.Field("position", &TavixEngine::SkeletonBone::position);
    b.Field("rotation", &TavixEngine::SkeletonBone::rotation);
    b.Field("scale", &TavixEngine::SkeletonBone::scale);
    b.Field("transformModified", &TavixEngine::SkeletonBone::transformModified);
}

TAVIX_MANAGED_CLASS_METADATA(TavixEngine::HumanLimit, "TavixEngine", "TavixEngine", "HumanLimit")
{
    b.Field("m_Min", &TavixEngine::HumanLimit::m_Min, kScriptingFieldPrivate);
    b.Field("m_Max", &TavixEngine::HumanLimit::m_Max, kScriptingFieldPrivate);
    b.Field("m_Center", &TavixEngine::HumanLimit::m_Center, kScriptingFieldPrivate);
    b.Field("m_AxisLength", &TavixEngine::HumanLimit::m_AxisLength, kScriptingFieldPrivate);
    b.Field("m_UseDefaultValues", &TavixEngine::HumanLimit::m_UseDefaultValues,
            kScriptingFieldPrivate);
}

TAVIX_MANAGED_CLASS_METADATA(TavixEngine::HumanBone, "TavixEngine", "TavixEngine", "HumanBone")
{
    // The two names are registered as private fields, with the get and set methods below as the
    // public way to them.
    b.Field("m_BoneName", &TavixEngine::HumanBone::m_BoneName, kScriptingFieldPrivate);
    b.Field("m_HumanBoneName", &TavixEngine::HumanBone::m_HumanBoneName, kScriptingFieldPrivate);
    b.Field("limit", &TavixEngine::HumanBone::limit);
    b.Method("get_boneName", &TavixEngine::HumanBone::get_boneName);
    b.Method("set_boneName", &TavixEngine::HumanBone::set_boneName);
    b.Method("get_humanBoneName", &TavixEngine::HumanBone::get_humanBoneName);
    b.Method("set_humanBoneName", &TavixEngine::HumanBone::set_humanBoneName);
}
