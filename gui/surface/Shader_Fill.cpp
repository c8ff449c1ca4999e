/*
 * Hands uniform values to a JUCE shader program at the moment the program becomes active, then
 * fills a rectangle with it. A fill stores its uniform list in the program's activation callback,
 * and the callback passes that list to apply before it sets up blending.
 */
#include "gui/surface/Shader_Fill.h"

#include <utility>

Shader_Uniform::Shader_Uniform (const char *name_, float x)
:  name (name_), size (1), value { x, 0.f, 0.f, 0.f }
{
}

Shader_Uniform::Shader_Uniform (const char *name_, float x, float y)
:  name (name_), size (2), value { x, y, 0.f, 0.f }
{
}

Shader_Uniform::Shader_Uniform (const char *name_, float x, float y, float z)
:  name (name_), size (3), value { x, y, z, 0.f }
{
}

Shader_Uniform::Shader_Uniform (const char *name_, float x, float y, float z, float w)
:  name (name_), size (4), value { x, y, z, w }
{
}

namespace Shader_Fill
{

void apply (juce::OpenGLShaderProgram &program, const Shader_Uniforms &uniforms)
{
   for (const Shader_Uniform &u : uniforms)
   {
      const float *v = u.value;
      // The size picks the setUniform overload, since vectors of different length take different
      // calls; the zeros that pad value stay unsent.
      switch (u.size)
      {
      case 1: program.setUniform (u.name, v [0]); break;
      case 2: program.setUniform (u.name, v [0], v [1]); break;
      case 3: program.setUniform (u.name, v [0], v [1], v [2]); break;
      default: program.setUniform (u.name, v [0], v [1], v [2], v [3]); break;
      }
   }
}

void fill (juce::LowLevelGraphicsContext &graphics, juce::OpenGLGraphicsContextCustomShader &program,
           juce::Rectangle <int> area, Shader_Uniforms uniforms)
{
   // The framework draws what it queued before when it activates the
   // program: blending set here applies to this fill only.
   program.onShaderActivated = [u = std::move (uniforms)] (juce::OpenGLShaderProgram &linked) {
      apply (linked, u);
      juce::gl::glEnable (juce::gl::GL_BLEND);
      juce::gl::glBlendFunc (juce::gl::GL_SRC_ALPHA, juce::gl::GL_ONE_MINUS_SRC_ALPHA);
   };
   // The callback must be in place before this call, which is what activates the program.
   program.fillRect (graphics, area);
}

} // namespace Shader_Fill
