#pragma once

#include <juce_opengl/juce_opengl.h>

#include <initializer_list>
#include <vector>

// One uniform value of a fill: a float or a vector of two to four floats,
// set by name.
struct Shader_Uniform
{
   Shader_Uniform (const char *name, float x);
   Shader_Uniform (const char *name, float x, float y);
   Shader_Uniform (const char *name, float x, float y, float z);
   Shader_Uniform (const char *name, float x, float y, float z, float w);

   const char *name;   // a constant text
   int size;
   float value [4];
};

using Shader_Uniforms = std::vector <Shader_Uniform>;

// The executor of the surface's rendering: fills one rectangle of a
// graphics context on an OpenGL target with a program, straight alpha
// blended over what is there. The program keeps every uniform that a fill
// does not set at the value it last received.
namespace Shader_Fill
{

// Sets the uniforms on the linked program; a name the program does not
// read is skipped.
void apply (juce::OpenGLShaderProgram &program, const Shader_Uniforms &uniforms);

// Replaces the program's activation callback with one that sets the
// uniforms, enables blending with GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA and
// fills the area (cut at the context's clip bounds; an empty area fills
// nothing but still sets the uniforms).
void fill (juce::LowLevelGraphicsContext &graphics, juce::OpenGLGraphicsContextCustomShader &program,
           juce::Rectangle <int> area, Shader_Uniforms uniforms);

} // namespace Shader_Fill
