#pragma once
// The animation module's lifecycle: engine initialisation makes the module's
// IAnimation (GetIAnimation) and lends skinned meshes the animator pose job;
// engine shutdown takes both back.

// Fills a skinned mesh's bone matrices from its animator's global skeleton
// pose (identity, and an error, without one), then frees the record.
void AnimatorSkinningPoseJob(void* record);

void InitializeAnimationModule();
void CleanupAnimationModule();
