// A sky made from the view direction alone, drawn pass by pass over the sky's
// sphere (whose texture coordinates are its directions): from a pale horizon
// up to a deeper zenith, both tinted, the ground colour below the horizon
// (blended over an eighth of the way down), and the sun as a disc of its
// light's colour around "_WorldSpaceLightPos0" (no sun while its colour is
// zero, as during a reflection probe's render), all times the exposure.
Shader "Skybox/Procedural" {
    Properties {
        _SkyTint ("Sky Tint", Color) = (0.5, 0.5, 0.5, 1)
        _GroundColor ("Ground", Color) = (0.37, 0.35, 0.34, 1)
        _Exposure ("Exposure", Range(0, 8)) = 1.3
        _SunSize ("Sun Size", Range(0, 1)) = 0.04
    }
    SubShader {
        Tags { "Queue"="Background" "RenderType"="Background" }
        Pass {
            Cull Off ZWrite Off
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec3 xlv_TEXCOORD0;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _SkyTint;
uniform vec4 _GroundColor;
uniform float _Exposure;
uniform float _SunSize;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
varying highp vec3 xlv_TEXCOORD0;
void main() {
    vec3 direction = normalize(xlv_TEXCOORD0);
    vec3 tint = _SkyTint.rgb * 2.0;
    vec3 horizon = vec3(0.85, 0.9, 1.0) * tint;
    vec3 zenith = vec3(0.25, 0.45, 0.85) * tint;
    vec3 sky = mix(horizon, zenith, sqrt(clamp(direction.y, 0.0, 1.0)));
    vec3 color = mix(sky, _GroundColor.rgb, clamp(-direction.y * 8.0, 0.0, 1.0));
    float edge = 1.0 - 0.5 * _SunSize * _SunSize;
    float sun = smoothstep(edge - 0.0005, edge + 0.0005, dot(direction, _WorldSpaceLightPos0.xyz));
    gl_FragColor = vec4((color + _LightColor0.rgb * sun) * _Exposure, 1.0);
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
out highp vec3 vs_TEXCOORD0;
void main() {
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0.xyz;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
uniform vec4 _SkyTint;
uniform vec4 _GroundColor;
uniform float _Exposure;
uniform float _SunSize;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
in highp vec3 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main() {
    vec3 direction = normalize(vs_TEXCOORD0);
    vec3 tint = _SkyTint.rgb * 2.0;
    vec3 horizon = vec3(0.85, 0.9, 1.0) * tint;
    vec3 zenith = vec3(0.25, 0.45, 0.85) * tint;
    vec3 sky = mix(horizon, zenith, sqrt(clamp(direction.y, 0.0, 1.0)));
    vec3 color = mix(sky, _GroundColor.rgb, clamp(-direction.y * 8.0, 0.0, 1.0));
    float edge = 1.0 - 0.5 * _SunSize * _SunSize;
    float sun = smoothstep(edge - 0.0005, edge + 0.0005, dot(direction, _WorldSpaceLightPos0.xyz));
    SV_Target0 = vec4((color + _LightColor0.rgb * sun) * _Exposure, 1.0);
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
