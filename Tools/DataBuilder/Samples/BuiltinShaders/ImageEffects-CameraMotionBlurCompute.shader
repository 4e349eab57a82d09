// The reconstruction of the camera motion blur for devices with compute
// support: pass 0 the tile maxima of the velocity, 1 the neighbour maxima, 2
// the blur along them with the soft depth distance.
Shader "Hidden/Image Effects/Camera Motion Blur Compute" {
    Properties {
        _MainTex ("Base", 2D) = "white" {}
        _VelTex ("Velocity", 2D) = "black" {}
        _NeighbourMaxTex ("Neighbour maximum", 2D) = "black" {}
        _NoiseTex ("Noise", 2D) = "grey" {}
    }
    SubShader {
        Pass {
            ZTest Always Cull Off ZWrite Off
            Program "vp" {
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
in mediump vec4 in_TEXCOORD0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 uv;
void main() {
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0.xy;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
in highp vec2 uv;
layout(location = 0) out mediump vec4 SV_Target0;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _VelTex;
uniform vec4 _VelTex_TexelSize;
uniform sampler2D _NeighbourMaxTex;
uniform sampler2D _NoiseTex;
uniform highp mat4 _ToPrevViewProjCombined;
uniform float _MaxVelocity;
uniform float _MaxRadiusOrKInPaper;
uniform float _MinVelocity;
uniform float _VelocityScale;
uniform float _Jitter;
uniform float _DisplayVelocityScale;
uniform float _SoftZDistance;
uniform vec4 _BlurDirectionPointer;
uniform vec4 _ZBufferParams;
float Linear01(float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
// The longer of two velocities (in texels).
vec2 Longer(vec2 a, vec2 b) { return dot(a, a) >= dot(b, b) ? a : b; }
void main() {
    // The tile covers k by k texels of the velocity.
    float k = _MaxRadiusOrKInPaper;
    vec2 first = floor(uv / _MainTex_TexelSize.xy / k) * k;
    vec2 most = vec2(0.0);
    for (int y = 0; y < 10; ++y) {
        if (float(y) >= k)
            break;
        for (int x = 0; x < 10; ++x) {
            if (float(x) >= k)
                break;
            vec2 at = (first + vec2(float(x), float(y)) + 0.5) * _MainTex_TexelSize.xy;
            most = Longer(most, texture(_MainTex, at).xy);
        }
    }
    SV_Target0 = vec4(most, 0.0, 1.0);
}
#endif
"
                }
            }
            Program "fp" {
                SubProgram "gles3 " { "!!GLES3" }
            }
        }
        Pass {
            ZTest Always Cull Off ZWrite Off
            Program "vp" {
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
in mediump vec4 in_TEXCOORD0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 uv;
void main() {
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0.xy;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
in highp vec2 uv;
layout(location = 0) out mediump vec4 SV_Target0;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _VelTex;
uniform vec4 _VelTex_TexelSize;
uniform sampler2D _NeighbourMaxTex;
uniform sampler2D _NoiseTex;
uniform highp mat4 _ToPrevViewProjCombined;
uniform float _MaxVelocity;
uniform float _MaxRadiusOrKInPaper;
uniform float _MinVelocity;
uniform float _VelocityScale;
uniform float _Jitter;
uniform float _DisplayVelocityScale;
uniform float _SoftZDistance;
uniform vec4 _BlurDirectionPointer;
uniform vec4 _ZBufferParams;
float Linear01(float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
// The longer of two velocities (in texels).
vec2 Longer(vec2 a, vec2 b) { return dot(a, a) >= dot(b, b) ? a : b; }
void main() {
    vec2 most = vec2(0.0);
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            most = Longer(most, texture(_MainTex, uv + vec2(float(x), float(y)) * _MainTex_TexelSize.xy).xy);
    SV_Target0 = vec4(most, 0.0, 1.0);
}
#endif
"
                }
            }
            Program "fp" {
                SubProgram "gles3 " { "!!GLES3" }
            }
        }
        Pass {
            ZTest Always Cull Off ZWrite Off
            Program "vp" {
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
in mediump vec4 in_TEXCOORD0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 uv;
void main() {
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    uv = in_TEXCOORD0.xy;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
in highp vec2 uv;
layout(location = 0) out mediump vec4 SV_Target0;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform sampler2D _VelTex;
uniform vec4 _VelTex_TexelSize;
uniform sampler2D _NeighbourMaxTex;
uniform sampler2D _NoiseTex;
uniform highp mat4 _ToPrevViewProjCombined;
uniform float _MaxVelocity;
uniform float _MaxRadiusOrKInPaper;
uniform float _MinVelocity;
uniform float _VelocityScale;
uniform float _Jitter;
uniform float _DisplayVelocityScale;
uniform float _SoftZDistance;
uniform vec4 _BlurDirectionPointer;
uniform vec4 _ZBufferParams;
float Linear01(float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
// The longer of two velocities (in texels).
vec2 Longer(vec2 a, vec2 b) { return dot(a, a) >= dot(b, b) ? a : b; }
const int kTaps = 16;
void main() {
    vec4 c = texture(_MainTex, uv);
    vec2 most = texture(_NeighbourMaxTex, uv).xy;
    if (length(most) < _MinVelocity) {
        SV_Target0 = c;
        return;
    }
    float depth = Linear01(texture(_CameraDepthTexture, uv).r);
    float noise = (texture(_NoiseTex, uv * _MainTex_TexelSize.zw / 64.0).r - 0.5) * _Jitter;
    vec2 own = texture(_VelTex, uv).xy;
    float total = 1.0;
    vec4 sum = c;
    for (int i = 0; i < kTaps; ++i) {
        float t = (float(i) + 0.5) / float(kTaps) - 0.5 + noise / float(kTaps);
        vec2 at = uv + most * t * _MainTex_TexelSize.xy;
        float tapDepth = Linear01(texture(_CameraDepthTexture, at).r);
        float distance = length(most * t);
        float tapSpeed = length(texture(_VelTex, at).xy);
        // A nearer tap counts as far as it moves itself, a farther one as far
        // as this pixel moves.
        float front = clamp((depth - tapDepth) / max(_SoftZDistance, 0.00025) + 0.5, 0.0, 1.0);
        float w = front * step(distance, tapSpeed + 0.5) +
                  (1.0 - front) * step(distance, length(own) + 0.5);
        sum += texture(_MainTex, at) * w;
        total += w;
    }
    SV_Target0 = sum / total;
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
