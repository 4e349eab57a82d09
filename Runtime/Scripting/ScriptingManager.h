#pragma once
// The script manager's part that every script-hosting file needs: the common
// classes, the class table from engine class ID to managed class and the pair
// table back, and the class lookups in the loaded assemblies. The script
// manager (MonoManager, Runtime/Mono) derives from it and adds the assemblies,
// the script set and the shared script caches. The tables are built once, on
// the main thread, after the assemblies are loaded, and only read afterwards,
// from any attached thread.

#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"

// One engine class's own managed class.
struct ScriptingClassPair
{
    ScriptingClassPtr klass;
    int32_t classID;
};

class ScriptingManager : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    explicit ScriptingManager(MemLabelIdentifier label, ObjectCreationMode mode);

    // Refills the class table and the pair table from the registered engine
    // classes and the loaded assemblies.
    virtual void RebuildClassIDToScriptingClass();
    virtual bool ReservedQuery() const { return false; }
    // A new object of the class (no constructor run); null for a null class.
    ScriptingObjectPtr NewObjectOfClass(ScriptingClassPtr klass) const;

    CommonScriptingClasses& GetCommonClasses() { return m_CommonClasses; }
    const dynamic_array<ScriptingClassPtr>& GetClassTable() const { return m_ClassIDToClass; }
    const dynamic_array<ScriptingClassPair>& GetClassPairTable() const { return m_ClassPairs; }

    // The core library, then each opened assembly in order; null when absent.
    virtual ScriptingClassPtr FindClassInAssemblies(const char* nameSpace,
                                                    const char* name) const = 0;
    // The class of namespace TavixEngine in the first assembly. A missing class
    // that is not optional logs "Mono Class %s couldn't be found! ...".
    virtual ScriptingClassPtr GetEngineClass(const char* name, bool optional = false) const = 0;

protected:
    ~ScriptingManager() override;

private:
    CommonScriptingClasses m_CommonClasses;
    dynamic_array<ScriptingClassPtr> m_ClassIDToClass;
    dynamic_array<ScriptingClassPair> m_ClassPairs;
};

// The script manager of the manager context, or null before one exists.
ScriptingManager* GetScriptingManager();

// The class by namespace and name: the core library first, then each loaded
// script assembly in order. The assembly name is not used. Null when absent;
// nothing is reported.
ScriptingClassPtr ScriptingClassFromName(const char* assembly, const char* nameSpace,
                                         const char* name);

// The class table's entry: the engine class's own managed class, or its nearest
// base's; null where none exists. The caller keeps the ID in range.
ScriptingClassPtr ClassIDToScriptingClass(int32_t classID);
// The engine class whose own managed class this is; -1 for any other class.
int32_t ScriptingClassToClassID(ScriptingClassPtr klass);
// The engine class that stands for objects of the managed class: 114 for every
// script class, an engine class's own ID for its managed class, -1 for classes
// that do not derive from TavixEngine.Object.
int32_t ClassIDForScriptingType(ScriptingClassPtr klass);
// A new object (no constructor run) of the class table's class for the class
// ID or its nearest base that has one; null when none has.
ScriptingObjectPtr ScriptingObjectNewForClassID(int32_t classID);
// The managed class named like the engine class in namespace TavixEngine (or
// TavixEngine.Audio), when it derives from objectClass (TavixEngine.Object).
ScriptingClassPtr FindManagedClassForEngineClass(int32_t classID, ScriptingClassPtr objectClass);
