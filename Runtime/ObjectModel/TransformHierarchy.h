#pragma once
// Lookups of transforms by path and the path text of a transform.

#include "Foundation/Utilities/EngineString.h"

class Transform;

// The transform at a path among active game objects: the first component names
// a game object of the active lists (tagged first, then untagged); a leading
// "/" asks for a root. Null when nothing matches.
Transform* FindActiveTransformByPath(const char* path);

// The names from below stop (or from the root) down to the transform, joined by
// "/"; empty for null or when the transform is stop.
EngineString CalculateTransformPath(const Transform* transform, const Transform* stop);
