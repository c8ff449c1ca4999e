// What the file mode says of a file it was given is what is true of that
// file: a FLAC file damaged in one block, whose next block's samples happen
// to read as headers of blocks, was said to be cut short though every byte
// of it is there; a Wave64 file's padding after its data was read as
// frames; and a state file that is no state ran with the default state and
// a line of the plug-in's own on stderr, where only warnings and errors
// belong.

#include "Host_Run.h"
#include "Memory_File.h"
#include "Wav_Builder.h"

#include "support/FolderSnapshot.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace host_run;
using namespace wav_bytes;

constexpr int RATE = 44100;
constexpr int FLAC_BLOCK = 4096;

// Whether the library reads every frame of the file without flagging any.
bool reads_whole (const std::string &bytes, long long frames)
{
   Memory_File memory { bytes };
   SF_VIRTUAL_IO io = Memory_File::io ();
   SF_INFO info {};
   SNDFILE *file = sf_open_virtual (&io, SFM_READ, &info, &memory);
   if (file == nullptr)
      return false;
   std::vector<short> pcm (size_t (FLAC_BLOCK) * size_t (info.channels));
   long long got = 0;
   for (sf_count_t n; (n = sf_readf_short (file, pcm.data (), FLAC_BLOCK)) > 0;)
      got += n;
   const bool clean = sf_error (file) == SF_ERR_NO_ERROR;
   sf_close (file);
   return clean && got == frames;
}

// A mono FLAC file of three blocks of 4096 frames as the decoder's own
// library writes it, of full-scale noise, which it keeps verbatim: two
// bytes a sample, first byte first, right after each block's header and
// the subframe's byte. So samples chosen in the third block spell out in
// its bytes whole headers of a block after the second (sync code, allowed
// fields, the number 2 and the header's CRC-8), count of them, 1000 bytes
// apart, and the block around them is as valid as any. Then a bit of the
// second block's samples flipped: its CRC-16 breaks, and the decoder stops
// there. Empty where the library did not write the file so.
std::string flac_damaged_before_look_alikes (int count)
{
   std::mt19937 noise (20260101u);
   std::vector<short> pcm (3 * FLAC_BLOCK);
   for (short &s : pcm)
      s = short (noise () >> 16);
   const std::string head = flac_header_alone (2, false);
   for (int k = 0; k < count; ++k)
      for (size_t i = 0; i < head.size (); i += 2)
         pcm [size_t (2 * FLAC_BLOCK + 100 + 500 * k) + i / 2]
            = short ((std::uint8_t (head [i]) << 8) | std::uint8_t (head [i + 1]));
   std::string bytes = encoded_pcm16 (SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, pcm, RATE);
   // The planted headers lie in the file as written, and it reads whole.
   size_t found = 0;
   for (size_t at = bytes.find (head); at != std::string::npos; at = bytes.find (head, at + 1))
      ++found;
   if (found != size_t (count) || ! reads_whole (bytes, 3 * FLAC_BLOCK))
      return {};
   // The second block's header: the first's with the number 1.
   const size_t first = bytes.find ("\xFF\xF8");
   if (first == std::string::npos)
      return {};
   const size_t second = bytes.find (bytes.substr (first, 4) + char (1), first + 4);
   if (second == std::string::npos)
      return {};
   bytes [second + 1000] = char (bytes [second + 1000] ^ 0x04);
   return bytes;
}

// A Wave64 file whose data chunk, of a size no multiple of 8, is padded to
// one, as the format lays every chunk out.
std::string padded_w64 (std::uint16_t channels, std::uint16_t tag, std::uint16_t bits, int frames)
{
   const std::string bytes = w64 (fmt (tag, channels, RATE, bits), samples (channels, frames, bits, tag == 3));
   return bytes.size () % 8 == 0 && (size_t (frames) * channels * bits / 8) % 8 != 0 ? bytes : std::string ();
}

// The frames a Wave64 file's data chunk holds, by its own size: that size
// less the chunk's 24 bytes of name and size, in frames of its fmt chunk's
// block align; -1 where it has none.
long long w64_data_chunk_frames (const std::string &bytes)
{
   const auto le = [&bytes] (size_t at, int n) {
      std::uint64_t v = 0;
      for (int i = n - 1; i >= 0; --i)
         v = (v << 8) | std::uint8_t (bytes [at + size_t (i)]);
      return v;
   };
   std::uint64_t block_align = 0;
   for (size_t at = 40; at + 24 <= bytes.size ();)
   {
      const std::uint64_t size = le (at + 16, 8);
      if (size < 24)
         return -1;
      if (bytes.compare (at, 4, "fmt ") == 0)
         block_align = le (at + 24 + 12, 2);
      if (bytes.compare (at, 4, "data") == 0 && block_align > 0)
         return (long long) ((size - 24) / block_align);
      at += size_t ((size + 7) / 8 * 8);
   }
   return -1;
}

// A document in the binary XML wrapper that is no preset.
std::string other_document ()
{
   const std::string xml = "<FOO/>";
   return "VC2!" + le32 (std::uint32_t (xml.size () + 1)) + xml + '\0';
}

// The names of the entries below the folder.
std::vector<std::string> names_in (const velq_test::ScratchFolder &folder)
{
   std::vector<std::string> names;
   for (const auto &entry : velq_test::snapshot_folder (folder.file ("").getFullPathName ().toStdString ()))
      names.push_back (entry.first);
   return names;
}

struct Words_Case
{
   const char                                                          *name;
   std::vector<std::pair<std::string, std::function<std::string ()>>>  files;      // written into the work folder
   std::vector<std::string>                                             args;       // after the plug-in
   int                                                                  exit_code;
   std::string                                                          err;        // the whole of stderr
   long long                                                            frames;     // of out.wav; -1: none written
};

void PrintTo (const Words_Case &c, std::ostream *out)
{
   *out << c.name;
}

// The refusal of a state file, named as the command line names it.
std::string state_refused (const std::string &name)
{
   return "error: cannot read " + name + ": it is not a state the plug-in takes (--save-state writes one)\n";
}

const Words_Case CASES [] = {
   // Said "its header claims 12288 frames, the file holds 4096 frames".
   { "FlacDamagedBeforeABlockHoldingTwoHeaders", { { "in.flac", [] { return flac_damaged_before_look_alikes (2); } } },
     { "--in", "in.flac", "--out", "out.wav" }, 0,
     "warning: in.flac: it is damaged at frame 4096 of 12288: the frames before the damage are read\n", FLAC_BLOCK },
   { "FlacDamagedBeforeABlockHoldingSixHeaders", { { "in.flac", [] { return flac_damaged_before_look_alikes (6); } } },
     { "--in", "in.flac", "--out", "out.wav", "--block", "4096" }, 0,
     "warning: in.flac: it is damaged at frame 4096 of 12288: the frames before the damage are read\n", FLAC_BLOCK },
   // Read as 176418, 1004 and 1008 frames.
   { "W64MonoFloatOf176417Frames", { { "in.w64", [] { return padded_w64 (1, 3, 32, 176417); } } },
     { "--in", "in.w64", "--out", "out.wav" }, 0, "", 176417 },
   { "W64Mono16BitOf1001Frames", { { "in.w64", [] { return padded_w64 (1, 1, 16, 1001); } } },
     { "--in", "in.w64", "--out", "out.wav" }, 0, "", 1001 },
   { "W64Mono8BitOf1001Frames", { { "in.w64", [] { return padded_w64 (1, 1, 8, 1001); } } },
     { "--in", "in.w64", "--out", "out.wav" }, 0, "", 1001 },
   // Ran with the default state and a line "Host state ignored: ...", or,
   // for an empty file, without a word.
   { "StateThatIsAWav", { { "in.wav", [] { return plain (2, 4800, RATE); } } },
     { "--in", "in.wav", "--out", "out.wav", "--load-state", "in.wav" }, 1, state_refused ("in.wav"), -1 },
   { "StateThatIsEmpty", { { "in.wav", [] { return plain (2, 4800, RATE); } }, { "state.bin", [] { return std::string (); } } },
     { "--in", "in.wav", "--out", "out.wav", "--load-state", "state.bin" }, 1, state_refused ("state.bin"), -1 },
   { "StateOfAnotherDocument", { { "in.wav", [] { return plain (2, 4800, RATE); } }, { "state.bin", other_document } },
     { "--in", "in.wav", "--out", "out.wav", "--load-state", "state.bin" }, 1, state_refused ("state.bin"), -1 },
   { "StateThatIsAWavForInfo", { { "in.wav", [] { return plain (2, 4800, RATE); } } },
     { "--info", "--load-state", "in.wav" }, 1, state_refused ("in.wav"), -1 },
};

class Host_File_Mode_Words : public ::testing::TestWithParam<Words_Case>
{
};

TEST_P (Host_File_Mode_Words, SayWhatIsTrueOfTheFile)
{
   const Words_Case &c = GetParam ();
   velq_test::ScratchFolder folder;
   std::string w64_input;
   for (const auto &[name, bytes] : c.files)
   {
      const std::string b = bytes ();
      ASSERT_TRUE (! b.empty () || name == "state.bin") << name << " was not made as its case needs";
      write_bytes (folder.file (name), b);
      if (name == "in.w64")
         w64_input = b;
   }
   const auto before = names_in (folder);
   const auto run = run_host_with (folder, c.args);
   ASSERT_TRUE (run.exited) << "signal " << run.signal << "\n" << run.err;
   EXPECT_EQ (run.exit_code, c.exit_code) << run.err;
   EXPECT_EQ (run.err, c.err);
   EXPECT_TRUE (only_warnings_and_errors (run.err)) << run.err;
   const Output_Facts out = output_facts (folder.file ("out.wav"));
   if (c.frames < 0)
   {
      // Nothing written, not even a temporary file.
      EXPECT_EQ (names_in (folder), before);
      return;
   }
   ASSERT_TRUE (out.exists);
   EXPECT_EQ (out.frames, c.frames);
   if (! w64_input.empty ())
   {
      EXPECT_EQ (out.frames, w64_data_chunk_frames (w64_input));
   }
}

INSTANTIATE_TEST_SUITE_P (Messages, Host_File_Mode_Words, ::testing::ValuesIn (CASES),
                          [] (const ::testing::TestParamInfo<Words_Case> &info) { return std::string (info.param.name); });

} // namespace
