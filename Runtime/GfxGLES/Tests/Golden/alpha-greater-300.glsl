// vertex
#version 300 es
uniform _ffTransform {
     highp mat4 glstate_matrix_mvp;
};
in highp vec4 _glesVertex;
in mediump vec3 _glesNormal;
in lowp vec4 _glesColor;
out lowp vec4 v_color;

void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    gl_PointSize = 1.0;
    vec4 vertexColor = _glesColor;
    v_color = vertexColor;
}
// fragment
#version 300 es
in lowp vec4 v_color;
uniform lowp float _glesAlphaTestReference;
out lowp vec4 _glesFragColor;

void main()
{
    lowp vec4 color = v_color;
    _glesFragColor = color;
    if (color.a <=_glesAlphaTestReference)
        discard;
}
