// The exact shapes that recordings close into, and the exact results of the
// shape operations they are built from. Speeding these up must not move a
// single bit: saved shapes and presets depend on them.

#include "ShapeTestHelpers.h"

#include "modulation/SG.h"
#include "modulation/SG_EDITOR_SGC_FOR_GUI_UPDATE.h"
#include "modulation/SG_Processor.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

namespace
{

// Deterministic on every standard library, unlike the std distributions.
struct Noise
{
   uint32_t state;
   float next ()
   {
      state = state * 1664525u + 1013904223u;
      // The low 8 bits are dropped and the remaining 24 fit a float exactly, so nothing is rounded
      // and the result is at least 0 and below 1.
      return float (state >> 8) / 16777216.f;
   }
};

// Folds the bits of floats, in the order given, into one 64-bit value. Even 0 and -0 differ, so a
// match means equal bits, short of a chance collision. Changing the constants or the order of
// adding invalidates the expected values below.
struct Fingerprint
{
   uint64_t h = 1469598103934665603ull;
   void add (float v)
   {
      uint32_t bits;
      std::memcpy (&bits, &v, sizeof (bits));
      for (int b = 0; b < 4; ++b)
      {
         // Bytes are taken by shifting, the low one first, so the byte order of the machine does
         // not matter.
         h ^= (bits >> (8 * b)) & 0xffu;
         h *= 1099511628211ull;
      }
   }
   template <class Shape>
   void add_shape (const Shape &shape)
   {
      // The segment count goes in first, so an empty shape still leaves a mark, and segments moved
      // from one shape to the next change the result.
      add (float (shape.segments.size ()));
      for (const auto *s : shape.segments)
      {
         // Only the six coordinates count; ST and SP are not covered.
         for (float v : { s->X1, s->Y1, s->CX, s->CY, s->X2, s->Y2 })
            add (v);
      }
   }
};

enum class Old { none, noisy, zero };
enum class Cells { noise, noise_gaps, sine, low_gaps, ramp_from_middle };

struct RecordingCase
{
   Cells cells;
   Old old;
   // Phase step per sample: faster cycles are smoothed in more passes.
   double step;
   // Taken from the code before it was made faster.
   uint64_t expected;
};

// Drives one LFO node by hand: a first slice sets the node up, a finished recording is then
// planted in its fields, and a second slice closes it into a shape. Returns the fingerprint of all
// the LFO's shapes.
uint64_t close_recording (const RecordingCase &c)
{
   fast_Bezier &table = shape_test::table ();
   // A noisy old shape takes 96 draws before the cells get theirs, so the same cell pattern then
   // has other values than with no old shape or one at zero.
   Noise noise { 7u };
   SG *lfo = new SG;
   lfo->data->ID_SG = 1;
   lfo->data->SG_MODE = SG_MODE_LFO;
   lfo->data->SGC_P [SGC_REC] = 2;
   SG *source = new SG;
   source->data->ID_SG = 2;
   source->data->SG_MODE = SG_MODE_FLW;
   std::vector <SG *> generators { lfo, source };

   lfo->clear_SG_LFO_SHAPE ();
   if (c.old != Old::none)
   {
      TAVO_SHAPE_Store *old = new TAVO_SHAPE_Store;
      old->clear_segments ();
      for (int i = 0; i < 48; ++i)
      {
         const float y1 = (c.old == Old::zero) ? 0.f : noise.next ();
         const float y2 = (c.old == Old::zero) ? 0.f : noise.next ();
         old->add_segment (i / 48.f, y1, 0.2f, 0.8f, (i + 1) / 48.f, y2);
      }
      lfo->SG_LFO_SHAPE.push_back (old);
   }
   lfo->Update_Morph ();

   SG_Processor *node = SG_Processor::create_for (lfo, &table);
   std::vector <SG_Processor *> pool;
   std::vector <SG_Processor *> fakes (18, nullptr);
   std::array <int, 512> colours {};
   node->SG_Process_node_construct (&generators, -1, -1, -1, &fakes, &pool, colours.data ());
   juce::AudioPlayHead::CurrentPositionInfo position;
   position.isPlaying = true;
   SG_EDITOR_SGC_FOR_GUI_UPDATE feed;
   std::array <float, 64> audio {};
   std::array <int, SG_Processor::NBR_TRIG_WORDS> trig {};
   // This slice runs before anything is planted, so that its processing cannot overwrite the
   // recording set up below.
   node->SG_Process_node_Pre_Process_Init (44100.0, true, true, 2.0, false);
   node->SG_Process_node_Process (&position, &generators, audio.data (), audio.data (), trig.data (), 64, &feed, true, true, 2.0, false, nullptr);
   if (node->rec_cells == nullptr)
      node->rec_cells = new float [SG_Processor::NBR_REC_CELLS];

   // A negative cell counts as not recorded, while 0 is a recorded value.
   for (int i = 0; i < SG_Processor::NBR_REC_CELLS; ++i)
   {
      float v = noise.next ();
      switch (c.cells)
      {
         case Cells::noise:            break;
         // Alternate runs of 16: cells 0 to 15 hold noise, 16 to 31 are empty.
         case Cells::noise_gaps:       v = ((i / 16) % 2 == 1) ? -1.f : v; break;
         case Cells::sine:             v = 0.5f + 0.45f * std::sin (float (i) * 0.0491f); break;
         // The gap test comes first: cell 7 is empty, cell 35 is 0 and cell 36 is at most 0.0005.
         case Cells::low_gaps:         v = (i % 100 < 30) ? -1.f : (i % 7 == 0) ? 0.f : 0.0005f * v; break;
         // Cell 200 is 0 and cell 511 is 1, with nothing recorded ahead of them.
         case Cells::ramp_from_middle: v = (i < 200) ? -1.f : float (i - 200) / 311.f; break;
      }
      node->rec_cells [i] = v;
   }
   // With no slices left to count, the next one closes the recording, which spans cells 0 to 511.
   node->rec_countdown = 0;
   node->rec_first_cell = 0;
   node->rec_last_cell = 511;
   node->rec_from_consumer = false;
   lfo->data->SG_PHASE_STEP = c.step;
   node->SG_Process_node_Pre_Process_Init (44100.0, false, true, 2.0, false);
   node->SG_Process_node_Process (&position, &generators, audio.data (), audio.data (), trig.data (), 64, &feed, false, true, 2.0, false, nullptr);
   // Without this check, a recording that never closed would only show as a wrong fingerprint.
   // EXPECT is used because ASSERT cannot leave a function that returns a value.
   EXPECT_EQ (node->rec_countdown, -1);

   Fingerprint f;
   for (const TAVO_SHAPE_Store *s : lfo->SG_LFO_SHAPE)
      f.add_shape (*s);
   delete node;
   for (SG_Processor *n : pool)
      delete n;
   for (SG *g : generators)
      delete g;
   return f.h;
}

} // namespace

TEST (SG_Processor_RecordShape, ClosedShapesStayBitIdentical)
{
   // At 44100 Hz a step of 1e-4 makes a cycle of 10000 samples, about 0.23 s, and 1e-6 one of
   // about 23 s.
   const RecordingCase cases [] = {
      { Cells::noise,            Old::noisy, 1e-4,   0xe3b172f2c83461ebull },
      { Cells::noise_gaps,       Old::noisy, 1e-4,   0x91cf5ad55bbba092ull },
      { Cells::noise_gaps,       Old::zero,  1e-4,   0xfac770f6e03a5bc6ull },
      { Cells::low_gaps,         Old::zero,  1.5e-5, 0x78807902791df9e9ull },
      { Cells::low_gaps,         Old::noisy, 7e-6,   0x8f249cf82c994b73ull },
      { Cells::sine,             Old::none,  3e-6,   0x705ab91922a6f01eull },
      { Cells::sine,             Old::noisy, 1e-6,   0xc0eb62def4cce810ull },
      { Cells::ramp_from_middle, Old::noisy, 1e-4,   0x7378161ce0b31e71ull },
      { Cells::noise,            Old::none,  4e-5,   0x5706413b2879f136ull },
   };
   // On a mismatch the message runs the case a second time, which works because each run starts
   // from its own seed and objects.
   for (size_t i = 0; i < std::size (cases); ++i)
      EXPECT_EQ (close_recording (cases [i]), cases [i].expected) << "case " << i << std::hex << " got 0x" << close_recording (cases [i]);
}

// Chopping an editable shape in place gives what a round trip through a store
// gives, in order or not.
TEST (SG_Processor_RecordShape, ChoppingInPlaceMatchesTheStoreRoundTrip)
{
   Noise noise { 5u };
   for (bool ordered : { true, false })
   {
      for (int grid : { 1, 7, 64, 256 })
      {
         std::unique_ptr <TAVO_SHAPE> shape (new TAVO_SHAPE);
         for (int i = 0; i < 30; ++i)
         {
            // Ordered segments leave a gap of 0.1 / 30 before each one, and number 12 has zero
            // width. Unordered ones may overlap or run backwards.
            const float x1 = ordered ? (i + 0.1f) / 30.f : noise.next ();
            const float x2 = ordered ? ((i == 12) ? x1 : (i + 1) / 30.f) : noise.next ();
            shape->segments.push_back (new TAVO_SHAPE_SEGMENT (x1, noise.next (), noise.next (), noise.next (), x2, noise.next ()));
         }
         // The fingerprint leaves ST out, so the check at the end compares it on its own.
         shape->ST = 0.25f;
         // The round trip goes first, while the shape still has its uncut segments.
         TAVO_SHAPE_Store stored (shape.get ());
         stored.chop_on_grid (grid, &shape_test::table ());
         TAVO_SHAPE expected;
         stored.update_to_SHAPE (&expected);

         TAVO_SHAPE_Store::chop_on_grid (shape.get (), grid, &shape_test::table ());
         Fingerprint a;
         Fingerprint b;
         a.add_shape (*shape);
         b.add_shape (expected);
         EXPECT_EQ (a.h, b.h) << "ordered " << ordered << " grid " << grid;
         EXPECT_EQ (shape->ST, 0.25f);
      }
   }
}

TEST (SG_Processor_RecordShape, ShapeOperationsStayBitIdentical)
{
   // One noise source and one fingerprint run through all the blocks, so the order of the blocks
   // is part of the expected value.
   Noise noise { 11u };
   Fingerprint f;

   // Grid sampling of a well formed store, one out of order, and one with a
   // jump and a gap.
   {
      std::unique_ptr <TAVO_SHAPE_Store> store (new TAVO_SHAPE_Store);
      store->clear_segments ();
      for (int i = 0; i < 40; ++i)
         store->add_segment (i / 40.f, noise.next (), noise.next (), noise.next (), (i + 1) / 40.f, noise.next ());
      store->chop_on_grid (200, &shape_test::table ());
      f.add_shape (*store);
   }
   {
      auto store = shape_test::make_store ({ { 0.5f, 0.2f, 0.3f, 0.7f, 1.f, 0.9f }, { 0.f, 0.6f, 0.5f, 0.5f, 0.6f, 0.1f },
                                              { 0.3f, 0.3f, 0.5f, 0.5f, 0.3f, 0.8f }, { 0.2f, 0.4f, 0.9f, 0.1f, 0.45f, 1.f } });
      store->chop_on_grid (64, &shape_test::table ());
      f.add_shape (*store);
   }
   {
      auto store = shape_test::make_store ({ { 0.1f, 0.2f, 0.3f, 0.7f, 0.4f, 0.9f }, { 0.4f, 0.1f, 0.5f, 0.5f, 0.4f, 0.7f },
                                              { 0.4f, 0.7f, 0.1f, 0.9f, 0.7f, 0.f }, { 0.8f, 1.f, 0.6f, 0.6f, 0.95f, 0.5f } });
      store->chop_on_grid (33, &shape_test::table ());
      f.add_shape (*store);
   }

   // Smoothing of noise, including long steep segments and vertical jumps.
   {
      std::unique_ptr <TAVO_SHAPE> shape (new TAVO_SHAPE);
      float x = 0.f;
      for (int i = 0; i < 60; ++i)
      {
         // Every ninth segment, from number 4 on, gets zero width and so becomes a vertical jump.
         const float w = (i % 9 == 4) ? 0.f : 0.001f + 0.04f * noise.next ();
         shape->segments.push_back (new TAVO_SHAPE_SEGMENT (x, noise.next (), noise.next (), noise.next (), x + w, noise.next ()));
         x += w;
      }
      shape->Repare_in_case_lot_of_point_mess (false);
      for (int p = 0; p < 3; ++p)
      {
         shape->function_SMOOTH ();
         f.add_shape (*shape);
      }
      for (int i = 0; i < 10; ++i)
      {
         // The size is read again on each round because insertions can make the list longer. next
         // () stays below 1, so k stays below the size.
         const int k = int (noise.next () * float (shape->segments.size ()));
         const TAVO_SHAPE_SEGMENT *s = shape->segments [k];
         shape->insert_point_in_segment (k, s->X1 + (s->X2 - s->X1) * noise.next (), noise.next (), false);
      }
      f.add_shape (*shape);
   }
   EXPECT_EQ (f.h, 0x17674639288bfeedull) << std::hex << "got 0x" << f.h;
}
