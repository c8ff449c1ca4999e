#include "Processor_Stream.h"

#include "modulation/SG_Processor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using velq_test::Stream_Case;

namespace
{

// The modulation's shortcuts for nodes that stand still change no sample:
// the whole plug-in gives the same output, bit for bit, with them and with
// every node worked out in full, whatever the host's block size, rate,
// automation and transport, and whatever the host or the editor writes
// between blocks.
class Processor_Output : public ::testing::TestWithParam <Stream_Case>
{
protected:
   void TearDown () override { SG_Processor::skip_unchanged = true; }
};

TEST_P (Processor_Output, same_with_and_without_skipping_unchanged_nodes)
{
   const Stream_Case &c = GetParam ();
   SG_Processor::skip_unchanged = false;
   const std::vector <float> reference = velq_test::run_stream (c);
   SG_Processor::skip_unchanged = true;
   const std::vector <float> out = velq_test::run_stream (c);

   ASSERT_EQ (out.size (), reference.size ());
   size_t first = 0;
   while (first < out.size () && std::memcmp (&out [first], &reference [first], sizeof (float)) == 0)
      ++first;
   EXPECT_EQ (first, out.size ()) << "first differing sample " << first;
}

Stream_Case make (bool noise, double rate, int block, bool automation, bool playing, bool outside = false)
{
   Stream_Case c;
   c.noise = noise;
   c.rate = rate;
   c.block = block;
   c.automation = automation;
   c.playing = playing;
   c.outside = outside;
   // Long enough for one "NOISE GATE" rise with a full band history.
   c.seconds = 3.5;
   return c;
}

INSTANTIATE_TEST_SUITE_P (Streams, Processor_Output, ::testing::Values (
   make (true, 48000.0, 1, true, true),
   make (true, 44100.0, 7, true, true),
   make (false, 48000.0, 64, false, false),
   make (false, 96000.0, 256, true, true),
   make (true, 48000.0, 4096, true, false),
   make (true, 48000.0, 1, false, true, true),
   make (false, 44100.0, 16, true, false, true)),
   [] (const ::testing::TestParamInfo <Stream_Case> &info) { return info.param.name (); });

} // namespace
