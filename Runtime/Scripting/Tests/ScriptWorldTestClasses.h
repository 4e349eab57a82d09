#pragma once
// The script world of the scripting tests: a game assembly and a
// plugin assembly, and a script manager that loads them. The environment builds the world once for
// the executable: assemblies "TavixEngine.dll", "", "Assembly-Game.dll", "Missing.dll",
// "Assembly-Plugins.dll".

#include <string>
#include <vector>

#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemCollections.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Runtime/ObjectTypes/ScriptingTypes.h"
#include "ScriptInterface/ScriptingAPI/AnimationEvent.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Collision.h"
#include "ScriptInterface/ScriptingAPI/TextAsset.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

class MonoManager;

namespace Game
{
#define GAME_PAIR_MEMBERS(X)                                                                       \
    X(Field, int32_t, a, kScriptingFieldPublic)                                                    \
    X(Field, float, b, kScriptingFieldPublic)

struct Pair
{
    TAVIX_MANAGED_STRUCT(Pair)
    TAVIX_MANAGED_MEMBERS(GAME_PAIR_MEMBERS)
};

class Player : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Player, TavixEngine::MonoBehaviour)
};
class Settings : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(Settings, TavixEngine::ScriptableObject)
};
// A script that bears an engine class's name.
class Transform : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Transform, TavixEngine::MonoBehaviour)
};
class Plain : public System::Object
{
    TAVIX_MANAGED_CLASS(Plain, System::Object)
};
#define FAILING_MEMBERS(X) X(Constructor)

// Its constructor throws.
class Failing : public System::Object
{
    TAVIX_MANAGED_CLASS(Failing, System::Object)
    void ctor();

    TAVIX_MANAGED_MEMBERS(FAILING_MEMBERS)
};

#define GAME_RECEIVER_MEMBERS(X)                                                                   \
    X(Field, bool, flag, kScriptingFieldPublic)                                                    \
    X(Field, int32_t, count, kScriptingFieldPublic)                                                \
    X(Field, float, ratio, kScriptingFieldPublic)                                                  \
    X(Field, System::String*, name, kScriptingFieldPublic)                                         \
    X(Field, Pair, pair, kScriptingFieldPublic)                                                    \
    X(Field, System::Object*, other, kScriptingFieldPublic)                                        \
    X(Field, System::ArrayOf<int32_t>*, numbers, kScriptingFieldPublic)                            \
    X(Field, int32_t, last, kScriptingFieldPublic)                                                 \
    X(Field, System::String*, label, kScriptingFieldPublic)                                        \
    X(Field, bool, done, kScriptingFieldPublic)                                                    \
    X(Field, int32_t, calls, kScriptingFieldPublic)                                                \
    X(Methods, Take, IsPositive, TwoParameters, Twice, Echo, Fails, Refuse, Outer, Inner,          \
      LogFromScript)

// What invocations reach: every argument it received is kept.
class Receiver : public System::Object
{
    TAVIX_MANAGED_CLASS(Receiver, System::Object)

    void Take(bool flag, int32_t count, float ratio, System::String* name, Pair pair,
              System::Object* other, System::ArrayOf<int32_t>* numbers, int32_t last,
              System::String* label, bool done);
    bool IsPositive(int32_t value) { return value > 0; }
    int32_t TwoParameters(int32_t a, int32_t b) { return a + b; }
    static int32_t Twice(int32_t value) { return 2 * value; }
    static System::String* Echo(System::String* text) { return text; }
    static bool Fails();
    void Refuse();
    // Calls Inner through an invocation, as engine code called from a script would.
    static void Outer();
    static void Inner();
    // Logs "from script" with the mode, as a script's log call does.
    static void LogFromScript(int32_t mode);

    TAVIX_MANAGED_MEMBERS(GAME_RECEIVER_MEMBERS)
};
}  // namespace Game

namespace TestWorld
{
// The class of the image by namespace and name; fails the test when absent.
ScriptingClassPtr Class(const char* image, const char* nameSpace, const char* name);
ScriptingClassPtr EngineClass(const char* name);  // TavixEngine.<name>
ScriptingClassPtr GameClass(const char* name);    // Game.<name> of Assembly-Game
MonoManager& Manager();

// Every report, with its context object and traces, while it exists.
class LogEntries
{
public:
    struct Entry
    {
        std::string message;
        std::string stackTrace;
        std::string rawStackTrace;
        uint32_t mode;
        int instanceID;
    };
    LogEntries();
    ~LogEntries();
    LogEntries(const LogEntries&) = delete;
    LogEntries& operator=(const LogEntries&) = delete;
    const std::vector<Entry>& Get() const;
};
}  // namespace TestWorld
