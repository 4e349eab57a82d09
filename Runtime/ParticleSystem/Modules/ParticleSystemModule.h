#pragma once
// The base of the sixteen particle modules. A module holds parameters and small
// caches only; the component owns one of each and calls their operations on
// the concrete class. Every module transfers "enabled" first, then aligns.

#include "Foundation/Utilities/TransferOptions.h"
#include "Runtime/ParticleSystem/ParticleSystemCurves.h"

struct ParticleSystemSettings;
struct ParticleSystemRuntimeState;
struct ParticleSystemParticles;

class ParticleSystemModule
{
public:
    explicit ParticleSystemModule(bool enabled) : m_Enabled(enabled) {}
    virtual ~ParticleSystemModule() = default;

    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }

protected:
    template <class TransferFunction>
    void TransferEnabled(TransferFunction& transfer)
    {
        transfer.Transfer(m_Enabled, "enabled");
        transfer.Align();
    }

    bool m_Enabled;
};

// Every module type names itself as its class in the component's type tree.
#define TAVIX_PARTICLE_MODULE_TYPE(name)                                                           \
    static const char* GetTypeString()                                                             \
    {                                                                                              \
        return #name;                                                                              \
    }
