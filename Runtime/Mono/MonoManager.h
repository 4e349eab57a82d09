#pragma once
// The script manager (class 116): the engine's view of the script world. It
// holds the names of the managed assemblies and their opened images, the set
// of every script asset, and (through ScriptingManager) the class tables, the
// common classes and the shared script caches. Exactly one lives in the
// manager context; GetMonoManager finds it.

#include <set>
#include <vector>

#include "Runtime/Scripting/ScriptingManager.h"

class MonoScript;

class MonoManager : public ScriptingManager
{
    TAVIX_DECLARE_OBJECT_CLASS(MonoManager, ScriptingManager)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit MonoManager(MemLabelIdentifier label, ObjectCreationMode mode);

    // Opens the assemblies, lets the engine assembly register its handler of
    // unhandled exceptions, fills the common classes and the class tables, and
    // installs the script stack trace hook of the log.
    void OnAfterLoad(AwakeMode awakeMode) override;

    // Script assemblies. The names are file names with extension ("TavixEngine.dll");
    // the first is the engine's own managed assembly.
    using AssemblyNames = std::vector<EngineString, stl_allocator<EngineString, kMemScriptManager>>;
    AssemblyNames& GetAssemblyNames() { return m_AssemblyNames; }
    // Opens the image of every named assembly; an empty name, or one the runtime
    // does not have, leaves a null entry. Nothing is reported.
    void LoadAssemblies();
    // The core library, then each opened assembly in order; null when absent.
    ScriptingClassPtr FindClassInAssemblies(const char* nameSpace, const char* name) const;
    // The class of namespace TavixEngine in the first assembly. A missing class
    // that is not optional logs "Mono Class %s couldn't be found! ...".
    ScriptingClassPtr GetEngineClass(const char* name, bool optional = false) const;
    // Position of the image in the assembly list, -1 when absent.
    int32_t GetAssemblyIndex(ScriptingImagePtr image) const;
    ScriptingImagePtr GetAssembly(int32_t index) const { return m_AssemblyImages[index]; }
    int32_t GetAssemblyCount() const { return int32_t(m_AssemblyImages.size()); }

    // The script set: the instance IDs of every script asset, ascending.
    using ScriptSet =
        std::set<int32_t, std::less<int32_t>, stl_allocator<int32_t, kMemScriptManager>>;
    ScriptSet& GetScripts() { return m_Scripts; }
    void RegisterScript(const MonoScript& script);
    // The script with the smallest instance ID whose class is the class; entries
    // whose object no longer exists leave the set on the way. Null for null.
    MonoScript* FindScriptForClass(ScriptingClassPtr klass);
    // The same walk, by class name, compared byte for byte.
    MonoScript* FindScriptByClassName(const char* className);

protected:
    // Removes the log hook.
    ~MonoManager() override;

private:
    // Walks the set in instance-ID order, dropping dead entries, until the
    // predicate accepts a script.
    template <class Predicate>
    MonoScript* FindScript(Predicate accept);

    ScriptSet m_Scripts;
    AssemblyNames m_AssemblyNames;
    dynamic_array<ScriptingImagePtr> m_AssemblyImages;
};

// The manager of context slot 5; null before one exists.
MonoManager* GetMonoManager();
