// The host's reader on a 10-minute stereo 48 kHz FLAC file as the decoder's
// own library writes it (blocks of 4096 frames), and on the same file with
// its STREAMINFO's least block size set to 16, as a stream of varying
// blocks gives it: the reader must take both a block a call. Processor time
// per frame of reading each whole, the least of the turns. And a FLAC file
// made to cost a reader that decodes every header it finds, against a clean
// one of about its size: processor time per byte of reading each to its
// end and its warnings.

#include "HostAudioFile.h"
#include "Wav_Builder.h"

#include <benchmark/benchmark.h>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace
{

constexpr int RATE = 48000;
constexpr int SECONDS = 600;
// Frames read at once, as the host's chunks ask them.
constexpr int PIECE = 32768;

double thread_cpu_seconds ()
{
   rusage u {};
   getrusage (RUSAGE_THREAD, &u);
   return double (u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double (u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// The two files, in a folder of their own that goes at the end.
struct Flac_Files
{
   Flac_Files ()
   {
      std::string templ = (std::filesystem::temp_directory_path () / "velq-flac-bench-XXXXXX").string ();
      if (mkdtemp (templ.data ()) == nullptr)
         std::abort ();
      folder = templ;
      equal = folder + "/equal.flac";
      varying = folder + "/varying.flac";
      SF_INFO info {};
      info.samplerate = RATE;
      info.channels = 2;
      info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
      SNDFILE *file = sf_open (equal.c_str (), SFM_WRITE, &info);
      // A tone with a little noise, so that the blocks are of real sizes.
      std::vector<float> piece (size_t (2 * RATE));
      unsigned seed = 12345;
      for (int s = 0; s < SECONDS; ++s)
      {
         for (int i = 0; i < RATE; ++i)
            for (int ch = 0; ch < 2; ++ch)
            {
               seed = seed * 1664525u + 1013904223u;
               const double noise = double (seed >> 8) / double (1u << 24) - 0.5;
               piece [size_t (2 * i + ch)] = float (0.3 * std::sin (2.0 * 3.141592653589793 * 220.0 * (i + ch) / RATE) + 0.01 * noise);
            }
         sf_writef_float (file, piece.data (), RATE);
      }
      sf_close (file);
      std::ifstream in (equal, std::ios::binary);
      std::string bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char> ());
      // The least block size, after the magic and the STREAMINFO block's
      // own header.
      bytes [8] = 0;
      bytes [9] = 16;
      std::ofstream (varying, std::ios::binary).write (bytes.data (), std::streamsize (bytes.size ()));
   }
   ~Flac_Files ()
   {
      std::error_code ec;
      std::filesystem::remove_all (folder, ec);
   }
   std::string folder;
   std::string equal;
   std::string varying;
};

const Flac_Files &files ()
{
   static Flac_Files f;
   return f;
}

// Processor time of reading the file to its end (then taking its warnings,
// where asked) and the frames read; a negative time when it cannot be read.
std::pair<double, long long> read_to_end (const std::string &path, bool finish)
{
   const double before = thread_cpu_seconds ();
   Host_Audio_Reader reader;
   juce::String error;
   if (! reader.open (juce::String (path), error))
      return { -1.0, 0 };
   std::vector<float> left (PIECE);
   std::vector<float> right (PIECE);
   float *const into [2] = { left.data (), right.data () };
   long long frames = 0;
   for (int got = PIECE; got == PIECE;)
   {
      got = reader.read (into, PIECE, error);
      if (got < 0)
         return { -1.0, 0 };
      frames += got;
   }
   if (finish)
      reader.finish ();
   return { thread_cpu_seconds () - before, frames };
}

// Processor time of reading the file whole, or a negative time when it
// does not give all its frames.
double read_whole (const std::string &path)
{
   const auto read = read_to_end (path, false);
   return read.second == (long long) SECONDS * RATE ? read.first : -1.0;
}

// The least processor times of reading two files, each run reading both;
// false, with the run skipped, where one cannot be read.
bool best_of_two (benchmark::State &state, const std::function<double (const std::string &)> &read, const std::string &a,
                  const std::string &b, double &a_s, double &b_s, const char *error)
{
   a_s = 1e9;
   b_s = 1e9;
   for (auto _ : state)
   {
      const double a_now = read (a);
      const double b_now = read (b);
      if (a_now < 0.0 || b_now < 0.0)
      {
         state.SkipWithError (error);
         return false;
      }
      a_s = std::min (a_s, a_now);
      b_s = std::min (b_s, b_now);
      state.SetIterationTime (a_now + b_now);
   }
   return true;
}

void flac_reader_equal_against_varying_blocks (benchmark::State &state)
{
   const double frames = double (SECONDS) * RATE;
   double equal_s = 0.0;
   double varying_s = 0.0;
   if (! best_of_two (state, read_whole, files ().equal, files ().varying, equal_s, varying_s,
                      "the reader did not give the file's frames"))
      return;
   state.counters ["equal_ns_per_frame"] = 1e9 * equal_s / frames;
   state.counters ["varying_ns_per_frame"] = 1e9 * varying_s / frames;
   state.counters ["varying_over_equal"] = varying_s / equal_s;
}

// Damaged in its second block, then 10000 runs that read as the headers of
// later blocks (2.1 MB); and 127 blocks of 4096 frames (2.1 MB).
struct Look_Alike_Files
{
   Look_Alike_Files ()
   {
      std::string templ = (std::filesystem::temp_directory_path () / "velq-flac-bench-XXXXXX").string ();
      if (mkdtemp (templ.data ()) == nullptr)
         std::abort ();
      folder = templ;
      crafted = folder + "/crafted.flac";
      clean = folder + "/clean.flac";
      std::string bytes = wav_bytes::flac (2, 4096, 2, RATE);
      bytes [wav_bytes::flac_block_at (2, 4096, 1) + 1000] ^= 0x04;
      bytes += wav_bytes::flac_look_alikes (10000);
      crafted_bytes = bytes.size ();
      std::ofstream (crafted, std::ios::binary).write (bytes.data (), std::streamsize (bytes.size ()));
      bytes = wav_bytes::flac (2, 4096, 127, RATE);
      clean_bytes = bytes.size ();
      std::ofstream (clean, std::ios::binary).write (bytes.data (), std::streamsize (bytes.size ()));
   }
   ~Look_Alike_Files ()
   {
      std::error_code ec;
      std::filesystem::remove_all (folder, ec);
   }
   std::string folder;
   std::string crafted;
   std::string clean;
   size_t      crafted_bytes = 0;
   size_t      clean_bytes = 0;
};

const Look_Alike_Files &look_alike_files ()
{
   static Look_Alike_Files f;
   return f;
}

void flac_reader_look_alikes_against_clean (benchmark::State &state)
{
   const auto &f = look_alike_files ();
   double crafted_s = 0.0;
   double clean_s = 0.0;
   const auto read_and_finish = [] (const std::string &path) { return read_to_end (path, true).first; };
   if (! best_of_two (state, read_and_finish, f.crafted, f.clean, crafted_s, clean_s, "the reader did not open the file"))
      return;
   state.counters ["crafted_ns_per_byte"] = 1e9 * crafted_s / double (f.crafted_bytes);
   state.counters ["clean_ns_per_byte"] = 1e9 * clean_s / double (f.clean_bytes);
   state.counters ["crafted_over_clean"] = (crafted_s / double (f.crafted_bytes)) / (clean_s / double (f.clean_bytes));
}

} // namespace

BENCHMARK (flac_reader_equal_against_varying_blocks)->Iterations (5)->UseManualTime ()->Unit (benchmark::kMillisecond);
BENCHMARK (flac_reader_look_alikes_against_clean)->Iterations (5)->UseManualTime ()->Unit (benchmark::kMillisecond);
