/*
 * Registers the 2D contact struct and collision class with the script runtime, using the member
 * tables that also define their fields.
 */
#include "ScriptInterface/ScriptingAPI/Collision2D.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

using TavixEngine::Collision2D;
using TavixEngine::ContactPoint2D;

TAVIX_MANAGED_CLASS_REGISTRATION(ContactPoint2D, "TavixEngine", "TavixEngine", "ContactPoint2D",
                                 CONTACT_POINT2_D_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Collision2D, "TavixEngine", "TavixEngine", "Collision2D",
                                 COLLISION2_D_MEMBERS);
