/*
 * Keeps the plug-in processing in real time on an audio thread while the calling thread works its
 * editor, either by a script or by opening and closing it a number of times. The script and the
 * work folder are checked before the audio thread starts, so a failure there returns with nothing
 * to stop. The two threads share the stop flag, the block count, the watch and the control, all
 * locals of host_run_editor, which therefore joins the audio thread before it returns. Processor
 * use comes from two readings of the kernel's per-thread counters, one on each side of a measured
 * stretch.
 */
#include "HostEditor.h"
#include "HostAudioControl.h"
#include "HostPath.h"
#include "HostScriptPlayer.h"
#include "HostWindow.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <thread>

#include <pthread.h>
#include <unistd.h>

// Last: X11's macros clash with other headers.
#include "gui/platform/X_Display_Session.h"

namespace
{

// Processor time of every thread of this process, by thread id: name and
// clock ticks.
struct Thread_Time
{
   juce::String name;
   long long ticks = 0;
};

// Reads /proc/self/task/<id>/stat for each thread. One that ends during the walk leaves an empty
// text, without parentheses, and is passed over.
std::map<int, Thread_Time> thread_times ()
{
   std::map<int, Thread_Time> times;
   for (const auto &entry : juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*",
                                                            juce::File::findDirectories))
   {
      const juce::File task = entry.getFile ();
      const juce::String stat = task.getChildFile ("stat").loadFileAsString ();
      // The name sits in parentheses and may hold spaces.
      const int open = stat.indexOfChar ('(');
      // The last one, as the name itself may hold a closing parenthesis.
      const int close = stat.lastIndexOfChar (')');
      if (open < 0 || close < open)
         continue;
      // Starts past the parenthesis and the space, so index 0 is field 3 of the line, and fields
      // 14 and 15 are at 11 and 12.
      const auto fields = juce::StringArray::fromTokens (stat.substring (close + 2), " ", "");
      // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
      if (fields.size () < 13)
         continue;
      Thread_Time t;
      t.name = stat.substring (open + 1, close);
      t.ticks = fields [11].getLargeIntValue () + fields [12].getLargeIntValue ();
      times [task.getFileName ().getIntValue ()] = t;
   }
   return times;
}

// Prints each thread's share of one processor over the stretch: 50 ticks in 2.5 seconds, at 100
// ticks a second, are 20%. Threads that ended before the second reading are not in after and go
// unreported.
void print_thread_use (const std::map<int, Thread_Time> &before, const std::map<int, Thread_Time> &after,
                       double seconds, int message_thread_id)
{
   const double ticks_per_second = double (sysconf (_SC_CLK_TCK));
   for (const auto &[id, t] : after)
   {
      const auto earlier = before.find (id);
      // A thread started since the first reading counts from zero.
      const long long used = t.ticks - (earlier != before.end () ? earlier->second.ticks : 0);
      // Idle threads are left out, but the message thread is printed even at 0%.
      if (used <= 0 && id != message_thread_id)
         continue;
      const double percent = 100.0 * double (used) / ticks_per_second / seconds;
      std::cout << "thread_cpu: " << (id == message_thread_id ? "message thread" : t.name) << " "
                << juce::String (percent, 1) << "%\n";
   }
}

// Opens and closes the editor opt.editor_cycles times for opt.editor_seconds
// each; the last opening is measured and shot.
int show_editor_openings (juce::AudioPluginInstance &plugin, const HostOptions &opt)
{
   int result = 0;
   // The kernel's thread id, the same number that names the folders under /proc/self/task; a
   // pthread_t would not match them.
   const int message_thread_id = int (gettid ());
   for (int cycle = 0; cycle < opt.editor_cycles && result == 0; ++cycle)
   {
      std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded ());
      if (editor == nullptr)
      {
         std::cerr << "error: the plug-in gives no editor\n";
         result = 1;
         break;
      }
      auto window = std::make_unique<Host_Window> (*editor);
      const bool last = (cycle + 1 == opt.editor_cycles);
      if (! last)
         pump_messages_for (opt.editor_seconds);
      else
      {
         // The editor's opening fade takes a few seconds; its idle use is
         // measured over the second half of the opening.
         pump_messages_for (opt.editor_seconds * 0.5);
         const auto before = thread_times ();
         const auto t0 = std::chrono::steady_clock::now ();
         pump_messages_for (opt.editor_seconds * 0.5);
         // The time really passed, not the time asked for, as pumping may overrun and the
         // percentages are divided by it.
         const double measured = std::chrono::duration<double> (std::chrono::steady_clock::now () - t0).count ();
         print_thread_use (before, thread_times (), measured, message_thread_id);
         std::cout << "editor_size: " << editor->getWidth () << " x " << editor->getHeight () << "\n";
         // The screenshot comes after the second reading, so that its cost stays out of the
         // figures.
         std::string shot;
         juce::String why;
         if (opt.screenshot.isNotEmpty ())
         {
            if (! host_absolute_path (opt.screenshot, shot, why) || ! save_screenshot (juce::String (shot), window->getScreenBounds ()))
            {
               std::cerr << "error: cannot save the screenshot (is ImageMagick's import installed?)\n";
               result = 1;
            }
            else
               std::cout << "screenshot: " << opt.screenshot << "\n";
         }
      }
      // As a host does: the plug-in closes its view before the window it
      // sits in goes.
      window->clearContentComponent ();
      editor.reset ();
      window.reset ();
      // Gives messages left over from the closing a chance to run before the next opening.
      pump_messages_for (0.02);
   }
   std::cout << "editor_openings: " << opt.editor_cycles << "\n";
   return result;
}

} // namespace

void host_prepare_display ()
{
   x_display_session::begin ();
}

bool host_display_ready (juce::String &error)
{
   // The editor asks the display for its monitor's area as it is made.
   if (juce::Desktop::getInstance ().getDisplays ().getPrimaryDisplay () != nullptr)
      return true;
   const char *name = std::getenv ("DISPLAY");
   // An empty DISPLAY is reported like one that is not set.
   error = name == nullptr || *name == '\0'
              ? juce::String ("the editor needs a display, and DISPLAY is not set: run the host under xvfb-run on a "
                              "machine without one")
              : "the editor needs a display, and the display " + juce::String (name) + " cannot be opened: run the host "
                "under xvfb-run on a machine without one";
   return false;
}

int host_run_editor (juce::AudioPluginInstance &plugin, const juce::AudioBuffer<float> &input, double sample_rate,
                     HostPlayHead &play_head, const HostOptions &opt)
{
   // Left empty, these choose the plain openings further down, also where a script was read but
   // held no steps.
   std::vector<Host_Script_Step> steps;
   if (opt.script.isNotEmpty ())
   {
      std::string path;
      juce::String error;
      if (! host_resolve_path (opt.script, path, error) || ! juce::File (juce::String (path)).existsAsFile ())
      {
         std::cerr << "error: cannot read the script " << opt.script << "\n";
         return 1;
      }
      const juce::File file { juce::String (path) };
      steps = parse_host_script (file.loadFileAsString (), error);
      if (error.isNotEmpty ())
      {
         std::cerr << "error: " << opt.script << ": " << error << "\n";
         return 1;
      }
   }
   std::string work;
   juce::String why;
   if (! host_absolute_path (opt.work, work, why))
   {
      std::cerr << "error: cannot make the folder " << opt.work << ": " << why << "\n";
      return 1;
   }
   const juce::File folder { juce::String (work) };
   if (! folder.createDirectory ())
   {
      std::cerr << "error: cannot make the folder " << opt.work << "\n";
      return 1;
   }

   // processBlock takes one buffer for input and output, so it needs the larger count: 1 in and 6
   // out make 6. At least 2, as the loop fills channels 0 and 1 whatever the plug-in has.
   const int num_channels = std::max ({ 2, plugin.getTotalNumInputChannels (), plugin.getTotalNumOutputChannels () });
   // Must be above zero, as the read position wraps modulo this; the input needs two channels as
   // well.
   const int total = input.getNumSamples ();
   std::atomic<bool> stop { false };
   std::atomic<long long> blocks { 0 };
   Host_Audio_Watch watch;
   Host_Audio_Control control (sample_rate, opt.block_size, total);

   std::thread audio ([&] {
      pthread_setname_np (pthread_self (), "host audio");
      juce::AudioBuffer<float> block (num_channels, opt.block_size);
      juce::MidiBuffer midi;
      // Room taken ahead, so that events the plug-in adds need no allocation on this thread until
      // they outgrow it.
      midi.ensureSize (4096);
      Host_Audio_Watch::enter_audio_thread ();
      int pos = 0;
      long long done = 0;
      auto start = std::chrono::steady_clock::now ();
      bool paused = false;
      while (! stop.load ())
      {
         if (! control.may_process (pos, play_head))
         {
            paused = true;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
            continue;
         }
         // The real-time clock starts again after a pause.
         if (paused)
         {
            paused = false;
            start = std::chrono::steady_clock::now ();
            // Goes back together with start: left at ten seconds' worth of frames, it would make
            // the next block wait ten seconds.
            done = 0;
         }
         // The block still holds the last output, and the channels above the first two are not
         // written below.
         block.clear ();
         // The position wraps frame by frame, so a block may span the loop's seam: with 1000
         // frames and blocks of 512, the second block takes 512 to 999, then 0 to 23.
         for (int i = 0; i < opt.block_size; ++i)
         {
            for (int ch = 0; ch < 2; ++ch)
               block.setSample (ch, i, input.getSample (ch, pos));
            pos = (pos + 1) % total;
         }
         midi.clear ();
         {
            // The scope is closed right after the call, so that the copying and sleeping around it
            // are not taken for the plug-in's.
            const Host_Audio_Watch::Scope timed (watch);
            plugin.processBlock (block, midi);
         }
         control.keep (block);
         play_head.advance (opt.block_size);
         done += opt.block_size;
         ++blocks;
         // The deadline is counted from start, not from now, so that late wake-ups do not add up:
         // at 48000 Hz, blocks of 480 fall due every 10 ms and the hundredth at 1 s. A block
         // already late does not wait.
         std::this_thread::sleep_until (start + std::chrono::duration<double> (double (done) / sample_rate));
      }
   });

   const int result = steps.empty () ? show_editor_openings (plugin, opt)
                                     : play_host_script (plugin, steps, watch, control, folder);
   // Only now, with the editor's part over, so that audio ran beside it throughout. The join has
   // to come before the return, as the thread uses this function's locals and the plug-in by
   // reference.
   stop.store (true);
   audio.join ();
   x_display_session::keep_gl_driver_loaded ();
   std::cout << "audio_blocks: " << blocks.load () << "\n";
   return result;
}
