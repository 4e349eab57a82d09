#include "Kits/ClassLibrary/SystemCollections.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

TAVIX_MANAGED_CLASS_REGISTRATION(System::IDisposable, "mscorlib", "System", "IDisposable",
                                 I_DISPOSABLE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(System::Collections::IEnumerator, "mscorlib", "System.Collections",
                                 "IEnumerator", I_ENUMERATOR_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(System::Collections::IList, "mscorlib", "System.Collections",
                                 "IList", COLLECTIONS_I_LIST_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(System::Collections::IDictionary, "mscorlib", "System.Collections",
                                 "IDictionary", I_DICTIONARY_MEMBERS);
