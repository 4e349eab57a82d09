// A deferred camera's depth-normals texture from its own buffers: each
// pixel's world normal (the base pass's normals texture, as n * 0.5 + 0.5)
// turned into the view and its depth (the camera's depth texture) made the
// view distance over the far plane, encoded as the forward paths'
// depth-normals pass writes them (x and y of the view normal projected from
// the pole behind the view in red and green, the depth in blue and alpha as
// two bytes). Pixels without an object keep the texture's clear.
Shader "Hidden/Internal-CombineDepthNormals" {
    SubShader {
        Pass {
            ZWrite Off ZTest Always Cull Off
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 xlv_TEXCOORD0;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
varying highp vec2 xlv_TEXCOORD0;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp mat4 tavix_CameraInvProjection;
uniform highp mat4 _WorldToCamera;
uniform highp vec4 _ProjectionParams;
void main() {
    vec2 uv = xlv_TEXCOORD0;
    float depth = texture2D(_CameraDepthTexture, uv).r;
    if (depth >= 1.0)
        discard;
    vec4 view = tavix_CameraInvProjection * vec4(uv * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    float distance = -view.z / view.w;
    vec3 world = texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0;
    vec3 n = normalize((_WorldToCamera * vec4(world, 0.0)).xyz * vec3(1.0, 1.0, -1.0));
    vec2 xy = n.xy / ((n.z + 1.0) * 1.7777) * 0.5 + 0.5;
    vec2 encoded = fract(vec2(1.0, 255.0) * clamp(distance * _ProjectionParams.w, 0.0, 0.999));
    encoded.x -= encoded.y / 255.0;
    gl_FragColor = vec4(xy, encoded);
}
#endif
"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
in highp vec4 in_TEXCOORD0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 vs_TEXCOORD0;
void main() {
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0.xy;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp mat4 tavix_CameraInvProjection;
uniform highp mat4 _WorldToCamera;
uniform highp vec4 _ProjectionParams;
void main() {
    vec2 uv = vs_TEXCOORD0;
    float depth = texture(_CameraDepthTexture, uv).r;
    if (depth >= 1.0)
        discard;
    vec4 view = tavix_CameraInvProjection * vec4(uv * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    float distance = -view.z / view.w;
    vec3 world = texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0;
    vec3 n = normalize((_WorldToCamera * vec4(world, 0.0)).xyz * vec3(1.0, 1.0, -1.0));
    vec2 xy = n.xy / ((n.z + 1.0) * 1.7777) * 0.5 + 0.5;
    vec2 encoded = fract(vec2(1.0, 255.0) * clamp(distance * _ProjectionParams.w, 0.0, 0.999));
    encoded.x -= encoded.y / 255.0;
    SV_Target0 = vec4(xy, encoded);
}
#endif
"
                }
            }
            Program "fp" {
                SubProgram "gles " { "!!GLES" }
                SubProgram "gles3 " { "!!GLES3" }
            }
        }
    }
    Fallback Off
}
