// The hello sample's forward-lit quad: its colour lit by the main
// directional light over the object's ambient (the constant and linear
// spherical harmonics) in the base pass, and by each further per-pixel light
// in an additive pass, a point light fading to nothing at its range.
Shader "Sample/Lit Forward" {
    Properties {
        _Color ("Colour", Color) = (1, 1, 1, 1)
    }
    SubShader {
        Tags { "RenderType"="Opaque" }
        Pass {
            Tags { "LightMode"="ForwardBase" }
            Cull Off
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "normal" Normal
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute mediump vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying highp vec3 xlv_WORLD;
varying mediump vec3 xlv_NORMAL;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_WORLD = (_Object2World * _glesVertex).xyz;
    xlv_NORMAL = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
}
#endif
#ifdef FRAGMENT
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform mediump vec4 tavix_SHAr;
uniform mediump vec4 tavix_SHAg;
uniform mediump vec4 tavix_SHAb;
uniform mediump vec4 _Color;
varying highp vec3 xlv_WORLD;
varying mediump vec3 xlv_NORMAL;
void main() {
    mediump vec4 n = vec4(normalize(xlv_NORMAL), 1.0);
    mediump vec3 ambient = vec3(dot(tavix_SHAr, n), dot(tavix_SHAg, n), dot(tavix_SHAb, n));
    mediump float diffuse = max(dot(n.xyz, _WorldSpaceLightPos0.xyz), 0.0);
    gl_FragColor = vec4(_Color.rgb * (max(ambient, 0.0) + _LightColor0.rgb * diffuse), 1.0);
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
uniform highp mat4 _Object2World;
out highp vec3 vs_WORLD;
out mediump vec3 vs_NORMAL;
void main() {
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_WORLD = (_Object2World * in_POSITION0).xyz;
    vs_NORMAL = normalize((_Object2World * vec4(in_NORMAL0, 0.0)).xyz);
}
#endif
#ifdef FRAGMENT
#version 300 es
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform mediump vec4 tavix_SHAr;
uniform mediump vec4 tavix_SHAg;
uniform mediump vec4 tavix_SHAb;
uniform mediump vec4 _Color;
in highp vec3 vs_WORLD;
in mediump vec3 vs_NORMAL;
layout(location = 0) out mediump vec4 SV_Target0;
void main() {
    mediump vec4 n = vec4(normalize(vs_NORMAL), 1.0);
    mediump vec3 ambient = vec3(dot(tavix_SHAr, n), dot(tavix_SHAg, n), dot(tavix_SHAb, n));
    mediump float diffuse = max(dot(n.xyz, _WorldSpaceLightPos0.xyz), 0.0);
    SV_Target0 = vec4(_Color.rgb * (max(ambient, 0.0) + _LightColor0.rgb * diffuse), 1.0);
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
        Pass {
            Tags { "LightMode"="ForwardAdd" }
            Cull Off
            ZWrite Off
            Blend One One
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "normal" Normal
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute mediump vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying highp vec3 xlv_WORLD;
varying mediump vec3 xlv_NORMAL;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_WORLD = (_Object2World * _glesVertex).xyz;
    xlv_NORMAL = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
}
#endif
#ifdef FRAGMENT
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp mat4 _LightMatrix0;
uniform mediump vec4 _LightColor0;
uniform mediump vec4 _Color;
varying highp vec3 xlv_WORLD;
varying mediump vec3 xlv_NORMAL;
void main() {
    highp vec3 toLight = _WorldSpaceLightPos0.xyz - xlv_WORLD * _WorldSpaceLightPos0.w;
    highp vec3 lightSpace = (_LightMatrix0 * vec4(xlv_WORLD, 1.0)).xyz;
    mediump float attenuation = _WorldSpaceLightPos0.w > 0.0 ? clamp(1.0 - dot(lightSpace, lightSpace), 0.0, 1.0) : 1.0;
    mediump float diffuse = max(dot(normalize(xlv_NORMAL), normalize(toLight)), 0.0);
    gl_FragColor = vec4(_Color.rgb * _LightColor0.rgb * (diffuse * attenuation), 1.0);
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
uniform highp mat4 _Object2World;
out highp vec3 vs_WORLD;
out mediump vec3 vs_NORMAL;
void main() {
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_WORLD = (_Object2World * in_POSITION0).xyz;
    vs_NORMAL = normalize((_Object2World * vec4(in_NORMAL0, 0.0)).xyz);
}
#endif
#ifdef FRAGMENT
#version 300 es
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp mat4 _LightMatrix0;
uniform mediump vec4 _LightColor0;
uniform mediump vec4 _Color;
in highp vec3 vs_WORLD;
in mediump vec3 vs_NORMAL;
layout(location = 0) out mediump vec4 SV_Target0;
void main() {
    highp vec3 toLight = _WorldSpaceLightPos0.xyz - vs_WORLD * _WorldSpaceLightPos0.w;
    highp vec3 lightSpace = (_LightMatrix0 * vec4(vs_WORLD, 1.0)).xyz;
    mediump float attenuation = _WorldSpaceLightPos0.w > 0.0 ? clamp(1.0 - dot(lightSpace, lightSpace), 0.0, 1.0) : 1.0;
    mediump float diffuse = max(dot(normalize(vs_NORMAL), normalize(toLight)), 0.0);
    SV_Target0 = vec4(_Color.rgb * _LightColor0.rgb * (diffuse * attenuation), 1.0);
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
}
