/*
 * Supplies the class registration of EditorExtension and adds no behaviour.
 */
#include "Runtime/ObjectModel/EditorExtension.h"

#include "Runtime/ObjectModel/ClassRegistration.h"

TAVIX_IMPLEMENT_CLASS(EditorExtension);
