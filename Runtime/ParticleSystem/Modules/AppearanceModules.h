/*
 * Two macros build six module classes; the by-speed one adds a speed range and a CheckConsistency
 * declaration. Each use names the class, its curve or gradient member and a further macro that
 * pastes in the update declarations, so modules that change the same kind of value share one
 * signature. Transfer is defined in place because it is a template. It handles the enabled flag
 * first, then the curve or gradient, then the range where there is one, and that sequence is the
 * order of the stored fields.
 */
#pragma once
// The modules that change colour, size and rotation over a particle's life or
// by its speed. The colour and size modules multiply the render copies the
// component hands them and leave the stored particles alone; the rotation
// modules add to rotationalSpeed in each simulation step, when that array exists.

#include <cstddef>

#include "Foundation/Math/Color.h"
#include "Foundation/Math/Vector2.h"
#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

// The operations of each module, by the kind of value it changes.
#define TAVIX_PARTICLE_COLOR_UPDATE                                                                \
    void Update(const ParticleSystemParticles& particles, ColorRGBA32* colors, size_t first,       \
                size_t end) const;
// The particles are const here, so a size module can hand back its result only through sizes;
// first and end bound the particles of one call. The text ends with its own semicolon, which is
// why the class macros write Operations without one. Its commas do no harm, because the
// preprocessor separates the arguments of a class macro before it expands this name inside them.
#define TAVIX_PARTICLE_SIZE_UPDATE                                                                 \
    void Update(const ParticleSystemParticles& particles, float* sizes, size_t first, size_t end)  \
        const;
// Unlike the two above, this signature takes the particles non-const, since the result stays in
// the store and is not a copy for rendering. The lifetime module pairs it with UpdateProcedural,
// which can work from a particle's age alone. The by-speed module has only this stepwise form: a
// speed history cannot be recovered from the age.
#define TAVIX_PARTICLE_ROTATION_UPDATE                                                             \
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,   \
                ParticleSystemParticles& particles, size_t first, size_t end) const;

// The lifetime modules: one curve or gradient.
#define TAVIX_PARTICLE_LIFETIME_MODULE(Name, ValueType, field, Operations)                         \
    class Name : public ParticleSystemModule                                                       \
    {                                                                                              \
    public:                                                                                        \
        TAVIX_PARTICLE_MODULE_TYPE(Name)                                                           \
        Name() : ParticleSystemModule(false) {}                                                    \
                                                                                                   \
        ValueType field;                                                                           \
        Operations                                                                                 \
                                                                                                   \
            template <class TransferFunction>                                                      \
            void Transfer(TransferFunction& transfer)                                              \
        {                                                                                          \
            TransferEnabled(transfer);                                                             \
            transfer.Transfer(field, #field);                                                      \
        }                                                                                          \
    };

// The by-speed modules: a curve or gradient over the speed range x..y.
#define TAVIX_PARTICLE_BY_SPEED_MODULE(Name, ValueType, field, Operations)                         \
    class Name : public ParticleSystemModule                                                       \
    {                                                                                              \
    public:                                                                                        \
        TAVIX_PARTICLE_MODULE_TYPE(Name)                                                           \
        Name() : ParticleSystemModule(false) {}                                                    \
                                                                                                   \
        ValueType field;                                                                           \
        Vector2f range{0.0f, 1.0f};                                                                \
        Operations                                                                                 \
                                                                                                   \
            void                                                                                   \
            CheckConsistency();                                                                    \
                                                                                                   \
        template <class TransferFunction>                                                          \
        void Transfer(TransferFunction& transfer)                                                  \
        {                                                                                          \
            TransferEnabled(transfer);                                                             \
            transfer.Transfer(field, #field);                                                      \
            transfer.Transfer(range, "range");                                                     \
        }                                                                                          \
    };

// rotation += T × the curve's integral up to each particle's age.
#define TAVIX_PARTICLE_ROTATION_OPERATIONS                                                         \
    TAVIX_PARTICLE_ROTATION_UPDATE                                                                 \
    void UpdateProcedural(ParticleSystemParticles& particles) const;

// The field argument is both the member's name and, through #field, its stored name: SizeModule
// gets "MinMaxCurve curve" and transfers it as "curve". Renaming the argument therefore also
// changes the name that saved data is matched by. The by-speed classes store "range" as well,
// which starts as 0..1. These uses must stay above the #undef lines, because the operation macros
// are expanded here and not where the class macros are defined.
TAVIX_PARTICLE_LIFETIME_MODULE(SizeModule, MinMaxCurve, curve, TAVIX_PARTICLE_SIZE_UPDATE)
TAVIX_PARTICLE_LIFETIME_MODULE(RotationModule, MinMaxCurve, curve,
                               TAVIX_PARTICLE_ROTATION_OPERATIONS)
TAVIX_PARTICLE_LIFETIME_MODULE(ColorModule, MinMaxGradient, gradient, TAVIX_PARTICLE_COLOR_UPDATE)
TAVIX_PARTICLE_BY_SPEED_MODULE(SizeBySpeedModule, MinMaxCurve, curve, TAVIX_PARTICLE_SIZE_UPDATE)
TAVIX_PARTICLE_BY_SPEED_MODULE(RotationBySpeedModule, MinMaxCurve, curve,
                               TAVIX_PARTICLE_ROTATION_UPDATE)
TAVIX_PARTICLE_BY_SPEED_MODULE(ColorBySpeedModule, MinMaxGradient, gradient,
                               TAVIX_PARTICLE_COLOR_UPDATE)

#undef TAVIX_PARTICLE_LIFETIME_MODULE
#undef TAVIX_PARTICLE_BY_SPEED_MODULE
#undef TAVIX_PARTICLE_ROTATION_OPERATIONS
#undef TAVIX_PARTICLE_COLOR_UPDATE
#undef TAVIX_PARTICLE_SIZE_UPDATE
#undef TAVIX_PARTICLE_ROTATION_UPDATE
