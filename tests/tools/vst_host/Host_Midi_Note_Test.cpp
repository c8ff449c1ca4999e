// The file mode's MIDI note, through the built host and a plug-in that
// shows in its output the notes it gets: held from the first frame to half
// the frames read, as when the host read a file whole before it played it.

#include "Host_Run.h"
#include "Memory_File.h"
#include "Wav_Builder.h"

#include "support/ProgramRun.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace
{

using namespace host_run;
using namespace wav_bytes;

constexpr std::uint32_t RATE = 48000;
constexpr int FRAMES = 4800;

struct Note_Case
{
   const char                    *name;
   const char                    *input;
   std::function<std::string ()>  bytes;
   std::vector<std::string>       blocks;   // the host's block options
   long long                      frames;   // the frames the file holds; -1: as many as the output has
};

void PrintTo (const Note_Case &c, std::ostream *out)
{
   *out << c.name;
}

std::string flac_damaged_in_its_sixth_block ()
{
   std::string bytes = flac (2, 4096, 10, RATE);
   bytes [flac_block_at (2, 4096, 5) + 1000] ^= 0x04;
   return bytes;
}

const Note_Case CASES [] = {
   { "Whole", "in.wav", [] { return plain (2, FRAMES, RATE); }, { "--block", "512" }, FRAMES },
   // Lengths and blocks that put the middle past the host's first chunk of
   // 32768 frames, inside a block.
   { "PastTheFirstChunk", "in.wav", [] { return plain (2, 100001, RATE); }, { "--block", "300" }, 100001 },
   { "RandomBlocks", "in.wav", [] { return plain (1, 70001, RATE); }, { "--block", "2048", "--random-blocks", "5" }, 70001 },
   { "OneFrame", "in.wav", [] { return plain (2, 1, RATE); }, { "--block", "7" }, 1 },
   // What the header claims is not what the file holds.
   { "CutShort", "in.wav", [] { return plain (2, FRAMES, RATE).substr (0, 44 + FRAMES * 2); }, { "--block", "512" }, FRAMES / 2 },
   { "DataSizeAllOnes", "in.wav", [] { return riff (fmt (1, 2, RATE, 16) + chunk_claiming ("data", 0xFFFFFFFFu, samples (2, FRAMES, 16))); },
     { "--block", "512" }, FRAMES },
   { "FlacDamaged", "in.flac", flac_damaged_in_its_sixth_block, { "--block", "512" }, 5 * 4096 },
   { "Mpeg", "in.mp3", [] { return mpeg_layer3 (20); }, { "--block", "512" }, 20 * 1152 },
   // No stated length: an Ogg file cut before its last page.
   { "OggCutShort", "in.ogg",
     [] {
        const std::string ogg = encoded (SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 10 * int (RATE), int (RATE));
        return ogg.substr (0, ogg.size () / 2);
     },
     { "--block", "512" }, -1 },
};

class Host_Midi_Note : public ::testing::TestWithParam<Note_Case>
{
};

TEST_P (Host_Midi_Note, IsReleasedHalfWayThroughTheFramesRead)
{
   const Note_Case &c = GetParam ();
   velq_test::ScratchFolder folder;
   write_bytes (folder.file (c.input), c.bytes ());
   std::vector<std::string> args { VELQ_MIDI_PROBE_SO, "--in", c.input, "--out", "out.wav", "--midi-note", "60" };
   args.insert (args.end (), c.blocks.begin (), c.blocks.end ());
   const auto run = velq_test::run_program (VELQ_HOST, args, folder.file ("").getFullPathName ().toStdString (), MAX_SECONDS, MAX_HEAP_MB);
   ASSERT_TRUE (run.exited) << run.err;
   ASSERT_EQ (run.exit_code, 0) << run.err;

   const Output_Facts out = output_facts (folder.file ("out.wav"));
   if (c.frames >= 0)
   {
      ASSERT_EQ (out.frames, c.frames);
   }
   ASSERT_GT (out.frames, 0);
   const std::vector<float> samples = output_samples (folder.file ("out.wav"));
   long long held = 0;
   while (held < out.frames && samples [size_t (held) * size_t (out.channels)] == 1.0f)
      ++held;
   long long released = held;
   while (released < out.frames && samples [size_t (released) * size_t (out.channels)] == 0.0f)
      ++released;
   EXPECT_EQ (held, out.frames / 2);
   EXPECT_EQ (released, out.frames) << "the note sounds again at frame " << released;
}

// The frames are counted in the file the path names as the system reads it,
// the one that plays: "linkdir/../in.wav" lies beside the link's target.
TEST (Host_Midi_Note_Path, IsCountedInTheFileThatPlays)
{
   velq_test::ScratchFolder folder;
   ASSERT_TRUE (folder.file ("real/sub").createDirectory ());
   ASSERT_TRUE (folder.file ("real/sub").createSymbolicLink (folder.file ("linkdir"), false));
   write_bytes (folder.file ("real/in.wav"), plain (2, FRAMES, RATE));
   const auto run = velq_test::run_program (VELQ_HOST,
                                            { VELQ_MIDI_PROBE_SO, "--in", "linkdir/../in.wav", "--out", "out.wav", "--midi-note", "60" },
                                            folder.file ("").getFullPathName ().toStdString (), MAX_SECONDS, MAX_HEAP_MB);
   ASSERT_TRUE (run.exited) << run.err;
   ASSERT_EQ (run.exit_code, 0) << run.err;
   const std::vector<float> samples = output_samples (folder.file ("out.wav"));
   ASSERT_EQ (samples.size (), size_t (2 * FRAMES));
   long long held = 0;
   while (held < FRAMES && samples [size_t (held) * 2] == 1.0f)
      ++held;
   EXPECT_EQ (held, FRAMES / 2);
}

// Where no /proc is mounted (a sandbox, a container), the open file is
// opened again by its path while that names it: the frames were never
// counted, and the run refused as "No such file or directory".
TEST (Host_Midi_Note_Path, IsCountedWithoutProc)
{
   velq_test::ScratchFolder folder;
   write_bytes (folder.file ("in.wav"), plain (2, FRAMES, RATE));
#if defined(__SANITIZE_ADDRESS__)
   GTEST_SKIP () << "the sanitizer's runtime reads its options and checks for leaks through /proc";
#endif
   const std::string hidden = "mount -t tmpfs none /proc && [ ! -e /proc/self ] && exec \"$@\"";
   const std::string at = folder.file ("").getFullPathName ().toStdString ();
   const auto can = velq_test::run_program ("/usr/bin/unshare", { "-rm", "sh", "-c", hidden, "sh", "/bin/true" }, at, MAX_SECONDS, MAX_HEAP_MB);
   if (! can.exited || can.exit_code != 0)
      GTEST_SKIP () << "no mount namespace of our own here to hide /proc in: " << can.err;
   const auto run = velq_test::run_program (
      "/usr/bin/unshare",
      { "-rm", "sh", "-c", hidden, "sh", VELQ_HOST, VELQ_MIDI_PROBE_SO, "--in", "in.wav", "--out", "out.wav", "--midi-note", "60" }, at,
      MAX_SECONDS, MAX_HEAP_MB);
   ASSERT_TRUE (run.exited) << run.err;
   ASSERT_EQ (run.exit_code, 0) << run.err;
   const std::vector<float> samples = output_samples (folder.file ("out.wav"));
   ASSERT_EQ (samples.size (), size_t (2 * FRAMES));
   long long held = 0;
   while (held < FRAMES && samples [size_t (held) * 2] == 1.0f)
      ++held;
   EXPECT_EQ (held, FRAMES / 2);
}

INSTANTIATE_TEST_SUITE_P (Files, Host_Midi_Note, ::testing::ValuesIn (CASES),
                          [] (const ::testing::TestParamInfo<Note_Case> &info) { return std::string (info.param.name); });

// The input changed by another program while the host runs, at points the
// probe acts at itself: the frames are counted in the very file that plays,
// whatever its path names by then, and a file cut short as it plays is
// said to be so.
struct Changed_Case
{
   const char *name;
   int         frames;         // of in.wav
   int         other_frames;   // of other.wav; 0: none
   // The probe's variables, given the folder's path with a slash.
   std::function<std::vector<std::string> (const std::string &)> environment;
   long long   output_frames;
   long long   held;           // the frames the note sounds
   const char *err;
};

void PrintTo (const Changed_Case &c, std::ostream *out)
{
   *out << c.name;
}

const Changed_Case CHANGED_CASES [] = {
   // A file twice as long renamed over the input as the plug-in loads: the
   // host counted it while the old one played, and never released the note.
   { "RenamedOverAsThePlugInLoads", FRAMES, 2 * FRAMES,
     [] (const std::string &at) {
        return std::vector<std::string> { "VELQ_PROBE_RENAME_FROM=" + at + "other.wav", "VELQ_PROBE_RENAME_TO=" + at + "in.wav" };
     },
     FRAMES, FRAMES / 2, "" },
   // Cut to half its 100000 frames at the first block, after the host has
   // read its first 32768: called damaged there.
   { "CutShortAsItPlays", 100000, 0,
     [] (const std::string &at) {
        return std::vector<std::string> { "VELQ_PROBE_TRUNCATE_PATH=" + at + "in.wav", "VELQ_PROBE_TRUNCATE_BYTES=200044" };
     },
     50000, 50000, "warning: in.wav: it was cut short while it was read, from 400044 to 200044 bytes: 50000 frames were read\n" },
};

class Host_Midi_Note_Changed_File : public ::testing::TestWithParam<Changed_Case>
{
};

TEST_P (Host_Midi_Note_Changed_File, IsCountedAsItPlays)
{
   const Changed_Case &c = GetParam ();
   velq_test::ScratchFolder folder;
   write_bytes (folder.file ("in.wav"), plain (2, c.frames, RATE));
   if (c.other_frames > 0)
      write_bytes (folder.file ("other.wav"), plain (2, c.other_frames, RATE));
   std::vector<std::string> args = c.environment (folder.file ("").getFullPathName ().toStdString () + "/");
   args.insert (args.end (), { VELQ_HOST, VELQ_MIDI_PROBE_SO, "--in", "in.wav", "--out", "out.wav", "--midi-note", "60" });
   const auto run = velq_test::run_program ("/usr/bin/env", args, folder.file ("").getFullPathName ().toStdString (), MAX_SECONDS,
                                            MAX_HEAP_MB);
   ASSERT_TRUE (run.exited) << run.err;
   ASSERT_EQ (run.exit_code, 0) << run.err;
   EXPECT_EQ (run.err, c.err);
   const Output_Facts out = output_facts (folder.file ("out.wav"));
   ASSERT_EQ (out.frames, c.output_frames);
   const std::vector<float> samples = output_samples (folder.file ("out.wav"));
   long long held = 0;
   while (held < out.frames && samples [size_t (held) * 2] == 1.0f)
      ++held;
   EXPECT_EQ (held, c.held);
}

INSTANTIATE_TEST_SUITE_P (Changes, Host_Midi_Note_Changed_File, ::testing::ValuesIn (CHANGED_CASES),
                          [] (const ::testing::TestParamInfo<Changed_Case> &info) { return std::string (info.param.name); });

} // namespace
