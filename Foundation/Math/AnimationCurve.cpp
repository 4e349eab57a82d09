/*
 * Evaluates keyframe curves as piecewise cubics shaped by the keys' values and their in and out
 * slopes. FindSegment picks the two keys around a time, and BuildSegmentCache turns them into
 * polynomial coefficients. EvaluateSlow and EvaluateClampedSlow store these, with the time span
 * they hold for, in separate caches. The lookups rely on keys sorted by time. The caches copy key
 * data, so each method here that edits the keys also calls ResetCaches.
 */
#include "Foundation/Math/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace
{
const float kInfinity = std::numeric_limits<float>::infinity();

// Segments shorter than this are built as if they were this long.
const float kMinSegmentLength = 0.0001f;

// How far below the requested time a clamped start value stays cached.
const float kClampCacheLead = 1000.0f;

template <class T>
constexpr int kComponentCount = int(sizeof(T) / sizeof(float));

inline const float* Components(const float& value)
{
    return &value;
}
inline float* Components(float& value)
{
    return &value;
}
template <class T>
const float* Components(const T& value)
{
    return value.GetPtr();
}
template <class T>
float* Components(T& value)
{
    return value.GetPtr();
}
}  // namespace

template <class T>
float AnimationCurveTpl<T>::WrapTimeIntoRange(float t) const requires std::is_same_v<T, float>
{
    if (m_Curve.empty())
        return t;
    float begin = m_Curve.front().time;
    float end = m_Curve.back().time;
    float range = end - begin;
    int wrap;
    float edge;
    if (t < begin)
    {
        wrap = m_PreInfinity;
        edge = begin;
    }
    else if (t > end)
    {
        wrap = m_PostInfinity;
        edge = end;
    }
    else
    {
        return t;
    }
    // All keys at one time: there is nothing to repeat or mirror.
    if (wrap == kCurveWrapClamp || range == 0.0f)
        return edge;
    if (wrap == kCurveWrapPingPong)
    {
        // Folds t into one period of there and back. With keys from 0 to 2, t = 2.5 gives u = 0.5
        // and a result of 1.5, half a unit back from the end.
        float doubleRange = range + range;
        float u =
            std::fabs(((t - begin) - doubleRange * std::floor((t - begin) / doubleRange)) - range);
        return begin + (range - u);
    }
    // floor rounds down for negative offsets too, so earlier times wrap forward: with keys from 1
    // to 3, t = 0 gives 1 + (-1 + 2) = 2.
    return begin + ((t - begin) - range * std::floor((t - begin) / range));
}

template <class T>
std::pair<int, int> AnimationCurveTpl<T>::FindSegment(const SegmentCache& hint, float t) const
{
    const int count = int(m_Curve.size());
    const Keyframe* keys = m_Curve.data();

    // Probe up to three keys around the previous segment.
    int i = hint.index;
    // The hint is only a starting guess: an index that does not fit, or probes that find nothing,
    // fall through to the search below.
    if (i >= 0 && i < count)
    {
        if (keys[i].time < t)
        {
            for (int j = 0; j < 3; ++j)
            {
                int k = i + j + 1;
                // Earlier probes ruled out the keys before k, so k - 1 is at or before t. From
                // hint 4, a time between keys 6 and 7 returns on the third probe.
                if (k < count && keys[k].time > t)
                    return {i + j, k};
            }
        }
        else
        {
            for (int j = 0; j < 3; ++j)
            {
                int c = i - j;
                if (c >= 0 && keys[c].time <= t)
                    return {c, std::min(count - 1, c + 1)};
            }
        }
    }

    // The first key after t.
    int first = 0;
    // The search ends at 0 for t before all keys, and at count for t at or after the last key or
    // NaN. The clamps below turn both into a segment with the same key on each side. The curve
    // must not be empty, which the evaluating methods check first.
    int length = count;
    while (length > 0)
    {
        int half = length / 2;
        int middle = first + half;
        if (keys[middle].time > t)
        {
            length = half;
        }
        else
        {
            first = middle + 1;
            length = length - half - 1;
        }
    }
    // A wrapped time can round to just below the first key: use the first key.
    return {std::max(first - 1, 0), std::min(first, count - 1)};
}

template <class T>
void AnimationCurveTpl<T>::BuildSegmentCache(SegmentCache& target, int lhs, int rhs,
                                             float timeOffset) const
{
    const Keyframe& left = m_Curve[lhs];
    const Keyframe& right = m_Curve[rhs];
    target.time = left.time + timeOffset;
    target.timeEnd = right.time + timeOffset;
    target.index = lhs;

    float dx = right.time - left.time;
    // Keeps the divisions finite when both keys share a time or are the same key.
    if (dx < kMinSegmentLength)
        dx = kMinSegmentLength;
    float r = 1.0f / (dx * dx);

    const float* p0 = Components(left.value);
    const float* p1 = Components(right.value);
    const float* outSlope = Components(left.outSlope);
    const float* inSlope = Components(right.inSlope);

    // Rotations step all four components together, the other curves per component.
    bool stepWhole = false;
    if constexpr (std::is_same_v<T, Quaternionf>)
    {
        for (int i = 0; i < kComponentCount<T>; ++i)
            stepWhole = stepWhole || outSlope[i] == kInfinity || inSlope[i] == kInfinity;
    }

    for (int i = 0; i < kComponentCount<T>; ++i)
    {
        float* a = Components(target.coeff[0]) + i;
        float* b = Components(target.coeff[1]) + i;
        float* c = Components(target.coeff[2]) + i;
        float* d = Components(target.coeff[3]) + i;
        float m1 = outSlope[i];
        float m2 = inSlope[i];
        // An infinite slope on either side marks a step: the left value is held across the whole
        // segment.
        if (stepWhole || m1 == kInfinity || m2 == kInfinity)
        {
            *a = 0.0f;
            *b = 0.0f;
            *c = 0.0f;
            *d = p0[i];
            continue;
        }
        // Cubic Hermite form, expanded in time since the left key. For values 0 and 1 at times 2
        // apart with zero slopes, dy = 1 and r = 0.25 give a = -0.25 and b = 0.75, so the end is
        // -2 + 3 = 1.
        float dy = p1[i] - p0[i];
        *a = (r * ((((dx * m1) + (dx * m2)) - dy) - dy)) / dx;
        *b = r * ((((dy + (dy + dy)) - dx * m1) - dx * m1) - dx * m2);
        *c = m1;
        *d = p0[i];
    }
}

template <class T>
T AnimationCurveTpl<T>::EvaluateSlow(float t) requires std::is_same_v<T, float>
{
    const int count = int(m_Curve.size());
    if (count == 0)
        return 0.0f;
    const Keyframe& firstKey = m_Curve.front();
    const Keyframe& lastKey = m_Curve.back();
    float begin = firstKey.time;
    float end = lastKey.time;
    float range = end - begin;

    // t equal to the last time counts as after, so a repeating curve starts over there.
    if (t >= end || t < begin)
    {
        bool after = t >= end;
        // All keys at one time: there is nothing to repeat or mirror.
        int wrap = range == 0.0f ? int(kCurveWrapClamp) : after ? m_PostInfinity : m_PreInfinity;
        if (wrap == kCurveWrapRepeat)
        {
            float w = begin + ((t - begin) - range * std::floor((t - begin) / range));
            if (after)
            {
                w = w > begin ? w : begin;
                w = w < end ? w : end;
            }
            std::pair<int, int> segment = FindSegment(cache, w);
            // Apart from rounding, t - w is a whole number of ranges, so the cached span covers t
            // itself. With keys from 0 to 2, t = 5 gives w = 1 and offset 4, and the segment is
            // stored as 4 to 6.
            BuildSegmentCache(cache, segment.first, segment.second, t - w);
        }
        else if (wrap == kCurveWrapClamp)
        {
            // Caches a constant. The start before the first key is kept finite, because an
            // infinite elapsed time multiplied by a zero coefficient would be NaN. index is not
            // touched and still serves as the next hint.
            cache.time = after ? end : t + (-kClampCacheLead);
            cache.timeEnd = after ? kInfinity : begin;
            cache.coeff[0] = 0.0f;
            cache.coeff[1] = 0.0f;
            cache.coeff[2] = 0.0f;
            cache.coeff[3] = after ? lastKey.value : firstKey.value;
        }
        else
        {
            // Ping-pong runs every second pass backwards, which shifting a cached segment in time
            // cannot express, so nothing is cached.
            return EvaluateUncached(t);
        }
    }
    else
    {
        // Inside the keys, or t is not a number.
        std::pair<int, int> segment = FindSegment(cache, t);
        BuildSegmentCache(cache, segment.first, segment.second, 0.0f);
    }
    return cache.Evaluate(t);
}

template <class T>
T AnimationCurveTpl<T>::EvaluateClampedSlow(float t)
{
    if (m_Curve.empty())
        return T{};
    const Keyframe& firstKey = m_Curve.front();
    const Keyframe& lastKey = m_Curve.back();
    // The wrap modes play no part here, and t equal to the last time goes to the segment lookup,
    // unlike in EvaluateSlow.
    if (t > lastKey.time || t < firstKey.time)
    {
        bool after = t > lastKey.time;
        clampCache.time = after ? lastKey.time : t - kClampCacheLead;
        clampCache.timeEnd = after ? kInfinity : firstKey.time;
        clampCache.coeff[0] = T{};
        clampCache.coeff[1] = T{};
        clampCache.coeff[2] = T{};
        clampCache.coeff[3] = after ? lastKey.value : firstKey.value;
    }
    else
    {
        std::pair<int, int> segment = FindSegment(clampCache, t);
        BuildSegmentCache(clampCache, segment.first, segment.second, 0.0f);
    }
    return clampCache.Evaluate(t);
}

template <class T>
T AnimationCurveTpl<T>::EvaluateUncached(float t) const requires std::is_same_v<T, float>
{
    if (m_Curve.empty())
        return 0.0f;
    if (m_Curve.size() == 1)
        return m_Curve[0].value;

    float w = WrapTimeIntoRange(t);
    std::pair<int, int> segment = FindSegment(cache, w);
    const Keyframe& left = m_Curve[segment.first];
    const Keyframe& right = m_Curve[segment.second];
    if (left.outSlope == kInfinity || right.inSlope == kInfinity)
        return left.value;

    float dx = right.time - left.time;
    float s = 0.0f;
    float m1 = 0.0f;
    float m2 = 0.0f;
    // Without length s stays 0, which makes h00 1 and the other weights 0, so the left value
    // results. Otherwise the slopes are scaled by dx, because s runs from 0 to 1 instead of over
    // time.
    if (dx != 0.0f)
    {
        s = (w - left.time) / dx;
        m1 = dx * left.outSlope;
        m2 = dx * right.inSlope;
    }
    float s2 = s * s;
    float s3 = s * s2;
    // Hermite weights: at s = 0.5 the two values get 0.5 each and the scaled slopes 0.125 and
    // -0.125.
    float h00 = ((s3 + s3) - s2 * 3.0f) + 1.0f;
    float h10 = s + (s3 - (s2 + s2));
    float h11 = s3 - s2;
    float h01 = s2 * 3.0f + s3 * -2.0f;
    return right.value * h01 + (m2 * h11 + (m1 * h10 + left.value * h00));
}

template <class T>
std::pair<float, float> AnimationCurveTpl<T>::GetTimeRange() const
{
    if (m_Curve.empty())
        return {kInfinity, -kInfinity};
    return {m_Curve.front().time, m_Curve.back().time};
}

template <class T>
int AnimationCurveTpl<T>::AddKey(const Keyframe& key) requires std::is_same_v<T, float>
{
    ResetCaches();
    const Keyframe* position =
        std::lower_bound(m_Curve.begin(), m_Curve.end(), key.time,
                         [](const Keyframe& k, float time) { return k.time < time; });
    if (position != m_Curve.end() && position->time == key.time)
        return -1;
    // Taken before the insert, which can move the storage and invalidate position. Adding time 2
    // to keys at 0, 1 and 3 returns 2.
    int index = int(position - m_Curve.begin());
    m_Curve.insert(position, key);
    return index;
}

template <class T>
void AnimationCurveTpl<T>::EraseKeys(int first, int last) requires std::is_same_v<T, float>
{
    ResetCaches();
    // The range is half-open: first 1 and last 3 remove keys 1 and 2. It is not checked, so it
    // must lie within the keys.
    m_Curve.erase(m_Curve.begin() + first, m_Curve.begin() + last);
}

template <class T>
void AnimationCurveTpl<T>::ScaleTimeAxis(float factor) requires std::is_same_v<T, float>
{
    for (Keyframe& key : m_Curve)
    {
        key.time *= factor;
        // Slopes are value per time, so stretching time by 2 halves them. factor must be positive:
        // zero would divide by zero, and a negative one would reverse the key order.
        key.inSlope /= factor;
        key.outSlope /= factor;
    }
    ResetCaches();
}

template <class T>
void AnimationCurveTpl<T>::Assign(const Keyframe* first, const Keyframe* last)
{
    m_Curve.assign(first, last);
    auto earlier = [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; };
    // The stable sort leaves keys with equal times in their given order; such keys are kept here,
    // while AddKey refuses them.
    if (!std::is_sorted(m_Curve.begin(), m_Curve.end(), earlier))
        std::stable_sort(m_Curve.begin(), m_Curve.end(), earlier);
    ResetCaches();
}

template class AnimationCurveTpl<float>;

// Vector and rotation curves: only the members they have (clang 14 also instantiates
// members whose constraints fail when the whole class is instantiated).
#define TAVIX_INSTANTIATE_CURVE_MEMBERS(T)                                                         \
    template std::pair<int, int> AnimationCurveTpl<T>::FindSegment(const SegmentCache&, float)     \
        const;                                                                                     \
    template void AnimationCurveTpl<T>::BuildSegmentCache(SegmentCache&, int, int, float) const;   \
    template T AnimationCurveTpl<T>::EvaluateClampedSlow(float);                                   \
    template std::pair<float, float> AnimationCurveTpl<T>::GetTimeRange() const;                   \
    template void AnimationCurveTpl<T>::Assign(const Keyframe*, const Keyframe*);
TAVIX_INSTANTIATE_CURVE_MEMBERS(Vector3f)
TAVIX_INSTANTIATE_CURVE_MEMBERS(Quaternionf)
#undef TAVIX_INSTANTIATE_CURVE_MEMBERS
