// The host's file mode against its parts, all measured in one run on the
// same frames: the built velq_host on a 10-minute stereo 48 kHz 16-bit file
// (as scripts/run.sh runs it, every band threshold at 30 %); the plug-in's
// own processing of those frames in blocks of 512, hosted here as the host
// does; libsndfile reading the file and writing it as the host's 32-bit
// float WAV, without the plug-in. Processor time per frame (user and
// system, every thread), and the host's peak resident memory on that file
// and on one of a minute.

#include "HostPlayHead.h"

#include <benchmark/benchmark.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

constexpr int RATE = 48000;
constexpr int BLOCK = 512;
const int THRESHOLDS [] = { 0, 2, 4, 6, 8, 10, 12, 14 };
constexpr float THRESHOLD = 0.3f;
// Frames decoded and encoded at once, as the host hands them on.
constexpr int PIECE = 32768;

double seconds_of (const timeval &t)
{
   return double (t.tv_sec) + 1e-6 * double (t.tv_usec);
}

double cpu_seconds (int who)
{
   rusage u {};
   getrusage (who, &u);
   return seconds_of (u.ru_utime) + seconds_of (u.ru_stime);
}

// A recording to clean: tone bursts, half a second on and off, over a
// steady hiss, as 16-bit stereo.
void write_input (const std::string &path, int seconds)
{
   SF_INFO info {};
   info.samplerate = RATE;
   info.channels = 2;
   info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
   SNDFILE *file = sf_open (path.c_str (), SFM_WRITE, &info);
   std::vector<float> piece (size_t (2 * RATE));
   juce::Random rng (12345);
   const double two_pi = 2.0 * juce::MathConstants<double>::pi;
   for (int s = 0; s < seconds; ++s)
   {
      for (int i = 0; i < RATE; ++i)
      {
         const double t = double (i) / RATE;
         const double tone = t < 0.5 ? 0.3 * std::sin (two_pi * 220.0 * t) + 0.1 * std::sin (two_pi * 1760.0 * t) : 0.0;
         for (int ch = 0; ch < 2; ++ch)
            piece [size_t (2 * i + ch)] = float (tone + 0.005 * (rng.nextDouble () * 2.0 - 1.0));
      }
      sf_writef_float (file, piece.data (), RATE);
   }
   sf_close (file);
}

// The files, in a folder of their own that goes at the end, with the
// plug-in's user folder.
struct Bench_Files
{
   Bench_Files ()
   {
      std::string templ = (std::filesystem::temp_directory_path () / "velq-bench-XXXXXX").string ();
      if (mkdtemp (templ.data ()) == nullptr)
         std::abort ();
      folder = templ;
      std::filesystem::create_directory (folder + "/user");
      setenv ("XDG_CONFIG_HOME", (folder + "/user").c_str (), 1);
      write_input (path ("1min.wav"), 60);
      write_input (path ("10min.wav"), 600);
   }
   ~Bench_Files ()
   {
      std::error_code ec;
      std::filesystem::remove_all (folder, ec);
   }
   std::string path (const char *name) const { return folder + "/" + name; }
   std::string folder;
};

const Bench_Files &files ()
{
   static Bench_Files f;
   return f;
}

struct Host_Run
{
   double cpu_s = 0.0;
   long   peak_rss_kb = 0;
   int    status = -1;
};

Host_Run run_host (const std::string &in, const std::string &out)
{
   std::vector<std::string> args { VELQ_HOST, VELQ_PLUGIN_SO, "--in", in, "--out", out };
   for (const int index : THRESHOLDS)
      args.insert (args.end (), { "--param", std::to_string (index) + "=0.3" });
   std::vector<char *> argv;
   for (auto &a : args)
      argv.push_back (a.data ());
   argv.push_back (nullptr);
   // Spawned without copying this program's pages, which the child would
   // pay for.
   posix_spawn_file_actions_t actions;
   posix_spawn_file_actions_init (&actions);
   posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
   Host_Run run;
   pid_t pid = -1;
   if (posix_spawn (&pid, argv [0], &actions, nullptr, argv.data (), environ) == 0)
   {
      rusage u {};
      wait4 (pid, &run.status, 0, &u);
      run.cpu_s = seconds_of (u.ru_utime) + seconds_of (u.ru_stime);
      run.peak_rss_kb = u.ru_maxrss;
   }
   posix_spawn_file_actions_destroy (&actions);
   return run;
}

double ns_per_frame (double cpu_s, double frames)
{
   return 1e9 * cpu_s / frames;
}

// The plug-in hosted as the host hosts it, on the file's frames (decoded
// beforehand), in blocks of 512.
class Plugin_Alone
{
public:
   explicit Plugin_Alone (const std::string &path)
   {
      SF_INFO info {};
      SNDFILE *file = sf_open (path.c_str (), SFM_READ, &info);
      _audio.setSize (2, int (info.frames));
      std::vector<float> piece (size_t (2 * PIECE));
      for (int at = 0; at < _audio.getNumSamples ();)
      {
         const int got = int (sf_readf_float (file, piece.data (), PIECE));
         if (got <= 0)
            break;
         for (int i = 0; i < got; ++i)
            for (int ch = 0; ch < 2; ++ch)
               _audio.setSample (ch, at + i, piece [size_t (2 * i + ch)]);
         at += got;
      }
      sf_close (file);

      _formats.addFormat (new juce::VSTPluginFormat ());
      juce::OwnedArray<juce::PluginDescription> types;
      _formats.getFormat (0)->findAllTypesForFile (types, VELQ_PLUGIN_SO);
      juce::String error;
      if (! types.isEmpty ())
         _plugin = _formats.createPluginInstance (*types [0], RATE, BLOCK, error);
      if (_plugin == nullptr)
         return;
      for (const int index : THRESHOLDS)
         _plugin->getParameters () [index]->setValue (THRESHOLD);
      _plugin->setRateAndBufferSizeDetails (RATE, BLOCK);
      _plugin->prepareToPlay (RATE, BLOCK);
      _plugin->setPlayHead (&_play_head);
   }

   ~Plugin_Alone ()
   {
      if (_plugin != nullptr)
         _plugin->releaseResources ();
   }

   bool loaded () const { return _plugin != nullptr; }
   int frames () const { return _audio.getNumSamples (); }

   // Processor time of one pass.
   double run ()
   {
      juce::AudioBuffer<float> block (2, BLOCK);
      juce::MidiBuffer midi;
      const double before = cpu_seconds (RUSAGE_THREAD);
      for (int pos = 0; pos < _audio.getNumSamples (); pos += BLOCK)
      {
         const int n = std::min (BLOCK, _audio.getNumSamples () - pos);
         block.setSize (2, n, false, false, true);
         for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, _audio, ch, pos, n);
         midi.clear ();
         _plugin->processBlock (block, midi);
         _play_head.advance (n);
      }
      return cpu_seconds (RUSAGE_THREAD) - before;
   }

private:
   const juce::ScopedJuceInitialiser_GUI _juce;
   juce::AudioBuffer<float> _audio;
   juce::AudioPluginFormatManager _formats;
   HostPlayHead _play_head { RATE, 120.0, 4, 4, 0.0, true };
   std::unique_ptr<juce::AudioPluginInstance> _plugin;
};

// libsndfile alone: the file decoded and written again as the host writes
// its output, a 32-bit float WAV that becomes RF64 past 4 GB. Processor
// time of one pass.
double codec_alone (const std::string &in_path, const std::string &out_path)
{
   std::vector<float> piece (size_t (2 * PIECE));
   const double before = cpu_seconds (RUSAGE_THREAD);
   SF_INFO in_info {};
   SNDFILE *in = sf_open (in_path.c_str (), SFM_READ, &in_info);
   SF_INFO out_info {};
   out_info.samplerate = RATE;
   out_info.channels = 2;
   out_info.format = SF_FORMAT_RF64 | SF_FORMAT_FLOAT;
   SNDFILE *out = sf_open (out_path.c_str (), SFM_WRITE, &out_info);
   sf_command (out, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
   for (sf_count_t got; (got = sf_readf_float (in, piece.data (), PIECE)) > 0;)
      sf_writef_float (out, piece.data (), got);
   sf_close (out);
   sf_close (in);
   return cpu_seconds (RUSAGE_THREAD) - before;
}

// The acceptance on the 10-minute file: the file mode at most 1.25 times
// the sum of its parts, and at most 32 MB more memory than on the minute.
// The three run in turns, so that a machine busy for a while weighs on all
// of them, and the least time of each counts.
void file_mode_10min_against_parts (benchmark::State &state)
{
   const double frames = 600.0 * RATE;
   // Memory first, while this program is small: a child's peak counts the
   // memory of the program it was started from.
   const Host_Run minute = run_host (files ().path ("1min.wav"), files ().path ("out.wav"));
   const Host_Run first = run_host (files ().path ("10min.wav"), files ().path ("out.wav"));
   Plugin_Alone plugin (files ().path ("10min.wav"));
   if (minute.status != 0 || first.status != 0 || ! plugin.loaded () || plugin.frames () != int (frames))
   {
      state.SkipWithError ("the host or the plug-in failed");
      return;
   }
   double host_s = first.cpu_s;
   double plugin_s = 1e9;
   double codec_s = 1e9;
   for (auto _ : state)
   {
      const Host_Run run = run_host (files ().path ("10min.wav"), files ().path ("out.wav"));
      if (run.status != 0)
         state.SkipWithError ("the host failed");
      host_s = std::min (host_s, run.cpu_s);
      plugin_s = std::min (plugin_s, plugin.run ());
      codec_s = std::min (codec_s, codec_alone (files ().path ("10min.wav"), files ().path ("codec.wav")));
      state.SetIterationTime (run.cpu_s);
   }
   state.counters ["file_mode_ns_per_frame"] = ns_per_frame (host_s, frames);
   state.counters ["plugin_ns_per_frame"] = ns_per_frame (plugin_s, frames);
   state.counters ["codec_ns_per_frame"] = ns_per_frame (codec_s, frames);
   state.counters ["over_parts"] = host_s / (plugin_s + codec_s);
   state.counters ["rss_1min_MB"] = double (minute.peak_rss_kb) / 1024.0;
   state.counters ["rss_10min_MB"] = double (first.peak_rss_kb) / 1024.0;
   state.counters ["rss_growth_MB"] = double (first.peak_rss_kb - minute.peak_rss_kb) / 1024.0;
}

} // namespace

BENCHMARK (file_mode_10min_against_parts)->Iterations (5)->UseManualTime ()->Unit (benchmark::kMillisecond);
