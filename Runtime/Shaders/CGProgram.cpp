/*
 * Registers the class; its constructor and accessors are in the header.
 */
#include "Runtime/Shaders/CGProgram.h"

#include "Runtime/ObjectModel/ClassRegistration.h"

TAVIX_IMPLEMENT_CLASS(CGProgram);
