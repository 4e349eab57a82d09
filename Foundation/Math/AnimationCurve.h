#pragma once
// Keyframed curves: keys sorted by time, joined by cubic Hermite segments, with
// a wrap behaviour before the first and after the last key. Each curve keeps the
// cubic of the last segment it used in one of two caches, so that evaluating at
// slowly moving times costs one polynomial and no search.
//
// AnimationCurve is the float curve; AnimationCurveVec3 and AnimationCurveQuat
// (Vector3f and Quaternionf values) offer the clamped evaluation, the time
// range, the segment search and the caches.

#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/TransferOptions.h"

// Wrap codes, as stored. Any other stored value wraps like repeat.
enum CurveWrap
{
    kCurveWrapPingPong = 0,
    kCurveWrapRepeat = 1,
    kCurveWrapClamp = 2,
};

template <class T>
struct KeyframeTpl
{
    float time;
    T value;
    T inSlope;   // derivative arriving at the key
    T outSlope;  // derivative leaving it; +infinity here or on the next key's inSlope steps the
                 // segment

    KeyframeTpl() = default;
    KeyframeTpl(float inTime, const T& inValue)
        : time(inTime), value(inValue), inSlope{}, outSlope{}
    {
    }

    static const char* GetTypeString() { return "Keyframe"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
        transfer.Transfer(inSlope, "inSlope");
        transfer.Transfer(outSlope, "outSlope");
    }
};

template <class T>
class AnimationCurveTpl
{
public:
    using Keyframe = KeyframeTpl<T>;
    using Keyframes = dynamic_array<Keyframe>;

    // The cubic a·x³ + b·x² + c·x + d of one segment, x = t − time, for
    // time ≤ t < timeEnd.
    struct SegmentCache
    {
        int32_t index;  // left key of the segment; the next search starts there
        float time;
        float timeEnd;
        T coeff[4];

        void Reset()
        {
            index = 0;
            time = std::numeric_limits<float>::infinity();
            timeEnd = 0.0f;
            for (T& c : coeff)
                c = T{};
        }
        bool Contains(float t) const { return time <= t && t < timeEnd; }
        T Evaluate(float t) const;
    };

    AnimationCurveTpl()
    {
        cache.Reset();
        clampCache.Reset();
    }

    // With the wrap codes; fills cache. Float curves only.
    T Evaluate(float t) requires std::is_same_v<T, float>
    {
        if (m_Curve.size() == 1)
            return m_Curve[0].value;
        if (cache.Contains(t))
            return cache.Evaluate(t);
        return EvaluateSlow(t);
    }
    // Holds the first and last values outside the keys; fills clampCache.
    T EvaluateClamped(float t)
    {
        if (m_Curve.size() == 1)
            return m_Curve[0].value;
        if (clampCache.Contains(t))
            return clampCache.Evaluate(t);
        return EvaluateClampedSlow(t);
    }
    // Wraps, searches and evaluates the Hermite segment without writing a cache.
    T EvaluateUncached(float t) const requires std::is_same_v<T, float>;
    float WrapTimeIntoRange(float t) const requires std::is_same_v<T, float>;

    // (lhs, rhs) key indices of the segment holding t, searched from the
    // cache's index. At or after the last key both are the last index; before
    // the first key (which callers avoid) both are 0.
    std::pair<int, int> FindSegment(const SegmentCache& hint, float t) const;
    void BuildSegmentCache(SegmentCache& target, int lhs, int rhs, float timeOffset) const;

    // (first key time, last key time); (+infinity, −infinity) without keys.
    std::pair<float, float> GetTimeRange() const;
    void ResetCaches()
    {
        cache.Reset();
        clampCache.Reset();
    }

    // Inserts in time order and answers the index, or −1 when a key already
    // has that time (the curve is left as it was).
    int AddKey(const Keyframe& key) requires std::is_same_v<T, float>;
    void EraseKeys(int first, int last) requires std::is_same_v<T, float>;
    // Times × factor, slopes ÷ factor.
    void ScaleTimeAxis(float factor) requires std::is_same_v<T, float>;

    int GetKeyCount() const { return int(m_Curve.size()); }
    const Keyframe& GetKey(int index) const { return m_Curve[index]; }
    const Keyframes& GetKeys() const { return m_Curve; }
    // Replaces the keys, sorted by time (keys of equal time keep their order).
    void Assign(const Keyframe* first, const Keyframe* last);

    int GetPreInfinity() const { return m_PreInfinity; }
    int GetPostInfinity() const { return m_PostInfinity; }
    void SetPreInfinity(int wrap) { m_PreInfinity = wrap; }
    void SetPostInfinity(int wrap) { m_PostInfinity = wrap; }

    const SegmentCache& GetCache() const { return cache; }
    const SegmentCache& GetClampCache() const { return clampCache; }

    static const char* GetTypeString() { return "AnimationCurve"; }
    // Version 2: the keys, then the wrap codes. A read leaves both caches reset.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsRemapping())
            return;  // no object references
        transfer.SetVersion(2);
        transfer.Transfer(m_Curve, "m_Curve", kFieldHidden);
        transfer.Transfer(m_PreInfinity, "m_PreInfinity", kFieldHidden);
        transfer.Transfer(m_PostInfinity, "m_PostInfinity", kFieldHidden);
        if constexpr (TransferFunction::IsReading())
            ResetCaches();
    }

private:
    T EvaluateSlow(float t) requires std::is_same_v<T, float>;
    T EvaluateClampedSlow(float t);

    SegmentCache cache;       // used by Evaluate
    SegmentCache clampCache;  // used by EvaluateClamped
    Keyframes m_Curve{kMemDynamicArray};
    int32_t m_PreInfinity = kCurveWrapClamp;
    int32_t m_PostInfinity = kCurveWrapClamp;
};

// d + x·(c + x·(b + x·a)) per component.
template <class T>
inline T AnimationCurveTpl<T>::SegmentCache::Evaluate(float t) const
{
    float x = t - time;
    if constexpr (std::is_same_v<T, float>)
    {
        return coeff[3] + x * (coeff[2] + x * (coeff[1] + x * coeff[0]));
    }
    else
    {
        T result;
        for (int i = 0; i < int(sizeof(T) / sizeof(float)); ++i)
            result[i] = coeff[3][i] + x * (coeff[2][i] + x * (coeff[1][i] + x * coeff[0][i]));
        return result;
    }
}

using Keyframe = KeyframeTpl<float>;
using AnimationCurve = AnimationCurveTpl<float>;
using AnimationCurveVec3 = AnimationCurveTpl<Vector3f>;
using AnimationCurveQuat = AnimationCurveTpl<Quaternionf>;

extern template class AnimationCurveTpl<float>;
