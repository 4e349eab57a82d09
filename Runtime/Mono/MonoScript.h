#pragma once
// MonoScript (class 115): the asset that names one script class. Behaviours
// refer to it; it carries the script's execution order, resolves its managed
// class by name when loaded and holds that class's shared script cache.

#include "Foundation/Utilities/Hash128.h"
#include "Runtime/ObjectTypes/ScriptingTypes.h"
#include "Runtime/Scripting/TextAsset.h"

class MonoScriptCache;

class MonoScript : public TextAsset
{
    TAVIX_DECLARE_OBJECT_CLASS(MonoScript, TextAsset)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit MonoScript(MemLabelIdentifier label, ObjectCreationMode mode);

    void CleanupBeforeDestroy() override;
    // Resolves the class, unless the object was just read (awake mode bit 1:
    // OnAfterLoadThreaded resolved it then).
    void OnAfterLoad(AwakeMode awakeMode) override;
    // Resolves the class right after the read, on the reading thread.
    void OnAfterLoadThreaded() override;
    bool IgnoresReferencesInUnusedAssetScan() const override { return true; }
    const EngineString& GetScriptName() const override { return m_ClassName; }

    // Stores the text, the names and the flag, clears the properties hash and
    // enters the script in the script manager's set.
    void Init(const EngineString& scriptText, const EngineString& className,
              const EngineString& nameSpace, const EngineString& assemblyName, bool isEditorScript);
    // Init for the class: its name, namespace and image name + ".dll".
    void InitFromClass(ScriptingClassPtr klass);
    // The class by assembly, namespace and name, and its cache.
    void Rebuild();
    // Holds the cache of the class (a cache of the missing class for null).
    void SetClass(ScriptingClassPtr klass);

    // The resolved class; null without one.
    ScriptingClassPtr GetClass() const;
    // The cache's script type; kScriptTypeNotInitialized without a cache.
    int32_t GetScriptType() const;
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }
    // "Namespace.Class", or the class name alone without a namespace.
    EngineString GetScriptFullName() const;

    int32_t GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int32_t order) { m_ExecutionOrder = order; }
    const Hash128& GetPropertiesHash() const { return m_PropertiesHash; }
    const EngineString& GetClassName() const { return m_ClassName; }
    const EngineString& GetNameSpace() const { return m_Namespace; }
    const EngineString& GetAssemblyName() const { return m_AssemblyName; }
    bool IsEditorScript() const { return m_IsEditorScript; }

protected:
    ~MonoScript() override;

private:
    void ReleaseScriptCache();

    int32_t m_ExecutionOrder;
    Hash128 m_PropertiesHash;
    MonoScriptCache* m_ScriptCache;
    EngineString m_ClassName;
    EngineString m_Namespace;
    EngineString m_AssemblyName;
    bool m_IsEditorScript;
};

// A script asset made at run time for a class that has none.
MonoScript* CreateMonoScriptForClass(ScriptingClassPtr klass);
