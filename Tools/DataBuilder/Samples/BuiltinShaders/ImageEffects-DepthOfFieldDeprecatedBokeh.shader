// The older depth of field's bokeh sprites: each quad of the batch reads its
// cell of the bokeh sources (_Source) in the vertex shader and spreads over
// its circle of confusion (_ArScale), drawing the sprite shape (_MainTex) in
// the source's colour by _Intensity, added. OpenGL ES 3 only (texture reads
// in the vertex shader).
Shader "Hidden/Image Effects/Depth Of Field Deprecated Bokeh" {
    Properties {
        _MainTex ("Sprite", 2D) = "white" {}
        _Source ("Sources", 2D) = "black" {}
    }
    SubShader {
        Pass {
            ZTest Always Cull Off ZWrite Off
            Blend One One
            Program "vp" {
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    Bind "texcoord1" TexCoord1
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
in mediump vec4 in_TEXCOORD0;
in mediump vec4 in_TEXCOORD1;
uniform highp sampler2D _Source;
uniform vec4 _ArScale;
out highp vec2 uv;
out mediump vec4 colour;
void main() {
    // The cell's bokeh source: its colour, and its circle of confusion as the size.
    vec4 source = textureLod(_Source, in_TEXCOORD1.xy, 0.0);
    float size = source.a * step(0.001, dot(source.rgb, vec3(1.0)));
    vec2 corner = (in_TEXCOORD0.xy - 0.5) * 2.0 * _ArScale.xy * size;
    gl_Position = vec4(in_POSITION0.xy + corner, 0.0, 1.0);
    uv = in_TEXCOORD0.xy;
    colour = source;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
in highp vec2 uv;
layout(location = 0) out mediump vec4 SV_Target0;
in mediump vec4 colour;
uniform sampler2D _MainTex;
uniform float _Intensity;
void main() {
    SV_Target0 = vec4(colour.rgb * texture(_MainTex, uv).r * _Intensity, 0.0);
}
#endif
"
                }
            }
            Program "fp" {
                SubProgram "gles3 " { "!!GLES3" }
            }
        }
    }
    Fallback Off
}
