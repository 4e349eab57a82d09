#include "Runtime/BaseClasses/EditorExtension.h"

#include "Runtime/BaseClasses/ClassRegistration.h"

TAVIX_IMPLEMENT_CLASS(EditorExtension);
