/*
 * Start runs its cases one after another and waits for the worker in between, so their log order
 * is fixed. Trip comes last because its exception leaves Start.
 */
#include "Game/Samples/DiagnosticScripts.h"

#include <thread>

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"

namespace Game::Samples
{
void Stumbler::Start()
{
    TavixEngine::Debug::Log(System::String::New("Stumbler logs on the main thread"));
    std::thread worker(
        []
        {
            // The attachment has to span the worker's runtime calls, the making of the string
            // included.
            ScriptingThread* thread = ScriptRuntimeThreadAttach(ScriptRuntimeDomainGet());
            TavixEngine::Debug::Log(System::String::New("Stumbler logs on a worker thread"));
            ScriptRuntimeThreadDetach(thread);
        });
    // Destroying a std::thread that is still joinable ends the program.
    worker.join();
    TavixEngine::Debug::LogException(nullptr);
    Trip();
}

void Stumbler::Trip()
{
    Throw(New<System::InvalidOperationException>(System::String::New("Stumbled two calls deep")));
}
}  // namespace Game::Samples

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::Stumbler, "Game.Samples", "Game.Samples",
                                 "Stumbler", STUMBLER_MEMBERS);
