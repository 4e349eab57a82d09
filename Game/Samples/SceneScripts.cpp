#include "Game/Samples/SceneScripts.h"

#include <iterator>
#include <string>

#include "Game/Board/Controller/SceneLoader.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ScriptingAPI/Application.h"
#include "Runtime/ScriptingAPI/Debug.h"
#include "Runtime/ScriptingAPI/Time.h"

namespace Game::Samples
{
namespace
{
const char* const kStateNames[] = {"Collect", "StartLoad",    "Loading", "Unloading",
                                   "Loaded",  "CollectAgain", "Idle"};
}  // namespace

void LoaderWatch::ctor()
{
    secondScene = -1;
    lastState = -1;
}

void LoaderWatch::Awake()
{
    Object::DontDestroyOnLoad(get_gameObject());
}

void LoaderWatch::Update()
{
    Game::Puzzle::SceneLoader* loader = Game::Puzzle::SceneLoader::get_Instance();
    if (!Object::op_Implicit(loader))
        return;
    if (TavixEngine::Time::get_frameCount() == atFrame)
        loader->LoadLevel(firstScene);
    if (!secondAsked && secondScene >= 0 && loader->state == Game::Puzzle::LoaderState::Loading)
    {
        loader->LoadLevel(secondScene);
        secondAsked = true;
    }
    const int32_t state = int32_t(loader->state);
    if (state == lastState || state < 0 || state >= int32_t(std::size(kStateNames)))
        return;
    lastState = state;
    const std::string line =
        "Loader " + std::to_string(TavixEngine::Time::get_frameCount()) + " " + kStateNames[state] +
        " scene " + std::to_string(TavixEngine::Application::get_loadedLevel()) + " current " +
        std::to_string(loader->CurrentLevel) + " target " + std::to_string(loader->TargetLevel);
    TavixEngine::Debug::Log(System::String::New(line.c_str()));
}
}  // namespace Game::Samples

TAVIX_MANAGED_CLASS_METADATA(Game::Samples::LoaderWatch, "Game.Samples", "Game.Samples",
                             "LoaderWatch")
{
    using T = Game::Samples::LoaderWatch;
    b.Field("firstScene", &T::firstScene);
    b.Field("secondScene", &T::secondScene);
    b.Field("atFrame", &T::atFrame);
    b.Field("secondAsked", &T::secondAsked, kScriptingFieldPrivate);
    b.Field("lastState", &T::lastState, kScriptingFieldPrivate);
    b.Method(".ctor", &T::ctor);
    b.Method("Awake", &T::Awake);
    b.Method("Update", &T::Update);
}
