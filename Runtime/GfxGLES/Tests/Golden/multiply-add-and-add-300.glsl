// vertex
#version 300 es
uniform _ffTransform {
     highp mat4 glstate_matrix_mvp;
};
in highp vec4 _glesVertex;
in mediump vec3 _glesNormal;
in lowp vec4 _glesColor;
out lowp vec4 v_color;
uniform highp vec4 _glesFogParams;
uniform lowp vec4 _glesFogColor;
out lowp vec4 _glesFogColorPreMul;
out lowp vec4 _glesFogVar;
in mediump vec4 _glesMultiTexCoord0;
uniform highp vec4 _glesTextureST0;
out mediump vec2 v_texCoord0;

void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    gl_PointSize = 1.0;
    vec4 vertexColor = _glesColor;
    v_texCoord0 = _glesMultiTexCoord0.xy * _glesTextureST0.xy + _glesTextureST0.zw;
    _glesFogVar = vec4(clamp (_glesFogParams.z * gl_Position.z + _glesFogParams.w, 0.0, 1.0)); _glesFogVar.a = 1.0;
    _glesFogColorPreMul = _glesFogColor * (vec4(1.0)-_glesFogVar);
    v_color = vertexColor;
}
// fragment
#version 300 es
in lowp vec4 v_color;
uniform lowp float _glesAlphaTestReference;
in lowp vec4 _glesFogColorPreMul;
in lowp vec4 _glesFogVar;
in mediump vec2 v_texCoord0;
uniform sampler2D u_sampler0;
uniform lowp vec4 _glesTextureEnvColor0;
out lowp vec4 _glesFragColor;

void main()
{
    lowp vec4 color = v_color;
    {
        /* Combiner 0 */
        lowp vec4 texture = texture(u_sampler0, v_texCoord0);
        lowp vec4 prev = v_color;
        color.rgb = ((texture).rgb * (v_color).aaa + (v_color).rgb);
        color.a = ((v_color).a + (vec4(1.0) - prev).a);
    }
    _glesFragColor = color * _glesFogVar + _glesFogColorPreMul;
    if (color.a <_glesAlphaTestReference)
        discard;
}
