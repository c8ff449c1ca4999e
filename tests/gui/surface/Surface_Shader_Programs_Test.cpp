/*
 * Checks the set of surface shader programs over its life: created, compiled, replaced and
 * released. One table ties each program to its member and its uniforms, and the fixture's tests
 * walk through it. They note pointers and GL program ids before a call and look at them again
 * afterwards. GL work goes through the probe, which runs it with a context current. The last test
 * does without fixture and probe: it puts a real surface on the desktop and follows its programs
 * as the context is detached and attached again.
 */
#include "gui/surface/Surface_Shader_Programs.h"
#include "gui/surface/TAVO_OPENGL_FINAL_FX.h"

#include "support/gui/Fake_Platform.h"
#include "support/gui/Message_Pump.h"
#include "support/gui/Shader_Probe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace
{

using S = Surface_Shader_Programs;

// The pointer to member lets one loop reach the same program in any S object, written
// programs.*i.member. What it yields is the owning pointer, which is null while the set is not
// initialised.
struct Interface
{
   const char *member_name;
   S::Member member;
   // Longer lists are split into adjacent literals, which the compiler joins without a gap. The
   // blank at the end of a part is needed, or the last name would merge with the next.
   const char *uniforms;   // space-separated
};

// Every program with the uniforms it reads, in creation order.
const Interface interfaces [] = {
   { "shader_Disc", &S::shader_Disc, "iResolution location ray aa color" },
   { "shader_Star", &S::shader_Star, "iResolution centerx centery xyres size inside angle starcolor alpha" },
   { "shader_Grid", &S::shader_Grid, "iResolution ustart backcolor gridcolor gridXY gridalpha gradientbottom" },
   { "shader_Curve_Segment", &S::shader_Curve_Segment,
     "iResolution psize gradient1 gradient2 gradientmult gradientadd linealpha colorUnder LineColor P1 PC P2" },
   { "shader_Curve_Segment_Playhead", &S::shader_Curve_Segment_Playhead,
     "iResolution gradient1 gradient2 gradientmult gradientadd linealpha colorUnder LineColor P1 PC P2 "
     "pencilsizetime time01 tailsize" },
   { "shader_Rounded_Box", &S::shader_Rounded_Box, "location size rectAlpha radius color" },
   { "shader_Fill", &S::shader_Fill, "fillcolor" },
   { "shader_Scanlines", &S::shader_Scanlines, "iResolution rparam1 rparam2" },
   { "shader_Noise", &S::shader_Noise, "backcolor rparam2 rparam3 rparam4 Time" },
   { "shader_Screw", &S::shader_Screw,
     "iResolution screwcolor screwinside screwshine location size screw1 screw2 thick rad aa2" },
   { "shader_Noise_Background", &S::shader_Noise_Background, "iResolution backcolor rparam1 rparam2 rparam3 rparam4" },
   { "shader_Knob_Ticks", &S::shader_Knob_Ticks,
     "iResolution linecolor xypos zoom ndiv startangle sizeangle thin aa sizeext sizeint" },
   { "shader_Knob_Cap", &S::shader_Knob_Cap,
     "iResolution aroundcolor cupcolor brushcolor xypos zoom CRANNUM CRANSHAPE CRANSHAPEINV CRANSIZE av avADD "
     "brush1 brush2 brush4 brush5 brushsize shineY shineness shinesmooth aa Edge" },
   { "shader_Knob_Shadow", &S::shader_Knob_Shadow, "iResolution xypos rparam8 zoom alphashadow" },
   { "shader_Button", &S::shader_Button, "iResolution xypos unpressedcolor zoomx zoomy round shadow AA mainalpha" },
   { "shader_Button_Glow", &S::shader_Button_Glow,
     "iResolution xypos lightcolor backglowcolor zoomx zoomy round glowsize mainalpha" },
   { "shader_Knob_Body", &S::shader_Knob_Body,
     "iResolution xypos rparam1 rparam2 rparam3 rparam4 rparam5 rparam6 rparam7 rparam9 rparamA rparamB rparamF "
     "rparamK rparamL rparamM rparamN av N Cupmetallike zoom black CranColor CupColor AroundCupColor" },
   { "shader_Knob_Orb", &S::shader_Knob_Orb,
     "iResolution xypos zoom black rparam7 rparam8 lightshadow VALUE01 NUMPARTICLES RADIUS RADIUSCURSOR GLOW GAMMA "
     "TONEMAPPING KNREFLECT ONELIGHT BILIGHT LIGHTSIZE noiserandom UnderColor GlowColor" },
   { "shader_Knob_Line", &S::shader_Knob_Line, "iResolution xypos zoom rparam7 rparamC rparamD rparamE av LineColor" },
   { "shader_Superform", &S::shader_Superform,
     "iResolution sym decal deform redux thin curveA curveB curveC curveD curveE curveF curveG curveH curveI curveJ "
     "TIM1 RAD Cmain Cout Caround" },
   { "shader_Superform_Gradient", &S::shader_Superform_Gradient,
     "iResolution sym decal deform redux thin curveA curveB curveC curveD curveE curveF curveG curveH curveI curveJ "
     "TIM1 RAD Cmain1 Cmain2 Cout Caround grcenter grexp grangle" },
   { "shader_Outline_Plate", &S::shader_Outline_Plate,
     "iResolution xypos outercolor backglowcolor zoomx zoomy expand round thickness" },
   { "shader_Line_Vertical", &S::shader_Line_Vertical, "iResolution location color linealpha linewidth" },
   { "shader_Line_Horizontal", &S::shader_Line_Horizontal, "iResolution location color linealpha linewidth" },
   { "shader_Sparkle", &S::shader_Sparkle, "iResolution location selalpha time pointsize" },
   { "shader_Vignette", &S::shader_Vignette, "location size vignette vignetteAlpha" },
};

// Sorting lets the table list uniforms in any order. It heeds case, so "P1 PC P2" becomes P1, P2,
// PC, and capitals come before small letters; the probe's list has to be sorted the same way to
// match.
juce::StringArray sorted_names (const char *text)
{
   juce::StringArray names = juce::StringArray::fromTokens (text, " ", "");
   names.sort (false);
   return names;
}

// Dereferences every member, so the set must be initialised. The ids keep table order: ids [k]
// belongs to interfaces [k]. Being plain numbers, they can still be asked about after the programs
// are gone.
std::vector <unsigned int> program_ids (velq_test::Shader_Probe &probe, S &programs)
{
   std::vector <unsigned int> ids;
   for (const Interface &i : interfaces)
      ids.push_back (probe.program_id (*(programs.*i.member)));
   return ids;
}

class Shader_Programs : public ::testing::Test
{
protected:
   // Initialise and shutdown run where the surface runs them: on the render
   // thread with the context current.
   void initialise () { ASSERT_TRUE (probe.run ([this] (juce::OpenGLContext &) { programs.initialise (); })); }
   // A failed assertion leaves only this helper, and the same goes for initialise, so the calling
   // test continues after it.
   void shutdown () { ASSERT_TRUE (probe.run ([this] (juce::OpenGLContext &) { programs.shutdown (); })); }

   // Looks at the members one by one as well as at all_set, because all_set is already false when
   // a single program is missing.
   void expect_all_cleared ()
   {
      for (const Interface &i : interfaces)
         EXPECT_EQ (programs.*i.member, nullptr) << i.member_name;
      EXPECT_FALSE (programs.all_set ());
   }

   // Declared before programs, so it is destroyed after them.
   velq_test::Shader_Probe probe;
   S programs;
};

} // namespace

TEST_F (Shader_Programs, EveryProgramCompilesAndReadsItsUniforms)
{
   // The loop uses one index for the table and for Surface_Program. A row too few would read past
   // the end of the table, a row too many would go untested.
   ASSERT_EQ (std::size (interfaces), size_t (NBR_SURFACE_PROGRAMS));
   initialise ();
   // The loop dereferences the members, so a null one has to stop the test here.
   ASSERT_TRUE (programs.all_set ());
   for (int index = 0; index < NBR_SURFACE_PROGRAMS; ++index)
   {
      const Interface &i = interfaces [index];
      SCOPED_TRACE (i.member_name);
      S::Program &program = *(programs.*i.member);
      // Ties the order of the table to the order of the enum: two swapped rows would fail here
      // even if both programs compile.
      EXPECT_EQ (&program, programs.get (Surface_Program (index)));
      const juce::Result linked = probe.compile (program);
      EXPECT_TRUE (linked.wasOk ()) << linked.getErrorMessage ();
      const juce::Result legacy = probe.compile_legacy (program);
      EXPECT_TRUE (legacy.wasOk ()) << legacy.getErrorMessage ();
      // GL reports active uniforms only for a linked program. It omits those that cannot affect
      // the result, so a uniform that is declared but not used also shows up as a difference from
      // the table.
      if (linked.wasOk ())
      {
         EXPECT_EQ (probe.active_uniforms (program).joinIntoString (" "),
                    sorted_names (i.uniforms).joinIntoString (" "));
      }
   }
   // Releases the programs on the render thread; otherwise they would still be set when the
   // fixture is destroyed on the test's own thread.
   shutdown ();
}

TEST_F (Shader_Programs, ShutdownWithoutInitialiseOrTwiceClearsEverything)
{
   shutdown ();
   expect_all_cleared ();
   initialise ();
   // Taken before shutdown, which clears the pointers needed to ask for them.
   const std::vector <unsigned int> ids = program_ids (probe, programs);
   shutdown ();
   expect_all_cleared ();
   for (unsigned int id : ids)
   {
      // 0 is never a program in GL, so is_program would deny it in any case. Without this line,
      // programs that were never created would pass as released.
      EXPECT_NE (id, 0u);
      EXPECT_FALSE (probe.is_program (id)) << id;
   }
   shutdown ();
   expect_all_cleared ();
}

TEST_F (Shader_Programs, InitialiseTwiceReplacesEveryProgram)
{
   initialise ();
   // Raw addresses, used only for comparison: the objects behind them are not touched after the
   // second initialise.
   std::vector <const S::Program *> first;
   for (const Interface &i : interfaces)
      first.push_back ((programs.*i.member).get ());
   const std::vector <unsigned int> ids = program_ids (probe, programs);

   initialise ();
   // A loop of its own, finished before the compile calls below: GL may give a deleted id to a
   // program made later, and is_program would then answer true for it.
   for (size_t k = 0; k < ids.size (); ++k)
   {
      SCOPED_TRACE (interfaces [k].member_name);
      EXPECT_FALSE (probe.is_program (ids [k]));
   }
   for (size_t k = 0; k < first.size (); ++k)
   {
      SCOPED_TRACE (interfaces [k].member_name);
      EXPECT_NE ((programs.*interfaces [k].member).get (), first [k]);
      EXPECT_TRUE (probe.compile (*(programs.*interfaces [k].member)).wasOk ());
   }
   shutdown ();
}

TEST (Surface_Shaders, FollowTheContextOfTheSurface)
{
   // Declared before the surface so that it outlives it.
   velq_test::Fake_Platform fake;
   auto surface = std::make_unique <TAVO_OPENGL_FINAL_FX> (fake.platform ());
   // JUCE attaches the native context only to a component that has a size and is showing, so these
   // three calls come before any question to the render thread.
   surface->setSize (650, 100);
   surface->addToDesktop (0);
   surface->setVisible (true);

   // Whether the render thread ran a job after the context came up, and the
   // programs then.
   auto all_set_on_render_thread = [&surface] {
      // -1 means no answer yet, 0 not all set, 1 all set. Shared with the job, which runs on
      // another thread and may still write after this function has stopped waiting.
      auto answer = std::make_shared <std::atomic <int>> (-1);
      TAVO_OPENGL_FINAL_FX *s = surface.get ();
      // The false means do not block. This thread has to go on handling messages, as the context
      // may need them to come up before the job can run.
      surface->openGLContext.executeOnGLThread ([answer, s] (juce::OpenGLContext &) {
         answer->store (s->shaders.all_set () ? 1 : 0);
      }, false);
      velq_test::pump_messages_until ([answer] { return answer->load () >= 0; });
      // If no answer came, the value is still -1 and counts as not set.
      return answer->load () == 1;
   };

   EXPECT_TRUE (all_set_on_render_thread ());
   // The second round shows that programs made after a reattachment are released and made again
   // just like the first ones.
   for (int round = 0; round < 2; ++round)
   {
      SCOPED_TRACE (round);
      // The members are read straight afterwards without pumping messages, so the release must be
      // complete when detach returns.
      surface->openGLContext.detach ();
      EXPECT_EQ (surface->shaders.shader_Disc, nullptr);
      EXPECT_FALSE (surface->shaders.all_set ());
      surface->openGLContext.attachTo (*surface);
      EXPECT_TRUE (all_set_on_render_thread ());
   }
   // Destroyed attached: the context closes first and releases the programs
   // on its own thread.
   surface.reset ();
   // Lets messages still queued by the surface be handled while the fake platform exists.
   velq_test::pump_messages (20);
}
