/*
 * Turns a target wind and a clock into the values a tree shader reads. SetTarget opens separate
 * timed transitions for direction and strength; Advance moves both along, reads the parameter
 * curves at the new strength, adds to the ten phases and rewrites the shader vectors. The phase
 * increments and shader vectors then hold that step's result until the next one. The Transfer
 * templates and CopyParameters touch only the stored parameters, so the running state outlasts a
 * parameter change. The gradient noise at the end shares no state with the wind.
 */
#include "Runtime/Graphics/SpeedTreeWind.h"

#include <cmath>

#include "Runtime/Serialize/TransferFunctions.h"

// The names of a curve's ten stored fields: prefix_0 .. prefix_9.
#define TAVIX_WIND_CURVE_NAMES(prefix)                                                             \
    {                                                                                              \
        prefix "_0", prefix "_1", prefix "_2", prefix "_3", prefix "_4", prefix "_5", prefix "_6", \
            prefix "_7", prefix "_8", prefix "_9"                                                  \
    }

namespace
{
using WindCurveNames = const char* const[kWindCurveSamples];

// Stores a curve as ten separately named floats. Both arrays are taken by reference with their
// size in the type, so a curve or name list of another length does not compile.
template <class TransferFunction>
void TransferWindCurve(TransferFunction& transfer, float (&curve)[kWindCurveSamples],
                       const WindCurveNames& names)
{
    for (int i = 0; i < kWindCurveSamples; ++i)
        transfer.Transfer(curve[i], names[i]);
}

// Indexed by SpeedTreeWind::Option: flag i is stored under name i, so both lists must keep the
// same order. The size is fixed by kWindOptionCount, so a missing last name would leave a null
// pointer.
const char* const kWindOptionNames[kWindOptionCount] = {
    "GLOBAL_WIND",
    "GLOBAL_PRESERVE_SHAPE",
    "BRANCH_SIMPLE_1",
    "BRANCH_DIRECTIONAL_1",
    "BRANCH_DIRECTIONAL_FROND_1",
    "BRANCH_TURBULENCE_1",
    "BRANCH_WHIP_1",
    "BRANCH_OSC_COMPLEX_1",
    "BRANCH_SIMPLE_2",
    "BRANCH_DIRECTIONAL_2",
    "BRANCH_DIRECTIONAL_FROND_2",
    "BRANCH_TURBULENCE_2",
    "BRANCH_WHIP_2",
    "BRANCH_OSC_COMPLEX_2",
    "LEAF_RIPPLE_VERTEX_NORMAL_1",
    "LEAF_RIPPLE_COMPUTED_1",
    "LEAF_TUMBLE_1",
    "LEAF_TWITCH_1",
    "LEAF_OCCLUSION_1",
    "LEAF_RIPPLE_VERTEX_NORMAL_2",
    "LEAF_RIPPLE_COMPUTED_2",
    "LEAF_TUMBLE_2",
    "LEAF_TWITCH_2",
    "LEAF_OCCLUSION_2",
    "FROND_RIPPLE_ONE_SIDED",
    "FROND_RIPPLE_TWO_SIDED",
    "FROND_RIPPLE_ADJUST_LIGHTING",
    "ROLLING",
};

// Row c names the samples of phase c. The macro joins adjacent literals, so sample 7 of row 3 is
// "Oscillation3_7".
const char* const kWindOscillationNames[kWindPhaseCount][kWindCurveSamples] = {
    TAVIX_WIND_CURVE_NAMES("Oscillation0"), TAVIX_WIND_CURVE_NAMES("Oscillation1"),
    TAVIX_WIND_CURVE_NAMES("Oscillation2"), TAVIX_WIND_CURVE_NAMES("Oscillation3"),
    TAVIX_WIND_CURVE_NAMES("Oscillation4"), TAVIX_WIND_CURVE_NAMES("Oscillation5"),
    TAVIX_WIND_CURVE_NAMES("Oscillation6"), TAVIX_WIND_CURVE_NAMES("Oscillation7"),
    TAVIX_WIND_CURVE_NAMES("Oscillation8"), TAVIX_WIND_CURVE_NAMES("Oscillation9"),
};

float WindClamp01(float value)
{
    // NaN comes back unchanged because both comparisons are false; WindTablePosition handles it
    // later.
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

// How far a transition from start to end has come at time t, in [0, 1]. At or
// past the end of a finite, non-empty span the quotient is at least 1, so the
// division is left out: settled winds are the common case.
float WindProgress(double t, double start, double end)
{
    // For a span from 10 to 12, t = 11 gives 0.5 and t = 9 gives -0.5, clamped to 0. An infinite
    // span takes the division and yields 0 for a finite t. Advance handles start == end itself,
    // since the division could then be 0 / 0.
    const double span = end - start;
    if (t >= end && span > 0.0 && span < INFINITY)
        return 1.0f;
    return WindClamp01(static_cast<float>((t - start) / span));
}

// Inlined: the step's square roots and divisions form one chain, and a call
// between them costs as much again.
inline __attribute__((always_inline)) Vector3f WindNormalizedOrZero(const Vector3f& v)
{
    // An exact zero length would make the division 0 / 0 and put NaN into the wind state, where
    // later steps would carry it on.
    const float length = Magnitude(v);
    return length == 0.0f ? Vector3f(0.0f, 0.0f, 0.0f) : v / length;
}

// The branch anchor point of a wind blowing along a direction.
inline __attribute__((always_inline)) Vector3f BranchAnchorFor(const SpeedTreeWind& wind,
                                                               const Vector3f& direction)
{
    // The offset tilts the direction along y before normalising; the scaled branch length is then
    // walked from the stored anchor. Direction (1, 0, 0), offset 0, length 4, scale 1 and stored
    // anchor (0, 2, 0) give (4, 2, 0). If the tilted direction is zero, the result is the stored
    // anchor itself.
    const Vector3f v(direction.x, direction.y + wind.m_sParams.m_fAnchorOffset, direction.z);
    const Vector3f u = WindNormalizedOrZero(v);
    const float length = wind.m_fMaxBranchLevel1Length;
    const float scale = wind.m_sParams.m_fAnchorDistanceScale;
    return Vector3f(wind.BranchWindAnchor[0] + u.x * length * scale,
                    wind.BranchWindAnchor[1] + u.y * length * scale,
                    wind.BranchWindAnchor[2] + u.z * length * scale);
}

// One position on every ten-sample table: the two samples and the weight.
struct WindTablePosition
{
    // The strength constructor keeps both indices in 0..9, which lets the call operator index
    // without checks.
    int i0;
    int i1;
    float w;

    // A strength that is not a number reads the first samples, as one below 0.
    explicit WindTablePosition(float strength)
    {
        // Ten samples leave nine intervals, hence the factor 9. Strength 0.5 gives k = 4.5, so
        // samples 4 and 5 count half each. The upper end is tested first because k = 9 would
        // otherwise make i + 1 equal to 10, one past the table.
        const float k = 9.0f * strength;
        if (k >= 9.0f)
            *this = {9, 9, 0.0f};
        else if (!(k >= 0.0f))
            *this = {0, 0, 0.0f};
        else
        {
            const int i = static_cast<int>(k);
            *this = {i, i + 1, k - float(i)};
        }
    }
    // Takes the indices as given, for the brace assignments above.
    WindTablePosition(int i0_, int i1_, float w_) : i0(i0_), i1(i1_), w(w_) {}

    float operator()(const float (&table)[kWindCurveSamples]) const
    {
        // At either end of the range both indices are equal and w is 0, so the end sample is
        // returned as it is.
        return (1.0f - w) * table[i0] + w * table[i1];
    }
};

// The reference permutation of improved noise, twice in a row.
struct PerlinPermutation
{
    // The second copy lets a lookup add a cell coordinate to a permutation value without wrapping:
    // the largest index PerlinNoise2D forms is 255 + 255 + 1 = 511.
    uint8_t p[512];
    PerlinPermutation()
    {
        static const uint8_t kReference[256] = {
            151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225,
            140, 36,  103, 30,  69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148,
            247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203, 117, 35,  11,  32,
            57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175,
            74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122,
            60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,
            65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169,
            200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,
            52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212,
            207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213,
            119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
            129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104,
            218, 246, 97,  228, 251, 34,  242, 193, 238, 210, 144, 12,  191, 179, 162, 241,
            81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,  181, 199, 106, 157,
            184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,
            222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};
        for (int i = 0; i < 256; ++i)
            p[i] = p[i + 256] = kReference[i];
    }
};

float PerlinFade(float t)
{
    // Rises from 0 to 1 with zero slope and curvature at both ends, so neighbouring noise cells
    // join without a visible crease. For t = 0.5 it is 0.125 * (0.5 * -12 + 10) = 0.5.
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float PerlinGradient(int hash, float a, float b)
{
    // The low four bits choose the gradient: bits 0 and 1 are the signs, the rest select the
    // coordinates. The 0 in q stands for the third coordinate, which is zero in this plane. Hash 1
    // gives b - a, hash 9 gives -b.
    const int g = hash & 15;
    const float p = g < 8 ? a : b;
    const float q = g < 4 ? b : (g == 12 || g == 14 ? a : 0.0f);
    return ((hash & 1) != 0 ? -p : p) + ((hash & 2) != 0 ? -q : q);
}
}  // namespace

template <class TransferFunction>
void SBranchWindLevel::Transfer(TransferFunction& transfer)
{
    // The strings are the stored names, so changing a prefix changes the stored form. Being
    // static, the arrays are set up once for each transfer type.
    static WindCurveNames distance = TAVIX_WIND_CURVE_NAMES("m_afDistance");
    static WindCurveNames adherence = TAVIX_WIND_CURVE_NAMES("m_afDirectionAdherence");
    static WindCurveNames whip = TAVIX_WIND_CURVE_NAMES("m_afWhip");
    TransferWindCurve(transfer, m_afDistance, distance);
    TransferWindCurve(transfer, m_afDirectionAdherence, adherence);
    TransferWindCurve(transfer, m_afWhip, whip);
    transfer.Transfer(m_fTurbulence, "m_fTurbulence");
    transfer.Transfer(m_fTwitch, "m_fTwitch");
    transfer.Transfer(m_fTwitchFreqScale, "m_fTwitchFreqScale");
}

// Serves both leaf groups with the same field names; the enclosing names LeafGroup1 and LeafGroup2
// tell them apart.
template <class TransferFunction>
void SWindGroup::Transfer(TransferFunction& transfer)
{
    static WindCurveNames ripple = TAVIX_WIND_CURVE_NAMES("m_afRippleDistance");
    static WindCurveNames flip = TAVIX_WIND_CURVE_NAMES("m_afTumbleFlip");
    static WindCurveNames twist = TAVIX_WIND_CURVE_NAMES("m_afTumbleTwist");
    static WindCurveNames adherence = TAVIX_WIND_CURVE_NAMES("m_afTumbleDirectionAdherence");
    static WindCurveNames twitchThrow = TAVIX_WIND_CURVE_NAMES("m_afTwitchThrow");
    TransferWindCurve(transfer, m_afRippleDistance, ripple);
    TransferWindCurve(transfer, m_afTumbleFlip, flip);
    TransferWindCurve(transfer, m_afTumbleTwist, twist);
    TransferWindCurve(transfer, m_afTumbleDirectionAdherence, adherence);
    TransferWindCurve(transfer, m_afTwitchThrow, twitchThrow);
    transfer.Transfer(m_fTwitchSharpness, "m_fTwitchSharpness");
    transfer.Transfer(m_fRollMaxScale, "m_fRollMaxScale");
    transfer.Transfer(m_fRollMinScale, "m_fRollMinScale");
    transfer.Transfer(m_fRollSpeed, "m_fRollSpeed");
    transfer.Transfer(m_fRollSeparation, "m_fRollSeparation");
    transfer.Transfer(m_fLeewardScalar, "m_fLeewardScalar");
}

// Walks the fields in declaration order. A new field needs a line here as well as a new size in
// the header's static_assert, which counts 333 floats; that assertion cannot notice a field left
// out of this function.
template <class TransferFunction>
void SParams::Transfer(TransferFunction& transfer)
{
    static WindCurveNames globalDistance = TAVIX_WIND_CURVE_NAMES("m_afGlobalDistance");
    static WindCurveNames globalAdherence = TAVIX_WIND_CURVE_NAMES("m_afGlobalDirectionAdherence");
    static WindCurveNames frondRipple = TAVIX_WIND_CURVE_NAMES("m_afFrondRippleDistance");
    transfer.Transfer(m_fStrengthResponse, "m_fStrengthResponse");
    transfer.Transfer(m_fDirectionResponse, "m_fDirectionResponse");
    transfer.Transfer(m_fAnchorOffset, "m_fAnchorOffset");
    transfer.Transfer(m_fAnchorDistanceScale, "m_fAnchorDistanceScale");
    for (int c = 0; c < kWindPhaseCount; ++c)
        TransferWindCurve(transfer, Oscillation[c], kWindOscillationNames[c]);
    transfer.Transfer(m_fGlobalHeight, "m_fGlobalHeight");
    transfer.Transfer(m_fGlobalHeightExponent, "m_fGlobalHeightExponent");
    TransferWindCurve(transfer, m_afGlobalDistance, globalDistance);
    TransferWindCurve(transfer, m_afGlobalDirectionAdherence, globalAdherence);
    transfer.Transfer(BranchLevel1, "BranchLevel1");
    transfer.Transfer(BranchLevel2, "BranchLevel2");
    transfer.Transfer(LeafGroup1, "LeafGroup1");
    transfer.Transfer(LeafGroup2, "LeafGroup2");
    TransferWindCurve(transfer, m_afFrondRippleDistance, frondRipple);
    transfer.Transfer(m_fFrondRippleTile, "m_fFrondRippleTile");
    transfer.Transfer(m_fFrondRippleLightingScalar, "m_fFrondRippleLightingScalar");
    transfer.Transfer(m_fRollingNoiseSize, "m_fRollingNoiseSize");
    transfer.Transfer(m_fRollingNoiseTwist, "m_fRollingNoiseTwist");
    transfer.Transfer(m_fRollingNoiseTurbulence, "m_fRollingNoiseTurbulence");
    transfer.Transfer(m_fRollingNoisePeriod, "m_fRollingNoisePeriod");
    transfer.Transfer(m_fRollingNoiseSpeed, "m_fRollingNoiseSpeed");
    transfer.Transfer(m_fRollingBranchFieldMin, "m_fRollingBranchFieldMin");
    transfer.Transfer(m_fRollingBranchLightingAdjust, "m_fRollingBranchLightingAdjust");
    transfer.Transfer(m_fRollingBranchVerticalOffset, "m_fRollingBranchVerticalOffset");
    transfer.Transfer(m_fRollingLeafRippleMin, "m_fRollingLeafRippleMin");
    transfer.Transfer(m_fRollingLeafTumbleMin, "m_fRollingLeafTumbleMin");
    transfer.Transfer(m_fGustFrequency, "m_fGustFrequency");
    transfer.Transfer(m_fGustStrengthMin, "m_fGustStrengthMin");
    transfer.Transfer(m_fGustStrengthMax, "m_fGustStrengthMax");
    transfer.Transfer(m_fGustDurationMin, "m_fGustDurationMin");
    transfer.Transfer(m_fGustDurationMax, "m_fGustDurationMax");
    transfer.Transfer(m_fGustRiseScalar, "m_fGustRiseScalar");
    transfer.Transfer(m_fGustFallScalar, "m_fGustFallScalar");
}

template <class TransferFunction>
void SpeedTreeWind::Transfer(TransferFunction& transfer)
{
    // Only the description is stored. Reading into a running wind replaces its curves and flags
    // but leaves direction, strength, times and phases alone.
    transfer.Transfer(m_sParams, "m_sParams");
    // The anchor is stored as three single floats with their own names, not as an array or vector.
    transfer.Transfer(BranchWindAnchor[0], "BranchWindAnchor0");
    transfer.Transfer(BranchWindAnchor[1], "BranchWindAnchor1");
    transfer.Transfer(BranchWindAnchor[2], "BranchWindAnchor2");
    transfer.Transfer(m_fMaxBranchLevel1Length, "m_fMaxBranchLevel1Length");
    for (int i = 0; i < kWindOptionCount; ++i)
        transfer.Transfer(m_abOptions[i], kWindOptionNames[i]);
}

// The template bodies live in this file, so other files can link only to the versions instantiated
// here.
#define TAVIX_INSTANTIATE_WIND_TRANSFER(backend, unused)                                           \
    template void SpeedTreeWind::Transfer<backend>(backend & transfer);
TAVIX_TRANSFER_BACKENDS(TAVIX_INSTANTIATE_WIND_TRANSFER, )
#undef TAVIX_INSTANTIATE_WIND_TRANSFER

SpeedTreeWind::SpeedTreeWind() = default;

// Copies the same members that SpeedTreeWind::Transfer stores, so a new stored member belongs in
// both. A running transition keeps the end time worked out from the old response values, and the
// shader vectors follow the new parameters at the next enabled Advance.
void SpeedTreeWind::CopyParameters(const SpeedTreeWind& other)
{
    m_sParams = other.m_sParams;
    for (int i = 0; i < 3; ++i)
        BranchWindAnchor[i] = other.BranchWindAnchor[i];
    m_fMaxBranchLevel1Length = other.m_fMaxBranchLevel1Length;
    for (int i = 0; i < kWindOptionCount; ++i)
        m_abOptions[i] = other.m_abOptions[i];
}

void SpeedTreeWind::SetTarget(const Vector3f& direction, float strength)
{
    // Transitions start at the time of the last step, not at the moment of the call, so the next
    // Advance already covers the time since then.
    const double start = m_LastTime;
    // The exact comparison lets a caller pass the same target repeatedly: an unchanged one does
    // not restart its transition. Direction and strength are tested apart, so changing one leaves
    // the other's timing alone.
    if (direction.x != m_TargetDirection.x || direction.y != m_TargetDirection.y ||
        direction.z != m_TargetDirection.z)
    {
        m_TargetDirection = direction;
        // f is 0 for the same direction, 0.5 for a right angle and 1 for the opposite one. The
        // duration therefore runs from half the response to all of it: with a response of 2.5 a
        // right angle takes 1.25 + 0.625 = 1.875 seconds.
        const float f = 1.0f - (Dot(m_CurrentDirection, direction) + 1.0f) * 0.5f;
        const float response = m_sParams.m_fDirectionResponse;
        m_DirectionStartTime = start;
        m_DirectionEndTime = start + double(response * f + response * 0.5f * (1.0f - f));
        // Starting from the current direction, not the old target, keeps the wind continuous when
        // the target changes in mid-transition.
        m_DirectionAtStart = m_CurrentDirection;
        // For exactly opposite directions the sum is zero and so is the middle. Normalising in
        // Advance then holds the start direction through the first half and gives the target in
        // the second.
        m_MiddleDirection = WindNormalizedOrZero((m_CurrentDirection + direction) * 0.5f);
    }
    if (strength != m_TargetStrength)
    {
        // The duration follows the same rule with the size of the change as the fraction: with a
        // response of 5, going from 0 to 0.5 takes 2.5 + 1.25 = 3.75 seconds.
        const float e = std::fabs(strength - m_CurrentStrength);
        const float response = m_sParams.m_fStrengthResponse;
        m_StrengthStartTime = start;
        m_StrengthEndTime = start + double(response * e + response * 0.5f * (1.0f - e));
        m_StrengthAtStart = m_CurrentStrength;
        m_TargetStrength = strength;
    }
}

bool SpeedTreeWind::IsInTransition() const
{
    // The strength can meet its target exactly because at full progress the easing factor is
    // exactly 1 and the start term drops out.
    return m_CurrentDirection.x != m_TargetDirection.x ||
           m_CurrentDirection.y != m_TargetDirection.y ||
           m_CurrentDirection.z != m_TargetDirection.z || m_CurrentStrength != m_TargetStrength;
}

void SpeedTreeWind::WriteCalmShaderValues()
{
    for (Vector4f& vector : m_ShaderValues)
        vector = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    // These places hold 1 instead of 0: the direction becomes (1, 0, 0) at strength 0, and the
    // inverse height, height exponent, leeward and frond lighting factors become neutral. m_Phases
    // is not cleared, so the oscillations resume where they stopped.
    m_ShaderValues[kWindVector].x = 1.0f;
    m_ShaderValues[kWindGlobal].z = 1.0f;
    m_ShaderValues[kWindGlobal].w = 1.0f;
    m_ShaderValues[kWindLeaf1Ripple].z = 1.0f;
    m_ShaderValues[kWindLeaf2Ripple].z = 1.0f;
    m_ShaderValues[kWindFrondRipple].w = 1.0f;
}

void SpeedTreeWind::Advance(bool enabled, double time)
{
    // A last time of -1 means no step yet; the first step then has no duration, and the phases do
    // not jump by the whole clock value.
    const double dt = m_LastTime == -1.0 ? 0.0 : time - m_LastTime;
    // Stored before the early return, so time spent disabled is not added to the phases in one
    // leap when the wind is enabled again.
    m_LastTime = time;
    if (!enabled)
    {
        WriteCalmShaderValues();
        return;
    }

    // Direction: the first half of the eased transition heads for the middle
    // direction, the second from there to the target.
    const float h = m_DirectionEndTime == m_DirectionStartTime
                        ? 1.0f
                        : WindProgress(time, m_DirectionStartTime, m_DirectionEndTime);
    // Averages linear progress with a smoothstep, so the turn eases but never starts from a
    // standstill. h = 0.25 gives 0.125 + 0.078125 = 0.203125, which is u = 0.40625 of the way to
    // the middle direction.
    const float l = 0.5f * h + 0.5f * h * h * (3.0f - 2.0f * h);
    Vector3f direction;
    if (l < 0.5f)
    {
        const float u = 2.0f * l;
        direction = (1.0f - u) * m_DirectionAtStart + u * m_MiddleDirection;
    }
    else
    {
        const float u = 2.0f * (l - 0.5f);
        direction = (1.0f - u) * m_MiddleDirection + u * m_TargetDirection;
    }
    // Blending two unit vectors shortens them: halfway between perpendicular ones the length is
    // about 0.707. Normalising restores a unit direction for the anchor and the shader.
    m_CurrentDirection = WindNormalizedOrZero(direction);

    // Strength: no progress at all when the span is empty.
    const float x = m_StrengthEndTime == m_StrengthStartTime
                        ? 0.0f
                        : WindProgress(time, m_StrengthStartTime, m_StrengthEndTime);
    // Smoothstep: a quarter of the time gives 0.0625 * 2.5 = 0.15625 of the change.
    const float eased = x * x * (3.0f - 2.0f * x);
    m_CurrentStrength = m_TargetStrength * eased + m_StrengthAtStart * (1.0f - eased);

    // Only the table lookup and the shader get the clamped value. m_CurrentStrength stays
    // unclamped, so a target above 1 can still be reached and compared with.
    const float strength = WindClamp01(m_CurrentStrength);
    const WindTablePosition L(strength);
    const SParams& p = m_sParams;
    // Each phase sums speed times elapsed time, so a change of strength alters its pace without
    // making it jump. A step of 0.02 seconds at speed 3 adds 0.06.
    for (int c = 0; c < kWindPhaseCount; ++c)
    {
        m_PhaseIncrements[c] = static_cast<float>(dt * double(L(p.Oscillation[c])));
        m_Phases[c] += m_PhaseIncrements[c];
    }

    // With its directional option on, a level's adherence is scaled by the first-level branch
    // length, for the second level too; otherwise the factor is 1.
    const float m1 = m_abOptions[BRANCH_DIRECTIONAL_1] ? m_fMaxBranchLevel1Length : 1.0f;
    const float m2 = m_abOptions[BRANCH_DIRECTIONAL_2] ? m_fMaxBranchLevel1Length : 1.0f;
    // Rows 5 and 8 are the speeds of the phases written to the two leaf twitch vectors below, so
    // these indices must change together with those.
    const float v1 = L(p.Oscillation[5]);
    const float v2 = L(p.Oscillation[8]);
    const float kEpsilon = 1.1920929e-7f;
    // A speed near zero gives 0 instead of a huge quotient. Speed 2 with sharpness 20 gives 0.5 *
    // 20 * 10 = 100.
    const float q1 = v1 < kEpsilon ? 0.0f : (1.0f / v1) * p.LeafGroup1.m_fTwitchSharpness * 10.0f;
    const float q2 = v2 < kEpsilon ? 0.0f : (1.0f / v2) * p.LeafGroup2.m_fTwitchSharpness * 10.0f;
    // Must follow the update of m_CurrentDirection, or the anchor would lag one step behind the
    // direction sent with it.
    const Vector3f anchor = BranchAnchorFor(*this, m_CurrentDirection);
    const float anchorLength = Magnitude(anchor);
    const float* phase = m_Phases;
    const SBranchWindLevel& b1 = p.BranchLevel1;
    const SBranchWindLevel& b2 = p.BranchLevel2;
    const SWindGroup& g1 = p.LeafGroup1;
    const SWindGroup& g2 = p.LeafGroup2;

    Vector4f* v = m_ShaderValues;
    const Vector3f& d = m_CurrentDirection;
    v[kWindVector] = Vector4f(d.x, d.y, d.z, strength);
    // The height is sent as its reciprocal, 50 as 0.02; a height of 0 sends 1 to avoid the
    // division.
    v[kWindGlobal] = Vector4f(phase[0], L(p.m_afGlobalDistance),
                              p.m_fGlobalHeight == 0.0f ? 1.0f : 1.0f / p.m_fGlobalHeight,
                              p.m_fGlobalHeightExponent);
    v[kWindBranch] = Vector4f(phase[1], L(b1.m_afDistance), phase[2], L(b2.m_afDistance));
    v[kWindBranchTwitch] =
        Vector4f(b1.m_fTwitch, b1.m_fTwitchFreqScale, b2.m_fTwitch, b2.m_fTwitchFreqScale);
    v[kWindBranchWhip] = Vector4f(L(b1.m_afWhip), L(b2.m_afWhip), 0.0f, 0.0f);
    // Splits the anchor point into a unit direction and a distance: (3, 0, 4) becomes (0.6, 0,
    // 0.8, 5). A point at the origin has no direction and is sent as zeros.
    v[kWindBranchAnchor] = anchorLength == 0.0f
                               ? Vector4f(0.0f, 0.0f, 0.0f, 0.0f)
                               : Vector4f(anchor.x / anchorLength, anchor.y / anchorLength,
                                          anchor.z / anchorLength, anchorLength);
    v[kWindBranchAdherences] =
        Vector4f(L(p.m_afGlobalDirectionAdherence), L(b1.m_afDirectionAdherence) * m1,
                 L(b2.m_afDirectionAdherence) * m2, 0.0f);
    v[kWindTurbulences] = Vector4f(b1.m_fTurbulence, b2.m_fTurbulence, 0.0f, 0.0f);
    // Phases 3 to 5 go to the first leaf group, 6 to 8 to the second and 9 to the fronds, which
    // fixes the meaning of the Oscillation rows.
    v[kWindLeaf1Ripple] = Vector4f(phase[3], L(g1.m_afRippleDistance), g1.m_fLeewardScalar, 0.0f);
    v[kWindLeaf1Tumble] = Vector4f(phase[4], L(g1.m_afTumbleFlip), L(g1.m_afTumbleTwist),
                                   L(g1.m_afTumbleDirectionAdherence));
    v[kWindLeaf1Twitch] = Vector4f(L(g1.m_afTwitchThrow), q1, phase[5], 0.0f);
    v[kWindLeaf2Ripple] = Vector4f(phase[6], L(g2.m_afRippleDistance), g2.m_fLeewardScalar, 0.0f);
    v[kWindLeaf2Tumble] = Vector4f(phase[7], L(g2.m_afTumbleFlip), L(g2.m_afTumbleTwist),
                                   L(g2.m_afTumbleDirectionAdherence));
    v[kWindLeaf2Twitch] = Vector4f(L(g2.m_afTwitchThrow), q2, phase[8], 0.0f);
    v[kWindFrondRipple] = Vector4f(phase[9], L(p.m_afFrondRippleDistance), p.m_fFrondRippleTile,
                                   p.m_fFrondRippleLightingScalar);
}

void SpeedTreeWind::AddPhaseDeltas(float* phases) const
{
    // Lets a caller keep its own phases running at this wind's speeds. The array needs room for
    // ten floats, and a second call after the same step adds the increments again.
    for (int c = 0; c < kWindPhaseCount; ++c)
        phases[c] += m_PhaseIncrements[c];
}

Vector3f SpeedTreeWind::ComputeBranchAnchor() const
{
    // Returns the point itself, where the shader vector holds it as direction and distance. It
    // uses the parameters as they are now and the direction of the last enabled step.
    return BranchAnchorFor(*this, m_CurrentDirection);
}

float PerlinNoise2D(float x, float y)
{
    // Built on the first call and shared by later ones.
    static const PerlinPermutation permutation;
    const uint8_t* P = permutation.p;
    // Mirrors the noise about both axes, so (-x, y) and (x, y) give the same value, and makes
    // truncation equal to rounding down.
    x = std::fabs(x);
    y = std::fabs(y);
    // No integer holds every float's integer part: its low 8 bits come from
    // the float itself. A non-finite input has no cell.
    if (!std::isfinite(x) || !std::isfinite(y))
        return 0.0f;
    const float xi = std::trunc(x);
    const float yi = std::trunc(y);
    const float fx = std::fmin(x - xi, 1.0f);
    const float fy = std::fmin(y - yi, 1.0f);
    // The pattern repeats every 256 units: x = 257.25 falls in cell 1 with fraction 0.25. Reducing
    // before the conversion keeps large values within the range of int.
    const int X = static_cast<int>(std::fmod(xi, 256.0f));
    const int Y = static_cast<int>(std::fmod(yi, 256.0f));
    const float u = PerlinFade(fx);
    const float v = PerlinFade(fy);
    // A and B hash the cell's left and right columns; adding 1 moves to the next row.
    const int A = P[X] + Y;
    const int B = P[X + 1] + Y;
    // Each corner's gradient is applied to the offset from that corner, hence the - 1.0f for the
    // far ones. At whole coordinates the near offset and both fades are zero, so the noise is 0
    // there.
    const float g00 = PerlinGradient(P[P[A]], fx, fy);
    const float g10 = PerlinGradient(P[P[B]], fx - 1.0f, fy);
    const float g01 = PerlinGradient(P[P[A + 1]], fx, fy - 1.0f);
    const float g11 = PerlinGradient(P[P[B + 1]], fx - 1.0f, fy - 1.0f);
    // Blends along x on both rows, then along y between them.
    const float n0 = g00 + u * (g10 - g00);
    const float n1 = g01 + u * (g11 - g01);
    return n0 + v * (n1 - n0);
}
