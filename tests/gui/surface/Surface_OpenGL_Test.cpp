/*
 * Checks that a live surface's GL context survives repeated detaching and attaching, and that the
 * surface can be destroyed while its render thread runs. A job posted to the context serves as the
 * sign of life, with the message thread pumped until the job has set its flag.
 */
#include "gui/surface/TAVO_OPENGL_FINAL_FX.h"

#include "support/gui/Fake_Platform.h"
#include "support/gui/Message_Pump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace
{

// Whether the surface's context runs its render thread with the context
// current: a job posted to it runs there.
bool render_thread_runs (TAVO_OPENGL_FINAL_FX &surface)
{
   // The job and the wait each hold the flag, so it outlives this function if the job runs late.
   auto ran = std::make_shared <std::atomic <bool>> (false);
   surface.openGLContext.executeOnGLThread ([ran] (juce::OpenGLContext &context) {
      if (juce::OpenGLContext::getCurrentContext () == &context)
         ran->store (true);
   }, false);
   return velq_test::pump_messages_until ([ran] { return ran->load (); });
}

std::unique_ptr <TAVO_OPENGL_FINAL_FX> shown_surface (velq_test::Fake_Platform &fake)
{
   auto surface = std::make_unique <TAVO_OPENGL_FINAL_FX> (fake.platform ());
   surface->setSize (650, 100);
   surface->addToDesktop (0);
   surface->setVisible (true);
   return surface;
}

} // namespace

TEST (Surface_OpenGL, AttachesAndDetachesRepeatedly)
{
   velq_test::Fake_Platform fake;
   auto surface = shown_surface (fake);
   ASSERT_TRUE (render_thread_runs (*surface));
   for (int round = 0; round < 4; ++round)
   {
      SCOPED_TRACE (round);
      surface->openGLContext.detach ();
      EXPECT_FALSE (surface->openGLContext.isAttached ());
      // Checked without pumping first: once detach returns, no frame may still hold the render
      // phase.
      EXPECT_FALSE (surface->hand_over.is_rendering ());
      surface->openGLContext.attachTo (*surface);
      EXPECT_TRUE (surface->openGLContext.isAttached ());
      EXPECT_TRUE (render_thread_runs (*surface));
   }
}

TEST (Surface_OpenGL, DestroyedWhileAttached)
{
   velq_test::Fake_Platform fake;
   auto surface = shown_surface (fake);
   // Gives the frames an element to read, which the surface owns from here on.
   surface->FFX_ALL_ELEMENTS->push_back (new FFX_Element ());
   ASSERT_TRUE (render_thread_runs (*surface));
   velq_test::pump_messages (50);
   // The destructor stops the render thread before it frees what a frame reads.
   surface.reset ();
   velq_test::pump_messages (20);
}
