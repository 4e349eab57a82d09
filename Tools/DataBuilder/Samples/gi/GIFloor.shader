// The GI sample's floor: its colour times the realtime GI lightmap, read at
// the mesh's first texture coordinates placed in the atlas by the
// renderer's dynamic lightmap scale and offset. The lightmap holds linear
// light as RGBM of the decode values' range (x); their exponent (y, 1 in
// linear colour space, 1 / 2.2 in gamma) takes it to the colour space.
Shader "Sample/Realtime GI Floor" {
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
                    Bind "texcoord" TexCoord0
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute mediump vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 tavix_DynamicLightmapST;
varying highp vec2 xlv_LIGHTMAP;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_LIGHTMAP = _glesMultiTexCoord0.xy * tavix_DynamicLightmapST.xy + tavix_DynamicLightmapST.zw;
}
#endif
#ifdef FRAGMENT
uniform sampler2D tavix_DynamicLightmap;
uniform mediump vec4 tavix_DynamicLightmap_HDR;
uniform mediump vec4 _Color;
varying highp vec2 xlv_LIGHTMAP;
void main() {
    mediump vec4 texel = texture2D(tavix_DynamicLightmap, xlv_LIGHTMAP);
    mediump vec3 gi = texel.rgb * (tavix_DynamicLightmap_HDR.x * texel.a);
    gl_FragColor = vec4(_Color.rgb * pow(gi, vec3(tavix_DynamicLightmap_HDR.y)), 1.0);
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
in mediump vec4 in_TEXCOORD0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 tavix_DynamicLightmapST;
out highp vec2 vs_LIGHTMAP;
void main() {
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_LIGHTMAP = in_TEXCOORD0.xy * tavix_DynamicLightmapST.xy + tavix_DynamicLightmapST.zw;
}
#endif
#ifdef FRAGMENT
#version 300 es
uniform mediump sampler2D tavix_DynamicLightmap;
uniform mediump vec4 tavix_DynamicLightmap_HDR;
uniform mediump vec4 _Color;
in highp vec2 vs_LIGHTMAP;
layout(location = 0) out mediump vec4 SV_Target0;
void main() {
    mediump vec4 texel = texture(tavix_DynamicLightmap, vs_LIGHTMAP);
    mediump vec3 gi = texel.rgb * (tavix_DynamicLightmap_HDR.x * texel.a);
    SV_Target0 = vec4(_Color.rgb * pow(gi, vec3(tavix_DynamicLightmap_HDR.y)), 1.0);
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
        // The meta pass: the floor laid out in its GI system's lightmap
        // space, writing its linear albedo (coverage in A) for the GI
        // runtime's capture. It emits nothing.
        Pass {
            Name "META"
            Tags { "LightMode"="Meta" }
            Cull Off
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute mediump vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 tavix_LightmapST;
void main() {
    highp vec2 place = _glesMultiTexCoord0.xy * tavix_LightmapST.xy + tavix_LightmapST.zw;
    gl_Position = glstate_matrix_mvp * vec4(place, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
uniform mediump vec4 tavix_MetaFragmentControl;
uniform mediump float tavix_OneOverOutputBoost;
uniform mediump float tavix_MaxOutputValue;
uniform mediump float tavix_UseLinearSpace;
void main() {
    mediump vec3 albedo = tavix_UseLinearSpace > 0.5 ? _Color.rgb : pow(_Color.rgb, vec3(2.2));
    albedo = clamp(pow(albedo, vec3(clamp(tavix_OneOverOutputBoost, 0.0, 1.0))), 0.0, tavix_MaxOutputValue);
    gl_FragColor = tavix_MetaFragmentControl.x > 0.5 ? vec4(albedo, 1.0) : vec4(0.0, 0.0, 0.0, 1.0);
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
in mediump vec4 in_TEXCOORD0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 tavix_LightmapST;
void main() {
    highp vec2 place = in_TEXCOORD0.xy * tavix_LightmapST.xy + tavix_LightmapST.zw;
    gl_Position = glstate_matrix_mvp * vec4(place, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
#version 300 es
uniform mediump vec4 _Color;
uniform mediump vec4 tavix_MetaFragmentControl;
uniform mediump float tavix_OneOverOutputBoost;
uniform mediump float tavix_MaxOutputValue;
uniform mediump float tavix_UseLinearSpace;
layout(location = 0) out mediump vec4 SV_Target0;
void main() {
    mediump vec3 albedo = tavix_UseLinearSpace > 0.5 ? _Color.rgb : pow(_Color.rgb, vec3(2.2));
    albedo = clamp(pow(albedo, vec3(clamp(tavix_OneOverOutputBoost, 0.0, 1.0))), 0.0, tavix_MaxOutputValue);
    SV_Target0 = tavix_MetaFragmentControl.x > 0.5 ? vec4(albedo, 1.0) : vec4(0.0, 0.0, 0.0, 1.0);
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
