#pragma once
// GraphicsSettings: the player-wide graphics configuration of the main data
// file: the lighting shaders of the two deferred render paths, the shaders
// always included, and the shader-variant collections warmed up at graphics
// start.

#include <cstdint>
#include <vector>

#include "Foundation/Utilities/STLAllocator.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectTypes/PPtr.h"

// The shader that lights the scene in one deferred render path.
struct BuiltinShaderSettings
{
    int32_t m_Mode = 1;     // stored; nothing reads it
    PPtr<Object> m_Shader;  // a Shader; null when none

    static const char* GetTypeString() { return "BuiltinShaderSettings"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class GraphicsSettings : public GlobalGameManager
{
    TAVIX_DECLARE_OBJECT_CLASS(GraphicsSettings, GlobalGameManager)
    TAVIX_DECLARE_TRANSFER()
public:
    using ReferenceList = std::vector<PPtr<Object>, stl_allocator<PPtr<Object>, kMemManager>>;

    explicit GraphicsSettings(MemLabelIdentifier label, ObjectCreationMode mode);

    // The render registry lives from here to CleanupClass.
    static void InitializeClass();
    static void CleanupClass();

    // Both modes back to 1; the shaders stay.
    void ResetFromContext() override;
    // Warms up each preloaded collection once, in list order; references to
    // nothing are passed over. Defined beside the collections
    // (Runtime/Shaders/ShaderVariantCollection.cpp).
    void WarmUpPreloadedShaders();

    BuiltinShaderSettings m_Deferred;        // render path 3
    BuiltinShaderSettings m_LegacyDeferred;  // render path 2
    ReferenceList m_AlwaysIncludedShaders;   // Shaders
    ReferenceList m_PreloadedShaders;        // ShaderVariantCollections, warmed up in order

protected:
    ~GraphicsSettings() override = default;
};

// The manager in slot 6; GetGraphicsSettingsPtr is null while none is loaded.
GraphicsSettings& GetGraphicsSettings();
GraphicsSettings* GetGraphicsSettingsPtr();
