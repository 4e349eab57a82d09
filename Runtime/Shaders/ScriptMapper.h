#pragma once
// ScriptMapper (class 94, manager slot 4): finds shaders by the name written
// in their text, for scripts, materials, render loops and the shaders that
// name a fallback, a UsePass source or a dependency. Names that built-in
// shaders had in earlier versions are answered through a fixed legacy table.
// Main thread only.

#include <functional>
#include <map>

#include "Foundation/Utilities/EngineString.h"
#include "Foundation/Utilities/STLAllocator.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectTypes/PPtr.h"

class Shader;

struct PPtrInstanceIDLess
{
    bool operator()(const PPtr<Shader>& a, const PPtr<Shader>& b) const
    {
        return a.GetInstanceID() < b.GetInstanceID();
    }
};

// Shader -> name as stored; the name index is rebuilt from it after every read.
struct NameToObjectMap
{
    using ObjectToName =
        std::map<PPtr<Shader>, EngineString, PPtrInstanceIDLess,
                 stl_allocator<std::pair<const PPtr<Shader>, EngineString>, kMemShader>>;
    using NameIndex =
        std::multimap<EngineString, PPtr<Shader>, std::less<EngineString>,
                      stl_allocator<std::pair<const EngineString, PPtr<Shader>>, kMemShader>>;

    ObjectToName m_ObjectToName;
    NameIndex nameIndex;

    static const char* GetTypeString() { return "NameToObjectMap"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class ScriptMapper : public GlobalGameManager
{
    TAVIX_DECLARE_OBJECT_CLASS(ScriptMapper, GlobalGameManager)
    TAVIX_DECLARE_TRANSFER()
public:
    // Transfers with this option leave the map out unless shaders are preloaded.
    static constexpr uint32_t kTransferMapOnlyWithPreload = 0x02000000;

    explicit ScriptMapper(MemLabelIdentifier label, ObjectCreationMode mode);

    // The shader of that name, else the shader of its current name when it
    // is a legacy name.
    Shader* FindShader(const char* name) const;
    // Of several shaders of one name the last that is not fully hidden.
    Shader* FindShaderInMap(const char* name) const;
    // The current name of a legacy built-in shader name, null when none.
    static const char* LegacyShaderName(const char* name);

    void AddShader(Shader* shader, const char* name);
    void RebuildNameIndex();

    const NameToObjectMap& GetShaders() const { return m_Shaders; }
    bool GetPreloadShaders() const { return m_PreloadShaders; }
    void SetPreloadShaders(bool preload) { m_PreloadShaders = preload; }

protected:
    ~ScriptMapper() override = default;

private:
    NameToObjectMap m_Shaders;
    bool m_PreloadShaders = false;
};

// The manager in its slot; null when the global managers have none.
ScriptMapper* GetScriptMapperPtr();
