// The file mode, which streams, against the way it processed a file whole:
// the same plug-in hosted here, the whole file in one buffer run through in
// the host's blocks, the latency's worth of silence fed after it and as
// much dropped from the start, a mono file's two channels averaged. The
// host's output must be the very same samples, bit for bit.

#include "../Host_Run.h"
#include "../Wav_Builder.h"

#include "HostPlayHead.h"

#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using namespace host_run;
using namespace wav_bytes;

constexpr double RATE = 48000.0;
// The plug-in's look-ahead at 48 kHz with Latency Compensate on.
constexpr int LATENCY = 912;
// The thresholds as scripts/run.sh sets them, so that the gate works.
const int THRESHOLDS [] = { 0, 2, 4, 6, 8, 10, 12, 14 };
constexpr float THRESHOLD = 0.3f;

struct Identity_Case
{
   const char *name;
   int         channels;
   int         frames;
   int         block;
   int         random_seed;   // > 0: random block sizes from 1 to block
   bool        latency;       // Latency Compensate
};

void PrintTo (const Identity_Case &c, std::ostream *out)
{
   *out << c.name;
}

// The host hands over a chunk of 32768 frames at a time: lengths around
// it, and blocks that do not divide it, cross and meet its boundaries.
const Identity_Case CASES [] = {
   { "ShorterThanTheLatency", 2, 100, 512, 0, true },
   { "ShortWithoutLatency", 2, 100, 512, 0, false },
   { "OneFrame", 2, 1, 7, 0, true },
   { "ThreeWholeBlocks", 2, 3 * 512, 512, 0, true },
   { "NotAWholeBlock", 2, 5000, 512, 0, true },
   { "MonoNotAWholeBlock", 1, 5000, 512, 0, true },
   { "MonoWithoutLatency", 1, 5000, 512, 0, false },
   { "ManyChunks", 2, 100000, 512, 0, true },
   { "BlocksAcrossChunks", 2, 100000, 300, 0, true },
   { "EndsOnAChunk", 2, 2 * 32768 - LATENCY, 512, 0, true },
   { "LargeBlocksWithoutLatency", 2, 70001, 4096, 0, false },
   { "MonoRandomBlocks", 1, 100000, 2048, 5, true },
   { "RandomBlocksWithoutLatency", 2, 40000, 1000, 11, false },
};

juce::File latency_switch ()
{
   return juce::File (juce::String (std::getenv ("XDG_CONFIG_HOME")))
      .getChildFile ("Application Support/VELQ/VELQ Variz Vostane/Preferences/Latency.txt");
}

// What the file holds, as two channels (a mono file's one twice).
juce::AudioBuffer<float> input_of (const std::string &bytes, int channels, int frames)
{
   std::vector<float> interleaved (size_t (channels) * size_t (frames));
   // The float file's data chunk follows its 44 bytes of header.
   std::memcpy (interleaved.data (), bytes.data () + 44, interleaved.size () * sizeof (float));
   juce::AudioBuffer<float> audio (2, frames);
   for (int ch = 0; ch < 2; ++ch)
      for (int i = 0; i < frames; ++i)
         audio.setSample (ch, i, interleaved [size_t (i) * size_t (channels) + size_t (std::min (ch, channels - 1))]);
   return audio;
}

// The whole file processed in one buffer, as the host did before it
// streamed; the output interleaved with the file's channels.
std::vector<float> processed_whole (const juce::AudioBuffer<float> &input, int channels, int block, int seed,
                                    int &latency)
{
   const juce::ScopedJuceInitialiser_GUI juce_init;
   juce::AudioPluginFormatManager formats;
   formats.addFormat (new juce::VSTPluginFormat ());
   juce::OwnedArray<juce::PluginDescription> found;
   formats.getFormat (0)->findAllTypesForFile (found, VELQ_PLUGIN_SO);
   if (found.isEmpty ())
      return {};
   juce::String error;
   auto plugin = formats.createPluginInstance (*found [0], RATE, block, error);
   if (plugin == nullptr)
      return {};
   for (const int index : THRESHOLDS)
      plugin->getParameters () [index]->setValue (THRESHOLD);
   plugin->setRateAndBufferSizeDetails (RATE, block);
   plugin->prepareToPlay (RATE, block);
   HostPlayHead play_head (RATE, 120.0, 4, 4, 0.0, true);
   plugin->setPlayHead (&play_head);

   const int num_channels = std::max ({ 2, plugin->getTotalNumInputChannels (), plugin->getTotalNumOutputChannels () });
   latency = std::max (0, plugin->getLatencySamples ());
   const int length = input.getNumSamples ();
   const int total = length + latency;
   juce::AudioBuffer<float> output (2, total);
   juce::AudioBuffer<float> buffer (num_channels, block);
   juce::MidiBuffer midi;
   juce::Random rng (seed);
   for (int pos = 0; pos < total;)
   {
      int n = seed > 0 ? 1 + rng.nextInt (block) : block;
      n = std::min (n, total - pos);
      buffer.setSize (num_channels, n, false, false, true);
      buffer.clear ();
      const int from_input = std::clamp (length - pos, 0, n);
      for (int ch = 0; ch < 2; ++ch)
         buffer.copyFrom (ch, 0, input, ch, pos, from_input);
      midi.clear ();
      plugin->processBlock (buffer, midi);
      for (int ch = 0; ch < 2; ++ch)
         output.copyFrom (ch, pos, buffer, ch, 0, n);
      play_head.advance (n);
      pos += n;
   }
   plugin->releaseResources ();

   std::vector<float> result;
   for (int i = latency; i < total; ++i)
   {
      const float left = output.getSample (0, i);
      const float right = output.getSample (1, i);
      if (channels == 1)
         result.push_back (left != right ? 0.5f * left + 0.5f * right : left);
      else
      {
         result.push_back (left);
         result.push_back (right);
      }
   }
   return result;
}

class Host_Stream_Identity : public ::testing::TestWithParam<Identity_Case>
{
protected:
   void TearDown () override { latency_switch ().deleteFile (); }
};

TEST_P (Host_Stream_Identity, GivesTheSamplesOfTheWholeFileRun)
{
   const Identity_Case &c = GetParam ();
   const juce::File switch_file = latency_switch ();
   ASSERT_TRUE (switch_file.getParentDirectory ().createDirectory ());
   if (c.latency)
      switch_file.deleteFile ();
   else
      ASSERT_TRUE (switch_file.replaceWithText ("OFF"));

   velq_test::ScratchFolder folder;
   const std::string bytes = riff (fmt (3, std::uint16_t (c.channels), std::uint32_t (RATE), 32)
                                   + chunk ("data", samples (c.channels, c.frames, 32, true)));
   write_bytes (folder.file ("in.wav"), bytes);
   std::vector<std::string> args { "--block", std::to_string (c.block) };
   if (c.random_seed > 0)
      args.insert (args.end (), { "--random-blocks", std::to_string (c.random_seed) });
   for (const int index : THRESHOLDS)
      args.insert (args.end (), { "--param", std::to_string (index) + "=0.3" });
   const auto run = run_host (folder, "in.wav", "out.wav", args);
   ASSERT_TRUE (run.exited) << run.err;
   ASSERT_EQ (run.exit_code, 0) << run.err;
   EXPECT_NE (run.out.find ("compensated: " + std::to_string (c.latency ? LATENCY : 0) + "\n"), std::string::npos)
      << run.out;

   int latency = -1;
   const std::vector<float> whole = processed_whole (input_of (bytes, c.channels, c.frames), c.channels, c.block,
                                                     c.random_seed, latency);
   EXPECT_EQ (latency, c.latency ? LATENCY : 0);
   const std::vector<float> streamed = output_samples (folder.file ("out.wav"));
   ASSERT_EQ (whole.size (), size_t (c.frames) * size_t (c.channels));
   ASSERT_EQ (streamed.size (), whole.size ());
   size_t first_difference = 0;
   while (first_difference < whole.size ()
          && std::memcmp (&whole [first_difference], &streamed [first_difference], sizeof (float)) == 0)
      ++first_difference;
   EXPECT_EQ (first_difference, whole.size ())
      << "frame " << first_difference / size_t (c.channels) << ": " << streamed [first_difference] << " streamed, "
      << whole [first_difference] << " whole";
}

INSTANTIATE_TEST_SUITE_P (Lengths, Host_Stream_Identity, ::testing::ValuesIn (CASES),
                          [] (const ::testing::TestParamInfo<Identity_Case> &info) { return std::string (info.param.name); });

} // namespace
