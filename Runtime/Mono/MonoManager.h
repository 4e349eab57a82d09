#pragma once
// The script manager (class 116): the engine's view of the script world. It
// holds the names of the managed assemblies and their opened images, the set
// of every script asset, the shared script caches, and (through
// ScriptingManager) the class tables and the common classes. Exactly one lives
// in the manager context; GetMonoManager finds it.

#include <map>
#include <set>
#include <vector>

#include "Foundation/Utilities/EngineString.h"
#include "Foundation/Utilities/STLAllocator.h"
#include "Runtime/Scripting/ScriptingManager.h"

class MonoScript;
class MonoScriptCache;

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
    ScriptingClassPtr FindClassInAssemblies(const char* nameSpace, const char* name) const override;
    ScriptingClassPtr GetEngineClass(const char* name, bool optional = false) const override;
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

    // The shared script caches, by class key ("assembly:namespace:name").
    MonoScriptCache* FindScriptCache(const EngineString& classKey) const;
    // Enters the cache under its key unless one is registered there already.
    void RegisterScriptCache(MonoScriptCache* cache);
    // Unless the registered cache is held by others too (count 2 or more),
    // erases the key and releases the registry's reference.
    void ReleaseScriptCache(const EngineString& classKey);

protected:
    // Removes the log hook and releases the registry's script caches.
    ~MonoManager() override;

private:
    // Walks the set in instance-ID order, dropping dead entries, until the
    // predicate accepts a script.
    template <class Predicate>
    MonoScript* FindScript(Predicate accept);

    ScriptSet m_Scripts;
    AssemblyNames m_AssemblyNames;
    dynamic_array<ScriptingImagePtr> m_AssemblyImages;
    std::map<EngineString, MonoScriptCache*, std::less<>,
             stl_allocator<std::pair<const EngineString, MonoScriptCache*>, kMemScriptManager>>
        m_ScriptCaches;
};

// The manager of context slot 5; null before one exists.
MonoManager* GetMonoManager();
