#pragma once
// Adding components to game objects.

#include "Runtime/Utilities/EngineString.h"

class Component;
class GameObject;

// Creates a component of the class and attaches it, with no rule checks but
// the single-Transform test: reset, attached, reset again (then from context),
// duplicate transforms merged (a new transform replaces the old one, taking
// over its values), and awakened with mode 4. Null when refused or when the
// component did not survive; the reason goes to error when one is given.
Component* AddComponentWithoutChecks(GameObject& gameObject, int classID, EngineString* error);
