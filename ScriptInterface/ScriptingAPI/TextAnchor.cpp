// TavixEngine.TextAnchor for scripts: the engine's enumeration itself.

#include "Runtime/TextRendering/TextAnchor.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

TAVIX_MANAGED_ENUM_METADATA(TextAnchor, "TavixEngine", "TavixEngine", "TextAnchor");
