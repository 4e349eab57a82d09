#include "Runtime/Shaders/CGProgram.h"

#include "Runtime/BaseClasses/ClassRegistration.h"

TAVIX_IMPLEMENT_CLASS(CGProgram);
