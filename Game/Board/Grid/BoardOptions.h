#pragma once
// BoardOptions: the level's switches of optional board features, read through
// the current instance (the last options object that woke). BoardLayerInfo:
// the index of the board's layer and one shared end-of-frame wait, made on first use.

#include "Runtime/ScriptingAPI/Behaviour.h"

namespace Game::Puzzle
{
class BoardOptions : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(BoardOptions, TavixEngine::MonoBehaviour)

    void ctor() { DecorateBorders = true; }
    void Awake() { Instance = this; }
    static BoardOptions* get_Instance() { return Instance; }

    bool SpecialTiles;
    bool FallThroughLinks;
    bool ShuffleEnabled;
    bool Droppers;
    bool SpareFlag;  // not read
    bool DecorateBorders;
    // Pieces fall one cell at a time and may slide.
    bool StepwiseGravity;

    static BoardOptions* Instance;
};

// The name of the layer that the board's objects are on.
extern const char* const kBoardLayerName;

class BoardLayerInfo : public System::Object
{
    TAVIX_MANAGED_CLASS(BoardLayerInfo, System::Object)

    // The layer is looked up once, here: later changes of layer names are not seen.
    void ctor();
    static BoardLayerInfo* get_Instance();

    TavixEngine::WaitForEndOfFrame* EndOfFrame;
    int32_t BoardLayer;

    static BoardLayerInfo* s_Instance;
};
}  // namespace Game::Puzzle
