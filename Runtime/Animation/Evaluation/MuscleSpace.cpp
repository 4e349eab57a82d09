/*
 * Converts a node's local rotation to three muscle values and back, on top of polynomial and
 * bit-level float helpers. RotationToMuscles brings the rotation into the joint frame with m_PreQ
 * and m_PostQ, splits it into angles as m_Type directs and scales them by the limits;
 * MusclesToRotation builds a quaternion from the values and leaves the frame again. Nodes without
 * a joint frame take a shorter path through q.xyz / q.w. AlignBoneAxis redirects a bone through
 * BoneAxis and ShortestArc, without muscle values. No state is kept between calls.
 */
#include "Runtime/Animation/Evaluation/MuscleSpace.h"

#include <cmath>
#include <cstring>

#include "Runtime/Animation/Evaluation/XformMath.h"

namespace movira
{
namespace math
{
namespace
{
uint32_t Bits(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}
float FromBits(uint32_t bits)
{
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}
// v with its sign bit XORed with sign's.
// Plain comparisons: std::fmin and std::fmax are library calls here.
float Min(float a, float b)
{
    return a < b ? a : b;
}
float Max(float a, float b)
{
    return a > b ? a : b;
}
float FlipBySign(float v, float sign)
{
    return FromBits(Bits(v) ^ (Bits(sign) & 0x80000000u));
}
// u minus the nearest integer (ties to even): adding and removing 2^23 with
// u's sign rounds away the fraction.
float FractionTurns(float u)
{
    // Between 2^23 and 2^24 a float has no fraction bits, so the sum rounds to a whole number:
    // 0.75 rounds to 1 and leaves -0.25, while the tie 0.5 rounds to 0 and stays 0.5. The add and
    // subtract must not be folded together, or the result would be 0 for every u.
    const float big = std::copysign(8388608.0f, u);
    return u - ((u + big) - big);
}
float TurnPolynomial(float c)
{
    // An odd polynomial for the sine of c turns, for c from -0.25 to 0.25, where TurnCos and
    // TurnSin keep it. At 0.25 the bracket is about 4, giving 1.
    const float c2 = c * c;
    return c * ((6.2831855f + c2 * -41.283184f) + c2 * c2 * 76.03546f);
}
}  // namespace

// Dividing the smaller magnitude by the larger keeps r within 0 to 1, where one polynomial serves;
// the octant and quadrant are put back afterwards. For y = 1, x = -1: r = 1, p = 0.78105, then pi
// - p = 2.3605 against an exact 2.3562. The floor on the divisor makes (0, 0) give 0 instead of
// NaN.
float Atan2Approx(float y, float x)
{
    const float ay = std::fabs(y);
    const float ax = std::fabs(x);
    const float r = Min(ay, ax) / Max(Max(ay, ax), 1.17549435e-38f);
    float p = r * (0.970562756f + r * r * -0.18951416f);
    if (ay > ax)
        p = 1.5707964f - p;
    if (x < 0)
        p = 3.1415927f - p;
    return FlipBySign(p, y);
}

// The exponent bits give the whole part and the mantissa the rest: 8 gives e = 3 and f = 0. Zero
// gives -127, which Exp2Approx turns back into 0. x must not be negative, since its sign bit would
// be read as part of the exponent.
float Log2Approx(float x)
{
    const uint32_t bits = Bits(x);
    const float e = float(int32_t(bits >> 23) - 127);
    const float f = FromBits((bits & 0x007fffffu) | 0x3f800000u) - 1;
    return e + 1.4379071f * f + f * f * (0.19438113f * f - 0.6322882f);
}

float Exp2Approx(float y)
{
    y = y > -127 ? y : -127;
    float i = float(int32_t(y));
    // The cast truncates towards zero, so a negative fraction needs one step down to reach the
    // floor: -1.5 gives -1, then -2, with r = 0.5 and power 0.25. At -127 the exponent field is 0,
    // hence the power and the result are too.
    if (i > y)
        i -= 1;
    const float r = y - i;
    const float power = FromBits(uint32_t(int32_t(i) + 127) << 23);
    return (1 + 0.6822701f * r + 0.31772992f * r * r) * power;
}
float SqrtApprox(float v)
{
    return v == 0 ? 0.0f : v * Rsqrt(v);
}

// v must lie within -1 to 1, or the root is taken of a negative number.
float AsinApprox(float v)
{
    const float r = std::fabs(v);
    const float s = SqrtApprox(1 - r);
    const float p = 1.57046f + s * ((0.202755f * r - 1.57046f) + r * r * -0.0472596f);
    return std::copysign(p, v);
}

// A cosine is the sine of a quarter turn less the angle's size: half a turn gives 0.25 - 0.5 =
// -0.25, hence -1.
float TurnCos(float turns)
{
    return TurnPolynomial(0.25f - std::fabs(FractionTurns(turns)));
}

float TurnSin(float turns)
{
    return TurnPolynomial(0.25f - std::fabs(FractionTurns(turns - 0.25f)));
}
}  // namespace math

using namespace math;

namespace
{
// The sign of the angle picks the limit, and the sign survives: -0.25 with min -0.5 gives -0.5. A
// limit on the wrong side of zero means unlimited and passes the angle through in radians, which
// is what a default Limit (min 1, max -1) does.
float ScaleLane(float a, float min, float max)
{
    if (a < 0)
        return min < 0 ? -a / min : (min > 0 ? a : 0.0f);
    return max > 0 ? a / max : (max < 0 ? a : 0.0f);
}
float UnscaleLane(float v, float min, float max)
{
    if (v < 0)
        return min < 0 ? -(v * min) : (min > 0 ? v : 0.0f);
    return max > 0 ? v * max : (max < 0 ? v : 0.0f);
}
float WDivisor(float w)
{
    // Only an exact 0 is replaced, so a half turn gives a huge but finite tangent whose arctangent
    // is close to pi/2.
    return w == 0 ? 0.000001f : w;
}
float4 FlipBySgn(const float4& v, const float4& sgn)
{
    return float4(FlipBySign(v.x, sgn.x), FlipBySign(v.y, sgn.y), FlipBySign(v.z, sgn.z),
                  FlipBySign(v.w, sgn.w));
}
// The angle wrapped into [-pi, pi], its sign kept.
float WrapAngle(float a)
{
    // Adding pi before taking off whole turns centres the range on zero: 4 becomes 7.1416, loses
    // one turn and pi, and ends at -2.2832. The sign is XORed back, so -4 gives +2.2832.
    const float shifted = std::fabs(a) + 3.1415927f;
    // Well below one turn the quotient truncates to 0: no division needed.
    const float turns = shifted < 6.28f ? 0.0f : float(int32_t(shifted / 6.2831855f));
    return FlipBySign(shifted - turns * 6.2831855f - 3.1415927f, a);
}
const Axes* AxesOf(const Skeleton& skeleton, int32_t node)
{
    const int32_t id = skeleton.m_Node[node].m_AxesId;
    return id == -1 ? nullptr : &skeleton.m_AxesArray[id];
}
}  // namespace

float4 LimitScale(const float4& a, const Limit& limit)
{
    const float4& n = limit.m_Min;
    const float4& x = limit.m_Max;
    return float4(ScaleLane(a.x, n.x, x.x), ScaleLane(a.y, n.y, x.y), ScaleLane(a.z, n.z, x.z),
                  ScaleLane(a.w, n.w, x.w));
}

float4 LimitUnscale(const float4& v, const Limit& limit)
{
    const float4& n = limit.m_Min;
    const float4& x = limit.m_Max;
    return float4(UnscaleLane(v.x, n.x, x.x), UnscaleLane(v.y, n.y, x.y),
                  UnscaleLane(v.z, n.z, x.z), UnscaleLane(v.w, n.w, x.w));
}

float4 RotationToMuscles(const Skeleton& skeleton, const SkeletonPose& pose, int32_t node)
{
    const float4& q = pose.m_X[node].q;
    const Axes* axes = AxesOf(skeleton, node);
    if (axes == nullptr)
    {
        const float w = WDivisor(q.w);
        return float4(q.x / w, q.y / w, q.z / w, 0);
    }
    // MusclesToRotation applies the inverse, m_PreQ * a * conj(m_PostQ), so a change to either
    // side needs its match in the other.
    const float4 a = normalize(quatMul(quatMul(quatConj(axes->m_PreQ), q), axes->m_PostQ));
    const float x = a.x, y = a.y, z = a.z, w = a.w;
    float4 t;
    switch (axes->m_Type)
    {
        case 1:
        case 2:
        {
            // Solves for the swing tangents that MusclesToRotation mixed with the twist. For type
            // 1 it stored Y = ty + tx * tz and Z = tz - tx * ty, so Y - Z * tx = ty * (1 + tx *
            // tx). The denominator is at least 1.
            const float d = WDivisor(w);
            const float tx = x / d, ty = y / d, tz = z / d;
            const float sign = axes->m_Type == 1 ? 1.0f : -1.0f;
            const float denominator = 1 + tx * tx;
            t = float4(tx, (ty - sign * tz * tx) / denominator, (tz + sign * ty * tx) / denominator,
                       0);
            break;
        }
        case 3:
        {
            // -2 * d is the sine of the middle angle. Near a quarter turn the outer two angles
            // turn about the same axis, so the third is set to 0 and the first takes the whole
            // turn.
            const float d = x * z - y * w;
            float4 angles;
            if (d >= 0.499999f)
                angles = float4(Atan2Approx(x * w - y * z, -x * z - y * w), -1.5707964f, 0, 0);
            else if (d <= -0.499999f)
                angles = float4(Atan2Approx(x * y - w * z, w * w + y * y - 0.5f), 1.5707964f, 0, 0);
            else
                angles =
                    float4(Atan2Approx(x * w + y * z, w * w + z * z - 0.5f), -AsinApprox(2 * d),
                           Atan2Approx(x * y + w * z, w * w + x * x - 0.5f), 0);
            return LimitScale(angles, axes->m_Limit);
        }
        default:
        {
            const float d = WDivisor(w);
            t = float4(x / d, y / d, z / d, 0);
            break;
        }
    }
    // t holds tangents of half angles, hence the doubled arctangents. The signs are flipped after
    // the twist is separated, mirroring the other direction, where they are flipped before it is
    // mixed in.
    t = FlipBySgn(t, axes->m_Sgn);
    const float4 angles(2 * std::atan(t.x), 2 * std::atan(t.y), 2 * std::atan(t.z),
                        2 * std::atan(t.w));
    return LimitScale(angles, axes->m_Limit);
}

void MusclesToRotation(const Skeleton& skeleton, SkeletonPose& pose, const float4& m, int32_t node)
{
    float4& q = pose.m_X[node].q;
    const Axes* axes = AxesOf(skeleton, node);
    if (axes == nullptr)
    {
        q = normalize(float4(m.x, m.y, m.z, 1));
        return;
    }
    float4 a;
    if (axes->m_Type == 3)
    {
        // Halves the angles for the quaternion and turns radians into turns, the unit TurnSin and
        // TurnCos take.
        const float4 u = m * (0.5f * 0.15915494f);
        const float sx = TurnSin(u.x), sy = TurnSin(u.y), sz = TurnSin(u.z);
        const float cx = TurnCos(u.x), cy = TurnCos(u.y), cz = TurnCos(u.z);
        a = float4(cy * cz * sx - sy * cx * sz, cy * sx * sz + sy * cx * cz,
                   cy * cx * sz - sy * cz * sx, cy * cx * cz + sy * sx * sz);
    }
    else
    {
        const float4 angle = LimitUnscale(m, axes->m_Limit);
        float lanes[3] = {angle.x, angle.y, angle.z};
        float tangent[3];
        for (int lane = 0; lane < 3; ++lane)
        {
            // A zero angle's sine is exactly 0 (a bone's missing axes): no division.
            if (lanes[lane] == 0)
            {
                tangent[lane] = 0;
                continue;
            }
            // The clamp stops just short of pi/2, where the cosine would reach 0 and the tangent
            // would be unbounded.
            const float half = Min(Max(0.5f * WrapAngle(lanes[lane]), -1.5707954f), 1.5707954f);
            const float u = half * 0.15915494f;
            tangent[lane] = TurnSin(u) / TurnCos(u);
        }
        const float4 t = FlipBySgn(float4(tangent[0], tangent[1], tangent[2], 0), axes->m_Sgn);
        switch (axes->m_Type)
        {
            // Type 1 is the swing (0, t.y, t.z, 1) times the twist (t.x, 0, 0, 1); type 2
            // multiplies them in the other order, which flips the sign of the cross terms.
            case 1:
                a = float4(t.x, t.y + t.x * t.z, t.z - t.x * t.y, 1);
                break;
            case 2:
                a = float4(t.x, t.y - t.x * t.z, t.z + t.x * t.y, 1);
                break;
            default:
                a = float4(t.x, t.y, t.z, 1);
                break;
        }
        a = normalize(a);
    }
    q = normalize(quatMul(quatMul(axes->m_PreQ, a), quatConj(axes->m_PostQ)));
}

float4 BoneAxis(const Axes& axes, const float4& p)
{
    // The result is the first column of the rotation matrix, a formula that holds only for a unit
    // quaternion.
    const float4 u = normalize(quatMul(p, axes.m_PostQ));
    return float4(2 * (u.x * u.x + u.w * u.w) - 1, 2 * (u.x * u.y + u.z * u.w),
                  2 * (u.x * u.z - u.y * u.w), 0);
}

float4 ShortestArc(const float4& a, const float4& b)
{
    // Adding the product of the lengths to the dot product halves the angle without trigonometry:
    // x onto y gives (0, 0, 1, 1), which normalises to a quarter turn about z.
    float4 arc = cross(a, b);
    arc.w = dot3(a, b) + SqrtApprox(dot3(a, a) * dot3(b, b));
    return arc;
}

float4 NodePostQ(const Skeleton& skeleton, int32_t node)
{
    const Axes* axes = AxesOf(skeleton, node);
    return axes == nullptr ? quatIdentity() : axes->m_PostQ;
}

void AlignBoneAxis(const Skeleton& skeleton, const float4& reference, float4& q, int32_t node)
{
    const Axes* axes = AxesOf(skeleton, node);
    if (axes == nullptr)
        return;
    const float4 a = BoneAxis(*axes, q);
    const float4 b = BoneAxis(*axes, reference);
    const float4 arc = ShortestArc(a, b);
    // Opposite axes: no arc to turn by, and normalising zero would give NaN.
    if (dot(arc, arc) == 0)
        return;
    // The arc multiplies from the left because both axes are expressed in the space q rotates
    // into.
    q = normalize(quatMul(arc, q));
}
}  // namespace movira
