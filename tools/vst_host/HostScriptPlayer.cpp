/*
 * Plays parsed script steps against a running plug-in: it opens the editor in a window, sends
 * pointer and key input through the X server, and prints what it observes to standard output. Each
 * step passes through play, which checks that the editor is there and marks what the user causes,
 * and then play_step, which does the work. Coordinates in a script are relative to the editor and
 * are turned into screen pixels at the moment of use. Waiting is done by running the message loop,
 * so the plug-in's editor stays alive meanwhile. The first step that fails ends the run.
 */
#include "HostScriptPlayer.h"

#include "HostParameterReport.h"
#include "HostPixels.h"
#include "HostAudioWriter.h"
#include "HostVst2.h"
#include "HostWindow.h"
#include "HostXInput.h"

#include <algorithm>
#include <iostream>

namespace
{

// Time for the plug-in to take an action in before the next one.
constexpr double POINTER_SETTLE = 0.03;
// In seconds, as settle takes them. A click spends one after the press and one after the release.
constexpr double BUTTON_SETTLE = 0.06;
constexpr double DRAG_STEP = 0.02;
constexpr double KEY_SETTLE = 0.05;
// How often an await looks at what it waits for.
constexpr double AWAIT_STEP = 0.02;

// Owns the editor and its window for the length of a script; the plug-in, the watch and the audio
// control belong to the caller and must outlive it.
class Script_Player
{
public:
   // budget_ms is the time one block lasts, against which a measure's worst block is read: 512
   // frames at 48000 Hz give 10.667 ms.
   Script_Player (juce::AudioPluginInstance &p, Host_Audio_Watch &w, Host_Audio_Control &c, const juce::File &f)
   :  plugin (p), watch (w), control (c), folder (f), budget_ms (1000.0 * c.block_size () / c.sample_rate ()), report (p, w)
   {
   }

   ~Script_Player ()
   {
      // Takes the editor down in the right order when a script ends or fails with it open; with it
      // closed already, this only runs the message loop for a moment.
      close_editor ();
   }

   bool start (juce::String &error)
   {
      // Input comes first: when it cannot be opened, no editor is created.
      return input.open (error) && open_editor (error);
   }

   bool play (const Host_Script_Step &step, juce::String &error)
   {
      using K = Host_Script_Step::Kind;
      // These steps use the editor's position or its window, or send input meant for it; origin ()
      // would read through a null pointer without this check. A new kind that calls origin () or
      // editor belongs in the list.
      const bool needs_editor = step.kind == K::move || step.kind == K::down || step.kind == K::up
                             || step.kind == K::click || step.kind == K::drag || step.kind == K::key
                             || step.kind == K::hold || step.kind == K::let_go || step.kind == K::pointer
                             || step.kind == K::type || step.kind == K::screenshot || step.kind == K::close_editor
                             || step.kind == K::look || step.kind == K::await;
      if (needs_editor && editor == nullptr)
      {
         error = "the editor is closed";
         return false;
      }
      // What the plug-in tells the host meanwhile, and shortly after, the
      // user caused.
      const bool user_action = step.kind == K::move || step.kind == K::down || step.kind == K::up || step.kind == K::click
                            || step.kind == K::drag || step.kind == K::key || step.kind == K::type || step.kind == K::hold
                            || step.kind == K::let_go || step.kind == K::load_state || step.kind == K::close_editor;
      if (user_action)
         report.user_action (true);
      const bool played = play_step (step, error);
      // Lifted before the failure check, so a step that fails does not leave the report taking
      // later changes for the user's.
      if (user_action)
         report.user_action (false);
      if (! played)
         return false;
      // Printed after the step, so the plug-in's own reports follow the line of the action that
      // led to them; the flush lets whoever reads the output see them before the next step starts.
      report.print (std::cout);
      std::cout.flush ();
      return true;
   }

   void print_summary ()
   {
      report.print (std::cout);
      report.print_summary (std::cout);
   }

private:
   bool play_step (const Host_Script_Step &step, juce::String &error)
   {
      using K = Host_Script_Step::Kind;
      const auto &n = step.numbers;
      switch (step.kind)
      {
      case K::wait:
         settle (n [0] / 1000.0);
         break;
      case K::move:
         move (n [0], n [1]);
         break;
      case K::down:
      case K::up:
         // Acts where the pointer stands, without a move; button 1 when the script names none.
         input.button (n.empty () ? 1 : n [0], step.kind == K::down);
         settle (BUTTON_SETTLE);
         break;
      case K::click:
         move (n [0], n [1]);
         input.button (n.size () > 2 ? n [2] : 1, true);
         settle (BUTTON_SETTLE);
         input.button (n.size () > 2 ? n [2] : 1, false);
         settle (BUTTON_SETTLE);
         break;
      case K::drag:
         move (n [0], n [1]);
         input.button (1, true);
         settle (BUTTON_SETTLE);
         // Starts at 1, since the press already stands on the start point, and ends with t = 1
         // exactly on the end point. `drag 10 20 110 20 4` moves to x = 35, 60, 85 and 110, with
         // 20 ms after each. The origin is read anew each time, in case the window moves under the
         // drag.
         for (int i = 1; i <= n [4]; ++i)
         {
            const double t = double (i) / n [4];
            input.move (origin ().x + juce::roundToInt (n [0] + t * (n [2] - n [0])),
                        origin ().y + juce::roundToInt (n [1] + t * (n [3] - n [1])));
            settle (DRAG_STEP);
         }
         input.button (1, false);
         settle (BUTTON_SETTLE);
         break;
      case K::key:
         if (! input.key (step.text))
         {
            error = "no key " + step.text;
            return false;
         }
         settle (KEY_SETTLE);
         break;
      case K::hold:
      case K::let_go:
         if (! input.hold (step.text, step.kind == K::hold))
         {
            error = "no key " + step.text;
            return false;
         }
         settle (KEY_SETTLE);
         break;
      case K::pointer:
      {
         // The pointer comes in screen pixels; taking the origin off gives the coordinates that
         // `move` takes.
         const Host_X_Input::Pointer p = input.pointer ();
         std::cout << "pointer: " << (p.x - origin ().x) << " " << (p.y - origin ().y) << " visible " << p.visible_pixels
                   << "\n";
         break;
      }
      case K::type:
         if (! input.type (step.text))
         {
            error = "cannot type " + step.text;
            return false;
         }
         settle (KEY_SETTLE);
         break;
      case K::screenshot:
         if (! save_screenshot (file (step.text).getFullPathName (), editor->getScreenBounds ()))
         {
            error = "cannot save the screenshot " + step.text + " (is ImageMagick's import installed?)";
            return false;
         }
         std::cout << "screenshot: " << step.text << "\n";
         break;
      case K::save_state:
      {
         const auto chunk = get_chunk (plugin);
         if (! file (step.text).replaceWithData (chunk.getData (), chunk.getSize ()))
         {
            error = "cannot write " + step.text;
            return false;
         }
         std::cout << "state_saved: " << step.text << " " << chunk.getSize () << " bytes\n";
         break;
      }
      case K::load_state:
      {
         juce::MemoryBlock chunk;
         if (! file (step.text).loadFileAsData (chunk))
         {
            error = "cannot load the state " + step.text;
            return false;
         }
         // Only a chunk that is not a state gets a reason added; other failures are told by the
         // file's name alone.
         if (const Chunk_Load load = set_chunk (plugin, chunk); load != Chunk_Load::handed)
         {
            error = "cannot load the state " + step.text + (load == Chunk_Load::not_a_state ? ": " + juce::String (NOT_A_STATE) : "");
            return false;
         }
         std::cout << "state_loaded: " << step.text << "\n";
         break;
      }
      case K::close_editor:
         close_editor ();
         break;
      case K::open_editor:
         // Opening twice would replace the editor while its window still shows it.
         if (editor != nullptr)
         {
            error = "the editor is open";
            return false;
         }
         if (! open_editor (error))
            return false;
         break;
      case K::look:
         // Kept in screen pixels, so that a later `await change` compares two images of the same
         // spot and size.
         looked_at = area (n);
         looked = input.pixels (looked_at);
         break;
      case K::await:
         // looked_at is empty only until the first look, as the parser refuses areas under one
         // pixel.
         if (step.text == "change" && looked_at.isEmpty ())
         {
            error = "await change without a look before it";
            return false;
         }
         // A condition that is not met is printed but fails nothing: the script goes on, and
         // whoever reads the output judges.
         await (step);
         break;
      case K::mark:
         std::cout << "mark: " << step.text << "\n";
         break;
      case K::suspend:
         if (switched_off)
         {
            error = "the plug-in is off";
            return false;
         }
         // A host stops its audio before it switches the plug-in off.
         control.pause ();
         plugin.releaseResources ();
         switched_off = true;
         std::cout << "suspended\n";
         break;
      case K::resume:
         if (! switched_off)
         {
            error = "the plug-in is on";
            return false;
         }
         if (! resume (step.text, error))
            return false;
         break;
      case K::measure_begin:
         watch.reset ();
         // The value is dropped, as it belongs to the time before the measure.
         take_exchange_claim_hold_us (plugin);
         break;
      case K::measure_end:
         // Times are kept in nanoseconds and shown in ms: 2500000 becomes 2.500. Where allocations
         // are not counted the line says `uncounted`, so that a 0 is not taken for a result.
         std::cout << "measure: " << step.text << " blocks=" << watch.blocks.load ()
                   << " worst_block_ms=" << juce::String (watch.worst_ns.load () / 1.0e6, 3)
                   << " worst_block_cpu_ms=" << juce::String (watch.worst_cpu_ns.load () / 1.0e6, 3)
                   << " budget_ms=" << juce::String (budget_ms, 3) << " allocations="
                   << (Host_Audio_Watch::counts_allocations () ? juce::String (watch.allocations.load ()) : juce::String ("uncounted"))
                   << " frees="
                   << (Host_Audio_Watch::counts_allocations () ? juce::String (watch.frees.load ()) : juce::String ("uncounted"))
                   << " page_faults=" << watch.page_faults.load ()
                   << " worst_block_page_faults=" << watch.worst_block_page_faults.load ()
                   << " longest_claim_hold_us=" << take_exchange_claim_hold_us (plugin) << "\n";
         break;
      }
      return true;
   }

   bool open_editor (juce::String &error)
   {
      // The caller owns the editor that JUCE creates here, hence the unique_ptr.
      editor.reset (plugin.createEditorIfNeeded ());
      if (editor == nullptr)
      {
         error = "the plug-in gives no editor";
         return false;
      }
      window = std::make_unique<Host_Window> (*editor);
      // The message loop runs before the size is read, so that a resize the plug-in does on
      // opening is in the printed figures.
      settle (0.1);
      std::cout << "editor_size: " << editor->getWidth () << " x " << editor->getHeight () << "\n";
      return true;
   }

   // Switches the plug-in on again, as a host's activate does, and plays
   // the input from its start; with a file, writes the pass of output that
   // follows into it.
   bool resume (const juce::String &path, juce::String &error)
   {
      // Must come before play_from_start: the plug-in has to be prepared again before blocks reach
      // it.
      plugin.prepareToPlay (control.sample_rate (), control.block_size ());
      switched_off = false;
      control.play_from_start (path.isNotEmpty ());
      if (path.isEmpty ())
      {
         std::cout << "resumed\n";
         return true;
      }
      // The kept buffer's length gives the pass's duration: 480000 frames at 48000 Hz are 10000
      // ms, and the wait below gives up after 4 * 10000 + 60000 = 100000 ms.
      const double pass_ms = 1000.0 * control.kept ().getNumSamples () / control.sample_rate ();
      const double start = juce::Time::getMillisecondCounterHiRes ();
      while (control.keeping ())
      {
         // A watchdog only: no loaded machine takes this long.
         if (juce::Time::getMillisecondCounterHiRes () - start > 4 * pass_ms + 60000)
         {
            error = "the audio did not come back after the resume";
            return false;
         }
         // Runs the message loop instead of sleeping, so an open editor keeps working while the
         // pass plays.
         settle (0.02);
      }
      juce::String why;
      if (! write_host_wav (file (path).getFullPathName (), control.kept (), control.sample_rate (), why))
      {
         error = "cannot write " + path + ": " + why;
         return false;
      }
      std::cout << "resumed: " << path << " " << control.kept ().getNumSamples () << " frames\n";
      return true;
   }

   void close_editor ()
   {
      // As a host does: the plug-in closes its view before the window it
      // sits in goes.
      if (window != nullptr)
         window->clearContentComponent ();
      // The window still exists here but no longer refers to the editor, so neither is left
      // pointing at something deleted.
      editor.reset ();
      window.reset ();
      settle (0.1);
   }

   // Runs the message loop while the plug-in takes what came.
   void settle (double seconds)
   {
      pump_messages_for (seconds);
   }

   // The screen area of the editor's area that a step's first numbers give
   // (x, y, width, height).
   juce::Rectangle<int> area (const std::vector<int> &n) const
   {
      return { origin ().x + n [0], origin ().y + n [1], n [2], n [3] };
   }

   // The first three conditions return before area (n) is reached, since their steps hold just the
   // time limit and have no n [1]. The last return is `bright`, the one condition left of those
   // the parser lets through. lit and unlit include their bound, so 20 white pixels meet both
   // `lit` and `unlit` with N = 20; bright must lie above both of its own.
   bool holds (const Host_Script_Step &step)
   {
      const auto &n = step.numbers;
      if (step.text == "released")
         return report.open_gestures () == 0;
      if (step.text == "pointer-shown")
         return input.pointer ().visible_pixels > 0;
      if (step.text == "change")
         return host_pixels::changed (looked, input.pixels (looked_at));
      const auto pixels = input.pixels (area (n));
      if (step.text == "lit")
         return host_pixels::white_count (pixels) >= n [4];
      if (step.text == "unlit")
         return host_pixels::white_count (pixels) <= n [4];
      const host_pixels::Brightness b = host_pixels::brightness (pixels);
      return b.mean > n [4] && b.peak > n [5];
   }

   // Lets the editor run until the step's condition holds or its time is up.
   void await (const Host_Script_Step &step)
   {
      const double limit_ms = step.numbers.back ();
      const double start = juce::Time::getMillisecondCounterHiRes ();
      for (;;)
      {
         const double waited = juce::Time::getMillisecondCounterHiRes () - start;
         // The condition is looked at before the limit, so a limit of 0 still gets one look, and
         // the last look comes once the time is up. With 50 ms and looks about 20 ms apart, they
         // fall near 0, 20, 40 and 60 ms, and the one near 60 decides.
         if (holds (step))
         {
            std::cout << "await: " << step.text << " met after " << juce::roundToInt (waited) << " ms\n";
            return;
         }
         if (waited >= limit_ms)
         {
            std::cout << "await: " << step.text << " not met within " << juce::roundToInt (limit_ms) << " ms\n";
            return;
         }
         settle (AWAIT_STEP);
      }
   }

   juce::Point<int> origin () const
   {
      // Asked anew at each use, as the window may move or be opened again elsewhere. The editor
      // must not be null.
      return editor->getScreenPosition ();
   }

   void move (int x, int y)
   {
      input.move (origin ().x + x, origin ().y + y);
      settle (POINTER_SETTLE);
   }

   juce::File file (const juce::String &path) const
   {
      // A relative path lies in the script's folder; JUCE takes an absolute one as it stands.
      return folder.getChildFile (path);
   }

   juce::AudioPluginInstance &plugin;
   Host_Audio_Watch &watch;
   Host_Audio_Control &control;
   const juce::File folder;
   double budget_ms;
   // Guards the pairing of suspend and resume: it starts false because a script begins with the
   // plug-in on, and a second suspend or a resume without one is an error.
   bool switched_off = false;
   Host_Parameter_Report report;
   Host_X_Input input;
   // Null together with window while the editor is closed; play and open-editor tell by this
   // pointer which it is.
   std::unique_ptr<juce::AudioProcessorEditor> editor;
   std::unique_ptr<Host_Window> window;
   // The area of the last look and its pixels then.
   juce::Rectangle<int> looked_at;
   std::vector<uint32_t> looked;
};

} // namespace

// Results go to standard output and errors to standard error. Returns 1 at the first failure,
// without the summary, and 0 when each step ran, even if an await was not met. A failure to start
// names no script line, as no step has run yet.
int play_host_script (juce::AudioPluginInstance &plugin, const std::vector<Host_Script_Step> &steps,
                      Host_Audio_Watch &watch, Host_Audio_Control &control, const juce::File &folder)
{
   Script_Player player (plugin, watch, control, folder);
   juce::String error;
   if (! player.start (error))
   {
      std::cerr << "error: " << error << "\n";
      return 1;
   }
   for (const auto &step : steps)
   {
      if (! player.play (step, error))
      {
         std::cerr << "error: script line " << step.line << ": " << error << "\n";
         return 1;
      }
   }
   player.print_summary ();
   std::cout << "script_steps: " << steps.size () << "\n";
   return 0;
}
