#pragma once
// The managed class that Kits/ScriptRuntime/README.md walks through.

#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemDelegate.h"
#include "Kits/ClassLibrary/SystemString.h"

namespace Game
{
#define SCOREBOARD_MEMBERS(X)                                                                      \
    /* Fields: the members, in declaration order. They start zeroed; ctor() sets them. */          \
    X(Field, int32_t, points, kScriptingFieldPublic)                                               \
    X(Field, System::String*, playerName, kScriptingFieldPublic)                                   \
    X(Field, System::Collections::Generic::List<int32_t>*, history, kScriptingFieldPrivate)        \
    X(Field, int32_t, updates, kScriptingFieldPrivate)                                             \
    /* A static event: a static delegate field. */                                                 \
    X(Static, System::Action*, s_Changed, kScriptingFieldPublic)                                   \
    X(Constructor)                                                                                 \
    X(Methods, Add, Bonus, Update)

class Scoreboard : public System::Object  // game scripts derive from TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Scoreboard, System::Object)

    TAVIX_MANAGED_MEMBERS(SCOREBOARD_MEMBERS)

    // The managed constructor.
    void ctor(System::String* name)
    {
        playerName = name;
        history = New<System::Collections::Generic::List<int32_t>>();
    }

    void Add(int32_t amount)
    {
        points += amount + Bonus(amount);
        history->Add(amount);
        if (s_Changed != nullptr)
            s_Changed->Invoke();
    }

    // A virtual method: overridden and called as in plain C++.
    virtual int32_t Bonus(int32_t) { return 0; }

    // An engine message: the engine finds it by name and calls it every frame.
    void Update() { ++updates; }
};
}  // namespace Game
