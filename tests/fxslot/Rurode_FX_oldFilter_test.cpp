#include "fxslot/Rurode_FX_oldFilter.h"

#include "support/AllocationCounter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{

struct Msg
{
   int pos;
   int b0;
   int b1;
   int b2;

   bool operator == (const Msg &o) const
   {
      return pos == o.pos && b0 == o.b0 && b1 == o.b1 && b2 == o.b2;
   }
};

std::ostream &operator << (std::ostream &os, const Msg &m)
{
   return os << std::hex << m.b0 << " " << m.b1 << " " << m.b2 << std::dec << " @" << m.pos;
}

// Performs one action and returns the messages in the buffer's order.
std::vector <Msg> act (Rurode_FX_oldFilter &lc, int action, int pos = 0, int nbr_spl = 64)
{
   juce::MidiBuffer midi;
   lc.Send_LIVE_CONTROL_Message (midi, pos, action, nbr_spl);
   std::vector <Msg> out;
   for (const juce::MidiMessageMetadata meta : midi)
   {
      EXPECT_EQ (meta.numBytes, 3);
      out.push_back ({ meta.samplePosition, meta.data [0], meta.data [1], meta.data [2] });
   }
   return out;
}

Msg cc (int ctrl, int val, int pos)
{
   return { pos, 0xB0, ctrl, val };
}

} // namespace

TEST (Rurode_FX_oldFilter, starts_waiting_for_song_0_at_the_default_level)
{
   Rurode_FX_oldFilter lc (44100);
   EXPECT_EQ (lc.song, 0);
   EXPECT_EQ (lc.marker, 0);
   EXPECT_TRUE (lc.waiting);
   EXPECT_EQ (lc.level, 0.8538);
}

TEST (Rurode_FX_oldFilter, level_byte_is_the_nearest_of_127_steps_in_single_precision)
{
   const std::pair <double, int> cases [] =
   {
      { -1.0, 0 }, { 0.0, 0 }, { 0.5, 64 }, { 0.8538, 108 }, { 0.8638, 110 }, { 0.8438, 107 },
      { 0.999, 127 }, { 1.0, 127 }, { 2.0, 127 },
   };
   for (auto [level, byte] : cases)
   {
      EXPECT_EQ (Rurode_FX_oldFilter::Level_To_Byte (level), byte) << level;
   }

   Rurode_FX_oldFilter lc (44100);
   lc.level = 0.5;
   EXPECT_EQ (act (lc, 9, 3), (std::vector <Msg> { cc (28, 64, 3) }));
   lc.level = 0;
   EXPECT_EQ (act (lc, 6), (std::vector <Msg> { cc (28, 0, 0) }));
   EXPECT_EQ (lc.level, 0.0);
   lc.level = 1;
   EXPECT_EQ (act (lc, 7), (std::vector <Msg> { cc (28, 127, 0) }));
   EXPECT_EQ (lc.level, 1.0);
   lc.level = Rurode_FX_oldFilter::LEVEL_DEFAULT;
   EXPECT_EQ (act (lc, 7), (std::vector <Msg> { cc (28, 110, 0) }));
}

TEST (Rurode_FX_oldFilter, pulses_and_indicators)
{
   struct Case
   {
      int action;
      std::vector <Msg> msgs;
      int indicator;
      float ind_val;
   };
   const Case cases [] =
   {
      { 2,  { cc (25, 127, 10), cc (32, 127, 10), cc (25, 0, 12), cc (32, 0, 12) }, Rurode_FX_oldFilter::Indicator_REC,   1 },
      { 3,  { cc (25, 127, 10), cc (25, 0, 12) },                                    Rurode_FX_oldFilter::Indicator_REC,   0 },
      { 4,  { cc (26, 127, 10), cc (26, 0, 12) },                                    Rurode_FX_oldFilter::Indicator_UNDO,  1 },
      { 5,  { cc (27, 127, 10), cc (27, 0, 12) },                                    Rurode_FX_oldFilter::Indicator_CLEAR, 1 },
      { 10, { cc (30, 127, 10), cc (30, 0, 12) },                                    Rurode_FX_oldFilter::Indicator_PLAY,  1 },
      { 11, { cc (29, 127, 10), cc (29, 0, 12) },                                    Rurode_FX_oldFilter::Indicator_STOP,  1 },
   };
   for (const Case &c : cases)
   {
      SCOPED_TRACE (c.action);
      Rurode_FX_oldFilter lc (44100);
      lc.record_state = true;
      lc.indicator [Rurode_FX_oldFilter::Indicator_REC] = 0.5f;
      EXPECT_EQ (act (lc, c.action, 10), c.msgs);
      EXPECT_EQ (lc.indicator [c.indicator], c.ind_val);
      EXPECT_EQ (lc.undo_follows, c.action == 4);
      EXPECT_EQ (lc.record_state, c.action != 5);
   }
}

TEST (Rurode_FX_oldFilter, songs_and_markers)
{
   Rurode_FX_oldFilter lc (44100);
   EXPECT_TRUE (act (lc, 12 + 3).empty ());
   EXPECT_EQ (lc.song, 3);
   EXPECT_EQ (act (lc, 28, 20), (std::vector <Msg> { { 20, 0x93, 0x00, 0x40 }, { 22, 0x83, 0x00, 0x40 } }));
   EXPECT_EQ (act (lc, 28 + 15), (std::vector <Msg> { { 0, 0x93, 15, 0x40 }, { 2, 0x83, 15, 0x40 } }));
   EXPECT_EQ (lc.marker, 15);

   // Next song: marker back to 0, waiting for the start, nothing sent.
   EXPECT_TRUE (act (lc, 0).empty ());
   EXPECT_EQ (lc.song, 4);
   EXPECT_EQ (lc.marker, 0);
   EXPECT_TRUE (lc.waiting);
   lc.song = 15;
   lc.marker = 7;
   lc.waiting = false;
   EXPECT_TRUE (act (lc, 0).empty ());
   EXPECT_EQ (lc.song, 15);
   EXPECT_EQ (lc.marker, 7);
   EXPECT_FALSE (lc.waiting);

   // Next marker while not waiting; none after 15.
   EXPECT_EQ (act (lc, 1), (std::vector <Msg> { { 0, 0x9F, 8, 0x40 }, { 2, 0x8F, 8, 0x40 } }));
   EXPECT_EQ (lc.marker, 8);
   lc.marker = 15;
   EXPECT_TRUE (act (lc, 1).empty ());
   EXPECT_EQ (lc.marker, 15);
   EXPECT_FALSE (lc.waiting);

   // Beyond the table only the undo flag changes.
   act (lc, 4);
   ASSERT_TRUE (lc.undo_follows);
   for (int action : { 44, 100, -1 })
   {
      EXPECT_TRUE (act (lc, action).empty ());
      EXPECT_FALSE (lc.undo_follows);
      EXPECT_EQ (lc.song, 15);
      EXPECT_EQ (lc.marker, 15);
   }
}

TEST (Rurode_FX_oldFilter, starting_a_song)
{
   Rurode_FX_oldFilter lc (44100);
   lc.level = 0.2;
   lc.record_state = true;
   lc.level_mode = true;
   lc.indicator [Rurode_FX_oldFilter::Indicator_REC] = 1;
   EXPECT_EQ (act (lc, 1, 5), (std::vector <Msg> {
      cc (27, 127, 5), cc (28, 108, 5), cc (27, 0, 7),
      { 9, 0x90, 0, 0x40 }, { 11, 0x80, 0, 0x40 },
      cc (30, 127, 13), cc (30, 0, 15),
      cc (31, 127, 17), cc (31, 0, 19) }));
   EXPECT_FALSE (lc.waiting);
   EXPECT_EQ (lc.level, 0.8538);
   EXPECT_FALSE (lc.record_state);
   EXPECT_FALSE (lc.level_mode);
   EXPECT_EQ (lc.indicator [Rurode_FX_oldFilter::Indicator_REC], 0.0f);

   // Another song or marker: no play pulse.
   lc.waiting = true;
   lc.song = 2;
   lc.marker = 5;
   EXPECT_EQ (act (lc, 1, 0), (std::vector <Msg> {
      cc (27, 127, 0), cc (28, 108, 0), cc (27, 0, 2),
      { 4, 0x92, 5, 0x40 }, { 6, 0x82, 5, 0x40 },
      cc (31, 127, 12), cc (31, 0, 14) }));
}

TEST (Rurode_FX_oldFilter, reset_and_stop)
{
   Rurode_FX_oldFilter lc (44100);
   lc.song = 3;
   lc.marker = 4;
   lc.waiting = false;
   EXPECT_EQ (act (lc, 8, 1), (std::vector <Msg> {
      cc (29, 127, 1), cc (29, 0, 3),
      { 5, 0x90, 0, 0x40 }, { 7, 0x80, 0, 0x40 },
      cc (27, 127, 9), cc (27, 0, 11),
      cc (31, 127, 13), cc (31, 0, 13) }));
   EXPECT_TRUE (lc.waiting);
   EXPECT_EQ (lc.song, 0);
   EXPECT_EQ (lc.marker, 0);
   EXPECT_EQ (lc.indicator [Rurode_FX_oldFilter::Indicator_RESET], 1.0f);
}

// Messages due after the slice's end land on its last sample, in the order
// the sequence lists them, so none falls outside the host block.
TEST (Rurode_FX_oldFilter, late_messages_stay_in_a_short_slice)
{
   Rurode_FX_oldFilter lc (44100);
   EXPECT_EQ (act (lc, 1, 0, 4), (std::vector <Msg> {
      cc (27, 127, 0), cc (28, 108, 0), cc (27, 0, 2),
      { 3, 0x90, 0, 0x40 }, { 3, 0x80, 0, 0x40 },
      cc (30, 127, 3), cc (30, 0, 3), cc (31, 127, 3), cc (31, 0, 3) }));
   EXPECT_EQ (act (lc, 8, 60, 4), (std::vector <Msg> {
      cc (29, 127, 60), cc (29, 0, 62),
      { 63, 0x90, 0, 0x40 }, { 63, 0x80, 0, 0x40 },
      cc (27, 127, 63), cc (27, 0, 63), cc (31, 127, 63), cc (31, 0, 63) }));
   EXPECT_EQ (act (lc, 10, 7, 1), (std::vector <Msg> { cc (30, 127, 7), cc (30, 0, 7) }));
}

TEST (Rurode_FX_oldFilter, no_allocation_into_a_sized_buffer)
{
   Rurode_FX_oldFilter lc (44100);
   juce::MidiBuffer midi;
   midi.ensureSize (4096);
   velq_test::AllocationCounter counter;
   for (int action = 0; action < 50; ++action)
   {
      lc.Send_LIVE_CONTROL_Message (midi, action % 60, action, 64);
   }
   EXPECT_EQ (counter.count (), 0u);
   EXPECT_GT (midi.getNumEvents (), 50);
}
