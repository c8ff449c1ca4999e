// The host's file mode against its parts, all measured in one run on the
// same frames: the built velq_host on a 10-minute stereo 48 kHz 16-bit file
// (as scripts/run.sh runs it, every band threshold at 30 %); the plug-in's
// own processing of those frames in blocks of 512, hosted here as the host
// does; libsndfile reading the file and writing it as the host's 32-bit
// float WAV, without the plug-in. Processor time per frame (user and
// system, every thread), and the host's peak resident memory on that file
// and on one of a minute. The last benchmark sets the file mode against the
// sum of its parts, and the memory of 10 minutes against that of one.

#include "HostPlayHead.h"

#include <benchmark/benchmark.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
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
   Host_Run run;
   const pid_t pid = fork ();
   if (pid == 0)
   {
      const int null = open ("/dev/null", O_WRONLY);
      dup2 (null, STDOUT_FILENO);
      execv (argv [0], argv.data ());
      _exit (127);
   }
   rusage u {};
   wait4 (pid, &run.status, 0, &u);
   run.cpu_s = seconds_of (u.ru_utime) + seconds_of (u.ru_stime);
   run.peak_rss_kb = u.ru_maxrss;
   return run;
}

// What the benchmarks found, for the last one.
struct Found
{
   double file_mode_ns = 0.0;
   double plugin_ns = 0.0;
   double codec_ns = 0.0;
   double rss_1min_mb = 0.0;
   double rss_10min_mb = 0.0;
} found;

void file_mode (benchmark::State &state, const char *name, int seconds, double &rss_mb, double *ns)
{
   const std::string in = files ().path (name);
   const double frames = double (seconds) * RATE;
   for (auto _ : state)
   {
      const Host_Run run = run_host (in, files ().path ("out.wav"));
      if (run.status != 0)
         state.SkipWithError ("the host failed");
      state.SetIterationTime (run.cpu_s);
      rss_mb = double (run.peak_rss_kb) / 1024.0;
      state.counters ["ns_per_frame"] = 1e9 * run.cpu_s / frames;
      state.counters ["peak_rss_MB"] = rss_mb;
      if (ns != nullptr)
         *ns = 1e9 * run.cpu_s / frames;
   }
}

void file_mode_1min (benchmark::State &state)
{
   file_mode (state, "1min.wav", 60, found.rss_1min_mb, nullptr);
}

void file_mode_10min (benchmark::State &state)
{
   file_mode (state, "10min.wav", 600, found.rss_10min_mb, &found.file_mode_ns);
}

// The plug-in hosted as the host hosts it, on the same frames (decoded
// beforehand), in blocks of 512.
void plugin_alone_10min (benchmark::State &state)
{
   SF_INFO info {};
   SNDFILE *file = sf_open (files ().path ("10min.wav").c_str (), SFM_READ, &info);
   juce::AudioBuffer<float> audio (2, int (info.frames));
   std::vector<float> piece (size_t (2 * PIECE));
   for (int at = 0; at < audio.getNumSamples ();)
   {
      const int got = int (sf_readf_float (file, piece.data (), PIECE));
      if (got <= 0)
         break;
      for (int i = 0; i < got; ++i)
         for (int ch = 0; ch < 2; ++ch)
            audio.setSample (ch, at + i, piece [size_t (2 * i + ch)]);
      at += got;
   }
   sf_close (file);

   const juce::ScopedJuceInitialiser_GUI juce_init;
   juce::AudioPluginFormatManager formats;
   formats.addFormat (new juce::VSTPluginFormat ());
   juce::OwnedArray<juce::PluginDescription> found_types;
   formats.getFormat (0)->findAllTypesForFile (found_types, VELQ_PLUGIN_SO);
   juce::String error;
   auto plugin = found_types.isEmpty () ? nullptr : formats.createPluginInstance (*found_types [0], RATE, BLOCK, error);
   if (plugin == nullptr)
   {
      state.SkipWithError ("the plug-in did not load");
      return;
   }
   for (const int index : THRESHOLDS)
      plugin->getParameters () [index]->setValue (THRESHOLD);
   plugin->setRateAndBufferSizeDetails (RATE, BLOCK);
   plugin->prepareToPlay (RATE, BLOCK);
   HostPlayHead play_head (RATE, 120.0, 4, 4, 0.0, true);
   plugin->setPlayHead (&play_head);
   juce::AudioBuffer<float> block (2, BLOCK);
   juce::MidiBuffer midi;
   for (auto _ : state)
   {
      const double before = cpu_seconds (RUSAGE_THREAD);
      for (int pos = 0; pos < audio.getNumSamples (); pos += BLOCK)
      {
         const int n = std::min (BLOCK, audio.getNumSamples () - pos);
         block.setSize (2, n, false, false, true);
         for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, audio, ch, pos, n);
         midi.clear ();
         plugin->processBlock (block, midi);
         play_head.advance (n);
      }
      const double cpu = cpu_seconds (RUSAGE_THREAD) - before;
      state.SetIterationTime (cpu);
      found.plugin_ns = 1e9 * cpu / double (audio.getNumSamples ());
      state.counters ["ns_per_frame"] = found.plugin_ns;
   }
   plugin->releaseResources ();
}

// libsndfile alone: the file decoded and written again as the host writes
// its output, a 32-bit float WAV that becomes RF64 past 4 GB.
void codec_alone_10min (benchmark::State &state)
{
   std::vector<float> piece (size_t (2 * PIECE));
   for (auto _ : state)
   {
      const double before = cpu_seconds (RUSAGE_THREAD);
      SF_INFO in_info {};
      SNDFILE *in = sf_open (files ().path ("10min.wav").c_str (), SFM_READ, &in_info);
      SF_INFO out_info {};
      out_info.samplerate = RATE;
      out_info.channels = 2;
      out_info.format = SF_FORMAT_RF64 | SF_FORMAT_FLOAT;
      SNDFILE *out = sf_open (files ().path ("codec.wav").c_str (), SFM_WRITE, &out_info);
      sf_command (out, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
      sf_count_t frames = 0;
      for (sf_count_t got; (got = sf_readf_float (in, piece.data (), PIECE)) > 0; frames += got)
         sf_writef_float (out, piece.data (), got);
      sf_close (out);
      sf_close (in);
      const double cpu = cpu_seconds (RUSAGE_THREAD) - before;
      state.SetIterationTime (cpu);
      found.codec_ns = 1e9 * cpu / double (frames);
      state.counters ["ns_per_frame"] = found.codec_ns;
   }
}

// The acceptance: the file mode at most 1.25 times its parts, and 10
// minutes at most 32 MB above one.
void file_mode_against_parts (benchmark::State &state)
{
   for (auto _ : state)
      state.SetIterationTime (0.0);
   state.counters ["file_mode_over_parts"] = found.file_mode_ns / (found.plugin_ns + found.codec_ns);
   state.counters ["rss_growth_MB"] = found.rss_10min_mb - found.rss_1min_mb;
}

} // namespace

BENCHMARK (file_mode_1min)->Iterations (1)->UseManualTime ()->Unit (benchmark::kMillisecond);
BENCHMARK (file_mode_10min)->Iterations (1)->UseManualTime ()->Unit (benchmark::kMillisecond);
BENCHMARK (plugin_alone_10min)->Iterations (1)->UseManualTime ()->Unit (benchmark::kMillisecond);
BENCHMARK (codec_alone_10min)->Iterations (1)->UseManualTime ()->Unit (benchmark::kMillisecond);
BENCHMARK (file_mode_against_parts)->Iterations (1)->UseManualTime ()->Unit (benchmark::kMillisecond);
