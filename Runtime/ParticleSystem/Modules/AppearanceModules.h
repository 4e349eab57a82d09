#pragma once
// The modules that change colour, size and rotation over a particle's life or
// by its speed. Their fields, defaults and checks; they run once their
// simulation and render steps exist.

#include "Runtime/Math/Vector2.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

// The lifetime modules: one curve or gradient.
#define TAVIX_PARTICLE_LIFETIME_MODULE(Name, ValueType, field)       \
    class Name : public ParticleSystemModule                         \
    {                                                                \
    public:                                                          \
        TAVIX_PARTICLE_MODULE_TYPE(Name)                             \
        Name() : ParticleSystemModule(false) {}                      \
                                                                     \
        ValueType field;                                             \
                                                                     \
        template <class TransferFunction>                            \
        void Transfer(TransferFunction& transfer)                    \
        {                                                            \
            TransferEnabled(transfer);                               \
            transfer.Transfer(field, #field);                        \
        }                                                            \
    };

// The by-speed modules: a curve or gradient over the speed range x..y.
#define TAVIX_PARTICLE_BY_SPEED_MODULE(Name, ValueType, field)       \
    class Name : public ParticleSystemModule                         \
    {                                                                \
    public:                                                          \
        TAVIX_PARTICLE_MODULE_TYPE(Name)                             \
        Name() : ParticleSystemModule(false) {}                      \
                                                                     \
        ValueType field;                                             \
        Vector2f range{0.0f, 1.0f};                                  \
                                                                     \
        void CheckConsistency();                                     \
                                                                     \
        template <class TransferFunction>                            \
        void Transfer(TransferFunction& transfer)                    \
        {                                                            \
            TransferEnabled(transfer);                               \
            transfer.Transfer(field, #field);                        \
            transfer.Transfer(range, "range");                       \
        }                                                            \
    };

TAVIX_PARTICLE_LIFETIME_MODULE(SizeModule, MinMaxCurve, curve)
TAVIX_PARTICLE_LIFETIME_MODULE(RotationModule, MinMaxCurve, curve)
TAVIX_PARTICLE_LIFETIME_MODULE(ColorModule, MinMaxGradient, gradient)
TAVIX_PARTICLE_BY_SPEED_MODULE(SizeBySpeedModule, MinMaxCurve, curve)
TAVIX_PARTICLE_BY_SPEED_MODULE(RotationBySpeedModule, MinMaxCurve, curve)
TAVIX_PARTICLE_BY_SPEED_MODULE(ColorBySpeedModule, MinMaxGradient, gradient)

#undef TAVIX_PARTICLE_LIFETIME_MODULE
#undef TAVIX_PARTICLE_BY_SPEED_MODULE
