// vertex
    uniform highp mat4 glstate_matrix_mvp;
attribute highp vec4 _glesVertex;
attribute mediump vec3 _glesNormal;
attribute lowp vec4 _glesColor;
varying lowp vec4 v_color;

void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    gl_PointSize = 1.0;
    vec4 vertexColor = _glesColor;
    v_color = vertexColor;
}
// fragment
varying lowp vec4 v_color;
uniform lowp float _glesAlphaTestReference;

void main()
{
    lowp vec4 color = v_color;
    gl_FragColor = color;
    if (color.a <=_glesAlphaTestReference)
        discard;
}
