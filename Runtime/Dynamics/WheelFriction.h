#pragma once
// A wheel's tire friction: the two friction curves (forward, then sideways)
// and the tire-force function the vehicle model asks for the forces a tire
// makes at a given slip and load. The function only reads the curves, so the
// vehicle update may call it from any thread.

// Friction force per unit of tire load as a function of slip: a cubic rise to
// the extremum, a smooth step to the asymptote, then flat.
struct WheelFrictionCurve
{
    float m_ExtremumSlip = 0.4f;
    float m_ExtremumValue = 1.0f;
    float m_AsymptoteSlip = 0.8f;
    float m_AsymptoteValue = 0.5f;
    float m_Stiffness = 1.0f;

    static WheelFrictionCurve Forward() { return {0.4f, 1.0f, 0.8f, 0.5f, 1.0f}; }
    static WheelFrictionCurve Sideways() { return {0.2f, 1.0f, 0.5f, 0.75f, 1.0f}; }

    // The curve's value at |slip|, before stiffness and load.
    float Evaluate(float slip) const;

    static const char* GetTypeString() { return "WheelFrictionCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct TireForces
{
    float wheelTorque = 0.0f;
    float longitudinalForce = 0.0f;
    float lateralForce = 0.0f;
    float aligningMoment = 0.0f;
};

// The tire forces of a wheel whose curves are curves[0] (forward) and
// curves[1] (sideways), as a wheel collider keeps them side by side. The
// combined force is held inside the friction circle of the two extremum
// values; the surface's own friction plays no part.
TireForces ComputeTireForces(const WheelFrictionCurve* curves, float longitudinalSlip,
                             float lateralSlip, float wheelRadius, float tireLoad);
