#pragma once
// A script whose start goes wrong on purpose, so that a run of the player shows
// what the log tells of scripts: a log line with its script stack trace, one from
// a worker thread (no trace), a logged null exception (whose text cannot be
// read) and an exception thrown two calls deep.

#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Game::Samples
{
#define STUMBLER_MEMBERS(X) X(Methods, Start, Trip)

class Stumbler : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Stumbler, TavixEngine::MonoBehaviour)

    void Start();
    // Throws System.InvalidOperationException "Stumbled two calls deep". Never
    // inlined into Start, so that the trace names it on every compiler.
    [[gnu::noinline]] void Trip();

    TAVIX_MANAGED_MEMBERS(STUMBLER_MEMBERS)
};
}  // namespace Game::Samples
