/*
 * Runs OpenGL work on a context's render thread and brings the results back to the calling thread.
 * Everything goes through run, which queues a job and pumps messages until the job has finished.
 * On top of it, paint adds a framebuffer, a graphics context and the reading back of pixels;
 * drawing, compiling and the queries that need a linked program use paint, while the others call
 * run directly.
 */
#include "support/gui/Shader_Probe.h"

#include "support/gui/Message_Pump.h"

#include <atomic>

namespace velq_test
{

namespace
{

// Side of the target for calls that need a graphics context but ignore its pixels.
constexpr int SCRATCH_SIZE = 8;

} // namespace

class Shader_Probe::Window : public juce::Component
{
};

Shader_Probe::Shader_Probe ()
:  _window (std::make_unique <Window> ())
{
   _window->setSize (16, 16);
   _window->addToDesktop (0);
   _window->setVisible (true);
   // The window only carries the context; its component is not painted through OpenGL.
   _context.setComponentPaintingEnabled (false);
   _context.attachTo (*_window);
}

Shader_Probe::~Shader_Probe ()
{
   // Detached while the window still exists. The member order keeps to this as well: _context is
   // declared after _window and so is destroyed before it.
   _context.detach ();
}

bool Shader_Probe::run (const std::function <void (juce::OpenGLContext &)> &job)
{
   // The job is copied and the flag shared, so both still exist if the render thread gets to them
   // after the wait has given up.
   auto done = std::make_shared <std::atomic <bool>> (false);
   // The false at the end asks not to block, because this thread has to keep pumping messages
   // while the job runs.
   _context.executeOnGLThread ([job, done] (juce::OpenGLContext &context) {
      job (context);
      done->store (true);
   }, false);
   return pump_messages_until ([done] { return done->load (); });
}

Probe_Image Shader_Probe::paint (int width, int height, juce::Colour background,
                                 const std::function <void (juce::LowLevelGraphicsContext &)> &painter)
{
   Probe_Image image;
   const bool ran = run ([&] (juce::OpenGLContext &context) {
      // Local to the job, so the framebuffer is created and released on the render thread with the
      // context current. If setting it up or reading it fails, the image stays 0 x 0 and at ()
      // must not be called on it.
      juce::OpenGLFrameBuffer target;
      if (! target.initialise (context, width, height))
         return;
      target.clear (background);
      {
         // The graphics context ends with this block, so that drawing it still holds back reaches
         // the target before the pixels are read.
         auto graphics = juce::createOpenGLGraphicsContext (context, target);
         painter (*graphics);
      }
      std::vector <juce::PixelARGB> stored (size_t (width * height));
      if (! target.readPixels (stored.data (), { 0, 0, width, height }))
         return;
      image.width = width;
      image.height = height;
      image.pixels.resize (stored.size ());
      // GL keeps rows bottom-up; pixelPos counts them top-down.
      for (int y = 0; y < height; ++y)
         for (int x = 0; x < width; ++x)
         {
            // In a target 8 rows high, row 0 of the image comes from stored row 7.
            const juce::PixelARGB p = stored [size_t ((height - 1 - y) * width + x)];
            image.pixels [size_t (y * width + x)] = {
               p.getRed () / 255.f, p.getGreen () / 255.f, p.getBlue () / 255.f, p.getAlpha () / 255.f };
         }
   });
   if (! ran)
      image = {};
   return image;
}

Probe_Image Shader_Probe::draw (juce::OpenGLGraphicsContextCustomShader &program, const Shader_Uniforms &uniforms,
                                int width, int height, Mode mode, juce::Colour background)
{
   return paint (width, height, background, [&] (juce::LowLevelGraphicsContext &graphics) {
      const juce::Rectangle <int> area (0, 0, width, height);
      if (mode == Mode::blended)
      {
         Shader_Fill::fill (graphics, program, area, uniforms);
         return;
      }
      // Uniforms can be set only while their program is in use, so this waits for the activation
      // that fillRect causes. Blending goes off at the same point, so the target receives the
      // program's output unmixed with the background.
      program.onShaderActivated = [&uniforms] (juce::OpenGLShaderProgram &linked) {
         Shader_Fill::apply (linked, uniforms);
         juce::gl::glDisable (juce::gl::GL_BLEND);
      };
      program.fillRect (graphics, area);
   });
}

juce::Result Shader_Probe::compile (juce::OpenGLGraphicsContextCustomShader &program)
{
   // This answer stands if the painter never runs, whether the wait gave up or the framebuffer
   // could not be made.
   juce::Result result = juce::Result::fail ("the render thread did not run");
   paint (SCRATCH_SIZE, SCRATCH_SIZE, juce::Colours::transparentBlack, [&] (juce::LowLevelGraphicsContext &graphics) {
      result = program.checkCompilation (graphics);
   });
   return result;
}

juce::Result Shader_Probe::compile_legacy (const juce::OpenGLGraphicsContextCustomShader &program)
{
   juce::Result result = juce::Result::fail ("the render thread did not run");
   run ([&] (juce::OpenGLContext &context) {
      juce::OpenGLShaderProgram legacy (context);
      // GLSL wants the version line ahead of any other code, so it goes in front of the text.
      // Nothing is linked here: success means only that the fragment stage compiles.
      if (legacy.addShader ("#version 110\n" + program.getFragmentShaderCode (), juce::gl::GL_FRAGMENT_SHADER))
         result = juce::Result::ok ();
      else
         result = juce::Result::fail (legacy.getLastError ());
   });
   return result;
}

juce::StringArray Shader_Probe::active_uniforms (juce::OpenGLGraphicsContextCustomShader &program)
{
   juce::StringArray names;
   paint (SCRATCH_SIZE, SCRATCH_SIZE, juce::Colours::transparentBlack, [&] (juce::LowLevelGraphicsContext &graphics) {
      juce::OpenGLShaderProgram *linked = program.getProgram (graphics);
      if (linked == nullptr)
         return;
      using namespace juce::gl;
      const GLuint id = linked->getProgramID ();
      GLint count = 0;
      // Counts the uniforms left after linking; one that is declared but has no effect on the
      // output may be missing.
      glGetProgramiv (id, GL_ACTIVE_UNIFORMS, &count);
      for (GLint i = 0; i < count; ++i)
      {
         // Holds names of up to 127 characters and the closing null; GL cuts longer ones.
         GLchar name [128] = {};
         GLsizei length = 0;
         GLint size = 0;
         GLenum type = 0;
         glGetActiveUniform (id, GLuint (i), GLsizei (sizeof (name)), &length, &size, &type, name);
         const juce::String text (name, size_t (length));
         // The framework's vertex stage places the rectangle with this one.
         if (text != "screenBounds")
            names.add (text);
      }
   });
   // GL promises no useful order, so sorting gives callers a list they can compare.
   names.sort (false);
   return names;
}

unsigned int Shader_Probe::program_id (juce::OpenGLGraphicsContextCustomShader &program)
{
   // GL never gives a program the name 0, so it can stand for a failed link or a painter that did
   // not run.
   unsigned int id = 0;
   paint (SCRATCH_SIZE, SCRATCH_SIZE, juce::Colours::transparentBlack, [&] (juce::LowLevelGraphicsContext &graphics) {
      if (juce::OpenGLShaderProgram *linked = program.getProgram (graphics))
         id = linked->getProgramID ();
   });
   return id;
}

bool Shader_Probe::is_program (unsigned int name)
{
   bool live = false;
   // The query needs a current context but no target, hence run and not paint. If the job does not
   // run, the answer is false.
   run ([&] (juce::OpenGLContext &) {
      live = juce::gl::glIsProgram (name) == juce::gl::GL_TRUE;
   });
   return live;
}

} // namespace velq_test
