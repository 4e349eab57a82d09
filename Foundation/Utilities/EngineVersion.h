#pragma once
// The engine's version, written here only: the text that serialized files
// carry and scripts read, and the same text with the build's revision, which
// the player prints at start-up.

#define TAVIX_ENGINE_VERSION "5.1.3f1"
#define TAVIX_ENGINE_REVISION "b0a23b31c3d8"

inline constexpr char kEngineVersion[] = TAVIX_ENGINE_VERSION;
// "5.1.3f1 (b0a23b31c3d8)".
inline constexpr char kEngineVersionText[] = TAVIX_ENGINE_VERSION " (" TAVIX_ENGINE_REVISION ")";
