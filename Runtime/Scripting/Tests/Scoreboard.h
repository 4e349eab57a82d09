#pragma once
// The managed class that Platform/ScriptRuntime/README.md walks through.

#include "Platform/ClassLibrary/GenericList.h"
#include "Platform/ClassLibrary/SystemDelegate.h"
#include "Platform/ClassLibrary/SystemString.h"

namespace Game
{
class Scoreboard : public System::Object  // game scripts derive from TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Scoreboard, System::Object)

    // Fields: the members, in declaration order. They start zeroed; ctor() sets them.
    int32_t points;
    System::String* playerName;
    System::Collections::Generic::List<int32_t>* history;
    int32_t updates;

    // A static event: a static delegate field.
    static System::Action* s_Changed;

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
