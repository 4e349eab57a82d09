#pragma once
// SingletonBehaviour<T>: the base of the game's managers. T is always the
// deriving class; T::get_Instance() finds the one live T of the loaded scenes,
// or makes one on a new game object kept across scene loads, so a manager
// exists as soon as a script asks for it. Once any T receives the destroy
// message the instance getter of T warns and answers null for good.

#include <mutex>
#include <string>

#include "Game/Board/Shared/GameLog.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Board
{
// The texts of the singleton getters; each is one text wherever it is used.
extern const char* const kSingletonQuitWarningHead;
extern const char* const kSingletonQuitWarningTail;
extern const char* const kSingletonDuplicateError;
extern const char* const kSingletonRootName;
extern const char* const kSingletonNamePrefix;
extern const char* const kSingletonCreatedLogHead;
extern const char* const kSingletonCreatedLogMiddle;
extern const char* const kSingletonCreatedLogTail;
extern const char* const kSingletonFoundLogHead;

// The pieces' texts joined, as one managed string.
System::String* JoinTexts(std::initializer_list<std::string> pieces);
std::string TextOf(System::Object* object);  // its ToString, "Null" for null

// Every singleton type that received the destroy message, by the function that
// forgets its instance and its quitting state; ForgetDestroyedSingletons runs
// them all, so that a torn-down test scene is not a quit for the next one.
void NoteSingletonDestroyed(void (*forget)());
void ForgetDestroyedSingletons();

#define SINGLETON_BEHAVIOUR_MEMBERS(X)                                                             \
    X(GenericArgument, ScriptingClassOfType<T>)                                                    \
    X(StaticAt, "instance", &s_Instance, kScriptingFieldPrivate)                                   \
    X(StaticAt, "quitting", &s_Quitting, kScriptingFieldPrivate)                                   \
    X(Methods, get_Instance, FindExisting, OnDestroy)

template <class T>
class SingletonBehaviour : public TavixEngine::MonoBehaviour
{
public:
    TAVIX_MANAGED_GENERIC_CLASS_REGISTRATION(SingletonBehaviour, TavixEngine::MonoBehaviour,
                                             "Game.Board", "Game.Puzzle", "SingletonBehaviour`1",
                                             SINGLETON_BEHAVIOUR_MEMBERS)

    static T* get_Instance();
    // The live instance, else the first of the scene; none is made.
    static T* FindExisting()
    {
        if (TavixEngine::Object::op_Implicit(s_Instance))
            return s_Instance;
        return TavixEngine::Object::FindObjectOfType<T>();
    }
    void OnDestroy()
    {
        s_Quitting = true;
        NoteSingletonDestroyed(&Forget);
    }

    // The scripts' "instance" and "quitting".
    static T* s_Instance;
    static bool s_Quitting;

    TAVIX_MANAGED_MEMBERS(SINGLETON_BEHAVIOUR_MEMBERS)

private:
    static void Forget()
    {
        s_Instance = nullptr;
        s_Quitting = false;
    }
    // The re-entrant lock of the getter: the awake message of a T made by the
    // getter may ask for the instance again on the same thread.
    static std::recursive_mutex& InstanceLock()
    {
        static std::recursive_mutex lock;
        return lock;
    }
};

template <class T>
T* SingletonBehaviour<T>::s_Instance = nullptr;
template <class T>
bool SingletonBehaviour<T>::s_Quitting = false;

// The singleton getter's steps, on the statics a singleton type keeps: null
// with a warning once quitting; else, under the lock, the live instance, the
// one of the loaded scenes (an error when there are more), or a new one on a
// new game object under the shared root, kept across scene loads (the one
// makeHost gives, when given).
template <class T>
T* FindOrMakeSingleton(T*& instance, bool quitting, std::recursive_mutex& lock,
                       TavixEngine::GameObject* (*makeHost)() = nullptr)
{
    using TavixEngine::GameObject;
    using TavixEngine::Object;
    const auto typeName = [] { return System::TypeFullName(T::GetScriptingClassStatic()); };
    if (quitting)
    {
        GameLog::LogWarning(
            JoinTexts({kSingletonQuitWarningHead, typeName(), kSingletonQuitWarningTail}));
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (Object::op_Implicit(instance))
        return instance;
    instance = Object::FindObjectOfType<T>();
    if (Object::FindObjectsOfType(System::TypeOf<T>())->get_Length() >= 2)
    {
        GameLog::LogError(kSingletonDuplicateError);
        return instance;
    }
    if (instance == nullptr)
    {
        GameObject* root = GameObject::Find(System::String::New(kSingletonRootName));
        if (root == nullptr)
        {
            root = New<GameObject>(System::String::New(kSingletonRootName));
            root->get_transform()->SetAsFirstSibling();
            Object::DontDestroyOnLoad(root);
        }
        else
            root->get_transform()->SetAsFirstSibling();
        GameObject* host = makeHost != nullptr ? makeHost() : New<GameObject>();
        host->get_transform()->set_parent(root->get_transform());
        instance = host->AddComponent<T>();
        host->set_name(JoinTexts({kSingletonNamePrefix, typeName()}));
        Object::DontDestroyOnLoad(host);
        GameLog::Log(JoinTexts({kSingletonCreatedLogHead, typeName(), kSingletonCreatedLogMiddle,
                                TextOf(host), kSingletonCreatedLogTail}));
    }
    else
        GameLog::Log(
            JoinTexts({kSingletonFoundLogHead, TextOf(instance->get_gameObject()->get_name())}));
    return instance;
}

template <class T>
T* SingletonBehaviour<T>::get_Instance()
{
    return FindOrMakeSingleton<T>(s_Instance, s_Quitting, InstanceLock());
}
}  // namespace Game::Board
