#pragma once
// SpeedTreeWind: a tree model's wind description (the parameter records, their
// defaults and stored form) and the running wind state of one tree: where the
// wind blows, how strong it is and where it is heading, ten oscillation phases
// that advance at speeds read from the parameter curves, and the fifteen
// shader vectors one step condenses it into. PerlinNoise2D is the gradient
// noise that terrain bends trees and grass with. Main thread only.

#include <cstdint>

#include "Foundation/Math/Vector3.h"
#include "Foundation/Math/Vector4.h"

class PropertyBlock;
struct WindSample;

// Ten samples of a curve over the effective wind strength s in [0, 1]: sample
// i belongs to s = i / 9.
enum
{
    kWindCurveSamples = 10,
    kWindPhaseCount = 10,
    kWindShaderVectorCount = 15,
    kWindOptionCount = 28,
};

struct SBranchWindLevel
{
    float m_afDistance[kWindCurveSamples] = {};
    float m_afDirectionAdherence[kWindCurveSamples] = {};
    float m_afWhip[kWindCurveSamples] = {};
    float m_fTurbulence = 0.3f;
    float m_fTwitch = 0.75f;
    float m_fTwitchFreqScale = 0.3f;

    static const char* GetTypeString() { return "SBranchWindLevel"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SWindGroup
{
    float m_afRippleDistance[kWindCurveSamples] = {};
    float m_afTumbleFlip[kWindCurveSamples] = {};
    float m_afTumbleTwist[kWindCurveSamples] = {};
    float m_afTumbleDirectionAdherence[kWindCurveSamples] = {};
    float m_afTwitchThrow[kWindCurveSamples] = {};
    float m_fTwitchSharpness = 20.0f;
    float m_fRollMaxScale = 1.0f;  // stored only, to the end
    float m_fRollMinScale = 1.0f;
    float m_fRollSpeed = 0.3f;
    float m_fRollSeparation = 0.005f;
    float m_fLeewardScalar = 1.0f;

    static const char* GetTypeString() { return "SWindGroup"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SParams
{
    float m_fStrengthResponse = 5.0f;  // seconds
    float m_fDirectionResponse = 2.5f;
    float m_fAnchorOffset = 0.0f;
    float m_fAnchorDistanceScale = 1.0f;
    // Oscillation[c][s]: the speed of phase c, stored as "Oscillation<c>_<s>".
    float Oscillation[kWindPhaseCount][kWindCurveSamples] = {};
    float m_fGlobalHeight = 50.0f;
    float m_fGlobalHeightExponent = 2.0f;
    float m_afGlobalDistance[kWindCurveSamples] = {};
    float m_afGlobalDirectionAdherence[kWindCurveSamples] = {};
    SBranchWindLevel BranchLevel1;
    SBranchWindLevel BranchLevel2;
    SWindGroup LeafGroup1;
    SWindGroup LeafGroup2;
    float m_afFrondRippleDistance[kWindCurveSamples] = {};
    float m_fFrondRippleTile = 10.0f;
    float m_fFrondRippleLightingScalar = 1.0f;
    // Stored only, to the end.
    float m_fRollingNoiseSize = 0.005f;
    float m_fRollingNoiseTwist = 9.0f;
    float m_fRollingNoiseTurbulence = 32.0f;
    float m_fRollingNoisePeriod = 0.4f;
    float m_fRollingNoiseSpeed = 0.05f;
    float m_fRollingBranchFieldMin = 0.5f;
    float m_fRollingBranchLightingAdjust = 0.5f;
    float m_fRollingBranchVerticalOffset = -0.5f;
    float m_fRollingLeafRippleMin = 0.5f;
    float m_fRollingLeafTumbleMin = 0.5f;
    float m_fGustFrequency = 0.0f;
    float m_fGustStrengthMin = 0.5f;
    float m_fGustStrengthMax = 1.0f;
    float m_fGustDurationMin = 1.0f;
    float m_fGustDurationMax = 4.0f;
    float m_fGustRiseScalar = 1.0f;
    float m_fGustFallScalar = 1.0f;

    static const char* GetTypeString() { return "SParams"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};
static_assert(sizeof(SBranchWindLevel) == 33 * 4);
static_assert(sizeof(SWindGroup) == 56 * 4);
static_assert(sizeof(SParams) == 333 * 4);

class SpeedTreeWind
{
public:
    // The option flags, in stored order.
    enum Option
    {
        GLOBAL_WIND,
        GLOBAL_PRESERVE_SHAPE,
        BRANCH_SIMPLE_1,
        BRANCH_DIRECTIONAL_1,
        BRANCH_DIRECTIONAL_FROND_1,
        BRANCH_TURBULENCE_1,
        BRANCH_WHIP_1,
        BRANCH_OSC_COMPLEX_1,
        BRANCH_SIMPLE_2,
        BRANCH_DIRECTIONAL_2,
        BRANCH_DIRECTIONAL_FROND_2,
        BRANCH_TURBULENCE_2,
        BRANCH_WHIP_2,
        BRANCH_OSC_COMPLEX_2,
        LEAF_RIPPLE_VERTEX_NORMAL_1,
        LEAF_RIPPLE_COMPUTED_1,
        LEAF_TUMBLE_1,
        LEAF_TWITCH_1,
        LEAF_OCCLUSION_1,
        LEAF_RIPPLE_VERTEX_NORMAL_2,
        LEAF_RIPPLE_COMPUTED_2,
        LEAF_TUMBLE_2,
        LEAF_TWITCH_2,
        LEAF_OCCLUSION_2,
        FROND_RIPPLE_ONE_SIDED,
        FROND_RIPPLE_TWO_SIDED,
        FROND_RIPPLE_ADJUST_LIGHTING,
        ROLLING,
    };
    // The shader vectors, in table order.
    enum ShaderVector
    {
        kWindVector,
        kWindGlobal,
        kWindBranch,
        kWindBranchTwitch,
        kWindBranchWhip,
        kWindBranchAnchor,
        kWindBranchAdherences,
        kWindTurbulences,
        kWindLeaf1Ripple,
        kWindLeaf1Tumble,
        kWindLeaf1Twitch,
        kWindLeaf2Ripple,
        kWindLeaf2Tumble,
        kWindLeaf2Twitch,
        kWindFrondRipple,
    };

    // Every default, calm: strength 0, direction (1, 0, 0), no step yet.
    SpeedTreeWind();

    // The serialized part: parameters, branch anchor, first-level length, flags.
    static const char* GetTypeString() { return "SpeedTreeWind"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The serialized part of other; the state stays.
    void CopyParameters(const SpeedTreeWind& other);

    // Starts the transitions towards the unit direction and the strength.
    void SetTarget(const Vector3f& direction, float strength);
    // Exact comparisons of the current direction and strength with the target.
    bool IsInTransition() const;
    // One step to the time (seconds); disabled, it writes the calm values.
    void Advance(bool enabled, double time);
    void SetLastTime(double time) { m_LastTime = time; }
    double GetLastTime() const { return m_LastTime; }

    // The fifteen vectors, 60 consecutive floats.
    const Vector4f* GetShaderValues() const { return m_ShaderValues; }
    // Adds the phase increments of the last step to the ten phases.
    void AddPhaseDeltas(float* phases) const;
    // The branch anchor point for the current direction.
    Vector3f ComputeBranchAnchor() const;

    // Property blocks (SpeedTreeWindManager.cpp). The full layout (trees) is
    // "_WindEnabled" and the fifteen vectors, 61 floats; the billboard layout
    // "_WindEnabled", "_ST_WindVector", "_ST_WindGlobal" and
    // "_ST_WindBranchAdherences", 13 floats. Reset empties the block and adds
    // the layout with zeros.
    static void ResetPropertyBlock(PropertyBlock& block, bool billboard);
    // Whether the block holds exactly the values of that layout.
    static bool HasPropertyLayout(const PropertyBlock& block, bool billboard);
    // The wind's vectors (the full layout with the sample's phases in the
    // phase places, the billboard one without phase 0), or zeros without a
    // wind; then the hash. With bit 0 of keepLayout the block keeps its layout.
    static void FillPropertyBlock(PropertyBlock& block, int keepLayout, bool billboard,
                                  const SpeedTreeWind* wind, const WindSample& sample);
    // The billboard layout from a block in the full layout; no hash.
    static void CopyWindVectorsForBillboard(PropertyBlock& destination,
                                            const PropertyBlock& source);

    SParams m_sParams;
    float BranchWindAnchor[3] = {0.0f, 0.0f, 0.0f};
    float m_fMaxBranchLevel1Length = 0.0f;
    bool m_abOptions[kWindOptionCount] = {};

    // The state, read by the tests and the manager.
    float GetCurrentStrength() const { return m_CurrentStrength; }
    const Vector3f& GetCurrentDirection() const { return m_CurrentDirection; }
    float GetTargetStrength() const { return m_TargetStrength; }
    const Vector3f& GetTargetDirection() const { return m_TargetDirection; }
    const Vector3f& GetMiddleDirection() const { return m_MiddleDirection; }
    double GetDirectionEndTime() const { return m_DirectionEndTime; }
    double GetStrengthEndTime() const { return m_StrengthEndTime; }
    const float* GetPhases() const { return m_Phases; }
    const float* GetPhaseIncrements() const { return m_PhaseIncrements; }

private:
    void WriteCalmShaderValues();

    float m_CurrentStrength = 0.0f;
    Vector3f m_CurrentDirection{1.0f, 0.0f, 0.0f};
    double m_LastTime = -1.0;
    float m_TargetStrength = 0.0f;
    double m_StrengthStartTime = 0.0;
    double m_StrengthEndTime = 0.0;
    float m_StrengthAtStart = 0.0f;
    Vector3f m_TargetDirection{1.0f, 0.0f, 0.0f};
    Vector3f m_MiddleDirection{1.0f, 0.0f, 0.0f};
    double m_DirectionStartTime = 0.0;
    double m_DirectionEndTime = 0.0;
    Vector3f m_DirectionAtStart{1.0f, 0.0f, 0.0f};
    float m_PhaseIncrements[kWindPhaseCount] = {};
    float m_Phases[kWindPhaseCount] = {};
    Vector4f m_ShaderValues[kWindShaderVectorCount] = {};
};

// Improved gradient noise in the plane z = 0; single precision.
float PerlinNoise2D(float x, float y);
