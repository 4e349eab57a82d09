#pragma once
// BoardOptions: the level's switches of optional board features, read through
// the current instance (the last options object that woke). BoardLayerInfo:
// the index of the board's layer and one shared end-of-frame wait, made on first use.

#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Game::Board
{
#define BOARD_OPTIONS_MEMBERS(X)                                                                   \
    X(Field, bool, SpecialTiles, kScriptingFieldPublic)                                            \
    X(Field, bool, FallThroughLinks, kScriptingFieldPublic)                                        \
    X(Field, bool, ShuffleEnabled, kScriptingFieldPublic)                                          \
    X(Field, bool, Droppers, kScriptingFieldPublic)                                                \
    X(Field, bool, SpareFlag, kScriptingFieldPublic) /* not read */                                \
    X(Field, bool, DecorateBorders, kScriptingFieldPublic)                                         \
    /* Pieces fall one cell at a time and may slide. */                                            \
    X(Field, bool, StepwiseGravity, kScriptingFieldPublic)                                         \
    X(Static, BoardOptions*, Instance, kScriptingFieldPrivate)                                     \
    X(Constructor)                                                                                 \
    X(Methods, Awake, get_Instance)

class BoardOptions : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(BoardOptions, TavixEngine::MonoBehaviour)

    void ctor() { DecorateBorders = true; }
    void Awake() { Instance = this; }
    static BoardOptions* get_Instance() { return Instance; }

    TAVIX_MANAGED_MEMBERS(BOARD_OPTIONS_MEMBERS)
};

// The name of the layer that the board's objects are on.
extern const char* const kBoardLayerName;

#define BOARD_LAYER_INFO_MEMBERS(X)                                                                \
    X(Field, TavixEngine::WaitForEndOfFrame*, EndOfFrame, kScriptingFieldPublic)                   \
    X(Field, int32_t, BoardLayer, kScriptingFieldPublic)                                           \
    X(Static, BoardLayerInfo*, s_Instance, kScriptingFieldPrivate)                                 \
    X(Constructor)                                                                                 \
    X(Method, get_Instance)

class BoardLayerInfo : public System::Object
{
    TAVIX_MANAGED_CLASS(BoardLayerInfo, System::Object)

    // The layer is looked up once, here: later changes of layer names are not seen.
    void ctor();
    static BoardLayerInfo* get_Instance();

    TAVIX_MANAGED_MEMBERS(BOARD_LAYER_INFO_MEMBERS)
};
}  // namespace Game::Board
