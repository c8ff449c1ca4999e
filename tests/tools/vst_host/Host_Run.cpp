/*
 * Runs the host program as a child process in a scratch folder and takes apart the WAV file it
 * leaves behind. The two launchers put the plug-in path first and cap the run's memory. The
 * reading side loads the whole file into a string and walks its RIFF chunks by byte offset, so
 * what the header claims can be compared with what is there. The sample reader relies on that walk
 * for the place and number of the samples.
 */
#include "Host_Run.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace host_run
{

namespace
{

std::uint32_t get32 (const std::string &b, size_t at)
{
   // The casts to uint8_t keep bytes from 0x80 up from being sign-extended over the higher ones.
   // Lowest byte first: 80 BB 00 00 gives 48000. The caller must have checked that four bytes
   // follow at.
   return std::uint32_t (std::uint8_t (b [at])) | std::uint32_t (std::uint8_t (b [at + 1])) << 8
          | std::uint32_t (std::uint8_t (b [at + 2])) << 16 | std::uint32_t (std::uint8_t (b [at + 3])) << 24;
}

std::uint16_t get16 (const std::string &b, size_t at)
{
   return std::uint16_t (std::uint8_t (b [at]) | std::uint8_t (b [at + 1]) << 8);
}

} // namespace

std::string read_bytes (const juce::File &file)
{
   std::ifstream in (file.getFullPathName ().toStdString (), std::ios::binary);
   // The empty braces are the end-of-stream iterator. A file that can't be opened gives an empty
   // string, not an error.
   return std::string (std::istreambuf_iterator<char> (in), {});
}

void write_bytes (const juce::File &file, const std::string &bytes)
{
   // The stream is a temporary, closed at the end of this statement, so the bytes are written out
   // before a caller starts the host on the file.
   std::ofstream (file.getFullPathName ().toStdString (), std::ios::binary).write (bytes.data (), std::streamsize (bytes.size ()));
}

velq_test::Program_Result run_host (const velq_test::ScratchFolder &folder, const std::string &in, const std::string &out,
                                    const std::vector<std::string> &more, velq_test::Program_Options options)
{
   std::vector<std::string> args { VELQ_PLUGIN_SO, "--in", in, "--out", out };
   args.insert (args.end (), more.begin (), more.end ());
   // Zero stands for no limit chosen by the caller; any other value is kept.
   if (options.max_megabytes == 0)
      options.max_megabytes = MAX_HEAP_MB;
   return velq_test::run_program (VELQ_HOST, args, folder.file ("").getFullPathName ().toStdString (), options);
}

velq_test::Program_Result run_host_with (const velq_test::ScratchFolder &folder, const std::vector<std::string> &args)
{
   std::vector<std::string> all { VELQ_PLUGIN_SO };
   all.insert (all.end (), args.begin (), args.end ());
   return velq_test::run_program (VELQ_HOST, all, folder.file ("").getFullPathName ().toStdString (), MAX_SECONDS, MAX_HEAP_MB);
}

bool only_warnings_and_errors (const std::string &err)
{
   std::istringstream lines (err);
   // rfind from position 0 matches only at the line's start. Empty output passes, but a blank line
   // fails.
   for (std::string line; std::getline (lines, line);)
      if (line.rfind ("warning: ", 0) != 0 && line.rfind ("error: ", 0) != 0)
         return false;
   return true;
}

Output_Facts output_facts (const juce::File &file)
{
   Output_Facts f;
   if (! file.existsAsFile ())
      return f;
   f.exists = true;
   const std::string b = read_bytes (file);
   if (b.size () < 12 || b.compare (0, 4, "RIFF") != 0 || b.compare (8, 4, "WAVE") != 0)
      return f;
   // The RIFF size leaves out its own eight-byte head: a 44-byte file must say 36.
   f.riff_whole = get32 (b, 4) == b.size () - 8;
   for (size_t pos = 12; pos + 8 <= b.size ();)
   {
      const std::uint32_t size = get32 (b, pos + 4);
      if (b.compare (pos, 4, "fmt ") == 0 && size >= 16)
      {
         f.tag = get16 (b, pos + 8);
         f.channels = get16 (b, pos + 10);
         f.rate = get32 (b, pos + 12);
         f.bits = get16 (b, pos + 22);
         // The extension's size follows the 16 basic bytes; the sub-format starts 24 bytes into
         // the chunk, hence pos + 32 below.
         if (size >= 18)
            f.cb_size = get16 (b, pos + 24);
         if (size >= 40)
            f.sub_tag = get16 (b, pos + 32);
      }
      else if (b.compare (pos, 4, "fact") == 0 && size >= 4)
         f.fact_frames = get32 (b, pos + 8);
      else if (b.compare (pos, 4, "data") == 0 && f.channels > 0 && f.bits > 0)
      {
         // The whole data chunk must be in the file.
         f.frames = pos + 8 + size <= b.size () ? size / (f.channels * (f.bits / 8)) : -2;
         f.data_at = pos + 8;
         break;
      }
      // Chunks start on even offsets, so an odd size is followed by a pad byte: size 5 moves pos
      // on by 14.
      pos += 8 + size + (size & 1);
   }
   return f;
}

std::vector<float> output_samples (const juce::File &file)
{
   const Output_Facts f = output_facts (file);
   // Negative frames cover a missing file, no usable data chunk and one cut short.
   if (f.frames < 0 || f.bits != 32)
      return {};
   const std::string b = read_bytes (file);
   std::vector<float> samples (size_t (f.frames) * size_t (f.channels));
   std::memcpy (samples.data (), b.data () + f.data_at, samples.size () * sizeof (float));
   return samples;
}

} // namespace host_run
