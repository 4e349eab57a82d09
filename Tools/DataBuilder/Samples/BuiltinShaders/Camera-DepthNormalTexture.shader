// A camera's depth-normals texture: each opaque object's view-space normal
// (its x and y projected from the pole behind the view, in red and green)
// and its linear depth (the view distance over the far plane, in blue and
// alpha as two bytes). Cleared to (0.5, 0.5, 1, 1): facing the camera, far.
Shader "Hidden/Camera-DepthNormalTexture" {
    SubShader {
        Tags { "RenderType"="Opaque" }
        Pass {
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "normal" Normal
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute mediump vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 glstate_matrix_invtrans_modelview0;
uniform highp vec4 _ProjectionParams;
varying highp vec4 xlv_TEXCOORD0;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_TEXCOORD0.xyz = mat3(glstate_matrix_invtrans_modelview0) * _glesNormal;
    xlv_TEXCOORD0.w = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;
}
#endif
#ifdef FRAGMENT
varying highp vec4 xlv_TEXCOORD0;
void main() {
    highp vec3 n = normalize(xlv_TEXCOORD0.xyz);
    highp vec2 xy = n.xy / ((n.z + 1.0) * 1.7777) * 0.5 + 0.5;
    highp vec2 depth = fract(vec2(1.0, 255.0) * clamp(xlv_TEXCOORD0.w, 0.0, 0.999));
    depth.x -= depth.y / 255.0;
    gl_FragColor = vec4(xy, depth);
}
#endif
"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "normal" Normal
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
in mediump vec3 in_NORMAL0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 glstate_matrix_invtrans_modelview0;
uniform highp vec4 _ProjectionParams;
out highp vec4 vs_TEXCOORD0;
void main() {
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0.xyz = mat3(glstate_matrix_invtrans_modelview0) * in_NORMAL0;
    vs_TEXCOORD0.w = -(glstate_matrix_modelview0 * in_POSITION0).z * _ProjectionParams.w;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
in highp vec4 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main() {
    vec3 n = normalize(vs_TEXCOORD0.xyz);
    vec2 xy = n.xy / ((n.z + 1.0) * 1.7777) * 0.5 + 0.5;
    vec2 depth = fract(vec2(1.0, 255.0) * clamp(vs_TEXCOORD0.w, 0.0, 0.999));
    depth.x -= depth.y / 255.0;
    SV_Target0 = vec4(xy, depth);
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
