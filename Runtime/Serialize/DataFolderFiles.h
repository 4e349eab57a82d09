#pragma once
// The names of the serialized files in a player's data folder, written here
// only: the first scene (which also holds the global managers), the later
// scenes, and the shared assets of each scene by its build index.

inline constexpr char kMainDataFileName[] = "mainData";
// Scene 1 is "level0", scene 2 "level1", ...
inline constexpr char kLevelFileNameFormat[] = "level%d";
inline constexpr char kSharedAssetsFileNameFormat[] = "sharedassets%d.assets";
