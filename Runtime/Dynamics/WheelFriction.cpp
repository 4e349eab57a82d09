/*
 * Turns a wheel's longitudinal and lateral slip into tire forces and the torque that reacts on the
 * wheel. ComputeTireForces samples the two curves through WheelFrictionCurve::Evaluate, limits the
 * pair together, and only then applies load and stiffness. Transfer names the curve's fields for
 * serialization.
 */
#include "Runtime/Dynamics/WheelFriction.h"

#include <cmath>

#include "Runtime/Serialize/TransferFunctions.h"

float WheelFrictionCurve::Evaluate(float slip) const
{
    const float x = std::fabs(slip);
    if (x < m_ExtremumSlip)
    {
        const float t = x / m_ExtremumSlip;
        // The cubic is 0 at t = 0 and 1 at t = 1 with zero slope there, so it meets the next
        // segment without a kink. With t = 0.5 it gives 0.5 + 0.25 - 0.125 = 0.625 of the
        // extremum.
        return m_ExtremumValue * (t + t * t - t * t * t);
    }
    if (x < m_AsymptoteSlip)
    {
        const float t = (x - m_ExtremumSlip) / (m_AsymptoteSlip - m_ExtremumSlip);
        return m_ExtremumValue +
               (m_AsymptoteValue - m_ExtremumValue) * (3.0f * t * t - 2.0f * t * t * t);
    }
    return m_AsymptoteValue;
}

namespace
{
float SlipSign(float slip)
{
    return slip < 0.0f ? -1.0f : 1.0f;
}
}  // namespace

TireForces ComputeTireForces(const WheelFrictionCurve* curves, float longitudinalSlip,
                             float lateralSlip, float wheelRadius, float tireLoad)
{
    const WheelFrictionCurve& forward = curves[0];
    const WheelFrictionCurve& sideways = curves[1];
    float longitudinal = SlipSign(longitudinalSlip) * forward.Evaluate(longitudinalSlip);
    float lateral = -SlipSign(lateralSlip) * sideways.Evaluate(lateralSlip);

    // A zero extremum makes k infinite (both forces vanish) or, over a zero
    // force, NaN, which fails the test and leaves both as they are.
    const float l = longitudinal / forward.m_ExtremumValue;
    const float t = lateral / sideways.m_ExtremumValue;
    const float k = l * l + t * t;
    // Ratios of 1 and 1 give k = 2, so both forces are divided by about 1.414, which keeps their
    // direction. Stiffness comes afterwards and so scales the limit too.
    if (k > 1.0f)
    {
        const float root = std::sqrt(k);
        longitudinal /= root;
        lateral /= root;
    }

    TireForces forces;
    forces.longitudinalForce = longitudinal * tireLoad * forward.m_Stiffness;
    forces.lateralForce = lateral * tireLoad * sideways.m_Stiffness;
    forces.wheelTorque = -forces.longitudinalForce * wheelRadius;
    return forces;
}

template <class TransferFunction>
void WheelFrictionCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ExtremumSlip, "m_ExtremumSlip", kFieldScript);
    transfer.Transfer(m_ExtremumValue, "m_ExtremumValue", kFieldScript);
    transfer.Transfer(m_AsymptoteSlip, "m_AsymptoteSlip", kFieldScript);
    transfer.Transfer(m_AsymptoteValue, "m_AsymptoteValue", kFieldScript);
    transfer.Transfer(m_Stiffness, "m_Stiffness", kFieldScript);
}

// Transfer's body is visible only here, so other files need these instantiations to link.
#define TAVIX_WHEEL_CURVE_TRANSFER(backend, Struct)                                                \
    template void Struct::Transfer<backend>(backend&);
TAVIX_TRANSFER_BACKENDS(TAVIX_WHEEL_CURVE_TRANSFER, WheelFrictionCurve)
