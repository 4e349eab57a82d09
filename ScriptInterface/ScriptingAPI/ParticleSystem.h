#pragma once
// TavixEngine.ParticleSystem: play, clear and ask a particle system and the
// particle systems below it, switch its emission and read its start lifetime;
// and the Particle record.

#include "Kits/ClassLibrary/SystemArray.h"
#include "ScriptInterface/ScriptingAPI/Color.h"
#include "ScriptInterface/ScriptingAPI/Object.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
class Transform;

#define PARTICLE_MEMBERS(X)                                                                        \
    X(Field, Vector3, m_Position, kScriptingFieldPrivate)                                          \
    X(Field, Vector3, m_Velocity, kScriptingFieldPrivate)                                          \
    X(Field, float, m_Size, kScriptingFieldPrivate)                                                \
    X(Field, float, m_Rotation, kScriptingFieldPrivate)                                            \
    X(Field, float, m_AngularVelocity, kScriptingFieldPrivate)                                     \
    X(Field, float, m_Lifetime, kScriptingFieldPrivate)                                            \
    X(Field, float, m_StartLifetime, kScriptingFieldPrivate)                                       \
    X(Field, Color, m_Color, kScriptingFieldPrivate)

// One particle as scripts see it; nothing in the engine reads or writes it.
struct Particle
{
    TAVIX_MANAGED_STRUCT(Particle)

    TAVIX_MANAGED_MEMBERS(PARTICLE_MEMBERS)

    Vector3 get_position() const { return m_Position; }
    void set_position(Vector3 value) { m_Position = value; }
    Vector3 get_velocity() const { return m_Velocity; }
    void set_velocity(Vector3 value) { m_Velocity = value; }
    float get_size() const { return m_Size; }
    void set_size(float value) { m_Size = value; }
    float get_rotation() const { return m_Rotation; }
    void set_rotation(float value) { m_Rotation = value; }
    float get_angularVelocity() const { return m_AngularVelocity; }
    void set_angularVelocity(float value) { m_AngularVelocity = value; }
    float get_lifetime() const { return m_Lifetime; }
    void set_lifetime(float value) { m_Lifetime = value; }
    float get_startLifetime() const { return m_StartLifetime; }
    void set_startLifetime(float value) { m_StartLifetime = value; }
    Color get_color() const { return m_Color; }
    void set_color(Color value) { m_Color = value; }
};
static_assert(sizeof(Particle) == 60);

#define PARTICLE_SYSTEM_MEMBERS(X)                                                                 \
    X(Methods, set_enableEmission, get_startLifetime, Internal_Play, Internal_Clear,               \
      Internal_IsAlive, GetParticleSystems)

class ParticleSystem : public Component
{
    TAVIX_MANAGED_CLASS(ParticleSystem, Component)

    void set_enableEmission(bool value);
    float get_startLifetime();

    // With children: this system and every system of GetParticleSystems.
    void Play() { Play(true); }
    void Play(bool withChildren);
    void Clear() { Clear(true); }
    void Clear(bool withChildren);
    // With children: true at the first alive system; the rest are not asked.
    bool IsAlive() { return IsAlive(true); }
    bool IsAlive(bool withChildren);

    void Internal_Play();
    void Internal_Clear();
    bool Internal_IsAlive();

    // The root, then depth first every child's system; a child without a system
    // ends its branch. Null when the root is null or destroyed.
    static System::ArrayOf<ParticleSystem*>* GetParticleSystems(ParticleSystem* root);

    TAVIX_MANAGED_MEMBERS(PARTICLE_SYSTEM_MEMBERS)
};

namespace ParticleSystemInternalCalls
{
void set_enableEmission(ParticleSystem* self, bool value);
float get_startLifetime(ParticleSystem* self);
void Internal_Play(ParticleSystem* self);
void Internal_Clear(ParticleSystem* self);
bool Internal_IsAlive(ParticleSystem* self);
}  // namespace ParticleSystemInternalCalls
}  // namespace TavixEngine
