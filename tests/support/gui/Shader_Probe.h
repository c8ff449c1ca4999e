#pragma once

#include "gui/surface/Shader_Fill.h"

#include <juce_opengl/juce_opengl.h>

#include <functional>
#include <memory>
#include <vector>

namespace velq_test
{

// One pixel read back from a target: components 0..1 as stored.
struct Probe_Pixel
{
   float r;
   float g;
   float b;
   float a;
};

// The pixels of a target, rows top-down as a program's pixelPos counts them.
struct Probe_Image
{
   Probe_Pixel at (int x, int y) const { return pixels [size_t (y * width + x)]; }

   int width = 0;
   int height = 0;
   std::vector <Probe_Pixel> pixels;
};

// An OpenGL context of its own, on a small window, for compiling fragment
// programs and reading back what they draw into a small framebuffer.
// Work runs on the context's render thread with the context current, while
// the calling thread (the tests' message thread) pumps messages.
class Shader_Probe
{
public:
   enum class Mode
   {
      raw,       // the program's own output, blending off
      blended    // through Shader_Fill, blended over the background
   };

   Shader_Probe ();
   ~Shader_Probe ();

   // Runs job on the render thread; false when it did not run in time.
   bool run (const std::function <void (juce::OpenGLContext &)> &job);

   // Paints into a width x height framebuffer cleared to background, through
   // a graphics context on it, and reads the pixels back.
   Probe_Image paint (int width, int height, juce::Colour background,
                      const std::function <void (juce::LowLevelGraphicsContext &)> &painter);

   // Fills the whole target with the program.
   Probe_Image draw (juce::OpenGLGraphicsContextCustomShader &program, const Shader_Uniforms &uniforms,
                     int width, int height, Mode mode = Mode::raw,
                     juce::Colour background = juce::Colours::transparentBlack);

   // Compiles and links the program as the framework does on this context;
   // the error text on failure.
   juce::Result compile (juce::OpenGLGraphicsContextCustomShader &program);

   // Compiles the program's whole fragment text alone as GLSL 1.10, the
   // dialect of a legacy context; the error text on failure.
   juce::Result compile_legacy (const juce::OpenGLGraphicsContextCustomShader &program);

   // The uniforms the linked program reads, without the framework's own.
   juce::StringArray active_uniforms (juce::OpenGLGraphicsContextCustomShader &program);

   // The GL name of the linked program (0 when it does not link).
   unsigned int program_id (juce::OpenGLGraphicsContextCustomShader &program);

   // Whether name is a live program object of the context.
   bool is_program (unsigned int name);

private:
   class Window;
   std::unique_ptr <Window> _window;
   juce::OpenGLContext _context;
};

} // namespace velq_test
