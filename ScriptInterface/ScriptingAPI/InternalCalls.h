/*
 * Keeps the binding of managed names to C++ functions in a single macro list that is expanded with
 * different row macros: here into one type per call, and in InternalCalls.cpp into an array of
 * keys and addresses. A managed caller names an entry type, gets its signature and key from it at
 * compile time, and the function is looked up by that key at run time. To add a call, declare the
 * function, include its header above the list and add one row in its sorted place. The many
 * includes are needed because each row names a real function, whose declaration must be visible to
 * take its type.
 */
#pragma once
// The table of internal calls: every engine function that the managed
// scripting interface calls by name, once, with its binding key and its
// implementation (whose type is the C++ signature). RegisterAllInternalCalls
// registers each under the key's text before '('; a managed caller reaches one
// only through InternalCall(Entry), which binds the key on first use.
//
// Order: classes by their path after "TavixEngine." ignoring letter case; in
// a class by the full name of the managed return type ("System.Void" included),
// then by method name, both ordinal. An area's calls join the table when the
// area has its engine side; the table holds no stubs.

#include "Runtime/Scripting/InternalCall.h"
#include "ScriptInterface/ScriptingAPI/Animation.h"
#include "ScriptInterface/ScriptingAPI/AnimationClip.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/Application.h"
#include "ScriptInterface/ScriptingAPI/AssetBundle.h"
#include "ScriptInterface/ScriptingAPI/AsyncOperation.h"
#include "ScriptInterface/ScriptingAPI/AudioSource.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Canvas.h"
#include "ScriptInterface/ScriptingAPI/ComputeBuffer.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"
#include "ScriptInterface/ScriptingAPI/Display.h"
#include "ScriptInterface/ScriptingAPI/Font.h"
#include "ScriptInterface/ScriptingAPI/GL.h"
#include "ScriptInterface/ScriptingAPI/GUIEvent.h"
#include "ScriptInterface/ScriptingAPI/GUIText.h"
#include "ScriptInterface/ScriptingAPI/GameCenterPlatform.h"
#include "ScriptInterface/ScriptingAPI/Gizmos.h"
#include "ScriptInterface/ScriptingAPI/Graphics.h"
#include "ScriptInterface/ScriptingAPI/IMGUIBindings.h"
#include "ScriptInterface/ScriptingAPI/Input.h"
#include "ScriptInterface/ScriptingAPI/LayerMask.h"
#include "ScriptInterface/ScriptingAPI/Material.h"
#include "ScriptInterface/ScriptingAPI/MathInternalCalls.h"
#include "ScriptInterface/ScriptingAPI/Mesh.h"
#include "ScriptInterface/ScriptingAPI/MeshFilter.h"
#include "ScriptInterface/ScriptingAPI/Object.h"
#include "ScriptInterface/ScriptingAPI/ParticleSystem.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"
#include "ScriptInterface/ScriptingAPI/QualitySettings.h"
#include "ScriptInterface/ScriptingAPI/Random.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/ScriptingAPI/RenderSettings.h"
#include "ScriptInterface/ScriptingAPI/Renderer.h"
#include "ScriptInterface/ScriptingAPI/Resources.h"
#include "ScriptInterface/ScriptingAPI/Screen.h"
#include "ScriptInterface/ScriptingAPI/Shader.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"
#include "ScriptInterface/ScriptingAPI/SystemInfo.h"
#include "ScriptInterface/ScriptingAPI/TextAsset.h"
#include "ScriptInterface/ScriptingAPI/TextGenerator.h"
#include "ScriptInterface/ScriptingAPI/TextMesh.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"
#include "ScriptInterface/ScriptingAPI/Texture3D.h"
#include "ScriptInterface/ScriptingAPI/Time.h"
#include "ScriptInterface/ScriptingAPI/TouchScreenKeyboard.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"
#include "ScriptInterface/ScriptingAPI/ValueWrappers.h"
#include "ScriptInterface/ScriptingAPI/WWW.h"
#include "ScriptInterface/ScriptingAPI/iOSServices.h"

// X(Entry, implementation, "binding key")
#define TAVIX_INTERNAL_CALLS(X)                                                                    \
    X(Animation_GetStateCount, ::TavixEngine::AnimationInternalCalls::GetStateCount,               \
      "TavixEngine.Animation::GetStateCount()")                                                    \
    X(Animation_GetStateAtIndex, ::TavixEngine::AnimationInternalCalls::GetStateAtIndex,           \
      "TavixEngine.Animation::GetStateAtIndex(System.Int32)")                                      \
    X(AnimationClip_get_length, ::TavixEngine::AnimationClipInternalCalls::get_length,             \
      "TavixEngine.AnimationClip::get_length()")                                                   \
    X(AnimationCurve_get_length,                                                                   \
      ::TavixEngine::ValueWrapperInternalCalls::AnimationCurve_get_length,                         \
      "TavixEngine.AnimationCurve::get_length()")                                                  \
    X(AnimationCurve_Evaluate, ::TavixEngine::ValueWrapperInternalCalls::AnimationCurve_Evaluate,  \
      "TavixEngine.AnimationCurve::Evaluate(System.Single)")                                       \
    X(AnimationCurve_Cleanup, ::TavixEngine::ValueWrapperInternalCalls::AnimationCurve_Cleanup,    \
      "TavixEngine.AnimationCurve::Cleanup()")                                                     \
    X(AnimationCurve_Init, ::TavixEngine::ValueWrapperInternalCalls::AnimationCurve_Init,          \
      "TavixEngine.AnimationCurve::Init(TavixEngine.Keyframe[])")                                  \
    X(AnimationCurve_GetKey_Internal,                                                              \
      ::TavixEngine::ValueWrapperInternalCalls::AnimationCurve_GetKey_Internal,                    \
      "TavixEngine.AnimationCurve::GetKey_Internal(System.Int32)")                                 \
    X(AnimationCurve_GetKeys, ::TavixEngine::ValueWrapperInternalCalls::AnimationCurve_GetKeys,    \
      "TavixEngine.AnimationCurve::GetKeys()")                                                     \
    X(Animator_GetLayerIndex, ::TavixEngine::AnimatorInternalCalls::GetLayerIndex,                 \
      "TavixEngine.Animator::GetLayerIndex(System.String)")                                        \
    X(Animator_StringToHash, ::TavixEngine::AnimatorInternalCalls::StringToHash,                   \
      "TavixEngine.Animator::StringToHash(System.String)")                                         \
    X(Animator_get_layerCount, ::TavixEngine::AnimatorInternalCalls::get_layerCount,               \
      "TavixEngine.Animator::get_layerCount()")                                                    \
    X(Animator_GetLayerWeight, ::TavixEngine::AnimatorInternalCalls::GetLayerWeight,               \
      "TavixEngine.Animator::GetLayerWeight(System.Int32)")                                        \
    X(Animator_Play, ::TavixEngine::AnimatorInternalCalls::Play,                                   \
      "TavixEngine.Animator::Play(System.Int32,System.Int32,System.Single)")                       \
    X(Animator_ResetTriggerString, ::TavixEngine::AnimatorInternalCalls::ResetTriggerString,       \
      "TavixEngine.Animator::ResetTriggerString(System.String)")                                   \
    X(Animator_SetBoolString, ::TavixEngine::AnimatorInternalCalls::SetBoolString,                 \
      "TavixEngine.Animator::SetBoolString(System.String,System.Boolean)")                         \
    X(Animator_SetFloatString, ::TavixEngine::AnimatorInternalCalls::SetFloatString,               \
      "TavixEngine.Animator::SetFloatString(System.String,System.Single)")                         \
    X(Animator_SetIntegerString, ::TavixEngine::AnimatorInternalCalls::SetIntegerString,           \
      "TavixEngine.Animator::SetIntegerString(System.String,System.Int32)")                        \
    X(Animator_SetLayerWeight, ::TavixEngine::AnimatorInternalCalls::SetLayerWeight,               \
      "TavixEngine.Animator::SetLayerWeight(System.Int32,System.Single)")                          \
    X(Animator_SetTriggerString, ::TavixEngine::AnimatorInternalCalls::SetTriggerString,           \
      "TavixEngine.Animator::SetTriggerString(System.String)")                                     \
    X(Animator_GetCurrentAnimatorClipInfo,                                                         \
      ::TavixEngine::AnimatorInternalCalls::GetCurrentAnimatorClipInfo,                            \
      "TavixEngine.Animator::GetCurrentAnimatorClipInfo(System.Int32)")                            \
    X(Animator_GetNextAnimatorClipInfo,                                                            \
      ::TavixEngine::AnimatorInternalCalls::GetNextAnimatorClipInfo,                               \
      "TavixEngine.Animator::GetNextAnimatorClipInfo(System.Int32)")                               \
    X(Animator_GetCurrentAnimatorStateInfo,                                                        \
      ::TavixEngine::AnimatorInternalCalls::GetCurrentAnimatorStateInfo,                           \
      "TavixEngine.Animator::GetCurrentAnimatorStateInfo(System.Int32)")                           \
    X(Animator_GetNextAnimatorStateInfo,                                                           \
      ::TavixEngine::AnimatorInternalCalls::GetNextAnimatorStateInfo,                              \
      "TavixEngine.Animator::GetNextAnimatorStateInfo(System.Int32)")                              \
    X(Animator_get_runtimeAnimatorController,                                                      \
      ::TavixEngine::AnimatorInternalCalls::get_runtimeAnimatorController,                         \
      "TavixEngine.Animator::get_runtimeAnimatorController()")                                     \
    X(AnimatorClipInfo_ClipInstanceToScriptingObject,                                              \
      ::TavixEngine::AnimatorInternalCalls::ClipInstanceToScriptingObject,                         \
      "TavixEngine.AnimatorClipInfo::ClipInstanceToScriptingObject(System.Int32)")                 \
    X(Application_get_isEditor, ::TavixEngine::ApplicationInternalCalls::get_isEditor,             \
      "TavixEngine.Application::get_isEditor()")                                                   \
    X(Application_get_isPlaying, ::TavixEngine::ApplicationInternalCalls::get_isPlaying,           \
      "TavixEngine.Application::get_isPlaying()")                                                  \
    X(Application_get_internetReachability,                                                        \
      ::TavixEngine::ApplicationInternalCalls::get_internetReachability,                           \
      "TavixEngine.Application::get_internetReachability()")                                       \
    X(Application_get_loadedLevel, ::TavixEngine::ApplicationInternalCalls::get_loadedLevel,       \
      "TavixEngine.Application::get_loadedLevel()")                                                \
    X(Application_get_platform, ::TavixEngine::ApplicationInternalCalls::get_platform,             \
      "TavixEngine.Application::get_platform()")                                                   \
    X(Application_get_systemLanguage, ::TavixEngine::ApplicationInternalCalls::get_systemLanguage, \
      "TavixEngine.Application::get_systemLanguage()")                                             \
    X(Application_get_cloudProjectId, ::TavixEngine::ApplicationInternalCalls::get_cloudProjectId, \
      "TavixEngine.Application::get_cloudProjectId()")                                             \
    X(Application_get_persistentDataPath,                                                          \
      ::TavixEngine::ApplicationInternalCalls::get_persistentDataPath,                             \
      "TavixEngine.Application::get_persistentDataPath()")                                         \
    X(Application_get_tavixVersion, ::TavixEngine::ApplicationInternalCalls::get_tavixVersion,     \
      "TavixEngine.Application::get_tavixVersion()")                                               \
    X(Application_get_version, ::TavixEngine::ApplicationInternalCalls::get_version,               \
      "TavixEngine.Application::get_version()")                                                    \
    X(Application_Internal_ExternalCall,                                                           \
      ::TavixEngine::ApplicationInternalCalls::Internal_ExternalCall,                              \
      "TavixEngine.Application::Internal_ExternalCall(System.String)")                             \
    X(Application_OpenURL, ::TavixEngine::ApplicationInternalCalls::OpenURL,                       \
      "TavixEngine.Application::OpenURL(System.String)")                                           \
    X(Application_Quit, ::TavixEngine::ApplicationInternalCalls::Quit,                             \
      "TavixEngine.Application::Quit()")                                                           \
    X(Application_SetLogCallbackDefined,                                                           \
      ::TavixEngine::ApplicationInternalCalls::SetLogCallbackDefined,                              \
      "TavixEngine.Application::SetLogCallbackDefined(System.Boolean,"                             \
      "System.Boolean)")                                                                           \
    X(Application_set_targetFrameRate,                                                             \
      ::TavixEngine::ApplicationInternalCalls::set_targetFrameRate,                                \
      "TavixEngine.Application::set_targetFrameRate(System.Int32)")                                \
    X(Application_LoadLevelAsync, ::TavixEngine::ApplicationInternalCalls::LoadLevelAsync,         \
      "TavixEngine.Application::LoadLevelAsync(System.String,System.Int32,"                        \
      "System.Boolean,System.Boolean)")                                                            \
    X(AssetBundle_LoadAsset_Internal, ::TavixEngine::AssetBundleInternalCalls::LoadAsset_Internal, \
      "TavixEngine.AssetBundle::LoadAsset_Internal(System.String,System.Type)")                    \
    X(AssetBundle_LoadAssetWithSubAssets_Internal,                                                 \
      ::TavixEngine::AssetBundleInternalCalls::LoadAssetWithSubAssets_Internal,                    \
      "TavixEngine.AssetBundle::LoadAssetWithSubAssets_Internal(System.String,System.Type)")       \
    X(AssetBundleCreateRequest_DisableCompatibilityChecks,                                         \
      ::TavixEngine::AssetBundleInternalCalls::DisableCompatibilityChecks,                         \
      "TavixEngine.AssetBundleCreateRequest::DisableCompatibilityChecks()")                        \
    X(AssetBundleCreateRequest_get_assetBundle,                                                    \
      ::TavixEngine::AssetBundleInternalCalls::get_assetBundle,                                    \
      "TavixEngine.AssetBundleCreateRequest::get_assetBundle()")                                   \
    X(AsyncOperation_get_isDone, ::TavixEngine::AsyncOperationInternalCalls::get_isDone,           \
      "TavixEngine.AsyncOperation::get_isDone()")                                                  \
    X(AsyncOperation_get_progress, ::TavixEngine::AsyncOperationInternalCalls::get_progress,       \
      "TavixEngine.AsyncOperation::get_progress()")                                                \
    X(AsyncOperation_InternalDestroy, ::TavixEngine::AsyncOperationInternalCalls::InternalDestroy, \
      "TavixEngine.AsyncOperation::InternalDestroy()")                                             \
    X(AsyncOperation_get_allowSceneActivation,                                                     \
      ::TavixEngine::AsyncOperationInternalCalls::get_allowSceneActivation,                        \
      "TavixEngine.AsyncOperation::get_allowSceneActivation()")                                    \
    X(AsyncOperation_set_allowSceneActivation,                                                     \
      ::TavixEngine::AsyncOperationInternalCalls::set_allowSceneActivation,                        \
      "TavixEngine.AsyncOperation::set_allowSceneActivation(System.Boolean)")                      \
    X(AudioSource_get_isPlaying, ::TavixEngine::AudioSourceInternalCalls::get_isPlaying,           \
      "TavixEngine.AudioSource::get_isPlaying()")                                                  \
    X(AudioSource_get_pitch, ::TavixEngine::AudioSourceInternalCalls::get_pitch,                   \
      "TavixEngine.AudioSource::get_pitch()")                                                      \
    X(AudioSource_get_volume, ::TavixEngine::AudioSourceInternalCalls::get_volume,                 \
      "TavixEngine.AudioSource::get_volume()")                                                     \
    X(AudioSource_Play, ::TavixEngine::AudioSourceInternalCalls::Play,                             \
      "TavixEngine.AudioSource::Play(System.UInt64)")                                              \
    X(AudioSource_PlayDelayed, ::TavixEngine::AudioSourceInternalCalls::PlayDelayed,               \
      "TavixEngine.AudioSource::PlayDelayed(System.Single)")                                       \
    X(AudioSource_PlayOneShot, ::TavixEngine::AudioSourceInternalCalls::PlayOneShot,               \
      "TavixEngine.AudioSource::PlayOneShot(TavixEngine.AudioClip,System.Single)")                 \
    X(AudioSource_Stop, ::TavixEngine::AudioSourceInternalCalls::Stop,                             \
      "TavixEngine.AudioSource::Stop()")                                                           \
    X(AudioSource_set_clip, ::TavixEngine::AudioSourceInternalCalls::set_clip,                     \
      "TavixEngine.AudioSource::set_clip(TavixEngine.AudioClip)")                                  \
    X(AudioSource_set_loop, ::TavixEngine::AudioSourceInternalCalls::set_loop,                     \
      "TavixEngine.AudioSource::set_loop(System.Boolean)")                                         \
    X(AudioSource_set_pitch, ::TavixEngine::AudioSourceInternalCalls::set_pitch,                   \
      "TavixEngine.AudioSource::set_pitch(System.Single)")                                         \
    X(AudioSource_set_playOnAwake, ::TavixEngine::AudioSourceInternalCalls::set_playOnAwake,       \
      "TavixEngine.AudioSource::set_playOnAwake(System.Boolean)")                                  \
    X(AudioSource_set_priority, ::TavixEngine::AudioSourceInternalCalls::set_priority,             \
      "TavixEngine.AudioSource::set_priority(System.Int32)")                                       \
    X(AudioSource_set_volume, ::TavixEngine::AudioSourceInternalCalls::set_volume,                 \
      "TavixEngine.AudioSource::set_volume(System.Single)")                                        \
    X(Behaviour_get_enabled, ::TavixEngine::BehaviourInternalCalls::Behaviour_get_enabled,         \
      "TavixEngine.Behaviour::get_enabled()")                                                      \
    X(Behaviour_get_isActiveAndEnabled,                                                            \
      ::TavixEngine::BehaviourInternalCalls::Behaviour_get_isActiveAndEnabled,                     \
      "TavixEngine.Behaviour::get_isActiveAndEnabled()")                                           \
    X(Behaviour_set_enabled, ::TavixEngine::BehaviourInternalCalls::Behaviour_set_enabled,         \
      "TavixEngine.Behaviour::set_enabled(System.Boolean)")                                        \
    X(Bounds_INTERNAL_CALL_Internal_Contains,                                                      \
      ::TavixEngine::MathInternalCalls::Bounds_INTERNAL_CALL_Internal_Contains,                    \
      "TavixEngine.Bounds::INTERNAL_CALL_Internal_Contains(TavixEngine.Bounds&,"                   \
      "TavixEngine.Vector3&)")                                                                     \
    X(Bounds_INTERNAL_CALL_Internal_IntersectRay,                                                  \
      ::TavixEngine::MathInternalCalls::Bounds_INTERNAL_CALL_Internal_IntersectRay,                \
      "TavixEngine.Bounds::INTERNAL_CALL_Internal_IntersectRay(TavixEngine.Ray&,"                  \
      "TavixEngine.Bounds&,System.Single&)")                                                       \
    X(Bounds_INTERNAL_CALL_Internal_SqrDistance,                                                   \
      ::TavixEngine::MathInternalCalls::Bounds_INTERNAL_CALL_Internal_SqrDistance,                 \
      "TavixEngine.Bounds::INTERNAL_CALL_Internal_SqrDistance(TavixEngine.Bounds&,"                \
      "TavixEngine.Vector3&)")                                                                     \
    X(Bounds_INTERNAL_CALL_Internal_GetClosestPoint,                                               \
      ::TavixEngine::MathInternalCalls::Bounds_INTERNAL_CALL_Internal_GetClosestPoint,             \
      "TavixEngine.Bounds::INTERNAL_CALL_Internal_GetClosestPoint(TavixEngine.Bounds&,"            \
      "TavixEngine.Vector3&)")                                                                     \
    X(Camera_get_orthographic, ::TavixEngine::CameraInternalCalls::get_orthographic,               \
      "TavixEngine.Camera::get_orthographic()")                                                    \
    X(Camera_GetAllCameras, ::TavixEngine::CameraInternalCalls::GetAllCameras,                     \
      "TavixEngine.Camera::GetAllCameras(TavixEngine.Camera[])")                                   \
    X(Camera_get_allCamerasCount, ::TavixEngine::CameraInternalCalls::get_allCamerasCount,         \
      "TavixEngine.Camera::get_allCamerasCount()")                                                 \
    X(Camera_get_cullingMask, ::TavixEngine::CameraInternalCalls::get_cullingMask,                 \
      "TavixEngine.Camera::get_cullingMask()")                                                     \
    X(Camera_get_eventMask, ::TavixEngine::CameraInternalCalls::get_eventMask,                     \
      "TavixEngine.Camera::get_eventMask()")                                                       \
    X(Camera_get_pixelHeight, ::TavixEngine::CameraInternalCalls::get_pixelHeight,                 \
      "TavixEngine.Camera::get_pixelHeight()")                                                     \
    X(Camera_get_pixelWidth, ::TavixEngine::CameraInternalCalls::get_pixelWidth,                   \
      "TavixEngine.Camera::get_pixelWidth()")                                                      \
    X(Camera_get_aspect, ::TavixEngine::CameraInternalCalls::get_aspect,                           \
      "TavixEngine.Camera::get_aspect()")                                                          \
    X(Camera_get_depth, ::TavixEngine::CameraInternalCalls::get_depth,                             \
      "TavixEngine.Camera::get_depth()")                                                           \
    X(Camera_get_hdr, ::TavixEngine::CameraInternalCalls::get_hdr,                                 \
      "TavixEngine.Camera::get_hdr()")                                                             \
    X(Camera_get_farClipPlane, ::TavixEngine::CameraInternalCalls::get_farClipPlane,               \
      "TavixEngine.Camera::get_farClipPlane()")                                                    \
    X(Camera_get_fieldOfView, ::TavixEngine::CameraInternalCalls::get_fieldOfView,                 \
      "TavixEngine.Camera::get_fieldOfView()")                                                     \
    X(Camera_get_nearClipPlane, ::TavixEngine::CameraInternalCalls::get_nearClipPlane,             \
      "TavixEngine.Camera::get_nearClipPlane()")                                                   \
    X(Camera_get_orthographicSize, ::TavixEngine::CameraInternalCalls::get_orthographicSize,       \
      "TavixEngine.Camera::get_orthographicSize()")                                                \
    X(Camera_get_targetTexture, ::TavixEngine::CameraInternalCalls::get_targetTexture,             \
      "TavixEngine.Camera::get_targetTexture()")                                                   \
    X(Camera_set_targetTexture, ::TavixEngine::CameraInternalCalls::set_targetTexture,             \
      "TavixEngine.Camera::set_targetTexture(TavixEngine.RenderTexture)")                          \
    X(Camera_CopyFrom, ::TavixEngine::CameraInternalCalls::CopyFrom,                               \
      "TavixEngine.Camera::CopyFrom(TavixEngine.Camera)")                                          \
    X(Camera_INTERNAL_get_pixelRect, ::TavixEngine::CameraInternalCalls::INTERNAL_get_pixelRect,   \
      "TavixEngine.Camera::INTERNAL_get_pixelRect(TavixEngine.Rect&)")                             \
    X(Camera_INTERNAL_get_projectionMatrix,                                                        \
      ::TavixEngine::CameraInternalCalls::INTERNAL_get_projectionMatrix,                           \
      "TavixEngine.Camera::INTERNAL_get_projectionMatrix(TavixEngine.Matrix4x4&)")                 \
    X(Camera_INTERNAL_get_worldToCameraMatrix,                                                     \
      ::TavixEngine::CameraInternalCalls::INTERNAL_get_worldToCameraMatrix,                        \
      "TavixEngine.Camera::INTERNAL_get_worldToCameraMatrix(TavixEngine.Matrix4x4&)")              \
    X(Camera_RenderWithShader, ::TavixEngine::CameraInternalCalls::RenderWithShader,               \
      "TavixEngine.Camera::RenderWithShader(TavixEngine.Shader,System.String)")                    \
    X(Camera_set_clearFlags, ::TavixEngine::CameraInternalCalls::set_clearFlags,                   \
      "TavixEngine.Camera::set_clearFlags(TavixEngine.CameraClearFlags)")                          \
    X(Camera_set_cullingMask, ::TavixEngine::CameraInternalCalls::set_cullingMask,                 \
      "TavixEngine.Camera::set_cullingMask(System.Int32)")                                         \
    X(Camera_set_depthTextureMode, ::TavixEngine::CameraInternalCalls::set_depthTextureMode,       \
      "TavixEngine.Camera::set_depthTextureMode(TavixEngine.DepthTextureMode)")                    \
    X(Camera_set_fieldOfView, ::TavixEngine::CameraInternalCalls::set_fieldOfView,                 \
      "TavixEngine.Camera::set_fieldOfView(System.Single)")                                        \
    X(Camera_set_orthographicSize, ::TavixEngine::CameraInternalCalls::set_orthographicSize,       \
      "TavixEngine.Camera::set_orthographicSize(System.Single)")                                   \
    X(Camera_get_main, ::TavixEngine::CameraInternalCalls::get_main,                               \
      "TavixEngine.Camera::get_main()")                                                            \
    X(Camera_get_clearFlags, ::TavixEngine::CameraInternalCalls::get_clearFlags,                   \
      "TavixEngine.Camera::get_clearFlags()")                                                      \
    X(Camera_get_depthTextureMode, ::TavixEngine::CameraInternalCalls::get_depthTextureMode,       \
      "TavixEngine.Camera::get_depthTextureMode()")                                                \
    X(Camera_INTERNAL_CALL_RaycastTry,                                                             \
      ::TavixEngine::CameraInternalCalls::INTERNAL_CALL_RaycastTry,                                \
      "TavixEngine.Camera::INTERNAL_CALL_RaycastTry(TavixEngine.Camera,TavixEngine.Ray&,"          \
      "System.Single,System.Int32)")                                                               \
    X(Camera_INTERNAL_CALL_RaycastTry2D,                                                           \
      ::TavixEngine::CameraInternalCalls::INTERNAL_CALL_RaycastTry2D,                              \
      "TavixEngine.Camera::INTERNAL_CALL_RaycastTry2D(TavixEngine.Camera,TavixEngine.Ray&,"        \
      "System.Single,System.Int32)")                                                               \
    X(Camera_INTERNAL_CALL_ScreenPointToRay,                                                       \
      ::TavixEngine::CameraInternalCalls::INTERNAL_CALL_ScreenPointToRay,                          \
      "TavixEngine.Camera::INTERNAL_CALL_ScreenPointToRay(TavixEngine.Camera,"                     \
      "TavixEngine.Vector3&)")                                                                     \
    X(Camera_INTERNAL_CALL_ScreenToViewportPoint,                                                  \
      ::TavixEngine::CameraInternalCalls::INTERNAL_CALL_ScreenToViewportPoint,                     \
      "TavixEngine.Camera::INTERNAL_CALL_ScreenToViewportPoint(TavixEngine.Camera,"                \
      "TavixEngine.Vector3&)")                                                                     \
    X(Camera_INTERNAL_CALL_ScreenToWorldPoint,                                                     \
      ::TavixEngine::CameraInternalCalls::INTERNAL_CALL_ScreenToWorldPoint,                        \
      "TavixEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint(TavixEngine.Camera,"                   \
      "TavixEngine.Vector3&)")                                                                     \
    X(Camera_INTERNAL_CALL_ViewportToWorldPoint,                                                   \
      ::TavixEngine::CameraInternalCalls::INTERNAL_CALL_ViewportToWorldPoint,                      \
      "TavixEngine.Camera::INTERNAL_CALL_ViewportToWorldPoint(TavixEngine.Camera,"                 \
      "TavixEngine.Vector3&)")                                                                     \
    X(Camera_INTERNAL_CALL_WorldToScreenPoint,                                                     \
      ::TavixEngine::CameraInternalCalls::INTERNAL_CALL_WorldToScreenPoint,                        \
      "TavixEngine.Camera::INTERNAL_CALL_WorldToScreenPoint(TavixEngine.Camera,"                   \
      "TavixEngine.Vector3&)")                                                                     \
    X(Camera_INTERNAL_CALL_WorldToViewportPoint,                                                   \
      ::TavixEngine::CameraInternalCalls::INTERNAL_CALL_WorldToViewportPoint,                      \
      "TavixEngine.Camera::INTERNAL_CALL_WorldToViewportPoint(TavixEngine.Camera,"                 \
      "TavixEngine.Vector3&)")                                                                     \
    X(Canvas_get_isRootCanvas, ::TavixEngine::CanvasInternalCalls::get_isRootCanvas,               \
      "TavixEngine.Canvas::get_isRootCanvas()")                                                    \
    X(Canvas_get_pixelPerfect, ::TavixEngine::CanvasInternalCalls::get_pixelPerfect,               \
      "TavixEngine.Canvas::get_pixelPerfect()")                                                    \
    X(Canvas_get_cachedSortingLayerValue,                                                          \
      ::TavixEngine::CanvasInternalCalls::get_cachedSortingLayerValue,                             \
      "TavixEngine.Canvas::get_cachedSortingLayerValue()")                                         \
    X(Canvas_get_renderMode, ::TavixEngine::CanvasInternalCalls::get_renderMode,                   \
      "TavixEngine.Canvas::get_renderMode()")                                                      \
    X(Canvas_get_renderOrder, ::TavixEngine::CanvasInternalCalls::get_renderOrder,                 \
      "TavixEngine.Canvas::get_renderOrder()")                                                     \
    X(Canvas_get_sortingOrder, ::TavixEngine::CanvasInternalCalls::get_sortingOrder,               \
      "TavixEngine.Canvas::get_sortingOrder()")                                                    \
    X(Canvas_get_referencePixelsPerUnit,                                                           \
      ::TavixEngine::CanvasInternalCalls::get_referencePixelsPerUnit,                              \
      "TavixEngine.Canvas::get_referencePixelsPerUnit()")                                          \
    X(Canvas_get_scaleFactor, ::TavixEngine::CanvasInternalCalls::get_scaleFactor,                 \
      "TavixEngine.Canvas::get_scaleFactor()")                                                     \
    X(Canvas_set_referencePixelsPerUnit,                                                           \
      ::TavixEngine::CanvasInternalCalls::set_referencePixelsPerUnit,                              \
      "TavixEngine.Canvas::set_referencePixelsPerUnit(System.Single)")                             \
    X(Canvas_set_scaleFactor, ::TavixEngine::CanvasInternalCalls::set_scaleFactor,                 \
      "TavixEngine.Canvas::set_scaleFactor(System.Single)")                                        \
    X(Canvas_set_worldCamera, ::TavixEngine::CanvasInternalCalls::set_worldCamera,                 \
      "TavixEngine.Canvas::set_worldCamera(TavixEngine.Camera)")                                   \
    X(Canvas_get_worldCamera, ::TavixEngine::CanvasInternalCalls::get_worldCamera,                 \
      "TavixEngine.Canvas::get_worldCamera()")                                                     \
    X(Canvas_GetDefaultCanvasMaterial,                                                             \
      ::TavixEngine::CanvasInternalCalls::GetDefaultCanvasMaterial,                                \
      "TavixEngine.Canvas::GetDefaultCanvasMaterial()")                                            \
    X(Canvas_GetDefaultCanvasTextMaterial,                                                         \
      ::TavixEngine::CanvasInternalCalls::GetDefaultCanvasTextMaterial,                            \
      "TavixEngine.Canvas::GetDefaultCanvasTextMaterial()")                                        \
    X(CanvasGroup_get_blocksRaycasts,                                                              \
      ::TavixEngine::CanvasInternalCalls::CanvasGroup_get_blocksRaycasts,                          \
      "TavixEngine.CanvasGroup::get_blocksRaycasts()")                                             \
    X(CanvasGroup_get_ignoreParentGroups,                                                          \
      ::TavixEngine::CanvasInternalCalls::CanvasGroup_get_ignoreParentGroups,                      \
      "TavixEngine.CanvasGroup::get_ignoreParentGroups()")                                         \
    X(CanvasGroup_get_interactable,                                                                \
      ::TavixEngine::CanvasInternalCalls::CanvasGroup_get_interactable,                            \
      "TavixEngine.CanvasGroup::get_interactable()")                                               \
    X(CanvasRenderer_get_absoluteDepth,                                                            \
      ::TavixEngine::CanvasInternalCalls::CanvasRenderer_get_absoluteDepth,                        \
      "TavixEngine.CanvasRenderer::get_absoluteDepth()")                                           \
    X(CanvasRenderer_Clear, ::TavixEngine::CanvasInternalCalls::CanvasRenderer_Clear,              \
      "TavixEngine.CanvasRenderer::Clear()")                                                       \
    X(CanvasRenderer_INTERNAL_CALL_SetColor,                                                       \
      ::TavixEngine::CanvasInternalCalls::CanvasRenderer_INTERNAL_CALL_SetColor,                   \
      "TavixEngine.CanvasRenderer::INTERNAL_CALL_SetColor(TavixEngine.CanvasRenderer,"             \
      "TavixEngine.Color&)")                                                                       \
    X(CanvasRenderer_SetMaterial, ::TavixEngine::CanvasInternalCalls::CanvasRenderer_SetMaterial,  \
      "TavixEngine.CanvasRenderer::SetMaterial(TavixEngine.Material,TavixEngine.Texture)")         \
    X(CanvasRenderer_SetVerticesInternal,                                                          \
      ::TavixEngine::CanvasInternalCalls::CanvasRenderer_SetVerticesInternal,                      \
      "TavixEngine.CanvasRenderer::SetVerticesInternal(System.Object)")                            \
    X(CanvasRenderer_SetVerticesInternalArray,                                                     \
      ::TavixEngine::CanvasInternalCalls::CanvasRenderer_SetVerticesInternalArray,                 \
      "TavixEngine.CanvasRenderer::SetVerticesInternalArray(TavixEngine.UIVertex[],"               \
      "System.Int32)")                                                                             \
    X(CanvasRenderer_set_isMask, ::TavixEngine::CanvasInternalCalls::CanvasRenderer_set_isMask,    \
      "TavixEngine.CanvasRenderer::set_isMask(System.Boolean)")                                    \
    X(CanvasRenderer_GetColor, ::TavixEngine::CanvasInternalCalls::CanvasRenderer_GetColor,        \
      "TavixEngine.CanvasRenderer::GetColor()")                                                    \
    X(Component_GetComponentFastPath,                                                              \
      ::TavixEngine::ObjectInternalCalls::Component_GetComponentFastPath,                          \
      "TavixEngine.Component::GetComponentFastPath(System.Type,System.IntPtr)")                    \
    X(Component_GetComponentsForListInternal,                                                      \
      ::TavixEngine::ObjectInternalCalls::Component_GetComponentsForListInternal,                  \
      "TavixEngine.Component::GetComponentsForListInternal(System.Type,System.Object)")            \
    X(Component_get_gameObject, ::TavixEngine::ObjectInternalCalls::Component_get_gameObject,      \
      "TavixEngine.Component::get_gameObject()")                                                   \
    X(Component_get_transform, ::TavixEngine::ObjectInternalCalls::Component_get_transform,        \
      "TavixEngine.Component::get_transform()")                                                    \
    X(ComputeBuffer_InitBuffer, ::TavixEngine::ComputeBufferInternalCalls::InitBuffer,             \
      "TavixEngine.ComputeBuffer::InitBuffer(TavixEngine.ComputeBuffer,System.Int32,System.Int32," \
      "TavixEngine.ComputeBufferType)")                                                            \
    X(ComputeBuffer_DestroyBuffer, ::TavixEngine::ComputeBufferInternalCalls::DestroyBuffer,       \
      "TavixEngine.ComputeBuffer::DestroyBuffer(TavixEngine.ComputeBuffer)")                       \
    X(ComputeBuffer_get_count, ::TavixEngine::ComputeBufferInternalCalls::get_count,               \
      "TavixEngine.ComputeBuffer::get_count()")                                                    \
    X(ComputeBuffer_get_stride, ::TavixEngine::ComputeBufferInternalCalls::get_stride,             \
      "TavixEngine.ComputeBuffer::get_stride()")                                                   \
    X(ComputeBuffer_InternalSetData, ::TavixEngine::ComputeBufferInternalCalls::InternalSetData,   \
      "TavixEngine.ComputeBuffer::InternalSetData(System.Array,System.Int32)")                     \
    X(ComputeBuffer_CopyCount, ::TavixEngine::ComputeBufferInternalCalls::CopyCount,               \
      "TavixEngine.ComputeBuffer::CopyCount(TavixEngine.ComputeBuffer,TavixEngine.ComputeBuffer,"  \
      "System.Int32)")                                                                             \
    X(Coroutine_ReleaseCoroutine,                                                                  \
      ::TavixEngine::BehaviourInternalCalls::Coroutine_ReleaseCoroutine,                           \
      "TavixEngine.Coroutine::ReleaseCoroutine()")                                                 \
    X(Debug_get_isDebugBuild, ::TavixEngine::DebugInternalCalls::get_isDebugBuild,                 \
      "TavixEngine.Debug::get_isDebugBuild()")                                                     \
    X(Debug_Break, ::TavixEngine::DebugInternalCalls::Break, "TavixEngine.Debug::Break()")         \
    X(Debug_DebugBreak, ::TavixEngine::DebugInternalCalls::DebugBreak,                             \
      "TavixEngine.Debug::DebugBreak()")                                                           \
    X(Debug_INTERNAL_CALL_DrawLine, ::TavixEngine::DebugInternalCalls::INTERNAL_CALL_DrawLine,     \
      "TavixEngine.Debug::INTERNAL_CALL_DrawLine(TavixEngine.Vector3&,TavixEngine.Vector3&,"       \
      "TavixEngine.Color&,System.Single,System.Boolean)")                                          \
    X(Debug_Internal_Log, ::TavixEngine::DebugInternalCalls::Internal_Log,                         \
      "TavixEngine.Debug::Internal_Log(System.Int32,System.String,"                                \
      "TavixEngine.Object)")                                                                       \
    X(Debug_Internal_LogException, ::TavixEngine::DebugInternalCalls::Internal_LogException,       \
      "TavixEngine.Debug::Internal_LogException(System.Exception,"                                 \
      "TavixEngine.Object)")                                                                       \
    X(Display_RelativeMouseAtImpl, ::TavixEngine::DisplayInternalCalls::RelativeMouseAtImpl,       \
      "TavixEngine.Display::RelativeMouseAtImpl("                                                  \
      "System.Int32,System.Int32,System.Int32&,System.Int32&)")                                    \
    X(Display_ActivateDisplayImpl, ::TavixEngine::DisplayInternalCalls::ActivateDisplayImpl,       \
      "TavixEngine.Display::ActivateDisplayImpl("                                                  \
      "System.IntPtr,System.Int32,System.Int32,System.Int32)")                                     \
    X(Display_GetRenderingBuffersImpl,                                                             \
      ::TavixEngine::DisplayInternalCalls::GetRenderingBuffersImpl,                                \
      "TavixEngine.Display::GetRenderingBuffersImpl("                                              \
      "System.IntPtr,TavixEngine.RenderBuffer&,TavixEngine.RenderBuffer&)")                        \
    X(Display_GetRenderingExtImpl, ::TavixEngine::DisplayInternalCalls::GetRenderingExtImpl,       \
      "TavixEngine.Display::GetRenderingExtImpl(System.IntPtr,System.Int32&,System.Int32&)")       \
    X(Display_GetSystemExtImpl, ::TavixEngine::DisplayInternalCalls::GetSystemExtImpl,             \
      "TavixEngine.Display::GetSystemExtImpl(System.IntPtr,System.Int32&,System.Int32&)")          \
    X(Display_SetParamsImpl, ::TavixEngine::DisplayInternalCalls::SetParamsImpl,                   \
      "TavixEngine.Display::SetParamsImpl("                                                        \
      "System.IntPtr,System.Int32,System.Int32,System.Int32,System.Int32)")                        \
    X(Display_SetRenderingResolutionImpl,                                                          \
      ::TavixEngine::DisplayInternalCalls::SetRenderingResolutionImpl,                             \
      "TavixEngine.Display::SetRenderingResolutionImpl(System.IntPtr,System.Int32,System.Int32)")  \
    X(Event_PopEvent, ::TavixEngine::EventInternalCalls::PopEvent,                                 \
      "TavixEngine.Event::PopEvent(TavixEngine.Event)")                                            \
    X(Event_get_character, ::TavixEngine::EventInternalCalls::get_character,                       \
      "TavixEngine.Event::get_character()")                                                        \
    X(Event_GetTypeForControl, ::TavixEngine::EventInternalCalls::GetTypeForControl,               \
      "TavixEngine.Event::GetTypeForControl(System.Int32)")                                        \
    X(Event_get_keyCode, ::TavixEngine::EventInternalCalls::get_keyCode,                           \
      "TavixEngine.Event::get_keyCode()")                                                          \
    X(Event_get_modifiers, ::TavixEngine::EventInternalCalls::get_modifiers,                       \
      "TavixEngine.Event::get_modifiers()")                                                        \
    X(Event_get_rawType, ::TavixEngine::EventInternalCalls::get_rawType,                           \
      "TavixEngine.Event::get_rawType()")                                                          \
    X(Event_get_type, ::TavixEngine::EventInternalCalls::get_type,                                 \
      "TavixEngine.Event::get_type()")                                                             \
    X(Event_get_commandName, ::TavixEngine::EventInternalCalls::get_commandName,                   \
      "TavixEngine.Event::get_commandName()")                                                      \
    X(Event_Cleanup, ::TavixEngine::EventInternalCalls::Cleanup, "TavixEngine.Event::Cleanup()")   \
    X(Event_Init, ::TavixEngine::EventInternalCalls::Init, "TavixEngine.Event::Init()")            \
    X(Event_Internal_GetMouseDelta, ::TavixEngine::EventInternalCalls::Internal_GetMouseDelta,     \
      "TavixEngine.Event::Internal_GetMouseDelta(TavixEngine.Vector2&)")                           \
    X(Event_Internal_GetMousePosition,                                                             \
      ::TavixEngine::EventInternalCalls::Internal_GetMousePosition,                                \
      "TavixEngine.Event::Internal_GetMousePosition(TavixEngine.Vector2&)")                        \
    X(Event_Internal_SetNativeEvent, ::TavixEngine::EventInternalCalls::Internal_SetNativeEvent,   \
      "TavixEngine.Event::Internal_SetNativeEvent(System.IntPtr)")                                 \
    X(Event_Use, ::TavixEngine::EventInternalCalls::Use, "TavixEngine.Event::Use()")               \
    X(Font_HasCharacter, ::TavixEngine::FontInternalCalls::HasCharacter,                           \
      "TavixEngine.Font::HasCharacter(System.Char)")                                               \
    X(Font_get_dynamic, ::TavixEngine::FontInternalCalls::get_dynamic,                             \
      "TavixEngine.Font::get_dynamic()")                                                           \
    X(Font_get_fontSize, ::TavixEngine::FontInternalCalls::get_fontSize,                           \
      "TavixEngine.Font::get_fontSize()")                                                          \
    X(Font_get_material, ::TavixEngine::FontInternalCalls::get_material,                           \
      "TavixEngine.Font::get_material()")                                                          \
    X(GameObject_GetComponentsInternal,                                                            \
      ::TavixEngine::ObjectInternalCalls::GameObject_GetComponentsInternal,                        \
      "TavixEngine.GameObject::GetComponentsInternal(System.Type,System.Boolean,"                  \
      "System.Boolean,System.Boolean,System.Boolean,System.Object)")                               \
    X(GameObject_get_activeInHierarchy,                                                            \
      ::TavixEngine::ObjectInternalCalls::GameObject_get_activeInHierarchy,                        \
      "TavixEngine.GameObject::get_activeInHierarchy()")                                           \
    X(GameObject_get_activeSelf, ::TavixEngine::ObjectInternalCalls::GameObject_get_activeSelf,    \
      "TavixEngine.GameObject::get_activeSelf()")                                                  \
    X(GameObject_get_layer, ::TavixEngine::ObjectInternalCalls::GameObject_get_layer,              \
      "TavixEngine.GameObject::get_layer()")                                                       \
    X(GameObject_GetComponentFastPath,                                                             \
      ::TavixEngine::ObjectInternalCalls::GameObject_GetComponentFastPath,                         \
      "TavixEngine.GameObject::GetComponentFastPath(System.Type,System.IntPtr)")                   \
    X(GameObject_Internal_CreateGameObject,                                                        \
      ::TavixEngine::ObjectInternalCalls::GameObject_Internal_CreateGameObject,                    \
      "TavixEngine.GameObject::Internal_CreateGameObject(TavixEngine.GameObject,"                  \
      "System.String)")                                                                            \
    X(GameObject_SendMessage, ::TavixEngine::ObjectInternalCalls::GameObject_SendMessage,          \
      "TavixEngine.GameObject::SendMessage(System.String,System.Object,"                           \
      "TavixEngine.SendMessageOptions)")                                                           \
    X(GameObject_SetActive, ::TavixEngine::ObjectInternalCalls::GameObject_SetActive,              \
      "TavixEngine.GameObject::SetActive(System.Boolean)")                                         \
    X(GameObject_set_layer, ::TavixEngine::ObjectInternalCalls::GameObject_set_layer,              \
      "TavixEngine.GameObject::set_layer(System.Int32)")                                           \
    X(GameObject_GetComponent, ::TavixEngine::ObjectInternalCalls::GameObject_GetComponent,        \
      "TavixEngine.GameObject::GetComponent(System.Type)")                                         \
    X(GameObject_Internal_AddComponentWithType,                                                    \
      ::TavixEngine::ObjectInternalCalls::GameObject_Internal_AddComponentWithType,                \
      "TavixEngine.GameObject::Internal_AddComponentWithType(System.Type)")                        \
    X(GameObject_Find, ::TavixEngine::ObjectInternalCalls::GameObject_Find,                        \
      "TavixEngine.GameObject::Find(System.String)")                                               \
    X(GameObject_FindGameObjectWithTag,                                                            \
      ::TavixEngine::ObjectInternalCalls::GameObject_FindGameObjectWithTag,                        \
      "TavixEngine.GameObject::FindGameObjectWithTag(System.String)")                              \
    X(GameObject_FindGameObjectsWithTag,                                                           \
      ::TavixEngine::ObjectInternalCalls::GameObject_FindGameObjectsWithTag,                       \
      "TavixEngine.GameObject::FindGameObjectsWithTag(System.String)")                             \
    X(GameObject_get_transform, ::TavixEngine::ObjectInternalCalls::GameObject_get_transform,      \
      "TavixEngine.GameObject::get_transform()")                                                   \
    X(Gizmos_INTERNAL_CALL_DrawIcon, ::TavixEngine::GizmosInternalCalls::INTERNAL_CALL_DrawIcon,   \
      "TavixEngine.Gizmos::INTERNAL_CALL_DrawIcon(TavixEngine.Vector3&,System.String,"             \
      "System.Boolean)")                                                                           \
    X(Gizmos_INTERNAL_CALL_DrawLine, ::TavixEngine::GizmosInternalCalls::INTERNAL_CALL_DrawLine,   \
      "TavixEngine.Gizmos::INTERNAL_CALL_DrawLine(TavixEngine.Vector3&,TavixEngine.Vector3&)")     \
    X(Gizmos_INTERNAL_CALL_DrawSphere,                                                             \
      ::TavixEngine::GizmosInternalCalls::INTERNAL_CALL_DrawSphere,                                \
      "TavixEngine.Gizmos::INTERNAL_CALL_DrawSphere(TavixEngine.Vector3&,System.Single)")          \
    X(Gizmos_INTERNAL_CALL_DrawWireCube,                                                           \
      ::TavixEngine::GizmosInternalCalls::INTERNAL_CALL_DrawWireCube,                              \
      "TavixEngine.Gizmos::INTERNAL_CALL_DrawWireCube(TavixEngine.Vector3&,"                       \
      "TavixEngine.Vector3&)")                                                                     \
    X(Gizmos_INTERNAL_CALL_DrawWireSphere,                                                         \
      ::TavixEngine::GizmosInternalCalls::INTERNAL_CALL_DrawWireSphere,                            \
      "TavixEngine.Gizmos::INTERNAL_CALL_DrawWireSphere(TavixEngine.Vector3&,System.Single)")      \
    X(Gizmos_INTERNAL_set_color, ::TavixEngine::GizmosInternalCalls::INTERNAL_set_color,           \
      "TavixEngine.Gizmos::INTERNAL_set_color(TavixEngine.Color&)")                                \
    X(GL_PopMatrix, ::TavixEngine::GLInternalCalls::PopMatrix, "TavixEngine.GL::PopMatrix()")      \
    X(GL_PushMatrix, ::TavixEngine::GLInternalCalls::PushMatrix, "TavixEngine.GL::PushMatrix()")   \
    X(GL_Begin, ::TavixEngine::GLInternalCalls::Begin, "TavixEngine.GL::Begin(System.Int32)")      \
    X(GL_End, ::TavixEngine::GLInternalCalls::End, "TavixEngine.GL::End()")                        \
    X(GL_Vertex3, ::TavixEngine::GLInternalCalls::Vertex3,                                         \
      "TavixEngine.GL::Vertex3(System.Single,System.Single,System.Single)")                        \
    X(GL_TexCoord2, ::TavixEngine::GLInternalCalls::TexCoord2,                                     \
      "TavixEngine.GL::TexCoord2(System.Single,System.Single)")                                    \
    X(GL_MultiTexCoord2, ::TavixEngine::GLInternalCalls::MultiTexCoord2,                           \
      "TavixEngine.GL::MultiTexCoord2(System.Int32,System.Single,System.Single)")                  \
    X(GL_LoadOrtho, ::TavixEngine::GLInternalCalls::LoadOrtho, "TavixEngine.GL::LoadOrtho()")      \
    X(GL_LoadIdentity, ::TavixEngine::GLInternalCalls::LoadIdentity,                               \
      "TavixEngine.GL::LoadIdentity()")                                                            \
    X(GL_INTERNAL_CALL_Internal_Clear,                                                             \
      ::TavixEngine::GLInternalCalls::INTERNAL_CALL_Internal_Clear,                                \
      "TavixEngine.GL::INTERNAL_CALL_Internal_Clear(System.Boolean,System.Boolean,"                \
      "TavixEngine.Color&,System.Single)")                                                         \
    X(GL_ClearWithSkybox, ::TavixEngine::GLInternalCalls::ClearWithSkybox,                         \
      "TavixEngine.GL::ClearWithSkybox(System.Boolean,TavixEngine.Camera)")                        \
    X(GL_INTERNAL_CALL_GetGPUProjectionMatrix,                                                     \
      ::TavixEngine::GLInternalCalls::INTERNAL_CALL_GetGPUProjectionMatrix,                        \
      "TavixEngine.GL::INTERNAL_CALL_GetGPUProjectionMatrix(TavixEngine.Matrix4x4&,"               \
      "System.Boolean)")                                                                           \
    X(GL_INTERNAL_CALL_LoadProjectionMatrix,                                                       \
      ::TavixEngine::GLInternalCalls::INTERNAL_CALL_LoadProjectionMatrix,                          \
      "TavixEngine.GL::INTERNAL_CALL_LoadProjectionMatrix(TavixEngine.Matrix4x4&)")                \
    X(Gradient_Cleanup, ::TavixEngine::ValueWrapperInternalCalls::Gradient_Cleanup,                \
      "TavixEngine.Gradient::Cleanup()")                                                           \
    X(Gradient_Init, ::TavixEngine::ValueWrapperInternalCalls::Gradient_Init,                      \
      "TavixEngine.Gradient::Init()")                                                              \
    X(Graphics_Blit, ::TavixEngine::GraphicsInternalCalls::Blit,                                   \
      "TavixEngine.Graphics::Blit(TavixEngine.Texture,TavixEngine.RenderTexture)")                 \
    X(Graphics_Internal_BlitMaterial, ::TavixEngine::GraphicsInternalCalls::Internal_BlitMaterial, \
      "TavixEngine.Graphics::Internal_BlitMaterial(TavixEngine.Texture,TavixEngine.RenderTexture," \
      "TavixEngine.Material,System.Int32,System.Boolean)")                                         \
    X(Graphics_Internal_SetRandomWriteTargetBuffer,                                                \
      ::TavixEngine::GraphicsInternalCalls::Internal_SetRandomWriteTargetBuffer,                   \
      "TavixEngine.Graphics::Internal_SetRandomWriteTargetBuffer(System.Int32,"                    \
      "TavixEngine.ComputeBuffer)")                                                                \
    X(Graphics_ClearRandomWriteTargets,                                                            \
      ::TavixEngine::GraphicsInternalCalls::ClearRandomWriteTargets,                               \
      "TavixEngine.Graphics::ClearRandomWriteTargets()")                                           \
    X(Graphics_DrawProceduralIndirect,                                                             \
      ::TavixEngine::GraphicsInternalCalls::DrawProceduralIndirect,                                \
      "TavixEngine.Graphics::DrawProceduralIndirect(TavixEngine.MeshTopology,"                     \
      "TavixEngine.ComputeBuffer,System.Int32)")                                                   \
    X(Graphics_INTERNAL_CALL_Internal_DrawMeshNow2,                                                \
      ::TavixEngine::GraphicsInternalCalls::INTERNAL_CALL_Internal_DrawMeshNow2,                   \
      "TavixEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshNow2(TavixEngine.Mesh,"                \
      "TavixEngine.Matrix4x4&,System.Int32)")                                                      \
    X(Graphics_Internal_BlitMultiTap, ::TavixEngine::GraphicsInternalCalls::Internal_BlitMultiTap, \
      "TavixEngine.Graphics::Internal_BlitMultiTap(TavixEngine.Texture,TavixEngine.RenderTexture," \
      "TavixEngine.Material,TavixEngine.Vector2[])")                                               \
    X(Graphics_Internal_SetNullRT, ::TavixEngine::GraphicsInternalCalls::Internal_SetNullRT,       \
      "TavixEngine.Graphics::Internal_SetNullRT()")                                                \
    X(Graphics_Internal_SetRTSimple, ::TavixEngine::GraphicsInternalCalls::Internal_SetRTSimple,   \
      "TavixEngine.Graphics::Internal_SetRTSimple(TavixEngine.RenderBuffer&,"                      \
      "TavixEngine.RenderBuffer&,System.Int32,System.Int32)")                                      \
    X(GUI_get_usePageScrollbars, ::TavixEngine::IMGUIInternalCalls::GUI_get_usePageScrollbars,     \
      "TavixEngine.GUI::get_usePageScrollbars()")                                                  \
    X(GUI_INTERNAL_CALL_DoButton, ::TavixEngine::IMGUIInternalCalls::GUI_INTERNAL_CALL_DoButton,   \
      "TavixEngine.GUI::INTERNAL_CALL_DoButton(TavixEngine.Rect&,TavixEngine.GUIContent,System."   \
      "IntPtr)")                                                                                   \
    X(GUI_INTERNAL_CALL_DoToggle, ::TavixEngine::IMGUIInternalCalls::GUI_INTERNAL_CALL_DoToggle,   \
      "TavixEngine.GUI::INTERNAL_CALL_DoToggle(TavixEngine.Rect&,System.Int32,System.Boolean,"     \
      "TavixEngine.GUIContent,System.IntPtr)")                                                     \
    X(GUI_INTERNAL_CALL_DoLabel, ::TavixEngine::IMGUIInternalCalls::GUI_INTERNAL_CALL_DoLabel,     \
      "TavixEngine.GUI::INTERNAL_CALL_DoLabel(TavixEngine.Rect&,TavixEngine.GUIContent,System."    \
      "IntPtr)")                                                                                   \
    X(GUI_INTERNAL_set_color, ::TavixEngine::IMGUIInternalCalls::GUI_INTERNAL_set_color,           \
      "TavixEngine.GUI::INTERNAL_set_color(TavixEngine.Color&)")                                   \
    X(GUI_INTERNAL_set_contentColor,                                                               \
      ::TavixEngine::IMGUIInternalCalls::GUI_INTERNAL_set_contentColor,                            \
      "TavixEngine.GUI::INTERNAL_set_contentColor(TavixEngine.Color&)")                            \
    X(GUI_InternalRepaintEditorWindow,                                                             \
      ::TavixEngine::IMGUIInternalCalls::GUI_InternalRepaintEditorWindow,                          \
      "TavixEngine.GUI::InternalRepaintEditorWindow()")                                            \
    X(GUI_set_changed, ::TavixEngine::IMGUIInternalCalls::GUI_set_changed,                         \
      "TavixEngine.GUI::set_changed(System.Boolean)")                                              \
    X(GUI_set_enabled, ::TavixEngine::IMGUIInternalCalls::GUI_set_enabled,                         \
      "TavixEngine.GUI::set_enabled(System.Boolean)")                                              \
    X(GUI_INTERNAL_CALL_DoModalWindow,                                                             \
      ::TavixEngine::IMGUIInternalCalls::GUI_INTERNAL_CALL_DoModalWindow,                          \
      "TavixEngine.GUI::INTERNAL_CALL_DoModalWindow(System.Int32,TavixEngine.Rect&,TavixEngine."   \
      "GUI/WindowFunction,TavixEngine.GUIContent,TavixEngine.GUIStyle,TavixEngine.GUISkin)")       \
    X(GUI_INTERNAL_CALL_DoWindow, ::TavixEngine::IMGUIInternalCalls::GUI_INTERNAL_CALL_DoWindow,   \
      "TavixEngine.GUI::INTERNAL_CALL_DoWindow(System.Int32,TavixEngine.Rect&,TavixEngine.GUI/"    \
      "WindowFunction,TavixEngine.GUIContent,TavixEngine.GUIStyle,TavixEngine.GUISkin,System."     \
      "Boolean)")                                                                                  \
    X(GUIClip_INTERNAL_CALL_Push, ::TavixEngine::IMGUIInternalCalls::GUIClip_INTERNAL_CALL_Push,   \
      "TavixEngine.GUIClip::INTERNAL_CALL_Push(TavixEngine.Rect&,TavixEngine.Vector2&,"            \
      "TavixEngine.Vector2&,System.Boolean)")                                                      \
    X(GUIClip_INTERNAL_CALL_SetMatrix,                                                             \
      ::TavixEngine::IMGUIInternalCalls::GUIClip_INTERNAL_CALL_SetMatrix,                          \
      "TavixEngine.GUIClip::INTERNAL_CALL_SetMatrix(TavixEngine.Matrix4x4&)")                      \
    X(GUIClip_Pop, ::TavixEngine::IMGUIInternalCalls::GUIClip_Pop, "TavixEngine.GUIClip::Pop()")   \
    X(GUILayer_INTERNAL_CALL_HitTest, ::TavixEngine::GUILayerInternalCalls::INTERNAL_CALL_HitTest, \
      "TavixEngine.GUILayer::INTERNAL_CALL_HitTest(TavixEngine.GUILayer,TavixEngine.Vector3&)")    \
    X(GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow,                                          \
      ::TavixEngine::IMGUIInternalCalls::GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow,       \
      "TavixEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow(System.Int32,TavixEngine."  \
      "Rect&)")                                                                                    \
    X(GUILayoutUtility_Internal_GetWindowRect,                                                     \
      ::TavixEngine::IMGUIInternalCalls::GUILayoutUtility_Internal_GetWindowRect,                  \
      "TavixEngine.GUILayoutUtility::Internal_GetWindowRect(System.Int32)")                        \
    X(GUIStyle_get_stretchHeight,                                                                  \
      ::TavixEngine::ValueWrapperInternalCalls::GUIStyle_get_stretchHeight,                        \
      "TavixEngine.GUIStyle::get_stretchHeight()")                                                 \
    X(GUIStyle_get_stretchWidth,                                                                   \
      ::TavixEngine::ValueWrapperInternalCalls::GUIStyle_get_stretchWidth,                         \
      "TavixEngine.GUIStyle::get_stretchWidth()")                                                  \
    X(GUIStyle_get_wordWrap, ::TavixEngine::ValueWrapperInternalCalls::GUIStyle_get_wordWrap,      \
      "TavixEngine.GUIStyle::get_wordWrap()")                                                      \
    X(GUIStyle_get_imagePosition,                                                                  \
      ::TavixEngine::ValueWrapperInternalCalls::GUIStyle_get_imagePosition,                        \
      "TavixEngine.GUIStyle::get_imagePosition()")                                                 \
    X(GUIStyle_GetRectOffsetPtr,                                                                   \
      ::TavixEngine::ValueWrapperInternalCalls::GUIStyle_GetRectOffsetPtr,                         \
      "TavixEngine.GUIStyle::GetRectOffsetPtr(System.Int32)")                                      \
    X(GUIStyle_GetStyleStatePtr,                                                                   \
      ::TavixEngine::ValueWrapperInternalCalls::GUIStyle_GetStyleStatePtr,                         \
      "TavixEngine.GUIStyle::GetStyleStatePtr(System.Int32)")                                      \
    X(GUIStyle_get_fixedHeight,                                                                    \
      ::TavixEngine::ValueWrapperInternalCalls::GUIStyle_get_fixedHeight,                          \
      "TavixEngine.GUIStyle::get_fixedHeight()")                                                   \
    X(GUIStyle_get_fixedWidth, ::TavixEngine::ValueWrapperInternalCalls::GUIStyle_get_fixedWidth,  \
      "TavixEngine.GUIStyle::get_fixedWidth()")                                                    \
    X(GUIStyle_Internal_CalcHeight,                                                                \
      ::TavixEngine::ValueWrapperInternalCalls::GUIStyle_Internal_CalcHeight,                      \
      "TavixEngine.GUIStyle::Internal_CalcHeight(System.IntPtr,TavixEngine.GUIContent,System."     \
      "Single)")                                                                                   \
    X(GUIStyle_Internal_GetLineHeight,                                                             \
      ::TavixEngine::ValueWrapperInternalCalls::GUIStyle_Internal_GetLineHeight,                   \
      "TavixEngine.GUIStyle::Internal_GetLineHeight(System.IntPtr)")                               \
    X(GUIStyle_get_name, ::TavixEngine::ValueWrapperInternalCalls::GUIStyle_get_name,              \
      "TavixEngine.GUIStyle::get_name()")                                                          \
    X(GUIStyle_AssignRectOffset,                                                                   \
      ::TavixEngine::ValueWrapperInternalCalls::GUIStyle_AssignRectOffset,                         \
      "TavixEngine.GUIStyle::AssignRectOffset(System.Int32,System.IntPtr)")                        \
    X(GUIStyle_Cleanup, ::TavixEngine::ValueWrapperInternalCalls::GUIStyle_Cleanup,                \
      "TavixEngine.GUIStyle::Cleanup()")                                                           \
    X(GUIStyle_Init, ::TavixEngine::ValueWrapperInternalCalls::GUIStyle_Init,                      \
      "TavixEngine.GUIStyle::Init()")                                                              \
    X(GUIStyle_InitCopy, ::TavixEngine::ValueWrapperInternalCalls::GUIStyle_InitCopy,              \
      "TavixEngine.GUIStyle::InitCopy(TavixEngine.GUIStyle)")                                      \
    X(GUIStyle_INTERNAL_CALL_Internal_Draw2,                                                       \
      ::TavixEngine::ValueWrapperInternalCalls::GUIStyle_INTERNAL_CALL_Internal_Draw2,             \
      "TavixEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2(System.IntPtr,TavixEngine.Rect&,"        \
      "TavixEngine.GUIContent,System.Int32,System.Boolean)")                                       \
    X(GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition,                                      \
      ::TavixEngine::ValueWrapperInternalCalls::                                                   \
          GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition,                                  \
      "TavixEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition(System.IntPtr,"         \
      "TavixEngine.Rect&,TavixEngine.GUIContent,System.Int32,TavixEngine.Vector2&)")               \
    X(GUIStyle_Internal_CalcMinMaxWidth,                                                           \
      ::TavixEngine::ValueWrapperInternalCalls::GUIStyle_Internal_CalcMinMaxWidth,                 \
      "TavixEngine.GUIStyle::Internal_CalcMinMaxWidth(System.IntPtr,TavixEngine.GUIContent,"       \
      "System.Single&,System.Single&)")                                                            \
    X(GUIStyle_Internal_CalcSize,                                                                  \
      ::TavixEngine::ValueWrapperInternalCalls::GUIStyle_Internal_CalcSize,                        \
      "TavixEngine.GUIStyle::Internal_CalcSize(System.IntPtr,TavixEngine.GUIContent,TavixEngine."  \
      "Vector2&)")                                                                                 \
    X(GUIStyle_Internal_Draw, ::TavixEngine::ValueWrapperInternalCalls::GUIStyle_Internal_Draw,    \
      "TavixEngine.GUIStyle::Internal_Draw(TavixEngine.GUIContent,TavixEngine.Internal_"           \
      "DrawArguments&)")                                                                           \
    X(GUIStyle_set_alignment, ::TavixEngine::ValueWrapperInternalCalls::GUIStyle_set_alignment,    \
      "TavixEngine.GUIStyle::set_alignment(TavixEngine.TextAnchor)")                               \
    X(GUIStyle_set_fixedHeight,                                                                    \
      ::TavixEngine::ValueWrapperInternalCalls::GUIStyle_set_fixedHeight,                          \
      "TavixEngine.GUIStyle::set_fixedHeight(System.Single)")                                      \
    X(GUIStyle_set_fontSize, ::TavixEngine::ValueWrapperInternalCalls::GUIStyle_set_fontSize,      \
      "TavixEngine.GUIStyle::set_fontSize(System.Int32)")                                          \
    X(GUIStyle_set_fontStyle, ::TavixEngine::ValueWrapperInternalCalls::GUIStyle_set_fontStyle,    \
      "TavixEngine.GUIStyle::set_fontStyle(TavixEngine.FontStyle)")                                \
    X(GUIStyle_set_name, ::TavixEngine::ValueWrapperInternalCalls::GUIStyle_set_name,              \
      "TavixEngine.GUIStyle::set_name(System.String)")                                             \
    X(GUIStyle_set_stretchHeight,                                                                  \
      ::TavixEngine::ValueWrapperInternalCalls::GUIStyle_set_stretchHeight,                        \
      "TavixEngine.GUIStyle::set_stretchHeight(System.Boolean)")                                   \
    X(GUIStyle_set_stretchWidth,                                                                   \
      ::TavixEngine::ValueWrapperInternalCalls::GUIStyle_set_stretchWidth,                         \
      "TavixEngine.GUIStyle::set_stretchWidth(System.Boolean)")                                    \
    X(GUIStyle_set_wordWrap, ::TavixEngine::ValueWrapperInternalCalls::GUIStyle_set_wordWrap,      \
      "TavixEngine.GUIStyle::set_wordWrap(System.Boolean)")                                        \
    X(GUIStyle_SetDefaultFont, ::TavixEngine::ValueWrapperInternalCalls::GUIStyle_SetDefaultFont,  \
      "TavixEngine.GUIStyle::SetDefaultFont(TavixEngine.Font)")                                    \
    X(GUIStyleState_Cleanup, ::TavixEngine::ValueWrapperInternalCalls::GUIStyleState_Cleanup,      \
      "TavixEngine.GUIStyleState::Cleanup()")                                                      \
    X(GUIStyleState_Init, ::TavixEngine::ValueWrapperInternalCalls::GUIStyleState_Init,            \
      "TavixEngine.GUIStyleState::Init()")                                                         \
    X(GUIStyleState_INTERNAL_set_textColor,                                                        \
      ::TavixEngine::ValueWrapperInternalCalls::GUIStyleState_INTERNAL_set_textColor,              \
      "TavixEngine.GUIStyleState::INTERNAL_set_textColor(TavixEngine.Color&)")                     \
    X(GUIStyleState_SetBackgroundInternal,                                                         \
      ::TavixEngine::ValueWrapperInternalCalls::GUIStyleState_SetBackgroundInternal,               \
      "TavixEngine.GUIStyleState::SetBackgroundInternal(TavixEngine.Texture2D)")                   \
    X(GUIStyleState_GetBackgroundInternal,                                                         \
      ::TavixEngine::ValueWrapperInternalCalls::GUIStyleState_GetBackgroundInternal,               \
      "TavixEngine.GUIStyleState::GetBackgroundInternal()")                                        \
    X(GUIText_set_text, ::TavixEngine::GUITextInternalCalls::set_text,                             \
      "TavixEngine.GUIText::set_text(System.String)")                                              \
    X(GUITexture_set_texture, ::TavixEngine::GUITextureInternalCalls::set_texture,                 \
      "TavixEngine.GUITexture::set_texture(TavixEngine.Texture)")                                  \
    X(GUITexture_INTERNAL_get_pixelInset,                                                          \
      ::TavixEngine::GUITextureInternalCalls::INTERNAL_get_pixelInset,                             \
      "TavixEngine.GUITexture::INTERNAL_get_pixelInset(TavixEngine.Rect&)")                        \
    X(GUITexture_INTERNAL_set_pixelInset,                                                          \
      ::TavixEngine::GUITextureInternalCalls::INTERNAL_set_pixelInset,                             \
      "TavixEngine.GUITexture::INTERNAL_set_pixelInset(TavixEngine.Rect&)")                        \
    X(GUIUtility_GetControlID, ::TavixEngine::IMGUIInternalCalls::GUIUtility_GetControlID,         \
      "TavixEngine.GUIUtility::GetControlID(System.Int32,TavixEngine.FocusType)")                  \
    X(GUIUtility_get_keyboardControl,                                                              \
      ::TavixEngine::IMGUIInternalCalls::GUIUtility_get_keyboardControl,                           \
      "TavixEngine.GUIUtility::get_keyboardControl()")                                             \
    X(GUIUtility_INTERNAL_CALL_Internal_GetNextControlID2,                                         \
      ::TavixEngine::IMGUIInternalCalls::GUIUtility_INTERNAL_CALL_Internal_GetNextControlID2,      \
      "TavixEngine.GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2(System.Int32,TavixEngine." \
      "FocusType,TavixEngine.Rect&)")                                                              \
    X(GUIUtility_Internal_GetGUIDepth,                                                             \
      ::TavixEngine::IMGUIInternalCalls::GUIUtility_Internal_GetGUIDepth,                          \
      "TavixEngine.GUIUtility::Internal_GetGUIDepth()")                                            \
    X(GUIUtility_Internal_GetHotControl,                                                           \
      ::TavixEngine::IMGUIInternalCalls::GUIUtility_Internal_GetHotControl,                        \
      "TavixEngine.GUIUtility::Internal_GetHotControl()")                                          \
    X(GUIUtility_get_systemCopyBuffer,                                                             \
      ::TavixEngine::IMGUIInternalCalls::GUIUtility_get_systemCopyBuffer,                          \
      "TavixEngine.GUIUtility::get_systemCopyBuffer()")                                            \
    X(GUIUtility_Internal_ExitGUI, ::TavixEngine::IMGUIInternalCalls::GUIUtility_Internal_ExitGUI, \
      "TavixEngine.GUIUtility::Internal_ExitGUI()")                                                \
    X(GUIUtility_Internal_SetHotControl,                                                           \
      ::TavixEngine::IMGUIInternalCalls::GUIUtility_Internal_SetHotControl,                        \
      "TavixEngine.GUIUtility::Internal_SetHotControl(System.Int32)")                              \
    X(GUIUtility_set_keyboardControl,                                                              \
      ::TavixEngine::IMGUIInternalCalls::GUIUtility_set_keyboardControl,                           \
      "TavixEngine.GUIUtility::set_keyboardControl(System.Int32)")                                 \
    X(GUIUtility_set_mouseUsed, ::TavixEngine::IMGUIInternalCalls::GUIUtility_set_mouseUsed,       \
      "TavixEngine.GUIUtility::set_mouseUsed(System.Boolean)")                                     \
    X(GUIUtility_set_systemCopyBuffer,                                                             \
      ::TavixEngine::IMGUIInternalCalls::GUIUtility_set_systemCopyBuffer,                          \
      "TavixEngine.GUIUtility::set_systemCopyBuffer(System.String)")                               \
    X(GUIUtility_Internal_GetDefaultSkin,                                                          \
      ::TavixEngine::IMGUIInternalCalls::GUIUtility_Internal_GetDefaultSkin,                       \
      "TavixEngine.GUIUtility::Internal_GetDefaultSkin(System.Int32)")                             \
    X(Input_GetButtonDown, ::TavixEngine::InputInternalCalls::GetButtonDown,                       \
      "TavixEngine.Input::GetButtonDown(System.String)")                                           \
    X(Input_GetKeyDownInt, ::TavixEngine::InputInternalCalls::GetKeyDownInt,                       \
      "TavixEngine.Input::GetKeyDownInt(System.Int32)")                                            \
    X(Input_GetKeyInt, ::TavixEngine::InputInternalCalls::GetKeyInt,                               \
      "TavixEngine.Input::GetKeyInt(System.Int32)")                                                \
    X(Input_GetMouseButton, ::TavixEngine::InputInternalCalls::GetMouseButton,                     \
      "TavixEngine.Input::GetMouseButton(System.Int32)")                                           \
    X(Input_GetMouseButtonDown, ::TavixEngine::InputInternalCalls::GetMouseButtonDown,             \
      "TavixEngine.Input::GetMouseButtonDown(System.Int32)")                                       \
    X(Input_GetMouseButtonUp, ::TavixEngine::InputInternalCalls::GetMouseButtonUp,                 \
      "TavixEngine.Input::GetMouseButtonUp(System.Int32)")                                         \
    X(Input_get_mousePresent, ::TavixEngine::InputInternalCalls::get_mousePresent,                 \
      "TavixEngine.Input::get_mousePresent()")                                                     \
    X(Input_get_touchCount, ::TavixEngine::InputInternalCalls::get_touchCount,                     \
      "TavixEngine.Input::get_touchCount()")                                                       \
    X(Input_GetAxis, ::TavixEngine::InputInternalCalls::GetAxis,                                   \
      "TavixEngine.Input::GetAxis(System.String)")                                                 \
    X(Input_GetAxisRaw, ::TavixEngine::InputInternalCalls::GetAxisRaw,                             \
      "TavixEngine.Input::GetAxisRaw(System.String)")                                              \
    X(Input_get_compositionString, ::TavixEngine::InputInternalCalls::get_compositionString,       \
      "TavixEngine.Input::get_compositionString()")                                                \
    X(Input_INTERNAL_get_mousePosition,                                                            \
      ::TavixEngine::InputInternalCalls::INTERNAL_get_mousePosition,                               \
      "TavixEngine.Input::INTERNAL_get_mousePosition(TavixEngine.Vector3&)")                       \
    X(Input_INTERNAL_get_mouseScrollDelta,                                                         \
      ::TavixEngine::InputInternalCalls::INTERNAL_get_mouseScrollDelta,                            \
      "TavixEngine.Input::INTERNAL_get_mouseScrollDelta(TavixEngine.Vector2&)")                    \
    X(Input_INTERNAL_set_compositionCursorPos,                                                     \
      ::TavixEngine::InputInternalCalls::INTERNAL_set_compositionCursorPos,                        \
      "TavixEngine.Input::INTERNAL_set_compositionCursorPos(TavixEngine.Vector2&)")                \
    X(Input_set_imeCompositionMode, ::TavixEngine::InputInternalCalls::set_imeCompositionMode,     \
      "TavixEngine.Input::set_imeCompositionMode(TavixEngine.IMECompositionMode)")                 \
    X(Input_GetTouch, ::TavixEngine::InputInternalCalls::GetTouch,                                 \
      "TavixEngine.Input::GetTouch(System.Int32)")                                                 \
    X(iOS_Device_get_generation, ::TavixEngine::iOSInternalCalls::Device_get_generation,           \
      "TavixEngine.iOS.Device::get_generation()")                                                  \
    X(iOS_LocalNotification_Destroy, ::TavixEngine::iOSInternalCalls::LocalNotification_Destroy,   \
      "TavixEngine.iOS.LocalNotification::Destroy()")                                              \
    X(iOS_LocalNotification_InitWrapper,                                                           \
      ::TavixEngine::iOSInternalCalls::LocalNotification_InitWrapper,                              \
      "TavixEngine.iOS.LocalNotification::InitWrapper()")                                          \
    X(iOS_LocalNotification_SetFireDate,                                                           \
      ::TavixEngine::iOSInternalCalls::LocalNotification_SetFireDate,                              \
      "TavixEngine.iOS.LocalNotification::SetFireDate(System.Double)")                             \
    X(iOS_LocalNotification_set_alertAction,                                                       \
      ::TavixEngine::iOSInternalCalls::LocalNotification_set_alertAction,                          \
      "TavixEngine.iOS.LocalNotification::set_alertAction(System.String)")                         \
    X(iOS_LocalNotification_set_alertBody,                                                         \
      ::TavixEngine::iOSInternalCalls::LocalNotification_set_alertBody,                            \
      "TavixEngine.iOS.LocalNotification::set_alertBody(System.String)")                           \
    X(iOS_LocalNotification_set_applicationIconBadgeNumber,                                        \
      ::TavixEngine::iOSInternalCalls::LocalNotification_set_applicationIconBadgeNumber,           \
      "TavixEngine.iOS.LocalNotification::set_applicationIconBadgeNumber(System.Int32)")           \
    X(iOS_NotificationServices_CancelAllLocalNotifications,                                        \
      ::TavixEngine::iOSInternalCalls::NotificationServices_CancelAllLocalNotifications,           \
      "TavixEngine.iOS.NotificationServices::CancelAllLocalNotifications()")                       \
    X(iOS_NotificationServices_ClearLocalNotifications,                                            \
      ::TavixEngine::iOSInternalCalls::NotificationServices_ClearLocalNotifications,               \
      "TavixEngine.iOS.NotificationServices::ClearLocalNotifications()")                           \
    X(iOS_NotificationServices_RegisterForNotifications,                                           \
      ::TavixEngine::iOSInternalCalls::NotificationServices_RegisterForNotifications,              \
      "TavixEngine.iOS.NotificationServices::RegisterForNotifications("                            \
      "TavixEngine.iOS.NotificationType,System.Boolean)")                                          \
    X(iOS_NotificationServices_ScheduleLocalNotification,                                          \
      ::TavixEngine::iOSInternalCalls::NotificationServices_ScheduleLocalNotification,             \
      "TavixEngine.iOS.NotificationServices::ScheduleLocalNotification("                           \
      "TavixEngine.iOS.LocalNotification)")                                                        \
    X(LayerMask_NameToLayer, ::TavixEngine::LayerMaskInternalCalls::NameToLayer,                   \
      "TavixEngine.LayerMask::NameToLayer(System.String)")                                         \
    X(LayerMask_LayerToName, ::TavixEngine::LayerMaskInternalCalls::LayerToName,                   \
      "TavixEngine.LayerMask::LayerToName(System.Int32)")                                          \
    X(Material_HasProperty, ::TavixEngine::MaterialInternalCalls::HasProperty,                     \
      "TavixEngine.Material::HasProperty(System.Int32)")                                           \
    X(Material_Internal_CreateWithMaterial,                                                        \
      ::TavixEngine::MaterialInternalCalls::Internal_CreateWithMaterial,                           \
      "TavixEngine.Material::Internal_CreateWithMaterial(TavixEngine.Material,"                    \
      "TavixEngine.Material)")                                                                     \
    X(Material_SetFloat, ::TavixEngine::MaterialInternalCalls::SetFloat,                           \
      "TavixEngine.Material::SetFloat(System.Int32,System.Single)")                                \
    X(Material_GetTexture, ::TavixEngine::MaterialInternalCalls::GetTexture,                       \
      "TavixEngine.Material::GetTexture(System.Int32)")                                            \
    X(Material_SetBuffer, ::TavixEngine::MaterialInternalCalls::SetBuffer,                         \
      "TavixEngine.Material::SetBuffer(System.String,TavixEngine.ComputeBuffer)")                  \
    X(Material_SetTexture, ::TavixEngine::MaterialInternalCalls::SetTexture,                       \
      "TavixEngine.Material::SetTexture(System.Int32,TavixEngine.Texture)")                        \
    X(Material_Internal_CreateWithShader,                                                          \
      ::TavixEngine::MaterialInternalCalls::Internal_CreateWithShader,                             \
      "TavixEngine.Material::Internal_CreateWithShader(TavixEngine.Material,TavixEngine.Shader)")  \
    X(Material_get_shader, ::TavixEngine::MaterialInternalCalls::get_shader,                       \
      "TavixEngine.Material::get_shader()")                                                        \
    X(Material_get_passCount, ::TavixEngine::MaterialInternalCalls::get_passCount,                 \
      "TavixEngine.Material::get_passCount()")                                                     \
    X(Material_SetPass, ::TavixEngine::MaterialInternalCalls::SetPass,                             \
      "TavixEngine.Material::SetPass(System.Int32)")                                               \
    X(Material_INTERNAL_CALL_SetColor,                                                             \
      ::TavixEngine::MaterialInternalCalls::INTERNAL_CALL_SetColor,                                \
      "TavixEngine.Material::INTERNAL_CALL_SetColor(TavixEngine.Material,System.Int32,"            \
      "TavixEngine.Color&)")                                                                       \
    X(Material_INTERNAL_CALL_SetMatrix,                                                            \
      ::TavixEngine::MaterialInternalCalls::INTERNAL_CALL_SetMatrix,                               \
      "TavixEngine.Material::INTERNAL_CALL_SetMatrix(TavixEngine.Material,System.Int32,"           \
      "TavixEngine.Matrix4x4&)")                                                                   \
    X(Matrix4x4_INTERNAL_CALL_Invert,                                                              \
      ::TavixEngine::MathInternalCalls::Matrix4x4_INTERNAL_CALL_Invert,                            \
      "TavixEngine.Matrix4x4::INTERNAL_CALL_Invert(TavixEngine.Matrix4x4&,"                        \
      "TavixEngine.Matrix4x4&)")                                                                   \
    X(Matrix4x4_get_isIdentity, ::TavixEngine::MathInternalCalls::Matrix4x4_get_isIdentity,        \
      "TavixEngine.Matrix4x4::get_isIdentity()")                                                   \
    X(Matrix4x4_INTERNAL_CALL_Inverse,                                                             \
      ::TavixEngine::MathInternalCalls::Matrix4x4_INTERNAL_CALL_Inverse,                           \
      "TavixEngine.Matrix4x4::INTERNAL_CALL_Inverse(TavixEngine.Matrix4x4&)")                      \
    X(Matrix4x4_INTERNAL_CALL_TRS, ::TavixEngine::MathInternalCalls::Matrix4x4_INTERNAL_CALL_TRS,  \
      "TavixEngine.Matrix4x4::INTERNAL_CALL_TRS(TavixEngine.Vector3&,TavixEngine.Quaternion&,"     \
      "TavixEngine.Vector3&)")                                                                     \
    X(Matrix4x4_INTERNAL_CALL_Transpose,                                                           \
      ::TavixEngine::MathInternalCalls::Matrix4x4_INTERNAL_CALL_Transpose,                         \
      "TavixEngine.Matrix4x4::INTERNAL_CALL_Transpose(TavixEngine.Matrix4x4&)")                    \
    X(Matrix4x4_Ortho, ::TavixEngine::MathInternalCalls::Matrix4x4_Ortho,                          \
      "TavixEngine.Matrix4x4::Ortho(System.Single,System.Single,System.Single,System.Single,"      \
      "System.Single,System.Single)")                                                              \
    X(Matrix4x4_Perspective, ::TavixEngine::MathInternalCalls::Matrix4x4_Perspective,              \
      "TavixEngine.Matrix4x4::Perspective(System.Single,System.Single,System.Single,"              \
      "System.Single)")                                                                            \
    X(Mesh_get_subMeshCount, ::TavixEngine::MeshInternalCalls::get_subMeshCount,                   \
      "TavixEngine.Mesh::get_subMeshCount()")                                                      \
    X(Mesh_Clear, ::TavixEngine::MeshInternalCalls::Clear,                                         \
      "TavixEngine.Mesh::Clear(System.Boolean)")                                                   \
    X(Mesh_INTERNAL_set_bounds, ::TavixEngine::MeshInternalCalls::INTERNAL_set_bounds,             \
      "TavixEngine.Mesh::INTERNAL_set_bounds(TavixEngine.Bounds&)")                                \
    X(Mesh_Internal_Create, ::TavixEngine::MeshInternalCalls::Internal_Create,                     \
      "TavixEngine.Mesh::Internal_Create(TavixEngine.Mesh)")                                       \
    X(Mesh_MarkDynamic, ::TavixEngine::MeshInternalCalls::MarkDynamic,                             \
      "TavixEngine.Mesh::MarkDynamic()")                                                           \
    X(Mesh_RecalculateBounds, ::TavixEngine::MeshInternalCalls::RecalculateBounds,                 \
      "TavixEngine.Mesh::RecalculateBounds()")                                                     \
    X(Mesh_RecalculateNormals, ::TavixEngine::MeshInternalCalls::RecalculateNormals,               \
      "TavixEngine.Mesh::RecalculateNormals()")                                                    \
    X(Mesh_SetTriangles, ::TavixEngine::MeshInternalCalls::SetTriangles,                           \
      "TavixEngine.Mesh::SetTriangles(System.Int32[],System.Int32)")                               \
    X(Mesh_set_colors, ::TavixEngine::MeshInternalCalls::set_colors,                               \
      "TavixEngine.Mesh::set_colors(TavixEngine.Color[])")                                         \
    X(Mesh_set_colors32, ::TavixEngine::MeshInternalCalls::set_colors32,                           \
      "TavixEngine.Mesh::set_colors32(TavixEngine.Color32[])")                                     \
    X(Mesh_set_normals, ::TavixEngine::MeshInternalCalls::set_normals,                             \
      "TavixEngine.Mesh::set_normals(TavixEngine.Vector3[])")                                      \
    X(Mesh_set_subMeshCount, ::TavixEngine::MeshInternalCalls::set_subMeshCount,                   \
      "TavixEngine.Mesh::set_subMeshCount(System.Int32)")                                          \
    X(Mesh_set_tangents, ::TavixEngine::MeshInternalCalls::set_tangents,                           \
      "TavixEngine.Mesh::set_tangents(TavixEngine.Vector4[])")                                     \
    X(Mesh_set_triangles, ::TavixEngine::MeshInternalCalls::set_triangles,                         \
      "TavixEngine.Mesh::set_triangles(System.Int32[])")                                           \
    X(Mesh_set_uv, ::TavixEngine::MeshInternalCalls::set_uv,                                       \
      "TavixEngine.Mesh::set_uv(TavixEngine.Vector2[])")                                           \
    X(Mesh_set_uv2, ::TavixEngine::MeshInternalCalls::set_uv2,                                     \
      "TavixEngine.Mesh::set_uv2(TavixEngine.Vector2[])")                                          \
    X(Mesh_set_vertices, ::TavixEngine::MeshInternalCalls::set_vertices,                           \
      "TavixEngine.Mesh::set_vertices(TavixEngine.Vector3[])")                                     \
    X(Mesh_get_colors32, ::TavixEngine::MeshInternalCalls::get_colors32,                           \
      "TavixEngine.Mesh::get_colors32()")                                                          \
    X(Mesh_get_normals, ::TavixEngine::MeshInternalCalls::get_normals,                             \
      "TavixEngine.Mesh::get_normals()")                                                           \
    X(Mesh_get_vertices, ::TavixEngine::MeshInternalCalls::get_vertices,                           \
      "TavixEngine.Mesh::get_vertices()")                                                          \
    X(MeshFilter_set_sharedMesh, ::TavixEngine::MeshFilterInternalCalls::set_sharedMesh,           \
      "TavixEngine.MeshFilter::set_sharedMesh(TavixEngine.Mesh)")                                  \
    X(MeshFilter_get_sharedMesh, ::TavixEngine::MeshFilterInternalCalls::get_sharedMesh,           \
      "TavixEngine.MeshFilter::get_sharedMesh()")                                                  \
    X(MonoBehaviour_CancelInvoke,                                                                  \
      ::TavixEngine::BehaviourInternalCalls::MonoBehaviour_CancelInvoke,                           \
      "TavixEngine.MonoBehaviour::CancelInvoke(System.String)")                                    \
    X(MonoBehaviour_Internal_CancelInvokeAll,                                                      \
      ::TavixEngine::BehaviourInternalCalls::MonoBehaviour_Internal_CancelInvokeAll,               \
      "TavixEngine.MonoBehaviour::Internal_CancelInvokeAll()")                                     \
    X(MonoBehaviour_Invoke, ::TavixEngine::BehaviourInternalCalls::MonoBehaviour_Invoke,           \
      "TavixEngine.MonoBehaviour::Invoke(System.String,System.Single)")                            \
    X(MonoBehaviour_InvokeRepeating,                                                               \
      ::TavixEngine::BehaviourInternalCalls::MonoBehaviour_InvokeRepeating,                        \
      "TavixEngine.MonoBehaviour::InvokeRepeating(System.String,System.Single,System.Single)")     \
    X(MonoBehaviour_StopAllCoroutines,                                                             \
      ::TavixEngine::BehaviourInternalCalls::MonoBehaviour_StopAllCoroutines,                      \
      "TavixEngine.MonoBehaviour::StopAllCoroutines()")                                            \
    X(MonoBehaviour_StopCoroutine,                                                                 \
      ::TavixEngine::BehaviourInternalCalls::MonoBehaviour_StopCoroutine,                          \
      "TavixEngine.MonoBehaviour::StopCoroutine(System.String)")                                   \
    X(MonoBehaviour_StopCoroutineViaEnumerator_Auto,                                               \
      ::TavixEngine::BehaviourInternalCalls::MonoBehaviour_StopCoroutineViaEnumerator_Auto,        \
      "TavixEngine.MonoBehaviour::StopCoroutineViaEnumerator_Auto(System.Collections."             \
      "IEnumerator)")                                                                              \
    X(MonoBehaviour_StopCoroutine_Auto,                                                            \
      ::TavixEngine::BehaviourInternalCalls::MonoBehaviour_StopCoroutine_Auto,                     \
      "TavixEngine.MonoBehaviour::StopCoroutine_Auto(TavixEngine.Coroutine)")                      \
    X(MonoBehaviour_StartCoroutine,                                                                \
      ::TavixEngine::BehaviourInternalCalls::MonoBehaviour_StartCoroutine,                         \
      "TavixEngine.MonoBehaviour::StartCoroutine(System.String,System.Object)")                    \
    X(MonoBehaviour_StartCoroutine_Auto,                                                           \
      ::TavixEngine::BehaviourInternalCalls::MonoBehaviour_StartCoroutine_Auto,                    \
      "TavixEngine.MonoBehaviour::StartCoroutine_Auto(System.Collections.IEnumerator)")            \
    X(Object_ToString, ::TavixEngine::ObjectInternalCalls::Object_ToString,                        \
      "TavixEngine.Object::ToString()")                                                            \
    X(Object_get_name, ::TavixEngine::ObjectInternalCalls::Object_get_name,                        \
      "TavixEngine.Object::get_name()")                                                            \
    X(Object_Destroy, ::TavixEngine::ObjectInternalCalls::Object_Destroy,                          \
      "TavixEngine.Object::Destroy(TavixEngine.Object,System.Single)")                             \
    X(Object_DestroyImmediate, ::TavixEngine::ObjectInternalCalls::Object_DestroyImmediate,        \
      "TavixEngine.Object::DestroyImmediate(TavixEngine.Object,System.Boolean)")                   \
    X(Object_DontDestroyOnLoad, ::TavixEngine::ObjectInternalCalls::Object_DontDestroyOnLoad,      \
      "TavixEngine.Object::DontDestroyOnLoad(TavixEngine.Object)")                                 \
    X(Object_set_hideFlags, ::TavixEngine::ObjectInternalCalls::Object_set_hideFlags,              \
      "TavixEngine.Object::set_hideFlags(TavixEngine.HideFlags)")                                  \
    X(Object_set_name, ::TavixEngine::ObjectInternalCalls::Object_set_name,                        \
      "TavixEngine.Object::set_name(System.String)")                                               \
    X(Object_INTERNAL_CALL_Internal_InstantiateSingle,                                             \
      ::TavixEngine::ObjectInternalCalls::Object_INTERNAL_CALL_Internal_InstantiateSingle,         \
      "TavixEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle(TavixEngine.Object,"           \
      "TavixEngine.Vector3&,TavixEngine.Quaternion&)")                                             \
    X(Object_Internal_CloneSingle,                                                                 \
      ::TavixEngine::ObjectInternalCalls::Object_Internal_CloneSingle,                             \
      "TavixEngine.Object::Internal_CloneSingle(TavixEngine.Object)")                              \
    X(Object_FindObjectsOfType, ::TavixEngine::ObjectInternalCalls::Object_FindObjectsOfType,      \
      "TavixEngine.Object::FindObjectsOfType(System.Type)")                                        \
    X(ParticleSystem_Internal_IsAlive,                                                             \
      ::TavixEngine::ParticleSystemInternalCalls::Internal_IsAlive,                                \
      "TavixEngine.ParticleSystem::Internal_IsAlive()")                                            \
    X(ParticleSystem_get_startLifetime,                                                            \
      ::TavixEngine::ParticleSystemInternalCalls::get_startLifetime,                               \
      "TavixEngine.ParticleSystem::get_startLifetime()")                                           \
    X(ParticleSystem_Internal_Clear, ::TavixEngine::ParticleSystemInternalCalls::Internal_Clear,   \
      "TavixEngine.ParticleSystem::Internal_Clear()")                                              \
    X(ParticleSystem_Internal_Play, ::TavixEngine::ParticleSystemInternalCalls::Internal_Play,     \
      "TavixEngine.ParticleSystem::Internal_Play()")                                               \
    X(ParticleSystem_set_enableEmission,                                                           \
      ::TavixEngine::ParticleSystemInternalCalls::set_enableEmission,                              \
      "TavixEngine.ParticleSystem::set_enableEmission(System.Boolean)")                            \
    X(PlayerPrefs_HasKey, ::TavixEngine::PlayerPrefsInternalCalls::HasKey,                         \
      "TavixEngine.PlayerPrefs::HasKey(System.String)")                                            \
    X(PlayerPrefs_TrySetInt, ::TavixEngine::PlayerPrefsInternalCalls::TrySetInt,                   \
      "TavixEngine.PlayerPrefs::TrySetInt(System.String,System.Int32)")                            \
    X(PlayerPrefs_TrySetSetString, ::TavixEngine::PlayerPrefsInternalCalls::TrySetSetString,       \
      "TavixEngine.PlayerPrefs::TrySetSetString(System.String,"                                    \
      "System.String)")                                                                            \
    X(PlayerPrefs_GetInt, ::TavixEngine::PlayerPrefsInternalCalls::GetInt,                         \
      "TavixEngine.PlayerPrefs::GetInt(System.String,System.Int32)")                               \
    X(PlayerPrefs_GetString, ::TavixEngine::PlayerPrefsInternalCalls::GetString,                   \
      "TavixEngine.PlayerPrefs::GetString(System.String,System.String)")                           \
    X(PlayerPrefs_DeleteAll, ::TavixEngine::PlayerPrefsInternalCalls::DeleteAll,                   \
      "TavixEngine.PlayerPrefs::DeleteAll()")                                                      \
    X(PlayerPrefs_DeleteKey, ::TavixEngine::PlayerPrefsInternalCalls::DeleteKey,                   \
      "TavixEngine.PlayerPrefs::DeleteKey(System.String)")                                         \
    X(PlayerPrefs_Save, ::TavixEngine::PlayerPrefsInternalCalls::Save,                             \
      "TavixEngine.PlayerPrefs::Save()")                                                           \
    X(QualitySettings_get_activeColorSpace,                                                        \
      ::TavixEngine::QualitySettingsInternalCalls::get_activeColorSpace,                           \
      "TavixEngine.QualitySettings::get_activeColorSpace()")                                       \
    X(Quaternion_INTERNAL_CALL_AngleAxis,                                                          \
      ::TavixEngine::MathInternalCalls::Quaternion_INTERNAL_CALL_AngleAxis,                        \
      "TavixEngine.Quaternion::INTERNAL_CALL_AngleAxis(System.Single,TavixEngine.Vector3&)")       \
    X(Quaternion_INTERNAL_CALL_Internal_FromEulerRad,                                              \
      ::TavixEngine::MathInternalCalls::Quaternion_INTERNAL_CALL_Internal_FromEulerRad,            \
      "TavixEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad(TavixEngine.Vector3&)")         \
    X(Quaternion_INTERNAL_CALL_Inverse,                                                            \
      ::TavixEngine::MathInternalCalls::Quaternion_INTERNAL_CALL_Inverse,                          \
      "TavixEngine.Quaternion::INTERNAL_CALL_Inverse(TavixEngine.Quaternion&)")                    \
    X(Quaternion_INTERNAL_CALL_LookRotation,                                                       \
      ::TavixEngine::MathInternalCalls::Quaternion_INTERNAL_CALL_LookRotation,                     \
      "TavixEngine.Quaternion::INTERNAL_CALL_LookRotation(TavixEngine.Vector3&,"                   \
      "TavixEngine.Vector3&)")                                                                     \
    X(Quaternion_INTERNAL_CALL_Slerp,                                                              \
      ::TavixEngine::MathInternalCalls::Quaternion_INTERNAL_CALL_Slerp,                            \
      "TavixEngine.Quaternion::INTERNAL_CALL_Slerp(TavixEngine.Quaternion&,"                       \
      "TavixEngine.Quaternion&,System.Single)")                                                    \
    X(Quaternion_INTERNAL_CALL_Internal_ToEulerRad,                                                \
      ::TavixEngine::MathInternalCalls::Quaternion_INTERNAL_CALL_Internal_ToEulerRad,              \
      "TavixEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad(TavixEngine.Quaternion&)")        \
    X(Random_RandomRangeInt, ::TavixEngine::RandomInternalCalls::RandomRangeInt,                   \
      "TavixEngine.Random::RandomRangeInt(System.Int32,System.Int32)")                             \
    X(Random_Range, ::TavixEngine::RandomInternalCalls::Range,                                     \
      "TavixEngine.Random::Range(System.Single,System.Single)")                                    \
    X(Random_get_value, ::TavixEngine::RandomInternalCalls::get_value,                             \
      "TavixEngine.Random::get_value()")                                                           \
    X(RectOffset_Cleanup, ::TavixEngine::ValueWrapperInternalCalls::RectOffset_Cleanup,            \
      "TavixEngine.RectOffset::Cleanup()")                                                         \
    X(RectOffset_Init, ::TavixEngine::ValueWrapperInternalCalls::RectOffset_Init,                  \
      "TavixEngine.RectOffset::Init()")                                                            \
    X(RectOffset_get_bottom, ::TavixEngine::ValueWrapperInternalCalls::RectOffset_get_bottom,      \
      "TavixEngine.RectOffset::get_bottom()")                                                      \
    X(RectOffset_get_horizontal,                                                                   \
      ::TavixEngine::ValueWrapperInternalCalls::RectOffset_get_horizontal,                         \
      "TavixEngine.RectOffset::get_horizontal()")                                                  \
    X(RectOffset_get_left, ::TavixEngine::ValueWrapperInternalCalls::RectOffset_get_left,          \
      "TavixEngine.RectOffset::get_left()")                                                        \
    X(RectOffset_get_right, ::TavixEngine::ValueWrapperInternalCalls::RectOffset_get_right,        \
      "TavixEngine.RectOffset::get_right()")                                                       \
    X(RectOffset_get_top, ::TavixEngine::ValueWrapperInternalCalls::RectOffset_get_top,            \
      "TavixEngine.RectOffset::get_top()")                                                         \
    X(RectOffset_get_vertical, ::TavixEngine::ValueWrapperInternalCalls::RectOffset_get_vertical,  \
      "TavixEngine.RectOffset::get_vertical()")                                                    \
    X(RectOffset_set_bottom, ::TavixEngine::ValueWrapperInternalCalls::RectOffset_set_bottom,      \
      "TavixEngine.RectOffset::set_bottom(System.Int32)")                                          \
    X(RectOffset_set_left, ::TavixEngine::ValueWrapperInternalCalls::RectOffset_set_left,          \
      "TavixEngine.RectOffset::set_left(System.Int32)")                                            \
    X(RectOffset_set_right, ::TavixEngine::ValueWrapperInternalCalls::RectOffset_set_right,        \
      "TavixEngine.RectOffset::set_right(System.Int32)")                                           \
    X(RectOffset_set_top, ::TavixEngine::ValueWrapperInternalCalls::RectOffset_set_top,            \
      "TavixEngine.RectOffset::set_top(System.Int32)")                                             \
    X(RectOffset_INTERNAL_CALL_Remove,                                                             \
      ::TavixEngine::ValueWrapperInternalCalls::RectOffset_INTERNAL_CALL_Remove,                   \
      "TavixEngine.RectOffset::INTERNAL_CALL_Remove(TavixEngine.RectOffset,TavixEngine.Rect&)")    \
    X(RectTransform_INTERNAL_get_anchorMax,                                                        \
      ::TavixEngine::RectTransformInternalCalls::INTERNAL_get_anchorMax,                           \
      "TavixEngine.RectTransform::INTERNAL_get_anchorMax(TavixEngine.Vector2&)")                   \
    X(RectTransform_INTERNAL_get_anchorMin,                                                        \
      ::TavixEngine::RectTransformInternalCalls::INTERNAL_get_anchorMin,                           \
      "TavixEngine.RectTransform::INTERNAL_get_anchorMin(TavixEngine.Vector2&)")                   \
    X(RectTransform_INTERNAL_get_anchoredPosition,                                                 \
      ::TavixEngine::RectTransformInternalCalls::INTERNAL_get_anchoredPosition,                    \
      "TavixEngine.RectTransform::INTERNAL_get_anchoredPosition(TavixEngine.Vector2&)")            \
    X(RectTransform_INTERNAL_get_pivot,                                                            \
      ::TavixEngine::RectTransformInternalCalls::INTERNAL_get_pivot,                               \
      "TavixEngine.RectTransform::INTERNAL_get_pivot(TavixEngine.Vector2&)")                       \
    X(RectTransform_INTERNAL_get_rect,                                                             \
      ::TavixEngine::RectTransformInternalCalls::INTERNAL_get_rect,                                \
      "TavixEngine.RectTransform::INTERNAL_get_rect(TavixEngine.Rect&)")                           \
    X(RectTransform_INTERNAL_get_sizeDelta,                                                        \
      ::TavixEngine::RectTransformInternalCalls::INTERNAL_get_sizeDelta,                           \
      "TavixEngine.RectTransform::INTERNAL_get_sizeDelta(TavixEngine.Vector2&)")                   \
    X(RectTransform_INTERNAL_set_anchorMax,                                                        \
      ::TavixEngine::RectTransformInternalCalls::INTERNAL_set_anchorMax,                           \
      "TavixEngine.RectTransform::INTERNAL_set_anchorMax(TavixEngine.Vector2&)")                   \
    X(RectTransform_INTERNAL_set_anchorMin,                                                        \
      ::TavixEngine::RectTransformInternalCalls::INTERNAL_set_anchorMin,                           \
      "TavixEngine.RectTransform::INTERNAL_set_anchorMin(TavixEngine.Vector2&)")                   \
    X(RectTransform_INTERNAL_set_anchoredPosition,                                                 \
      ::TavixEngine::RectTransformInternalCalls::INTERNAL_set_anchoredPosition,                    \
      "TavixEngine.RectTransform::INTERNAL_set_anchoredPosition(TavixEngine.Vector2&)")            \
    X(RectTransform_INTERNAL_set_pivot,                                                            \
      ::TavixEngine::RectTransformInternalCalls::INTERNAL_set_pivot,                               \
      "TavixEngine.RectTransform::INTERNAL_set_pivot(TavixEngine.Vector2&)")                       \
    X(RectTransform_INTERNAL_set_sizeDelta,                                                        \
      ::TavixEngine::RectTransformInternalCalls::INTERNAL_set_sizeDelta,                           \
      "TavixEngine.RectTransform::INTERNAL_set_sizeDelta(TavixEngine.Vector2&)")                   \
    X(RectTransformUtility_INTERNAL_CALL_RectangleContainsScreenPoint,                             \
      ::TavixEngine::CanvasInternalCalls::                                                         \
          RectTransformUtility_INTERNAL_CALL_RectangleContainsScreenPoint,                         \
      "TavixEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint("              \
      "TavixEngine.RectTransform,TavixEngine.Vector2&,TavixEngine.Camera)")                        \
    X(RectTransformUtility_INTERNAL_CALL_PixelAdjustPoint,                                         \
      ::TavixEngine::CanvasInternalCalls::RectTransformUtility_INTERNAL_CALL_PixelAdjustPoint,     \
      "TavixEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint(TavixEngine.Vector2&,"     \
      "TavixEngine.Transform,TavixEngine.Canvas,TavixEngine.Vector2&)")                            \
    X(RectTransformUtility_PixelAdjustRect,                                                        \
      ::TavixEngine::CanvasInternalCalls::RectTransformUtility_PixelAdjustRect,                    \
      "TavixEngine.RectTransformUtility::PixelAdjustRect(TavixEngine.RectTransform,"               \
      "TavixEngine.Canvas)")                                                                       \
    X(Renderer_get_enabled, ::TavixEngine::RendererInternalCalls::get_enabled,                     \
      "TavixEngine.Renderer::get_enabled()")                                                       \
    X(Renderer_get_sortingLayerID, ::TavixEngine::RendererInternalCalls::get_sortingLayerID,       \
      "TavixEngine.Renderer::get_sortingLayerID()")                                                \
    X(Renderer_get_sortingOrder, ::TavixEngine::RendererInternalCalls::get_sortingOrder,           \
      "TavixEngine.Renderer::get_sortingOrder()")                                                  \
    X(Renderer_get_sortingLayerName, ::TavixEngine::RendererInternalCalls::get_sortingLayerName,   \
      "TavixEngine.Renderer::get_sortingLayerName()")                                              \
    X(Renderer_INTERNAL_get_bounds, ::TavixEngine::RendererInternalCalls::INTERNAL_get_bounds,     \
      "TavixEngine.Renderer::INTERNAL_get_bounds(TavixEngine.Bounds&)")                            \
    X(Renderer_set_castShadows, ::TavixEngine::RendererInternalCalls::set_castShadows,             \
      "TavixEngine.Renderer::set_castShadows(System.Boolean)")                                     \
    X(Renderer_set_enabled, ::TavixEngine::RendererInternalCalls::set_enabled,                     \
      "TavixEngine.Renderer::set_enabled(System.Boolean)")                                         \
    X(Renderer_set_material, ::TavixEngine::RendererInternalCalls::set_material,                   \
      "TavixEngine.Renderer::set_material(TavixEngine.Material)")                                  \
    X(Renderer_set_receiveShadows, ::TavixEngine::RendererInternalCalls::set_receiveShadows,       \
      "TavixEngine.Renderer::set_receiveShadows(System.Boolean)")                                  \
    X(Renderer_set_sharedMaterial, ::TavixEngine::RendererInternalCalls::set_sharedMaterial,       \
      "TavixEngine.Renderer::set_sharedMaterial(TavixEngine.Material)")                            \
    X(Renderer_set_sharedMaterials, ::TavixEngine::RendererInternalCalls::set_sharedMaterials,     \
      "TavixEngine.Renderer::set_sharedMaterials(TavixEngine.Material[])")                         \
    X(Renderer_set_sortingLayerID, ::TavixEngine::RendererInternalCalls::set_sortingLayerID,       \
      "TavixEngine.Renderer::set_sortingLayerID(System.Int32)")                                    \
    X(Renderer_set_sortingLayerName, ::TavixEngine::RendererInternalCalls::set_sortingLayerName,   \
      "TavixEngine.Renderer::set_sortingLayerName(System.String)")                                 \
    X(Renderer_set_sortingOrder, ::TavixEngine::RendererInternalCalls::set_sortingOrder,           \
      "TavixEngine.Renderer::set_sortingOrder(System.Int32)")                                      \
    X(Renderer_get_material, ::TavixEngine::RendererInternalCalls::get_material,                   \
      "TavixEngine.Renderer::get_material()")                                                      \
    X(Renderer_get_sharedMaterial, ::TavixEngine::RendererInternalCalls::get_sharedMaterial,       \
      "TavixEngine.Renderer::get_sharedMaterial()")                                                \
    X(Renderer_get_sharedMaterials, ::TavixEngine::RendererInternalCalls::get_sharedMaterials,     \
      "TavixEngine.Renderer::get_sharedMaterials()")                                               \
    X(SphericalHarmonicsL2_INTERNAL_CALL_AddAmbientLightInternal,                                  \
      ::TavixEngine::MathInternalCalls::                                                           \
          SphericalHarmonicsL2_INTERNAL_CALL_AddAmbientLightInternal,                              \
      "TavixEngine.Rendering.SphericalHarmonicsL2::INTERNAL_CALL_AddAmbientLightInternal("         \
      "TavixEngine.Color&,TavixEngine.Rendering.SphericalHarmonicsL2&)")                           \
    X(SphericalHarmonicsL2_INTERNAL_CALL_AddDirectionalLightInternal,                              \
      ::TavixEngine::MathInternalCalls::                                                           \
          SphericalHarmonicsL2_INTERNAL_CALL_AddDirectionalLightInternal,                          \
      "TavixEngine.Rendering.SphericalHarmonicsL2::INTERNAL_CALL_AddDirectionalLightInternal("     \
      "TavixEngine.Vector3&,TavixEngine.Color&,TavixEngine.Rendering.SphericalHarmonicsL2&)")      \
    X(SphericalHarmonicsL2_INTERNAL_CALL_ClearInternal,                                            \
      ::TavixEngine::MathInternalCalls::SphericalHarmonicsL2_INTERNAL_CALL_ClearInternal,          \
      "TavixEngine.Rendering.SphericalHarmonicsL2::INTERNAL_CALL_ClearInternal("                   \
      "TavixEngine.Rendering.SphericalHarmonicsL2&)")                                              \
    X(RenderSettings_get_fogMode, ::TavixEngine::RenderSettingsInternalCalls::get_fogMode,         \
      "TavixEngine.RenderSettings::get_fogMode()")                                                 \
    X(RenderSettings_get_fogDensity, ::TavixEngine::RenderSettingsInternalCalls::get_fogDensity,   \
      "TavixEngine.RenderSettings::get_fogDensity()")                                              \
    X(RenderSettings_get_fogStartDistance,                                                         \
      ::TavixEngine::RenderSettingsInternalCalls::get_fogStartDistance,                            \
      "TavixEngine.RenderSettings::get_fogStartDistance()")                                        \
    X(RenderSettings_get_fogEndDistance,                                                           \
      ::TavixEngine::RenderSettingsInternalCalls::get_fogEndDistance,                              \
      "TavixEngine.RenderSettings::get_fogEndDistance()")                                          \
    X(RenderTexture_GetTemporary, ::TavixEngine::TextureInternalCalls::RenderTexture_GetTemporary, \
      "TavixEngine.RenderTexture::GetTemporary(System.Int32,System.Int32,System.Int32,"            \
      "TavixEngine.RenderTextureFormat,TavixEngine.RenderTextureReadWrite,System.Int32)")          \
    X(RenderTexture_ReleaseTemporary,                                                              \
      ::TavixEngine::TextureInternalCalls::RenderTexture_ReleaseTemporary,                         \
      "TavixEngine.RenderTexture::ReleaseTemporary(TavixEngine.RenderTexture)")                    \
    X(RenderTexture_Internal_CreateRenderTexture,                                                  \
      ::TavixEngine::TextureInternalCalls::RenderTexture_Internal_CreateRenderTexture,             \
      "TavixEngine.RenderTexture::Internal_CreateRenderTexture(TavixEngine.RenderTexture)")        \
    X(RenderTexture_Internal_GetWidth,                                                             \
      ::TavixEngine::TextureInternalCalls::RenderTexture_Internal_GetWidth,                        \
      "TavixEngine.RenderTexture::Internal_GetWidth(TavixEngine.RenderTexture)")                   \
    X(RenderTexture_Internal_SetWidth,                                                             \
      ::TavixEngine::TextureInternalCalls::RenderTexture_Internal_SetWidth,                        \
      "TavixEngine.RenderTexture::Internal_SetWidth(TavixEngine.RenderTexture,System.Int32)")      \
    X(RenderTexture_Internal_GetHeight,                                                            \
      ::TavixEngine::TextureInternalCalls::RenderTexture_Internal_GetHeight,                       \
      "TavixEngine.RenderTexture::Internal_GetHeight(TavixEngine.RenderTexture)")                  \
    X(RenderTexture_Internal_SetHeight,                                                            \
      ::TavixEngine::TextureInternalCalls::RenderTexture_Internal_SetHeight,                       \
      "TavixEngine.RenderTexture::Internal_SetHeight(TavixEngine.RenderTexture,System.Int32)")     \
    X(RenderTexture_Internal_SetSRGBReadWrite,                                                     \
      ::TavixEngine::TextureInternalCalls::RenderTexture_Internal_SetSRGBReadWrite,                \
      "TavixEngine.RenderTexture::Internal_SetSRGBReadWrite(TavixEngine.RenderTexture,"            \
      "System.Boolean)")                                                                           \
    X(RenderTexture_set_depth, ::TavixEngine::TextureInternalCalls::RenderTexture_set_depth,       \
      "TavixEngine.RenderTexture::set_depth(System.Int32)")                                        \
    X(RenderTexture_get_format, ::TavixEngine::TextureInternalCalls::RenderTexture_get_format,     \
      "TavixEngine.RenderTexture::get_format()")                                                   \
    X(RenderTexture_set_format, ::TavixEngine::TextureInternalCalls::RenderTexture_set_format,     \
      "TavixEngine.RenderTexture::set_format(TavixEngine.RenderTextureFormat)")                    \
    X(RenderTexture_INTERNAL_CALL_DiscardContents,                                                 \
      ::TavixEngine::TextureInternalCalls::RenderTexture_INTERNAL_CALL_DiscardContents,            \
      "TavixEngine.RenderTexture::INTERNAL_CALL_DiscardContents(TavixEngine.RenderTexture)")       \
    X(RenderTexture_DiscardContents,                                                               \
      ::TavixEngine::TextureInternalCalls::RenderTexture_DiscardContents,                          \
      "TavixEngine.RenderTexture::DiscardContents(System.Boolean,System.Boolean)")                 \
    X(RenderTexture_INTERNAL_CALL_MarkRestoreExpected,                                             \
      ::TavixEngine::TextureInternalCalls::RenderTexture_INTERNAL_CALL_MarkRestoreExpected,        \
      "TavixEngine.RenderTexture::INTERNAL_CALL_MarkRestoreExpected(TavixEngine."                  \
      "RenderTexture)")                                                                            \
    X(RenderTexture_GetColorBuffer,                                                                \
      ::TavixEngine::TextureInternalCalls::RenderTexture_GetColorBuffer,                           \
      "TavixEngine.RenderTexture::GetColorBuffer(TavixEngine.RenderBuffer&)")                      \
    X(RenderTexture_GetDepthBuffer,                                                                \
      ::TavixEngine::TextureInternalCalls::RenderTexture_GetDepthBuffer,                           \
      "TavixEngine.RenderTexture::GetDepthBuffer(TavixEngine.RenderBuffer&)")                      \
    X(RenderTexture_set_active, ::TavixEngine::TextureInternalCalls::RenderTexture_set_active,     \
      "TavixEngine.RenderTexture::set_active(TavixEngine.RenderTexture)")                          \
    X(Resources_Load, ::TavixEngine::ResourcesInternalCalls::Load,                                 \
      "TavixEngine.Resources::Load(System.String,System.Type)")                                    \
    X(Resources_LoadAll, ::TavixEngine::ResourcesInternalCalls::LoadAll,                           \
      "TavixEngine.Resources::LoadAll(System.String,System.Type)")                                 \
    X(Resources_LoadAsync, ::TavixEngine::ResourcesInternalCalls::LoadAsync,                       \
      "TavixEngine.Resources::LoadAsync(System.String,System.Type)")                               \
    X(Resources_UnloadAsset, ::TavixEngine::ResourcesInternalCalls::UnloadAsset,                   \
      "TavixEngine.Resources::UnloadAsset(TavixEngine.Object)")                                    \
    X(Resources_UnloadUnusedAssets, ::TavixEngine::ResourcesInternalCalls::UnloadUnusedAssets,     \
      "TavixEngine.Resources::UnloadUnusedAssets()")                                               \
    X(Screen_get_fullScreen, ::TavixEngine::ScreenInternalCalls::get_fullScreen,                   \
      "TavixEngine.Screen::get_fullScreen()")                                                      \
    X(Screen_get_height, ::TavixEngine::ScreenInternalCalls::get_height,                           \
      "TavixEngine.Screen::get_height()")                                                          \
    X(Screen_get_width, ::TavixEngine::ScreenInternalCalls::get_width,                             \
      "TavixEngine.Screen::get_width()")                                                           \
    X(Screen_get_dpi, ::TavixEngine::ScreenInternalCalls::get_dpi,                                 \
      "TavixEngine.Screen::get_dpi()")                                                             \
    X(Screen_set_fullScreen, ::TavixEngine::ScreenInternalCalls::set_fullScreen,                   \
      "TavixEngine.Screen::set_fullScreen(System.Boolean)")                                        \
    X(ScriptableObject_Internal_CreateScriptableObject,                                            \
      ::TavixEngine::BehaviourInternalCalls::ScriptableObject_Internal_CreateScriptableObject,     \
      "TavixEngine.ScriptableObject::Internal_CreateScriptableObject(TavixEngine."                 \
      "ScriptableObject)")                                                                         \
    X(ScriptableObject_CreateInstance,                                                             \
      ::TavixEngine::BehaviourInternalCalls::ScriptableObject_CreateInstance,                      \
      "TavixEngine.ScriptableObject::CreateInstance(System.String)")                               \
    X(ScriptableObject_CreateInstanceFromType,                                                     \
      ::TavixEngine::BehaviourInternalCalls::ScriptableObject_CreateInstanceFromType,              \
      "TavixEngine.ScriptableObject::CreateInstanceFromType(System.Type)")                         \
    X(Shader_PropertyToID, ::TavixEngine::ShaderInternalCalls::PropertyToID,                       \
      "TavixEngine.Shader::PropertyToID(System.String)")                                           \
    X(Shader_get_isSupported, ::TavixEngine::ShaderInternalCalls::get_isSupported,                 \
      "TavixEngine.Shader::get_isSupported()")                                                     \
    X(GameCenterPlatform_Internal_Authenticated,                                                   \
      ::TavixEngine::GameCenterInternalCalls::GameCenterPlatform_Internal_Authenticated,           \
      "TavixEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticated()")       \
    X(GameCenterPlatform_Internal_Underage,                                                        \
      ::TavixEngine::GameCenterInternalCalls::GameCenterPlatform_Internal_Underage,                \
      "TavixEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Underage()")            \
    X(GameCenterPlatform_Internal_UserID,                                                          \
      ::TavixEngine::GameCenterInternalCalls::GameCenterPlatform_Internal_UserID,                  \
      "TavixEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserID()")              \
    X(GameCenterPlatform_Internal_UserName,                                                        \
      ::TavixEngine::GameCenterInternalCalls::GameCenterPlatform_Internal_UserName,                \
      "TavixEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserName()")            \
    X(GameCenterPlatform_Internal_Authenticate,                                                    \
      ::TavixEngine::GameCenterInternalCalls::GameCenterPlatform_Internal_Authenticate,            \
      "TavixEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticate()")        \
    X(GameCenterPlatform_Internal_LoadAchievementDescriptions,                                     \
      ::TavixEngine::GameCenterInternalCalls::                                                     \
          GameCenterPlatform_Internal_LoadAchievementDescriptions,                                 \
      "TavixEngine.SocialPlatforms.GameCenter.GameCenterPlatform::"                                \
      "Internal_LoadAchievementDescriptions()")                                                    \
    X(GameCenterPlatform_Internal_LoadAchievements,                                                \
      ::TavixEngine::GameCenterInternalCalls::GameCenterPlatform_Internal_LoadAchievements,        \
      "TavixEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadAchievements()")    \
    X(GameCenterPlatform_Internal_LoadFriends,                                                     \
      ::TavixEngine::GameCenterInternalCalls::GameCenterPlatform_Internal_LoadFriends,             \
      "TavixEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadFriends()")         \
    X(GameCenterPlatform_Internal_LoadScores,                                                      \
      ::TavixEngine::GameCenterInternalCalls::GameCenterPlatform_Internal_LoadScores,              \
      "TavixEngine.SocialPlatforms.GameCenter.GameCenterPlatform::"                                \
      "Internal_LoadScores(System.String)")                                                        \
    X(GameCenterPlatform_Internal_LoadUsers,                                                       \
      ::TavixEngine::GameCenterInternalCalls::GameCenterPlatform_Internal_LoadUsers,               \
      "TavixEngine.SocialPlatforms.GameCenter.GameCenterPlatform::"                                \
      "Internal_LoadUsers(System.String[])")                                                       \
    X(GameCenterPlatform_Internal_ReportProgress,                                                  \
      ::TavixEngine::GameCenterInternalCalls::GameCenterPlatform_Internal_ReportProgress,          \
      "TavixEngine.SocialPlatforms.GameCenter.GameCenterPlatform::"                                \
      "Internal_ReportProgress(System.String,System.Double)")                                      \
    X(GameCenterPlatform_Internal_ReportScore,                                                     \
      ::TavixEngine::GameCenterInternalCalls::GameCenterPlatform_Internal_ReportScore,             \
      "TavixEngine.SocialPlatforms.GameCenter.GameCenterPlatform::"                                \
      "Internal_ReportScore(System.Int64,System.String)")                                          \
    X(GameCenterPlatform_Internal_ResetAllAchievements,                                            \
      ::TavixEngine::GameCenterInternalCalls::GameCenterPlatform_Internal_ResetAllAchievements,    \
      "TavixEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ResetAllAchievements("  \
      ")")                                                                                         \
    X(GameCenterPlatform_Internal_ShowAchievementsUI,                                              \
      ::TavixEngine::GameCenterInternalCalls::GameCenterPlatform_Internal_ShowAchievementsUI,      \
      "TavixEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowAchievementsUI()")  \
    X(GameCenterPlatform_Internal_ShowDefaultAchievementBanner,                                    \
      ::TavixEngine::GameCenterInternalCalls::                                                     \
          GameCenterPlatform_Internal_ShowDefaultAchievementBanner,                                \
      "TavixEngine.SocialPlatforms.GameCenter.GameCenterPlatform::"                                \
      "Internal_ShowDefaultAchievementBanner(System.Boolean)")                                     \
    X(GameCenterPlatform_Internal_ShowLeaderboardUI,                                               \
      ::TavixEngine::GameCenterInternalCalls::GameCenterPlatform_Internal_ShowLeaderboardUI,       \
      "TavixEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowLeaderboardUI()")   \
    X(GameCenterPlatform_Internal_ShowSpecificLeaderboardUI,                                       \
      ::TavixEngine::GameCenterInternalCalls::                                                     \
          GameCenterPlatform_Internal_ShowSpecificLeaderboardUI,                                   \
      "TavixEngine.SocialPlatforms.GameCenter.GameCenterPlatform::"                                \
      "Internal_ShowSpecificLeaderboardUI(System.String,System.Int32)")                            \
    X(GameCenterPlatform_Internal_UserImage,                                                       \
      ::TavixEngine::GameCenterInternalCalls::GameCenterPlatform_Internal_UserImage,               \
      "TavixEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserImage()")           \
    X(GcLeaderboard_Loading, ::TavixEngine::GameCenterInternalCalls::GcLeaderboard_Loading,        \
      "TavixEngine.SocialPlatforms.GameCenter.GcLeaderboard::Loading()")                           \
    X(GcLeaderboard_Dispose, ::TavixEngine::GameCenterInternalCalls::GcLeaderboard_Dispose,        \
      "TavixEngine.SocialPlatforms.GameCenter.GcLeaderboard::Dispose()")                           \
    X(GcLeaderboard_Internal_LoadScores,                                                           \
      ::TavixEngine::GameCenterInternalCalls::GcLeaderboard_Internal_LoadScores,                   \
      "TavixEngine.SocialPlatforms.GameCenter.GcLeaderboard::"                                     \
      "Internal_LoadScores(System.String,System.Int32,System.Int32,System.Int32,System.Int32)")    \
    X(GcLeaderboard_Internal_LoadScoresWithUsers,                                                  \
      ::TavixEngine::GameCenterInternalCalls::GcLeaderboard_Internal_LoadScoresWithUsers,          \
      "TavixEngine.SocialPlatforms.GameCenter.GcLeaderboard::"                                     \
      "Internal_LoadScoresWithUsers(System.String,System.Int32,System.String[])")                  \
    X(Sprite_get_packed, ::TavixEngine::SpriteInternalCalls::get_packed,                           \
      "TavixEngine.Sprite::get_packed()")                                                          \
    X(Sprite_get_packingMode, ::TavixEngine::SpriteInternalCalls::get_packingMode,                 \
      "TavixEngine.Sprite::get_packingMode()")                                                     \
    X(Sprite_get_packingRotation, ::TavixEngine::SpriteInternalCalls::get_packingRotation,         \
      "TavixEngine.Sprite::get_packingRotation()")                                                 \
    X(Sprite_get_pixelsPerUnit, ::TavixEngine::SpriteInternalCalls::get_pixelsPerUnit,             \
      "TavixEngine.Sprite::get_pixelsPerUnit()")                                                   \
    X(Sprite_INTERNAL_get_border, ::TavixEngine::SpriteInternalCalls::INTERNAL_get_border,         \
      "TavixEngine.Sprite::INTERNAL_get_border(TavixEngine.Vector4&)")                             \
    X(Sprite_INTERNAL_get_bounds, ::TavixEngine::SpriteInternalCalls::INTERNAL_get_bounds,         \
      "TavixEngine.Sprite::INTERNAL_get_bounds(TavixEngine.Bounds&)")                              \
    X(Sprite_INTERNAL_get_rect, ::TavixEngine::SpriteInternalCalls::INTERNAL_get_rect,             \
      "TavixEngine.Sprite::INTERNAL_get_rect(TavixEngine.Rect&)")                                  \
    X(Sprite_INTERNAL_get_textureRect,                                                             \
      ::TavixEngine::SpriteInternalCalls::INTERNAL_get_textureRect,                                \
      "TavixEngine.Sprite::INTERNAL_get_textureRect(TavixEngine.Rect&)")                           \
    X(Sprite_INTERNAL_CALL_Create, ::TavixEngine::SpriteInternalCalls::INTERNAL_CALL_Create,       \
      "TavixEngine.Sprite::INTERNAL_CALL_Create(TavixEngine.Texture2D,TavixEngine.Rect&,"          \
      "TavixEngine.Vector2&,System.Single,System.UInt32,TavixEngine.SpriteMeshType,TavixEngine."   \
      "Vector4&)")                                                                                 \
    X(Sprite_get_texture, ::TavixEngine::SpriteInternalCalls::get_texture,                         \
      "TavixEngine.Sprite::get_texture()")                                                         \
    X(SpriteRenderer_SetSprite_INTERNAL,                                                           \
      ::TavixEngine::SpriteInternalCalls::SpriteRenderer_SetSprite_INTERNAL,                       \
      "TavixEngine.SpriteRenderer::SetSprite_INTERNAL(TavixEngine.Sprite)")                        \
    X(SpriteRenderer_GetSprite_INTERNAL,                                                           \
      ::TavixEngine::SpriteInternalCalls::SpriteRenderer_GetSprite_INTERNAL,                       \
      "TavixEngine.SpriteRenderer::GetSprite_INTERNAL()")                                          \
    X(DataUtility_Internal_GetMinSize,                                                             \
      ::TavixEngine::SpriteInternalCalls::DataUtility_Internal_GetMinSize,                         \
      "TavixEngine.Sprites.DataUtility::Internal_GetMinSize(TavixEngine.Sprite,TavixEngine."       \
      "Vector2&)")                                                                                 \
    X(DataUtility_GetInnerUV, ::TavixEngine::SpriteInternalCalls::DataUtility_GetInnerUV,          \
      "TavixEngine.Sprites.DataUtility::GetInnerUV(TavixEngine.Sprite)")                           \
    X(DataUtility_GetOuterUV, ::TavixEngine::SpriteInternalCalls::DataUtility_GetOuterUV,          \
      "TavixEngine.Sprites.DataUtility::GetOuterUV(TavixEngine.Sprite)")                           \
    X(DataUtility_GetPadding, ::TavixEngine::SpriteInternalCalls::DataUtility_GetPadding,          \
      "TavixEngine.Sprites.DataUtility::GetPadding(TavixEngine.Sprite)")                           \
    X(SystemInfo_SupportsRenderTextureFormat,                                                      \
      ::TavixEngine::SystemInfoInternalCalls::SupportsRenderTextureFormat,                         \
      "TavixEngine.SystemInfo::SupportsRenderTextureFormat(TavixEngine.RenderTextureFormat)")      \
    X(SystemInfo_get_supports3DTextures,                                                           \
      ::TavixEngine::SystemInfoInternalCalls::get_supports3DTextures,                              \
      "TavixEngine.SystemInfo::get_supports3DTextures()")                                          \
    X(SystemInfo_get_supportsComputeShaders,                                                       \
      ::TavixEngine::SystemInfoInternalCalls::get_supportsComputeShaders,                          \
      "TavixEngine.SystemInfo::get_supportsComputeShaders()")                                      \
    X(SystemInfo_get_supportsImageEffects,                                                         \
      ::TavixEngine::SystemInfoInternalCalls::get_supportsImageEffects,                            \
      "TavixEngine.SystemInfo::get_supportsImageEffects()")                                        \
    X(SystemInfo_get_supportsRenderTextures,                                                       \
      ::TavixEngine::SystemInfoInternalCalls::get_supportsRenderTextures,                          \
      "TavixEngine.SystemInfo::get_supportsRenderTextures()")                                      \
    X(SystemInfo_get_graphicsDeviceID,                                                             \
      ::TavixEngine::SystemInfoInternalCalls::get_graphicsDeviceID,                                \
      "TavixEngine.SystemInfo::get_graphicsDeviceID()")                                            \
    X(SystemInfo_get_graphicsDeviceVendorID,                                                       \
      ::TavixEngine::SystemInfoInternalCalls::get_graphicsDeviceVendorID,                          \
      "TavixEngine.SystemInfo::get_graphicsDeviceVendorID()")                                      \
    X(SystemInfo_get_graphicsMemorySize,                                                           \
      ::TavixEngine::SystemInfoInternalCalls::get_graphicsMemorySize,                              \
      "TavixEngine.SystemInfo::get_graphicsMemorySize()")                                          \
    X(SystemInfo_get_graphicsShaderLevel,                                                          \
      ::TavixEngine::SystemInfoInternalCalls::get_graphicsShaderLevel,                             \
      "TavixEngine.SystemInfo::get_graphicsShaderLevel()")                                         \
    X(SystemInfo_get_processorCount, ::TavixEngine::SystemInfoInternalCalls::get_processorCount,   \
      "TavixEngine.SystemInfo::get_processorCount()")                                              \
    X(SystemInfo_get_systemMemorySize,                                                             \
      ::TavixEngine::SystemInfoInternalCalls::get_systemMemorySize,                                \
      "TavixEngine.SystemInfo::get_systemMemorySize()")                                            \
    X(SystemInfo_get_deviceModel, ::TavixEngine::SystemInfoInternalCalls::get_deviceModel,         \
      "TavixEngine.SystemInfo::get_deviceModel()")                                                 \
    X(SystemInfo_get_deviceUniqueIdentifier,                                                       \
      ::TavixEngine::SystemInfoInternalCalls::get_deviceUniqueIdentifier,                          \
      "TavixEngine.SystemInfo::get_deviceUniqueIdentifier()")                                      \
    X(SystemInfo_get_graphicsDeviceName,                                                           \
      ::TavixEngine::SystemInfoInternalCalls::get_graphicsDeviceName,                              \
      "TavixEngine.SystemInfo::get_graphicsDeviceName()")                                          \
    X(SystemInfo_get_graphicsDeviceVendor,                                                         \
      ::TavixEngine::SystemInfoInternalCalls::get_graphicsDeviceVendor,                            \
      "TavixEngine.SystemInfo::get_graphicsDeviceVendor()")                                        \
    X(SystemInfo_get_graphicsDeviceVersion,                                                        \
      ::TavixEngine::SystemInfoInternalCalls::get_graphicsDeviceVersion,                           \
      "TavixEngine.SystemInfo::get_graphicsDeviceVersion()")                                       \
    X(SystemInfo_get_operatingSystem, ::TavixEngine::SystemInfoInternalCalls::get_operatingSystem, \
      "TavixEngine.SystemInfo::get_operatingSystem()")                                             \
    X(SystemInfo_get_processorType, ::TavixEngine::SystemInfoInternalCalls::get_processorType,     \
      "TavixEngine.SystemInfo::get_processorType()")                                               \
    X(TextAsset_get_bytes, ::TavixEngine::TextAssetInternalCalls::get_bytes,                       \
      "TavixEngine.TextAsset::get_bytes()")                                                        \
    X(TextAsset_get_text, ::TavixEngine::TextAssetInternalCalls::get_text,                         \
      "TavixEngine.TextAsset::get_text()")                                                         \
    X(TextGenerator_INTERNAL_CALL_Populate_Internal_cpp,                                           \
      ::TavixEngine::TextGeneratorInternalCalls::INTERNAL_CALL_Populate_Internal_cpp,              \
      "TavixEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp("                            \
      "TavixEngine.TextGenerator,System.String,TavixEngine.Font,TavixEngine.Color&,"               \
      "System.Int32,System.Single,System.Single,TavixEngine.FontStyle,System.Boolean,"             \
      "System.Boolean,System.Int32,System.Int32,System.Int32,System.Int32,System.Boolean,"         \
      "TavixEngine.TextAnchor,System.Single,System.Single,System.Single,System.Single,"            \
      "System.Boolean)")                                                                           \
    X(TextGenerator_get_characterCount,                                                            \
      ::TavixEngine::TextGeneratorInternalCalls::get_characterCount,                               \
      "TavixEngine.TextGenerator::get_characterCount()")                                           \
    X(TextGenerator_get_fontSizeUsedForBestFit,                                                    \
      ::TavixEngine::TextGeneratorInternalCalls::get_fontSizeUsedForBestFit,                       \
      "TavixEngine.TextGenerator::get_fontSizeUsedForBestFit()")                                   \
    X(TextGenerator_get_lineCount, ::TavixEngine::TextGeneratorInternalCalls::get_lineCount,       \
      "TavixEngine.TextGenerator::get_lineCount()")                                                \
    X(TextGenerator_get_vertexCount, ::TavixEngine::TextGeneratorInternalCalls::get_vertexCount,   \
      "TavixEngine.TextGenerator::get_vertexCount()")                                              \
    X(TextGenerator_Dispose_cpp, ::TavixEngine::TextGeneratorInternalCalls::Dispose_cpp,           \
      "TavixEngine.TextGenerator::Dispose_cpp()")                                                  \
    X(TextGenerator_GetCharactersInternal,                                                         \
      ::TavixEngine::TextGeneratorInternalCalls::GetCharactersInternal,                            \
      "TavixEngine.TextGenerator::GetCharactersInternal(System.Object)")                           \
    X(TextGenerator_GetLinesInternal, ::TavixEngine::TextGeneratorInternalCalls::GetLinesInternal, \
      "TavixEngine.TextGenerator::GetLinesInternal(System.Object)")                                \
    X(TextGenerator_GetVerticesInternal,                                                           \
      ::TavixEngine::TextGeneratorInternalCalls::GetVerticesInternal,                              \
      "TavixEngine.TextGenerator::GetVerticesInternal(System.Object)")                             \
    X(TextGenerator_INTERNAL_get_rectExtents,                                                      \
      ::TavixEngine::TextGeneratorInternalCalls::INTERNAL_get_rectExtents,                         \
      "TavixEngine.TextGenerator::INTERNAL_get_rectExtents(TavixEngine.Rect&)")                    \
    X(TextGenerator_Init, ::TavixEngine::TextGeneratorInternalCalls::Init,                         \
      "TavixEngine.TextGenerator::Init()")                                                         \
    X(TextGenerator_GetCharactersArray,                                                            \
      ::TavixEngine::TextGeneratorInternalCalls::GetCharactersArray,                               \
      "TavixEngine.TextGenerator::GetCharactersArray()")                                           \
    X(TextGenerator_GetLinesArray, ::TavixEngine::TextGeneratorInternalCalls::GetLinesArray,       \
      "TavixEngine.TextGenerator::GetLinesArray()")                                                \
    X(TextGenerator_GetVerticesArray, ::TavixEngine::TextGeneratorInternalCalls::GetVerticesArray, \
      "TavixEngine.TextGenerator::GetVerticesArray()")                                             \
    X(TextMesh_get_richText, ::TavixEngine::TextMeshInternalCalls::get_richText,                   \
      "TavixEngine.TextMesh::get_richText()")                                                      \
    X(TextMesh_get_fontSize, ::TavixEngine::TextMeshInternalCalls::get_fontSize,                   \
      "TavixEngine.TextMesh::get_fontSize()")                                                      \
    X(TextMesh_get_characterSize, ::TavixEngine::TextMeshInternalCalls::get_characterSize,         \
      "TavixEngine.TextMesh::get_characterSize()")                                                 \
    X(TextMesh_get_lineSpacing, ::TavixEngine::TextMeshInternalCalls::get_lineSpacing,             \
      "TavixEngine.TextMesh::get_lineSpacing()")                                                   \
    X(TextMesh_get_offsetZ, ::TavixEngine::TextMeshInternalCalls::get_offsetZ,                     \
      "TavixEngine.TextMesh::get_offsetZ()")                                                       \
    X(TextMesh_get_tabSize, ::TavixEngine::TextMeshInternalCalls::get_tabSize,                     \
      "TavixEngine.TextMesh::get_tabSize()")                                                       \
    X(TextMesh_get_text, ::TavixEngine::TextMeshInternalCalls::get_text,                           \
      "TavixEngine.TextMesh::get_text()")                                                          \
    X(TextMesh_INTERNAL_get_color, ::TavixEngine::TextMeshInternalCalls::INTERNAL_get_color,       \
      "TavixEngine.TextMesh::INTERNAL_get_color(TavixEngine.Color&)")                              \
    X(TextMesh_INTERNAL_set_color, ::TavixEngine::TextMeshInternalCalls::INTERNAL_set_color,       \
      "TavixEngine.TextMesh::INTERNAL_set_color(TavixEngine.Color&)")                              \
    X(TextMesh_set_alignment, ::TavixEngine::TextMeshInternalCalls::set_alignment,                 \
      "TavixEngine.TextMesh::set_alignment(TavixEngine.TextAlignment)")                            \
    X(TextMesh_set_anchor, ::TavixEngine::TextMeshInternalCalls::set_anchor,                       \
      "TavixEngine.TextMesh::set_anchor(TavixEngine.TextAnchor)")                                  \
    X(TextMesh_set_characterSize, ::TavixEngine::TextMeshInternalCalls::set_characterSize,         \
      "TavixEngine.TextMesh::set_characterSize(System.Single)")                                    \
    X(TextMesh_set_font, ::TavixEngine::TextMeshInternalCalls::set_font,                           \
      "TavixEngine.TextMesh::set_font(TavixEngine.Font)")                                          \
    X(TextMesh_set_fontSize, ::TavixEngine::TextMeshInternalCalls::set_fontSize,                   \
      "TavixEngine.TextMesh::set_fontSize(System.Int32)")                                          \
    X(TextMesh_set_fontStyle, ::TavixEngine::TextMeshInternalCalls::set_fontStyle,                 \
      "TavixEngine.TextMesh::set_fontStyle(TavixEngine.FontStyle)")                                \
    X(TextMesh_set_lineSpacing, ::TavixEngine::TextMeshInternalCalls::set_lineSpacing,             \
      "TavixEngine.TextMesh::set_lineSpacing(System.Single)")                                      \
    X(TextMesh_set_offsetZ, ::TavixEngine::TextMeshInternalCalls::set_offsetZ,                     \
      "TavixEngine.TextMesh::set_offsetZ(System.Single)")                                          \
    X(TextMesh_set_richText, ::TavixEngine::TextMeshInternalCalls::set_richText,                   \
      "TavixEngine.TextMesh::set_richText(System.Boolean)")                                        \
    X(TextMesh_set_tabSize, ::TavixEngine::TextMeshInternalCalls::set_tabSize,                     \
      "TavixEngine.TextMesh::set_tabSize(System.Single)")                                          \
    X(TextMesh_set_text, ::TavixEngine::TextMeshInternalCalls::set_text,                           \
      "TavixEngine.TextMesh::set_text(System.String)")                                             \
    X(TextMesh_get_font, ::TavixEngine::TextMeshInternalCalls::get_font,                           \
      "TavixEngine.TextMesh::get_font()")                                                          \
    X(TextMesh_get_fontStyle, ::TavixEngine::TextMeshInternalCalls::get_fontStyle,                 \
      "TavixEngine.TextMesh::get_fontStyle()")                                                     \
    X(TextMesh_get_alignment, ::TavixEngine::TextMeshInternalCalls::get_alignment,                 \
      "TavixEngine.TextMesh::get_alignment()")                                                     \
    X(TextMesh_get_anchor, ::TavixEngine::TextMeshInternalCalls::get_anchor,                       \
      "TavixEngine.TextMesh::get_anchor()")                                                        \
    X(Texture_Internal_GetHeight, ::TavixEngine::TextureInternalCalls::Internal_GetHeight,         \
      "TavixEngine.Texture::Internal_GetHeight(TavixEngine.Texture)")                              \
    X(Texture_Internal_GetWidth, ::TavixEngine::TextureInternalCalls::Internal_GetWidth,           \
      "TavixEngine.Texture::Internal_GetWidth(TavixEngine.Texture)")                               \
    X(Texture_INTERNAL_get_texelSize, ::TavixEngine::TextureInternalCalls::INTERNAL_get_texelSize, \
      "TavixEngine.Texture::INTERNAL_get_texelSize(TavixEngine.Vector2&)")                         \
    X(Texture_set_anisoLevel, ::TavixEngine::TextureInternalCalls::set_anisoLevel,                 \
      "TavixEngine.Texture::set_anisoLevel(System.Int32)")                                         \
    X(Texture_set_filterMode, ::TavixEngine::TextureInternalCalls::set_filterMode,                 \
      "TavixEngine.Texture::set_filterMode(TavixEngine.FilterMode)")                               \
    X(Texture_set_wrapMode, ::TavixEngine::TextureInternalCalls::set_wrapMode,                     \
      "TavixEngine.Texture::set_wrapMode(TavixEngine.TextureWrapMode)")                            \
    X(Texture2D_get_whiteTexture, ::TavixEngine::TextureInternalCalls::Texture2D_get_whiteTexture, \
      "TavixEngine.Texture2D::get_whiteTexture()")                                                 \
    X(Texture2D_LoadImage, ::TavixEngine::TextureInternalCalls::Texture2D_LoadImage,               \
      "TavixEngine.Texture2D::LoadImage(System.Byte[])")                                           \
    X(Texture2D_Apply, ::TavixEngine::TextureInternalCalls::Texture2D_Apply,                       \
      "TavixEngine.Texture2D::Apply(System.Boolean,System.Boolean)")                               \
    X(Texture2D_Internal_Create, ::TavixEngine::TextureInternalCalls::Texture2D_Internal_Create,   \
      "TavixEngine.Texture2D::Internal_Create(TavixEngine.Texture2D,System.Int32,"                 \
      "System.Int32,TavixEngine.TextureFormat,System.Boolean,System.Boolean,System.IntPtr)")       \
    X(Texture2D_INTERNAL_CALL_SetPixel,                                                            \
      ::TavixEngine::TextureInternalCalls::Texture2D_INTERNAL_CALL_SetPixel,                       \
      "TavixEngine.Texture2D::INTERNAL_CALL_SetPixel(TavixEngine.Texture2D,System.Int32,"          \
      "System.Int32,TavixEngine.Color&)")                                                          \
    X(Texture2D_GetPixelBilinear, ::TavixEngine::TextureInternalCalls::Texture2D_GetPixelBilinear, \
      "TavixEngine.Texture2D::GetPixelBilinear(System.Single,System.Single)")                      \
    X(Texture2D_SetPixels, ::TavixEngine::TextureInternalCalls::Texture2D_SetPixels,               \
      "TavixEngine.Texture2D::SetPixels(System.Int32,System.Int32,System.Int32,System.Int32,"      \
      "TavixEngine.Color[],System.Int32)")                                                         \
    X(Texture2D_GetPixels, ::TavixEngine::TextureInternalCalls::Texture2D_GetPixels,               \
      "TavixEngine.Texture2D::GetPixels(System.Int32,System.Int32,System.Int32,System.Int32,"      \
      "System.Int32)")                                                                             \
    X(Texture3D_Apply, ::TavixEngine::TextureInternalCalls::Texture3D_Apply,                       \
      "TavixEngine.Texture3D::Apply(System.Boolean)")                                              \
    X(Texture3D_Internal_Create, ::TavixEngine::TextureInternalCalls::Texture3D_Internal_Create,   \
      "TavixEngine.Texture3D::Internal_Create(TavixEngine.Texture3D,System.Int32,System.Int32,"    \
      "System.Int32,TavixEngine.TextureFormat,System.Boolean)")                                    \
    X(Texture3D_SetPixels, ::TavixEngine::TextureInternalCalls::Texture3D_SetPixels,               \
      "TavixEngine.Texture3D::SetPixels(TavixEngine.Color[],System.Int32)")                        \
    X(Time_get_frameCount, ::TavixEngine::TimeInternalCalls::get_frameCount,                       \
      "TavixEngine.Time::get_frameCount()")                                                        \
    X(Time_get_deltaTime, ::TavixEngine::TimeInternalCalls::get_deltaTime,                         \
      "TavixEngine.Time::get_deltaTime()")                                                         \
    X(Time_get_fixedDeltaTime, ::TavixEngine::TimeInternalCalls::get_fixedDeltaTime,               \
      "TavixEngine.Time::get_fixedDeltaTime()")                                                    \
    X(Time_get_realtimeSinceStartup, ::TavixEngine::TimeInternalCalls::get_realtimeSinceStartup,   \
      "TavixEngine.Time::get_realtimeSinceStartup()")                                              \
    X(Time_get_time, ::TavixEngine::TimeInternalCalls::get_time, "TavixEngine.Time::get_time()")   \
    X(Time_get_timeScale, ::TavixEngine::TimeInternalCalls::get_timeScale,                         \
      "TavixEngine.Time::get_timeScale()")                                                         \
    X(Time_get_unscaledDeltaTime, ::TavixEngine::TimeInternalCalls::get_unscaledDeltaTime,         \
      "TavixEngine.Time::get_unscaledDeltaTime()")                                                 \
    X(Time_get_unscaledTime, ::TavixEngine::TimeInternalCalls::get_unscaledTime,                   \
      "TavixEngine.Time::get_unscaledTime()")                                                      \
    X(Time_set_timeScale, ::TavixEngine::TimeInternalCalls::set_timeScale,                         \
      "TavixEngine.Time::set_timeScale(System.Single)")                                            \
    X(TouchScreenKeyboard_get_active, ::TavixEngine::TouchScreenKeyboardInternalCalls::get_active, \
      "TavixEngine.TouchScreenKeyboard::get_active()")                                             \
    X(TouchScreenKeyboard_get_done, ::TavixEngine::TouchScreenKeyboardInternalCalls::get_done,     \
      "TavixEngine.TouchScreenKeyboard::get_done()")                                               \
    X(TouchScreenKeyboard_get_wasCanceled,                                                         \
      ::TavixEngine::TouchScreenKeyboardInternalCalls::get_wasCanceled,                            \
      "TavixEngine.TouchScreenKeyboard::get_wasCanceled()")                                        \
    X(TouchScreenKeyboard_get_text, ::TavixEngine::TouchScreenKeyboardInternalCalls::get_text,     \
      "TavixEngine.TouchScreenKeyboard::get_text()")                                               \
    X(TouchScreenKeyboard_Destroy, ::TavixEngine::TouchScreenKeyboardInternalCalls::Destroy,       \
      "TavixEngine.TouchScreenKeyboard::Destroy()")                                                \
    X(TouchScreenKeyboard_TouchScreenKeyboard_InternalConstructorHelper,                           \
      ::TavixEngine::TouchScreenKeyboardInternalCalls::                                            \
          TouchScreenKeyboard_InternalConstructorHelper,                                           \
      "TavixEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper("            \
      "TavixEngine.TouchScreenKeyboard_InternalConstructorHelperArguments&,System.String,System."  \
      "String)")                                                                                   \
    X(TouchScreenKeyboard_set_active, ::TavixEngine::TouchScreenKeyboardInternalCalls::set_active, \
      "TavixEngine.TouchScreenKeyboard::set_active(System.Boolean)")                               \
    X(TouchScreenKeyboard_set_hideInput,                                                           \
      ::TavixEngine::TouchScreenKeyboardInternalCalls::set_hideInput,                              \
      "TavixEngine.TouchScreenKeyboard::set_hideInput(System.Boolean)")                            \
    X(TouchScreenKeyboard_set_text, ::TavixEngine::TouchScreenKeyboardInternalCalls::set_text,     \
      "TavixEngine.TouchScreenKeyboard::set_text(System.String)")                                  \
    X(Transform_get_childCount, ::TavixEngine::TransformInternalCalls::get_childCount,             \
      "TavixEngine.Transform::get_childCount()")                                                   \
    X(Transform_INTERNAL_CALL_LookAt, ::TavixEngine::TransformInternalCalls::INTERNAL_CALL_LookAt, \
      "TavixEngine.Transform::INTERNAL_CALL_LookAt(TavixEngine.Transform,TavixEngine.Vector3&,"    \
      "TavixEngine.Vector3&)")                                                                     \
    X(Transform_INTERNAL_CALL_RotateAroundInternal,                                                \
      ::TavixEngine::TransformInternalCalls::INTERNAL_CALL_RotateAroundInternal,                   \
      "TavixEngine.Transform::INTERNAL_CALL_RotateAroundInternal(TavixEngine.Transform,"           \
      "TavixEngine.Vector3&,System.Single)")                                                       \
    X(Transform_INTERNAL_get_localEulerAngles,                                                     \
      ::TavixEngine::TransformInternalCalls::INTERNAL_get_localEulerAngles,                        \
      "TavixEngine.Transform::INTERNAL_get_localEulerAngles(TavixEngine.Vector3&)")                \
    X(Transform_INTERNAL_get_localPosition,                                                        \
      ::TavixEngine::TransformInternalCalls::INTERNAL_get_localPosition,                           \
      "TavixEngine.Transform::INTERNAL_get_localPosition(TavixEngine.Vector3&)")                   \
    X(Transform_INTERNAL_get_localRotation,                                                        \
      ::TavixEngine::TransformInternalCalls::INTERNAL_get_localRotation,                           \
      "TavixEngine.Transform::INTERNAL_get_localRotation(TavixEngine.Quaternion&)")                \
    X(Transform_INTERNAL_get_localScale,                                                           \
      ::TavixEngine::TransformInternalCalls::INTERNAL_get_localScale,                              \
      "TavixEngine.Transform::INTERNAL_get_localScale(TavixEngine.Vector3&)")                      \
    X(Transform_INTERNAL_get_position,                                                             \
      ::TavixEngine::TransformInternalCalls::INTERNAL_get_position,                                \
      "TavixEngine.Transform::INTERNAL_get_position(TavixEngine.Vector3&)")                        \
    X(Transform_INTERNAL_get_rotation,                                                             \
      ::TavixEngine::TransformInternalCalls::INTERNAL_get_rotation,                                \
      "TavixEngine.Transform::INTERNAL_get_rotation(TavixEngine.Quaternion&)")                     \
    X(Transform_INTERNAL_get_worldToLocalMatrix,                                                   \
      ::TavixEngine::TransformInternalCalls::INTERNAL_get_worldToLocalMatrix,                      \
      "TavixEngine.Transform::INTERNAL_get_worldToLocalMatrix(TavixEngine.Matrix4x4&)")            \
    X(Transform_INTERNAL_set_localEulerAngles,                                                     \
      ::TavixEngine::TransformInternalCalls::INTERNAL_set_localEulerAngles,                        \
      "TavixEngine.Transform::INTERNAL_set_localEulerAngles(TavixEngine.Vector3&)")                \
    X(Transform_INTERNAL_set_localPosition,                                                        \
      ::TavixEngine::TransformInternalCalls::INTERNAL_set_localPosition,                           \
      "TavixEngine.Transform::INTERNAL_set_localPosition(TavixEngine.Vector3&)")                   \
    X(Transform_INTERNAL_set_localRotation,                                                        \
      ::TavixEngine::TransformInternalCalls::INTERNAL_set_localRotation,                           \
      "TavixEngine.Transform::INTERNAL_set_localRotation(TavixEngine.Quaternion&)")                \
    X(Transform_INTERNAL_set_localScale,                                                           \
      ::TavixEngine::TransformInternalCalls::INTERNAL_set_localScale,                              \
      "TavixEngine.Transform::INTERNAL_set_localScale(TavixEngine.Vector3&)")                      \
    X(Transform_INTERNAL_set_position,                                                             \
      ::TavixEngine::TransformInternalCalls::INTERNAL_set_position,                                \
      "TavixEngine.Transform::INTERNAL_set_position(TavixEngine.Vector3&)")                        \
    X(Transform_INTERNAL_set_rotation,                                                             \
      ::TavixEngine::TransformInternalCalls::INTERNAL_set_rotation,                                \
      "TavixEngine.Transform::INTERNAL_set_rotation(TavixEngine.Quaternion&)")                     \
    X(Transform_SetAsFirstSibling, ::TavixEngine::TransformInternalCalls::SetAsFirstSibling,       \
      "TavixEngine.Transform::SetAsFirstSibling()")                                                \
    X(Transform_SetAsLastSibling, ::TavixEngine::TransformInternalCalls::SetAsLastSibling,         \
      "TavixEngine.Transform::SetAsLastSibling()")                                                 \
    X(Transform_SetParent, ::TavixEngine::TransformInternalCalls::SetParent,                       \
      "TavixEngine.Transform::SetParent(TavixEngine.Transform,System.Boolean)")                    \
    X(Transform_set_parentInternal, ::TavixEngine::TransformInternalCalls::set_parentInternal,     \
      "TavixEngine.Transform::set_parentInternal(TavixEngine.Transform)")                          \
    X(Transform_Find, ::TavixEngine::TransformInternalCalls::Find,                                 \
      "TavixEngine.Transform::Find(System.String)")                                                \
    X(Transform_GetChild, ::TavixEngine::TransformInternalCalls::GetChild,                         \
      "TavixEngine.Transform::GetChild(System.Int32)")                                             \
    X(Transform_get_parentInternal, ::TavixEngine::TransformInternalCalls::get_parentInternal,     \
      "TavixEngine.Transform::get_parentInternal()")                                               \
    X(Transform_get_root, ::TavixEngine::TransformInternalCalls::get_root,                         \
      "TavixEngine.Transform::get_root()")                                                         \
    X(Transform_INTERNAL_CALL_InverseTransformDirection,                                           \
      ::TavixEngine::TransformInternalCalls::INTERNAL_CALL_InverseTransformDirection,              \
      "TavixEngine.Transform::INTERNAL_CALL_InverseTransformDirection(TavixEngine.Transform,"      \
      "TavixEngine.Vector3&)")                                                                     \
    X(Transform_INTERNAL_CALL_InverseTransformPoint,                                               \
      ::TavixEngine::TransformInternalCalls::INTERNAL_CALL_InverseTransformPoint,                  \
      "TavixEngine.Transform::INTERNAL_CALL_InverseTransformPoint(TavixEngine.Transform,"          \
      "TavixEngine.Vector3&)")                                                                     \
    X(Transform_INTERNAL_CALL_TransformDirection,                                                  \
      ::TavixEngine::TransformInternalCalls::INTERNAL_CALL_TransformDirection,                     \
      "TavixEngine.Transform::INTERNAL_CALL_TransformDirection(TavixEngine.Transform,"             \
      "TavixEngine.Vector3&)")                                                                     \
    X(Transform_INTERNAL_CALL_TransformPoint,                                                      \
      ::TavixEngine::TransformInternalCalls::INTERNAL_CALL_TransformPoint,                         \
      "TavixEngine.Transform::INTERNAL_CALL_TransformPoint(TavixEngine.Transform,TavixEngine."     \
      "Vector3&)")                                                                                 \
    X(UnhandledExceptionHandler_NativeUnhandledExceptionHandler,                                   \
      ::TavixEngine::DebugInternalCalls::NativeUnhandledExceptionHandler,                          \
      "TavixEngine.UnhandledExceptionHandler::"                                                    \
      "NativeUnhandledExceptionHandler()")                                                         \
    X(Vector3_INTERNAL_CALL_Slerp, ::TavixEngine::MathInternalCalls::Vector3_INTERNAL_CALL_Slerp,  \
      "TavixEngine.Vector3::INTERNAL_CALL_Slerp(TavixEngine.Vector3&,TavixEngine.Vector3&,"        \
      "System.Single)")                                                                            \
    X(WWW_get_isDone, ::TavixEngine::WWWInternalCalls::get_isDone,                                 \
      "TavixEngine.WWW::get_isDone()")                                                             \
    X(WWW_get_bytes, ::TavixEngine::WWWInternalCalls::get_bytes, "TavixEngine.WWW::get_bytes()")   \
    X(WWW_get_bytesDownloaded, ::TavixEngine::WWWInternalCalls::get_bytesDownloaded,               \
      "TavixEngine.WWW::get_bytesDownloaded()")                                                    \
    X(WWW_get_error, ::TavixEngine::WWWInternalCalls::get_error, "TavixEngine.WWW::get_error()")   \
    X(WWW_get_responseHeadersString, ::TavixEngine::WWWInternalCalls::get_responseHeadersString,   \
      "TavixEngine.WWW::get_responseHeadersString()")                                              \
    X(WWW_DestroyWWW, ::TavixEngine::WWWInternalCalls::DestroyWWW,                                 \
      "TavixEngine.WWW::DestroyWWW(System.Boolean)")                                               \
    X(WWW_InitWWW, ::TavixEngine::WWWInternalCalls::InitWWW,                                       \
      "TavixEngine.WWW::InitWWW(System.String,System.Byte[],"                                      \
      "System.String[])")                                                                          \
    X(WWW_GetTexture, ::TavixEngine::WWWInternalCalls::GetTexture,                                 \
      "TavixEngine.WWW::GetTexture(System.Boolean)")

// One entry type per internal call: the name a managed caller uses.
namespace InternalCalls
{
// Makes a type that holds the call's signature and key but no data. The GUI_get_usePageScrollbars
// row, for example, becomes a struct whose Function is bool (*)() and whose kKey is
// "TavixEngine.GUI::get_usePageScrollbars()". The type is taken with decltype, which does not
// evaluate or call the function, so a changed signature reaches managed callers as soon as they
// are recompiled. Keys that are split over several lines are adjacent string literals, which the
// compiler joins into one: a row ending in "System." and "IntPtr)" yields "System.IntPtr)".
#define TAVIX_INTERNAL_CALL_ENTRY(Entry, implementation, key)                                      \
    struct Entry                                                                                   \
    {                                                                                              \
        using Function = decltype(&implementation);                                                \
        static constexpr const char* kKey = key;                                                   \
    };
// Every row declares a struct in this namespace, so a repeated Entry name stops the build as a
// redefinition. Putting the class in front keeps names apart that would otherwise clash, as with
// TextAsset_get_text and TextMesh_get_text. A key that appears twice, or one that does not fit its
// function, is not caught by this expansion, since to the compiler the key is just text; compare
// the parameter types in the key with the C++ signature by hand when a row is added or changed.
TAVIX_INTERNAL_CALLS(TAVIX_INTERNAL_CALL_ENTRY)
#undef TAVIX_INTERNAL_CALL_ENTRY
}  // namespace InternalCalls

// A managed caller's call of a table entry: InternalCall(Matrix4x4_Ortho)(l, r, b, t, n, f).
#define InternalCall(Entry) TAVIX_INTERNAL_CALL(::InternalCalls::Entry)

// A table entry as data: its binding key and implementation.
struct InternalCallEntry
{
    // Points at a string literal, so it needs no freeing and stays valid for the whole run. The
    // text holds the parameter list too, but only the part before the bracket serves as the
    // registered name: "TavixEngine.Input::GetAxis(System.String)" is registered as
    // "TavixEngine.Input::GetAxis". Two overloads of one managed method would therefore end up
    // under the same name, so a class can have only one bound method of each name.
    const char* key;
    // The implementation's address with its type erased, so that functions of different signatures
    // fit in one array. It may only be called after a cast back to the exact type of the
    // implementation, which is the Function of the matching entry type; a call through another
    // signature is undefined behavior. Holding a function pointer in an object pointer is
    // something C++ leaves to the platform to support.
    const void* function;
};
// The table in its order.
const InternalCallEntry* GetInternalCallTable(size_t* count);

// Registers every entry of the table under its bare name, in table order.
void RegisterAllInternalCalls();
