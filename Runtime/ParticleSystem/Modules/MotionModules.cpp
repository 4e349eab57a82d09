/*
 * Moves particles by curves over their age, by wind zones and by a speed limit. In a step,
 * velocity curves add to animatedVelocity while forces and wind add to velocity; the limiter looks
 * at the sum of the two, so it covers just what was added before it runs. The procedural variants
 * use integrals of the curves instead of steps and treat all particles at once. Wind takes two
 * stages: PrepareWindZones stores the zones, and Update reads that list. Random blends come from
 * the particle's own seed, except for forces randomized per frame.
 */
#include "Runtime/ParticleSystem/Modules/MotionModules.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Runtime/Camera/WindZone.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ParticleSystem/Modules/CurvePaths.h"
#include "Runtime/ParticleSystem/ParticleSystemParticle.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"

namespace
{
constexpr float kPi = 3.1415927f;

// S and S⁻¹ of a module; false when both are the identity.
bool GetModuleSpace(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                    bool inWorldSpace, Matrix4x4f& toSimulation, Matrix4x4f& fromSimulation)
{
    // moveWithTransform means that particles live in the emitter's frame, hence the negation: the
    // helper is told whether the simulation runs in world space.
    return GetModuleSpaceMatrices(!settings.moveWithTransform, inWorldSpace, state, toSimulation,
                                  fromSimulation);
}

// Adds S·curves(age) × scale to target for [first, end), the path chosen once.
void AddAxisCurves(const AxisCurvesModule& module, const ParticleSystemSettings& settings,
                   const ParticleSystemRuntimeState& state, ParticleSystemParticles& p,
                   dynamic_array<Vector3f>& target, size_t first, size_t end, uint32_t offset,
                   float scale)
{
    const MinMaxCurve* const axes[3] = {&module.x, &module.y, &module.z};
    Matrix4x4f toSimulation, fromSimulation;
    const bool convert =
        GetModuleSpace(settings, state, module.inWorldSpace, toSimulation, fromSimulation);
    // The lambda is instantiated once per path, so the kind of curve is decided outside the
    // particle loop and the branches inside it are resolved at compile time.
    DispatchAxisPath(ChooseAxisPath(module.x, module.y, module.z),
                     [&]<AxisPath Path>()
                     {
                         if constexpr (Path == kAxisPathScalar)
                         {
                             // Constant curves depend on neither age nor random value, so zeros
                             // will do for both, and one vector, converted and scaled once, serves
                             // the whole range.
                             Vector3f v =
                                 EvaluateAxisPath<Path>(axes, 0.0f, Vector3f(0.0f, 0.0f, 0.0f));
                             if (convert)
                                 v = toSimulation.MultiplyVector3(v);
                             v *= scale;
                             for (size_t i = first; i < end; ++i)
                                 target[i] += v;
                             return;
                         }
                         for (size_t i = first; i < end; ++i)
                         {
                             Vector3f r(0.0f, 0.0f, 0.0f);
                             // Random values are computed just for the paths that blend two curves
                             // or read keys; the others get zeros and skip the cost.
                             if constexpr (Path == kAxisPathPolyBlend || Path == kAxisPathKeys)
                                 r = ParticleRandomFloats3(p.randomSeed[i], offset);
                             Vector3f v = EvaluateAxisPath<Path>(axes, NormalizedAge(p, i), r);
                             if (convert)
                                 v = toSimulation.MultiplyVector3(v);
                             // The scale is 1 for velocity curves and dt for forces, which turns
                             // an acceleration into a change of velocity.
                             target[i] += v * scale;
                         }
                     });
}

// Per-axis closed forms of three curves: the caches' integrals when all three
// are valid, otherwise the integrable forms of their max and min curves.
struct AxisIntegrals
{
    bool cached;
    PolynomialCurve polyMax[3], polyMin[3];
    IntegrablePolynomial max[3], min[3];

    // The curves are integrated in place, so an instance holds either first or second integrals.
    // Built with twice = false it may be asked for Integral, with twice = true for DoubleIntegral;
    // a caller that needs both builds two.
    AxisIntegrals(const AxisCurvesModule& module, bool twice)
    {
        const MinMaxCurve* axes[3] = {&module.x, &module.y, &module.z};
        // One flag covers the three axes: a single curve without a valid cache sends all of them
        // through the integrable forms, and the other set of members is left unused.
        cached = axes[0]->isOptimized && axes[1]->isOptimized && axes[2]->isOptimized;
        for (int a = 0; a < 3; ++a)
        {
            if (cached)
            {
                // Copies, because the integration below overwrites coefficients and the module's
                // own curves must stay as they are.
                polyMax[a] = axes[a]->polyMax;
                polyMin[a] = axes[a]->polyMin;
                for (PolynomialCurve* c : {&polyMax[a], &polyMin[a]})
                    twice ? c->DoubleIntegrate() : c->Integrate();
            }
            else
            {
                axes[a]->BuildIntegrable(max[a], min[a]);
                for (IntegrablePolynomial* c : {&max[a], &min[a]})
                    twice ? c->DoubleIntegrate() : c->Integrate();
            }
        }
    }

    // Blending the two integrals equals integrating the blended curve, since integration is
    // linear. With r = 0.25, a min integral of 2 and a max integral of 6 the result is 0.75 × 2 +
    // 0.25 × 6 = 3.
    float Integral(int a, float t, float r) const
    {
        if (cached)
            return (1.0f - r) * polyMin[a].EvaluateIntegral(t) + r * polyMax[a].EvaluateIntegral(t);
        return (1.0f - r) * min[a].EvaluateIntegral(t) + r * max[a].EvaluateIntegral(t);
    }
    float DoubleIntegral(int a, float t, float r) const
    {
        if (cached)
            return (1.0f - r) * polyMin[a].EvaluateDoubleIntegral(t) +
                   r * polyMax[a].EvaluateDoubleIntegral(t);
        return (1.0f - r) * min[a].EvaluateDoubleIntegral(t) + r * max[a].EvaluateDoubleIntegral(t);
    }
};

// For every particle: per axis the pair (a, b) of form(axis, T, age, r), the
// two vectors carried by S and added to first and second.
template <class Form>
void AddClosedForms(const AxisCurvesModule& module, const ParticleSystemSettings& settings,
                    const ParticleSystemRuntimeState& state, ParticleSystemParticles& p,
                    uint32_t offset, dynamic_array<Vector3f>& first,
                    dynamic_array<Vector3f>& second, Form form)
{
    Matrix4x4f toSimulation, fromSimulation;
    const bool convert =
        GetModuleSpace(settings, state, module.inWorldSpace, toSimulation, fromSimulation);
    // Runs over all particles rather than a range, and adds to the targets, so they must already
    // hold their base values and a second call would count the motion twice.
    for (size_t i = 0; i < p.GetParticleCount(); ++i)
    {
        const float T = p.startLifetime[i];
        const float age = NormalizedAge(p, i);
        const Vector3f r = ParticleRandomFloats3(p.randomSeed[i], offset);
        Vector3f a, b;
        // The form returns both results of an axis as a pair, and std::tie writes them straight
        // into the two vectors. After three rounds each component is set, so the vectors need no
        // initial value.
        for (int axis = 0; axis < 3; ++axis)
            std::tie(a[axis], b[axis]) = form(axis, T, age, r[axis]);
        if (convert)
        {
            a = toSimulation.MultiplyVector3(a);
            b = toSimulation.MultiplyVector3(b);
        }
        first[i] += a;
        second[i] += b;
    }
}

// The closed forms need all three axes; callers that get false here return without changing a
// particle.
bool AxesIntegrable(const AxisCurvesModule& module)
{
    return module.x.IsIntegrable() && module.y.IsIntegrable() && module.z.IsIntegrable();
}

// Per axis: the range of the first (or second) integral over [0, 1] of the max
// and min forms, scaled; in world space carried into the emitter's frame.
void AxisBounds(const AxisCurvesModule& module, MinMaxAABB& box, const Matrix4x4f& emitter,
                float scale, bool twice)
{
    const MinMaxCurve* axes[3] = {&module.x, &module.y, &module.z};
    for (int a = 0; a < 3; ++a)
    {
        IntegrablePolynomial max, min;
        axes[a]->BuildIntegrable(max, min);
        std::pair<float, float> hi =
            twice ? max.GetDoubleIntegralMinMax() : max.GetIntegralMinMax();
        std::pair<float, float> lo =
            twice ? min.GetDoubleIntegralMinMax() : min.GetIntegralMinMax();
        // A particle's blend lies between the two forms, and either may be the lower one, so both
        // are looked at for each end. Ranges of (-1, 4) and (0, 2) with a scale of 3 give -3 to
        // 12. The box is overwritten, not extended.
        box.m_Min[a] = scale * std::min(hi.first, lo.first);
        box.m_Max[a] = scale * std::max(hi.second, lo.second);
    }
    if (module.inWorldSpace)
    {
        Matrix4x4f inverse;
        emitter.InvertAffine(inverse);
        // The box holds displacements, not places, so the translation (elements 12 to 14) is
        // removed; otherwise the emitter's position would shift the bounds.
        inverse[12] = inverse[13] = inverse[14] = 0.0f;
        // The source is copied first because box is also the output.
        MinMaxAABB world = box;
        TransformAABBCorners(world, inverse, box);
    }
}
}  // namespace

void VelocityModule::Update(const ParticleSystemSettings& settings,
                            const ParticleSystemRuntimeState& state,
                            ParticleSystemParticles& particles, size_t first, size_t end) const
{
    AddAxisCurves(*this, settings, state, particles, particles.animatedVelocity, first, end,
                  kParticleRandomVelocity, 1.0f);
}

void VelocityModule::UpdateProcedural(const ParticleSystemSettings& settings,
                                      const ParticleSystemRuntimeState& state,
                                      ParticleSystemParticles& p) const
{
    // With a curve that has no closed form the particles stay untouched.
    if (!AxesIntegrable(*this))
        return;
    const AxisIntegrals integrals(*this, false);
    const MinMaxCurve* const axes[3] = {&x, &y, &z};
    // The curves run over normalized age, so the integral is multiplied by T to get travel in real
    // time. For a constant 3, T = 4 and age 0.5 it is 4 × 1.5 = 6, the same as 3 units per second
    // for 2 s.
    AddClosedForms(
        *this, settings, state, p, kParticleRandomVelocity, p.position, p.animatedVelocity,
        [&](int a, float T, float age, float r)
        { return std::make_pair(T * integrals.Integral(a, age, r), axes[a]->Evaluate(age, r)); });
}

void VelocityModule::CalculateProceduralBounds(MinMaxAABB& box, const Matrix4x4f& emitter,
                                               float T) const
{
    AxisBounds(*this, box, emitter, T, false);
}

void ForceModule::Update(const ParticleSystemSettings& settings,
                         const ParticleSystemRuntimeState& state, ParticleSystemParticles& p,
                         size_t first, size_t end, float dt)
{
    // Without the option the blend comes from the particle's seed and stays fixed over its life;
    // with it, new values are drawn in each call, which advances the generator and is why this
    // method is not const.
    if (!randomizePerFrame)
    {
        AddAxisCurves(*this, settings, state, p, p.velocity, first, end, kParticleRandomForce, dt);
        return;
    }
    Matrix4x4f toSimulation, fromSimulation;
    const bool convert =
        GetModuleSpace(settings, state, inWorldSpace, toSimulation, fromSimulation);
    for (size_t i = first; i < end; ++i)
    {
        const float age = NormalizedAge(p, i);
        // Three named draws fix the order x, y, z. As arguments of one call they could be
        // evaluated in any order, and the same generator state could then give different forces.
        const float rx = m_Random.GetFloat();
        const float ry = m_Random.GetFloat();
        const float rz = m_Random.GetFloat();
        Vector3f f(x.Evaluate(age, rx), y.Evaluate(age, ry), z.Evaluate(age, rz));
        if (convert)
            f = toSimulation.MultiplyVector3(f);
        p.velocity[i] += f * dt;
    }
}

void ForceModule::UpdateProcedural(const ParticleSystemSettings& settings,
                                   const ParticleSystemRuntimeState& state,
                                   ParticleSystemParticles& p) const
{
    if (!AxesIntegrable(*this))
        return;
    const AxisIntegrals once(*this, false);
    const AxisIntegrals twice(*this, true);
    // The targets are swapped compared with VelocityModule: the first result goes to velocity, the
    // second to position. Two integrations over normalized age bring in T twice. A constant force
    // 2 with T = 4 and age 0.25 adds 4 × 0.5 = 2 to velocity and 16 × 0.0625 = 1 to position,
    // which matches ½ × 2 × 1² after 1 s.
    AddClosedForms(*this, settings, state, p, kParticleRandomForce, p.velocity, p.position,
                   [&](int a, float T, float age, float r) {
                       return std::make_pair(T * once.Integral(a, age, r),
                                             T * T * twice.DoubleIntegral(a, age, r));
                   });
}

void ForceModule::CalculateProceduralBounds(MinMaxAABB& box, const Matrix4x4f& emitter,
                                            float T) const
{
    // Travel under a force grows with the square of the lifetime, hence T * T and the second
    // integral.
    AxisBounds(*this, box, emitter, T * T, true);
}

void ExternalForcesModule::PrepareWindZones(const ParticleSystemSettings&,
                                            const ParticleSystemRuntimeState&)
{
    // The list is rebuilt from nothing, so zones that were removed or disabled since the last call
    // drop out.
    m_Zones.clear();
    const TimeManager& time = GetTimeManager();
    const float since = float(time.GetFrameTime() + time.GetLevelOffset());
    const BehaviourListNode& zones = GetWindZones();
    // The list is circular and its head is not a zone: the walk ends on coming back to the head,
    // and an empty list is left at once.
    for (const BehaviourListNode* node = zones.next; node != &zones; node = node->next)
    {
        const WindZone& zone = *static_cast<const WindZone*>(node->owner);
        Transform& transform = *zone.GetGameObject().GetTransform();
        const Matrix4x4f& matrix = transform.GetLocalToWorldMatrix();
        const float theta = since * kPi * zone.GetWindPulseFrequency();
        // Three cosines of different speeds make an uneven pulse. The factor 0.333 keeps the sum
        // within about ±1, with 0.999 at time 0.
        const float pulse =
            (std::cos(theta) + std::cos(0.375f * theta) + std::cos(0.05f * theta)) * 0.333f;
        Zone record;
        record.position = transform.GetPosition();
        record.direction = Vector3f(matrix[8], matrix[9], matrix[10]);
        record.mode = zone.GetMode();
        record.radius = zone.GetRadius();
        // The pulse swings around the main wind: main 2 and magnitude 0.5 give about 3 at the peak
        // of the pulse.
        record.strength = zone.GetWindMain() * (1.0f + zone.GetWindPulseMagnitude() * pulse);
        m_Zones.push_back(record);
    }
}

void ExternalForcesModule::Update(const ParticleSystemSettings& settings,
                                  const ParticleSystemRuntimeState& state,
                                  ParticleSystemParticles& p, size_t first, size_t end,
                                  float dt) const
{
    // World zones into the simulation space: the emitter's full inverse when
    // particles live in local space.
    const bool local = settings.moveWithTransform;
    const Vector3f emitterPosition = state.localToWorld.GetPosition();
    // Built from centre and half size. The box is compared with the zone's centre below, so it has
    // to be in simulation space like the particles.
    const AABB bounds((state.boundsMin + state.boundsMax) * 0.5f,
                      (state.boundsMax - state.boundsMin) * 0.5f);
    for (const Zone& zone : m_Zones)
    {
        const float c = zone.strength * multiplier;
        if (zone.mode == kWindZoneDirectional)
        {
            const Vector3f direction =
                local ? state.worldToLocal.MultiplyVector3(zone.direction) : zone.direction;
            // Directional wind does not depend on position, so one push is computed for the whole
            // range.
            const Vector3f push = direction * (c * dt);
            for (size_t i = first; i < end; ++i)
                p.velocity[i] += push;
        }
        else if (zone.mode == kWindZoneSpherical)
        {
            // MultiplyVector3 leaves out the translation, so the emitter's position is subtracted
            // first to carry a point rather than a direction.
            const Vector3f centre =
                local ? state.worldToLocal.MultiplyVector3(zone.position - emitterPosition)
                      : zone.position;
            // Skips the particle loop when even the nearest point of the bounds is out of reach;
            // the squares save a root.
            if (CalculateSqrDistancePointAABB(centre, bounds) > zone.radius * zone.radius)
                continue;
            for (size_t i = first; i < end; ++i)
            {
                const Vector3f g = centre - p.position[i];
                const float distance = Magnitude(g);
                // A radius of 0 pushes nothing, also at the centre.
                const float k =
                    zone.radius > 0.0f ? std::clamp(distance / zone.radius, 0.0f, 1.0f) : 1.0f;
                // Close to the centre there is no usable direction, and dividing by the distance
                // would blow up, so the vector becomes zero.
                const Vector3f u = distance > 1e-5f ? g / distance : Vector3f(0.0f, 0.0f, 0.0f);
                // The strength falls with the square of the distance: at half the radius it is 1 -
                // 0.25 = 0.75 of the full value, and from the radius outward it is 0.
                p.velocity[i] += u * (c * (1.0f - k * k) * dt);
            }
        }
    }
}

namespace
{
// sign(c) × the magnitude limited with dampen.
inline float ClampComponent(float c, float limit, float dampen)
{
    const float m = std::fabs(c);
    const float limited = m <= limit ? m : limit * dampen + (1.0f - dampen) * m;
    return std::copysign(limited, c);
}
}  // namespace

void ClampVelocityModule::Update(const ParticleSystemSettings& settings,
                                 const ParticleSystemRuntimeState& state,
                                 ParticleSystemParticles& p, size_t first, size_t end) const
{
    if (separateAxis)
    {
        // Limits belong to the module's axes: S⁻¹ carries the velocity there and
        // S brings it back.
        Matrix4x4f toSimulation, fromSimulation;
        const bool convert =
            GetModuleSpace(settings, state, inWorldSpace, toSimulation, fromSimulation);
        for (size_t i = first; i < end; ++i)
        {
            const float age = NormalizedAge(p, i);
            const Vector3f r = ParticleRandomFloats3(p.randomSeed[i], kParticleRandomClampVelocity);
            const Vector3f limit(x.Evaluate(age, r.x), y.Evaluate(age, r.y), z.Evaluate(age, r.z));
            Vector3f v = p.velocity[i] + p.animatedVelocity[i];
            if (convert)
                v = fromSimulation.MultiplyVector3(v);
            for (int a = 0; a < 3; ++a)
                v[a] = ClampComponent(v[a], limit[a], dampen);
            if (convert)
                v = toSimulation.MultiplyVector3(v);
            // Velocity takes the whole correction so that the sum equals the limited value. On one
            // axis, velocity 4 plus animated 6 with a hard limit of 5 leaves velocity at -1.
            p.velocity[i] = v - p.animatedVelocity[i];
        }
        return;
    }
    // A rotation does not change a length, so the magnitude limit needs no change of space.
    DispatchCurvePath(
        ChooseCurvePath(magnitude),
        [&]<CurvePath Path>()
        {
            for (size_t i = first; i < end; ++i)
            {
                const Vector3f v = p.velocity[i] + p.animatedVelocity[i];
                const float s = Magnitude(v);
                // A total speed near 0 has no direction; the zero vector avoids the division and
                // brings the sum to exactly rest.
                const Vector3f u = s > 1e-5f ? v / s : Vector3f(0.0f, 0.0f, 0.0f);
                float limit = magnitude.scalar;
                // A constant limit was already read above, so this path computes neither age nor
                // random value.
                if constexpr (Path != kCurvePathScalar)
                {
                    float r = 0.0f;
                    if constexpr (CurvePathUsesRandom(Path))
                        r = ParticleRandomFloat(p.randomSeed[i], kParticleRandomClampVelocity);
                    limit = EvaluateCurvePath<Path>(magnitude, NormalizedAge(p, i), r);
                }
                p.velocity[i] = u * ClampComponent(s, limit, dampen) - p.animatedVelocity[i];
            }
        });
}
