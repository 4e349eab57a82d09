#pragma once
// The stored records of an animation clip: its curves by kind, what the muscle
// clip's curves animate, and its events.

#include <cstdint>
#include <vector>

#include "Foundation/Math/AnimationCurve.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/EngineString.h"
#include "Foundation/Utilities/STLAllocator.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/ObjectModel/GenericBinding.h"
#include "Runtime/ObjectTypes/PPtr.h"

class AnimationState;
namespace movira
{
struct AnimatorStateInfo;
struct AnimatorClipInfo;
}  // namespace movira

// A transform's rotation, position or scale over time.
template <class Curve, const char* kTypeName>
struct PathCurve
{
    Curve curve{};
    EngineString path;
    uint32_t curveIDHash = 0;  // the legacy sampler's key hash, 0 until computed

    static const char* GetTypeString() { return kTypeName; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(path, "path");
        if constexpr (TransferFunction::IsReading())
            curveIDHash = 0;
    }
};

// One property of a component (class classID, or the script's) below the
// animated root.
template <class Curve, const char* kTypeName>
struct PropertyCurve
{
    Curve curve{};
    EngineString attribute;
    EngineString path;
    int32_t classID = 0;
    PPtr<MonoScript> script;
    uint32_t curveIDHash = 0;  // the legacy sampler's key hash, 0 until computed

    static const char* GetTypeString() { return kTypeName; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(path, "path");
        transfer.Transfer(classID, "classID");
        transfer.Transfer(script, "script");
        if constexpr (TransferFunction::IsReading())
            curveIDHash = 0;
    }
};

struct PPtrKeyframe
{
    float time = 0;
    PPtr<Object> value;

    static const char* GetTypeString() { return "PPtrKeyframe"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
    }
};

namespace AnimationClipRecordNames
{
inline constexpr char kQuaternionCurve[] = "QuaternionCurve";
inline constexpr char kVector3Curve[] = "Vector3Curve";
inline constexpr char kFloatCurve[] = "FloatCurve";
inline constexpr char kPPtrCurve[] = "PPtrCurve";
}  // namespace AnimationClipRecordNames

using QuaternionCurve = PathCurve<AnimationCurveQuat, AnimationClipRecordNames::kQuaternionCurve>;
using Vector3Curve = PathCurve<AnimationCurveVec3, AnimationClipRecordNames::kVector3Curve>;
using FloatCurve = PropertyCurve<AnimationCurve, AnimationClipRecordNames::kFloatCurve>;
// An object-reference property steps through objects.
using PPtrCurve = PropertyCurve<dynamic_array<PPtrKeyframe>, AnimationClipRecordNames::kPPtrCurve>;

struct AnimationClipBindingConstant
{
    dynamic_array<GenericBinding> genericBindings{kMemDynamicArray};
    dynamic_array<PPtr<Object>> pptrCurveMapping{kMemDynamicArray};

    static const char* GetTypeString() { return "AnimationClipBindingConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A script method to call when playback passes the time, with one argument.
struct AnimationEvent
{
    float time = 0;
    EngineString functionName;
    EngineString data;
    PPtr<Object> objectReferenceParameter;
    float floatParameter = 0;
    int32_t intParameter = 0;
    int32_t messageOptions = 0;
    // Set only while the event is delivered.
    AnimationState* stateSender = nullptr;
    movira::AnimatorStateInfo* stateInfo = nullptr;
    movira::AnimatorClipInfo* clipInfo = nullptr;

    static const char* GetTypeString() { return "AnimationEvent"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(functionName, "functionName");
        transfer.Transfer(data, "data");
        transfer.Transfer(objectReferenceParameter, "objectReferenceParameter");
        transfer.Transfer(floatParameter, "floatParameter");
        transfer.Transfer(intParameter, "intParameter");
        transfer.Transfer(messageOptions, "messageOptions");
    }
};

template <class T>
using AnimationClipVector = std::vector<T, stl_allocator<T, kMemAnimation, 16>>;
using QuaternionCurves = AnimationClipVector<QuaternionCurve>;
using Vector3Curves = AnimationClipVector<Vector3Curve>;
using FloatCurves = AnimationClipVector<FloatCurve>;
using PPtrCurves = AnimationClipVector<PPtrCurve>;
using AnimationEvents = AnimationClipVector<AnimationEvent>;

template <class TransferFunction>
void AnimationClipBindingConstant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(genericBindings, "genericBindings");
    // Bindings taken from a resource image end its use for this clip.
    if constexpr (TransferFunction::IsReading() && requires { transfer.GetCachedReader(); })
        transfer.GetCachedReader().DisarmResourceImage();
    transfer.Transfer(pptrCurveMapping, "pptrCurveMapping");
}
