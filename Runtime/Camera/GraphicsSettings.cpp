/*
 * Stores and loads the graphics configuration and gives access to its one instance through a
 * manager slot. The class hooks also create and destroy the render registry, so the registry's
 * lifetime follows that of the class and not of an instance.
 */
#include "Runtime/Camera/GraphicsSettings.h"

#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/Serialize/TransferClassReference.h"

TAVIX_IMPLEMENT_CLASS(GraphicsSettings);

GraphicsSettings::GraphicsSettings(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

void GraphicsSettings::InitializeClass()
{
    RenderRegistry::Create();
}

void GraphicsSettings::CleanupClass()
{
    RenderRegistry::Destroy();
}

void GraphicsSettings::ResetFromContext()
{
    // The same value the member initialiser gives, so a reset and a fresh object agree on the
    // modes.
    m_Deferred.m_Mode = 1;
    m_LegacyDeferred.m_Mode = 1;
}

template <class TransferFunction>
void BuiltinShaderSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Mode, "m_Mode");
    // The field is a plain PPtr<Object>, which does not say what it may point to, so the class is
    // passed along with it.
    TransferReferenceOfClass(transfer, m_Shader, ClassID(Shader), "m_Shader");
}

template <class TransferFunction>
void GraphicsSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Deferred, "m_Deferred");
    transfer.Transfer(m_LegacyDeferred, "m_LegacyDeferred");
    TransferReferencesOfClass(transfer, m_AlwaysIncludedShaders, ClassID(Shader),
                              "m_AlwaysIncludedShaders");
    TransferReferencesOfClass(transfer, m_PreloadedShaders, ClassID(ShaderVariantCollection),
                              "m_PreloadedShaders");
}
TAVIX_IMPLEMENT_TRANSFER(GraphicsSettings);

GraphicsSettings& GetGraphicsSettings()
{
    return *static_cast<GraphicsSettings*>(GetManagerFromContext(kGraphicsSettingsSlot));
}

GraphicsSettings* GetGraphicsSettingsPtr()
{
    return static_cast<GraphicsSettings*>(GetManagerPtrFromContext(kGraphicsSettingsSlot));
}
