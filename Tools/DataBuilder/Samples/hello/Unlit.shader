// The hello sample's overlay material: unlit colours drawn over the picture
// (no depth test, no depth writes), white in pass 0 and sky blue in pass 1,
// for the script that draws a frame and a quad through Material.SetPass.
Shader "Sample/Unlit Overlay" {
    SubShader {
        Pass {
            Lighting Off
            Cull Off
            ZTest Always
            ZWrite Off
            Color (1, 1, 1, 1)
        }
        Pass {
            Lighting Off
            Cull Off
            ZTest Always
            ZWrite Off
            Color (0.3, 0.7, 1, 1)
        }
    }
}
