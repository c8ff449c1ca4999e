// The mode generators: "FLW" follows a source through the shape and slews,
// "LFO" plays the shape along the phase and emits trigger bits, "WAV" repeats
// its parent and asks a slot for display data.

#include "modulation/SG_Processor.h"

#include "modulation/SG.h"
#include "modulation/SG_EDITOR_SGC_FOR_GUI_UPDATE.h"
#include "modulation/SG_Proc_Operators.h"
#include "modulation/SG_SYNC.h"
#include "modulation/TAVO_SHAPE_Line.h"
#include "modulation/TAVO_SHAPE_Store.h"
#include "modulation/WTS_Structure.h"
#include "modulation/fast_Bezier.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

// Computes one slice of modulation at a time into a node's out array, reading upstream nodes that
// must already hold their own values for the slice. With stride 0, out [0] stands for the whole
// slice; with stride 1, the loops here fill sample_count + 1 values, the extra one being the first
// of the next slice. The value_ members describe a node at its last sample, while the run_ members
// go on to that extra one. The next call compares its first output with the old run_follow and
// spreads a jump over the slice. Trigger detection compares each position with last-seen members,
// so samples must be evaluated in order.
constexpr int TICKS_PER_CYCLE = 192;
constexpr int TRIG_SEGMENT    = 0x1;
// Must stay clear of the tick bits, which run from 0x4 to 0x1000 for the eleven divisors, since
// all of them are merged into one word.
constexpr int TRIG_GRID_CELL  = 0x2000;

// Bits of a 1/192-bar tick: half bar down to sixty-fourth, triplets between.
int tick_bits (int tick)
{
   // The position in this table fixes the bit, so reordering it changes what trigger readers see.
   static const int divisors [11] = { 96, 64, 48, 32, 24, 16, 12, 8, 6, 4, 3 };
   int bits = 0;
   for (int i = 0; i < 11; ++i)
   {
      // Tick 0 divides by everything and sets all eleven bits; tick 48 sets all but those of 96,
      // 64 and 32.
      if (tick % divisors [i] == 0)
      {
         bits |= 0x4 << i;
      }
   }
   return bits;
}

// The start ramp's weights 1 - k/64, each exact, made once instead of at
// every sample so that the ramp runs four samples at a time.
struct Ramp_Weights
{
   // The empty initialiser matters: before C++20 a constexpr constructor may not leave a member
   // uninitialised.
   float w [SG_Processor::MAX_SLICE] {};
   constexpr Ramp_Weights ()
   {
      for (int k = 0; k < SG_Processor::MAX_SLICE; ++k)
      {
         w [k] = 1.f - float (k) / 64.f;
      }
   }
};
constexpr Ramp_Weights RAMP_WEIGHTS;

// Reading position of a shape: its start offset and speed applied.
float transform_x (const TAVO_SHAPE_Store &shape, float x)
{
   // More than a shortcut: the wrap below would turn x = 1 into 0 and read the shape's start
   // instead of its end.
   if (shape.ST == 0.f && shape.SP == 1.f)
   {
      return x;
   }
   // With ST 0.25 and SP 2, x = 0.5 gives 1.25, which wraps to 0.25. Taking off the floor also
   // brings negative results into range.
   const float t = shape.ST + shape.SP * x;
   return _SG_Clamp01 (t - std::floor (t));
}

float frac01 (double v)
{
   // The difference is below 1 as a double but may round up to exactly 1.f as a float, so callers
   // must cope with both ends of 0..1.
   return float (v - std::floor (v));
}

} // namespace

// ---------------------------------------------------------------- "FLW" --

void SG_Processor::update_time_params (bool edited, SG_Processor *source)
{
   SG_DATA &d = *sg->data;
   // The edited instance takes its modulators from fake_node, the others from input_node. The
   // loops rely on up, down and inertia having consecutive indices in that order.
   SG_Processor *const *const nodes = edited ? fake_node : input_node;
   float values [3];
   for (int c = 0; c < 3; ++c)
   {
      const SG_Processor *node = nodes [SGC_UP + c];
      // A connected node replaces the control's own setting with its slewed value, so the times
      // can change from slice to slice.
      values [c] = (node != nullptr) ? node->value_follow : d.SGC_GUI_CURRENT_IN [SGC_UP + c];
   }
   // Mostly the times stand as they stood.
   if (values [0] == prev_up && values [1] == prev_down && values [2] == prev_inertia)
   {
      return;
   }
   float *const prevs [3] = { &prev_up, &prev_down, &prev_inertia };
   float *const steps [3] = { &up_step, &down_step, &inertia_coef };
   for (int c = 0; c < 3; ++c)
   {
      const int i = SGC_UP + c;
      const float v = values [c];
      if (v == *prevs [c])
      {
         continue;
      }
      const float  v2 = v * v;
      // The fourth power gives fine control over short times: 0.5 gives 0.5 s and 1 gives 8 s. The
      // step is the share of the full range covered per sample, so 0.5 s at 48000 Hz gives
      // 1/24000. A time of zero gives step 1, which for inertia_coef means that inertia is off.
      const float  t  = 8.f * (v2 * v2);
      const double k  = sample_rate * double (t);
      *steps [c] = (k <= 0.0) ? 1.f : _SG_Clamp01 (float (1.0 / k));
      *prevs [c] = v;

      // A follower may ask its LFO source to read ahead by its rise time.
      if (   i == SGC_UP && source != nullptr && t >= 0.f && source->sg != nullptr
          && source->sg->data->SG_MODE == SG_MODE_LFO
          && source->sg->data->SG_GUI_SHOWS_AS == 5
          && std::strstr (source->sg->data->SG_FINAL_LABEL, ":READAHEAD:") != nullptr)
      {
         // The read-ahead equals the rise time up to 5 ms, then shrinks again and is gone at 10
         // ms: a rise of 8 ms gives 2 ms.
         source->readahead = (t <= 0.005f) ? t : std::clamp (0.005f - (t - 0.005f), 0.f, 0.005f);
      }
   }
}

float SG_Processor::slew_step (float c, float y)
{
   // Without inertia the value moves by at most one step and min or max stops it exactly on the
   // target. Callers rely on that exact landing to detect that the slew has finished.
   if (inertia_coef == 1.f)
   {
      if (y > c)
      {
         c = std::min (c + up_step, y);
      }
      else if (y < c)
      {
         c = std::max (c - down_step, y);
      }
      return c;
   }
   // Damping factor between 0.9999 and 1, weakest when the target is far away.
   const float r = std::min (1.f, 0.9999f + 0.0001f * std::sqrt (std::abs (c - y)));
   // The position moves with the old velocity first, and the new velocity is worked out from where
   // it landed. Velocity keeps building until the target is passed, so the value can overshoot and
   // swing back. The step limits cap the speed in each direction.
   c = _SG_Clamp01 (c + velocity);
   if (y <= c)
   {
      velocity = std::max (r * (velocity - inertia_coef * std::abs (velocity - down_step)), -down_step);
   }
   else
   {
      velocity = std::min (r * (velocity + inertia_coef * std::abs (velocity - up_step)), up_step);
   }
   return c;
}

// Switches and triggers driven by a plain ramp jump without a start ramp.
bool SG_Processor::skips_start_ramp () const
{
   const SG_DATA &d = *sg->data;
   if (d.SG_GUI_SHOWS_AS != 2 && d.SG_GUI_SHOWS_AS != 3)
   {
      return false;
   }
   if (d.ID_LV < 0)
   {
      return true;
   }
   if (d.SG_MODE != SG_MODE_FLW || d.CONNECTED_TO_CHILD_GUI_FOLLOW_SG != -1)
   {
      return false;
   }
   // Any slew time set on the controls keeps the ramp, as the output is then meant to move
   // gradually.
   if (d.SGC_GUI_CURRENT_IN [SGC_UP] > 0.f || d.SGC_GUI_CURRENT_IN [SGC_DOWN] > 0.f || d.SGC_GUI_CURRENT_IN [SGC_INERTIA] > 0.f)
   {
      return false;
   }
   const std::vector <TAVO_SHAPE_Store *> &shapes = sg->SG_LFO_SHAPE;
   if (shapes.size () != 1 || shapes [0]->segments.size () != 1)
   {
      return false;
   }
   const TAVO_SHAPE_SEGMENT_Store &s = *shapes [0]->segments [0];
   // One segment from 0 to 1 with a centred curve point hands its input through unchanged, so a
   // jump in the source is a wanted jump.
   return s.Y1 == 0.f && s.Y2 == 1.f && s.CX == 0.5f && s.CY == 0.5f;
}

// Bridges a jump between the previous slice's last value and this slice's
// first over one slice.
void SG_Processor::apply_start_ramp (float p, int sample_count)
{
   // With any stride but 1 there is no per-sample buffer to bend.
   if (stride != 1 || out [0] == p || sample_count == 0)
   {
      return;
   }
   // The whole gap is added at k = 0, so the slice starts at p, and less of it at each later
   // sample. With p = 0.8 and out [0] = 0.2, sample 32 gets 0.3 added. The extra value out
   // [sample_count] is left alone, as it belongs to the next slice.
   const float d = p - out [0];
   for (int k = 0; k < sample_count; ++k)
   {
      out [k] = _SG_Clamp01 (out [k] + d * RAMP_WEIGHTS.w [k]);
   }
}

void SG_Processor::mode_FLW (const SliceArgs &a, bool edited)
{
   SG_DATA &d = *sg->data;
   const int n = a.sample_count;
   // Saved before the branches overwrite run_follow. It is the earlier slice's extra value, the
   // one this slice would start with if nothing had jumped.
   const float p = run_follow;

   // A parent wins over the edited instance's fake input, which wins over the regular one. All may
   // be absent, and the node then works from its own value_in.
   SG_Processor *source = (parent != nullptr) ? parent : (fake_active [SGC_IN] ? fake_node [SGC_IN] : input_node [SGC_IN]);
   TAVO_SHAPE_Store &shape = *sg->Update_SG_LFO_SHAPE_MORPHED (&d.SG_SHAPE_CHANGED);

   // Two different sync settings map 0..1 to different durations, so the value goes through real
   // seconds to keep its length. Equal or unset settings pass it on as it is.
   const bool convert = (d.ID_LV >= 0 && d.SG_SYNC_PARENT >= 1 && d.SG_SYNC >= 1 && d.SG_SYNC_PARENT != d.SG_SYNC);
   const auto source_value = [&] (int k)
   {
      const float v = source->out [k];
      if (! convert)
      {
         return v;
      }
      return _SG_Clamp01 (SYNC_Translate_Real_Second_to_01 (SYNC_Translate_01_to_Real_Second (v, d.SG_SYNC_PARENT), d.SG_SYNC));
   };

   // Moves run_follow toward one fixed target for the whole slice and fills all n + 1 outputs.
   // With snap, a slew with inertia is put on its target once it is close enough.
   const auto slew_toward = [&] (float target, bool snap)
   {
      if (inertia_coef == 1.f)
      {
         // Without inertia a step that leaves the value where it is leaves
         // it there for good: the rest of the slice holds it.
         const float up = up_step;
         const float down = down_step;
         int k = 0;
         for (; k <= n; ++k)
         {
            if (target > run_follow)
            {
               run_follow = std::min (run_follow + up, target);
            }
            else if (target < run_follow)
            {
               run_follow = std::max (run_follow - down, target);
            }
            else
            {
               break;
            }
            out [k] = run_follow;
            // The node's values are taken at the last real sample; the pass at k == n just
            // produces the extra value.
            if (k == n - 1)
            {
               take_running_values ();
            }
         }
         // Leaving the loop at or before the last sample means the values were not taken yet.
         // After a break at k == n, or a full run, they were.
         if (k <= n - 1)
         {
            take_running_values ();
         }
         // If the target is met at k = 10 of 64, this fills out [10] to out [64]. After a full run
         // k is n + 1 and the range is empty.
         std::fill (out + k, out + n + 1, run_follow);
         return;
      }
      for (int k = 0; k <= n; ++k)
      {
         run_follow = slew_step (run_follow, target);
         // The square root makes this a distance of about 1e-8. Without it, a damped swing might
         // never equal the target exactly, and the node would go on slewing instead of holding.
         if (snap && inertia_coef != 1.f && std::sqrt (std::abs (run_follow - target)) <= 0.0001f)
         {
            run_follow = target;
         }
         out [k] = run_follow;
         if (k == n - 1)
         {
            take_running_values ();
         }
      }
   };

   // Slews from the node's values toward its new output value.
   const auto glide = [&] (bool snap)
   {
      // The steps must be current before slewing. The start is value_follow, not run_follow,
      // because the latter is already one sample further; using it would advance the slew by an
      // extra step in every slice.
      update_time_params (edited, source);
      run_in     = value_in;
      run_out    = value_out;
      run_follow = value_follow;
      slew_toward (run_out, snap);
      stride = 1;
      publish (a.feed, edited);
   };

   const auto hold = [&] ()
   {
      // Tells readers that out [0] covers the slice; the rest of the buffer may still hold older
      // samples and must not be read.
      stride  = 0;
      out [0] = value_out;
      run_in     = value_in;
      run_out    = value_out;
      run_follow = value_follow;
      if (edited && a.feed != nullptr)
      {
         a.feed->generator_values [0] = value_in;
         a.feed->generator_values [1] = value_out;
         a.feed->generator_values [2] = value_follow;
      }
   };

   // A source that holds gives one value for the slice, so the shape needs no reading per sample
   // and this node can hold as well once it has settled.
   if (source != nullptr && source->stride == 0)
   {
      value_in  = source_value (0);
      value_out = shape_value (shape, value_in);
      if (value_out == value_follow)
      {
         hold ();
      }
      else
      {
         value_out = shape_value (shape, transform_x (shape, value_in));
         glide (false);
      }
   }
   else if (source != nullptr)
   {
      // Done before plain, up and down are read below, as it may change all three steps.
      update_time_params (edited, source);
      value_in   = source_value (0);
      run_in     = value_in;
      run_out    = value_out;
      run_follow = value_follow;
      const TAVO_SHAPE_Line line = line_of (shape);
      // Without inertia the slew is a clamped step, worked out here with
      // the steps held for the whole slice.
      const bool plain = (inertia_coef == 1.f);
      const float up = up_step;
      const float down = down_step;
      // A whole step each way from a value within 0..1 reaches any target
      // within 0..1, and the identity line's targets are the clamped source
      // values themselves: the node hands those on.
      const bool follows_source = ! convert && plain && up == 1.f && down == 1.f && n > 0 && line.is_identity ()
                               && ! std::signbit (run_follow) && run_follow <= 1.f;
      if (follows_source)
      {
         // Runs up to n because the source fills the extra value too, and this node must offer it
         // in turn.
         for (int k = 0; k <= n; ++k)
         {
            out [k] = _SG_Clamp01 (source->out [k]);
         }
         // Leaves the same end state as the general loop: node values from sample n - 1, running
         // values from the extra sample. The test for n > 0 keeps the index valid.
         value_in = value_out = value_follow = out [n - 1];
         run_in = run_out = run_follow = out [n];
      }
      else
      {
         for (int k = 0; k <= n; ++k)
         {
            run_in     = _SG_Clamp01 (source_value (k));
            // A shape that reduces to a line is evaluated directly; others go through the offset
            // and speed and then the curve.
            run_out    = line.on ? line.at (run_in) : shape.get_value_at_X_Position (transform_x (shape, run_in), bezier);
            if (! plain)
            {
               run_follow = slew_step (run_follow, run_out);
            }
            else if (run_out > run_follow)
            {
               run_follow = std::min (run_follow + up, run_out);
            }
            else if (run_out < run_follow)
            {
               run_follow = std::max (run_follow - down, run_out);
            }
            out [k]    = run_follow;
            if (k == n - 1)
            {
               take_running_values ();
            }
         }
      }
      stride = 1;
      publish (a.feed, edited);
   }
   else
   {
      value_out = shape_value (shape, transform_x (shape, value_in));
      // Exact comparison is intended: the clamped steps and the snap both land on the target
      // itself, so a settled node gets from glide to hold.
      if (value_out != value_follow)
      {
         glide (true);
      }
      else
      {
         hold ();
      }
   }

   // The display fields are written here for a parent or fake input; with a regular input node as
   // source they keep what they had.
   if (source != nullptr && (source == parent || source == fake_node [SGC_IN]))
   {
      d.SGC_GUI_CURRENT_IN [SGC_IN]  = value_in;
      d.SGC_GUI_CURRENT_OUT [SGC_IN] = value_out;
      d.SGC_GUI_FOLLOW_OUT [SGC_IN]  = value_follow;
   }

   // The ramp's own tests first: they mostly find nothing to bridge.
   if (stride == 1 && out [0] != p && n != 0 && ! skips_start_ramp ())
   {
      apply_start_ramp (p, n);
   }
}

// ---------------------------------------------------------------- "LFO" --

float SG_Processor::retime_position (float x, const SG_Processor *other, const SG_Processor *mixer) const
{
   // An offset of 0 leaves the other shape's result unshifted, so its value 1 stays 1 instead of
   // wrapping.
   float r = 0.f;
   const SG_Processor *other_morph = other->input_node [SGC_MORPH];
   if (other_morph != nullptr && other_morph->value_out > 0.f && mixer != nullptr)
   {
      r = _SG_Clamp01 (mixer->value_out);
      if (mixer->sg != nullptr && mixer->sg->data->SG_GRID_SNAP == 1)
      {
         const int grid = std::max (1, mixer->sg->data->SG_GRID_X);
         // Snaps down to the grid: with 8 cells, 0.8 becomes 6/8 = 0.75.
         r = std::floor (r * float (grid)) / float (grid);
      }
      // A full turn is the same as none.
      if (r >= 1.f)
      {
         r -= 1.f;
      }
   }
   SG_DATA &od = *other->sg->data;
   // The other generator's shape serves as a time map: its value at x becomes the position at
   // which this node's shape is read.
   x = other->sg->Update_SG_LFO_SHAPE_MORPHED (&od.SG_SHAPE_CHANGED)->get_value_at_X_Position (x, bezier);
   if (r != 0.f)
   {
      x = r + x;
      // One subtraction covers ordinary sums below 2. The second is for rounding: an offset just
      // under 1 plus x = 1 can round to exactly 2.
      if (x >= 1.f) { x -= 1.f; }
      if (x >= 1.f) { x -= 1.f; }
      x = _SG_Clamp01 (x);
   }
   return x;
}

// Evaluates the shape at x and collects trigger bits where the tick, segment or grid cell differs
// from the one seen at the preceding call. Calling it twice for one sample, or out of order, would
// lose or invent triggers.
float SG_Processor::eval_with_triggers (TAVO_SHAPE_Store &shape, float x, double tick_scale, int k, int sample_count, int *trigger_words)
{
   const SG_DATA &d = *sg->data;
   x = _SG_Clamp01 (x);
   std::vector <TAVO_SHAPE_SEGMENT_Store *> &segs = shape.segments;
   const int count = int (segs.size ());

   // Result for a shape without segments, or for a position that falls between two segments.
   float value = 0.5f;
   int   index = 0;
   if (count > 0)
   {
      // The ends are answered directly: x = 1 would match no segment in the search below, whose
      // intervals leave out their right edge.
      if (x == 0.f)
      {
         value = segs [0]->Y1;
      }
      else if (x == 1.f)
      {
         value = segs [count - 1]->Y2;
         index = count - 1;
      }
      else
      {
         // Stretches the outer segments to cover 0..1 so the search finds no gap at either end.
         // This changes the stored shape, not a copy.
         if (segs [0]->X1 > 0.f)
         {
            segs [0]->X1 = 0.f;
         }
         if (segs [count - 1]->X2 < 1.f)
         {
            segs [count - 1]->X2 = 1.f;
         }
         for (int i = 0; i < count; ++i)
         {
            const TAVO_SHAPE_SEGMENT_Store &s = *segs [i];
            // A position on a shared border belongs to the later segment.
            if (s.X1 <= x && x < s.X2)
            {
               value = bezier->get_Y_01_from_X_01_DATA (x, s.X1, s.X2, s.Y1, s.Y2, s.CX, s.CY, s.X2 - s.X1, s.Y2 - s.Y1);
               index = i;
               break;
            }
         }
      }
   }

   int bits = 0;
   // At a scale of 192, x = 0.5 is tick 96; x = 1 gives 192 and wraps to tick 0.
   const int tick = int (std::floor (double (x) * tick_scale)) % TICKS_PER_CYCLE;
   // Fires on entering a tick. Ticks jumped over between two samples give no bits, as just the
   // current one is tested.
   if (tick != last_tick)
   {
      bits |= tick_bits (tick);
      last_tick = tick;
   }
   // With a single segment the index stays 0, so a new cycle would go unnoticed. Moving backwards
   // is taken as the restart, and the reset makes the segment bit fire again.
   if (x < prev_shape_pos && count == 1)
   {
      last_segment = -1;
   }
   prev_shape_pos = x;
   if (index != last_segment)
   {
      bits |= TRIG_SEGMENT;
      last_segment = index;
   }
   // At least one cell, so the modulo below cannot divide by zero.
   const int grid = std::max (1, d.SG_GRID_X);
   const int cell = int (std::floor (x * float (grid))) % grid;
   if (cell != last_grid_cell)
   {
      bits |= TRIG_GRID_CELL;
      last_grid_cell = cell;
   }

   // The value past the slice's end belongs to the next slice.
   if (k < sample_count)
   {
      // Each sample has its own word, and the slice word gathers the bits of them all, so a reader
      // can test one word first.
      if (trigger_words != nullptr)
      {
         trigger_words [k] |= bits;
         trigger_words [TRIG_WORD_SLICE] |= bits;
      }
   }
   else
   {
      // The last-seen members have already moved on, so the next slice would not detect this
      // change again. The bits are kept and added to its first sample.
      pending_trig_bits |= bits;
   }
   return value;
}

void SG_Processor::mode_LFO (const SliceArgs &a, bool edited, int proc)
{
   SG_DATA &d = *sg->data;
   const int n = a.sample_count;
   // Kept for the display history, as playback below overwrites value_in.
   const float slice_start_in = value_in;

   if (input_node [SGC_MORPH] != nullptr)
   {
      d.SGC_GUI_FOLLOW_OUT [SGC_MORPH] = input_node [SGC_MORPH]->value_follow;
   }
   TAVO_SHAPE_Store &shape = *sg->Update_SG_LFO_SHAPE_MORPHED (&d.SG_SHAPE_CHANGED);
   const float SP = shape.SP;
   if (SP != last_speed)
   {
      // A new speed asks for a resync when it returns to normal or when morphing is off; other
      // speed changes under morphing run on from the current phase.
      if (SP == 1.f || d.SG_SHAPE_MORPH_MODE == 0)
      {
         d.SG_RESYNC = true;
      }
      last_speed = SP;
   }
   const float p = run_follow;
   const SG_Processor *other = (proc == SG_PROC_RETIME && input_node [SGC_OTHER] != nullptr && input_node [SGC_OTHER]->sg != nullptr) ? input_node [SGC_OTHER] : nullptr;
   const SG_Processor *mixer = input_node [SGC_MIXER];

   SG_Processor *rec_source = nullptr;
   // The fake recording source takes precedence and, unlike the regular one, leaves the display
   // field untouched.
   if (fake_active [SGC_REC])
   {
      rec_source = fake_node [SGC_REC];
   }
   else if (input_node [SGC_REC] != nullptr)
   {
      rec_source = input_node [SGC_REC];
      d.SGC_GUI_FOLLOW_OUT [SGC_REC] = rec_source->value_follow;
   }
   bool passed_through = false;
   if (rec_source != nullptr)
   {
      // When this returns true, the playback below is skipped, including its phase advance and the
      // delivery of pending trigger bits.
      passed_through = record (a, rec_source, edited, other);
   }

   if (! passed_through)
   {
      // The shape may have been replaced by a closed recording.
      TAVO_SHAPE_Store &play = *sg->Update_SG_LFO_SHAPE_MORPHED (&d.SG_SHAPE_CHANGED);
      // Turns seconds into a share of a cycle: 0.005 s at 48000 Hz is 240 samples, and with a
      // phase step of 1/96000 that is 0.0025.
      const double ahead = (readahead > 0.f) ? double (readahead) * d.SG_PHASE_STEP * sample_rate : 0.0;
      if (pending_trig_bits != 0 && a.trigger_words != nullptr)
      {
         a.trigger_words [0] |= pending_trig_bits;
         a.trigger_words [TRIG_WORD_SLICE] |= pending_trig_bits;
      }
      // Cleared even without trigger words, so old bits do not turn up in a later slice.
      pending_trig_bits = 0;

      double tick_scale = TICKS_PER_CYCLE;
      if (prev_sync > 0.f && prev_sync < 1.f && _SG_Sync_Index (prev_sync) == SG_SYNC_BAR)
      {
         // Under bar sync the ticks scale with the tempo multiplier: with 2, x = 0.5 lands on 192
         // and wraps to tick 0, so the pattern runs twice per cycle.
         tick_scale = TICKS_PER_CYCLE * mult_values [_SG_Tempo_Index (prev_rate)];
      }

      run_in     = value_in;
      run_out    = value_out;
      run_follow = value_follow;
      for (int k = 0; k <= n; ++k)
      {
         // The shape's offset is added here, while its speed goes into the phase advance, so
         // transform_x must not be applied as well.
         run_in = frac01 (d.SG_PHASE + double (play.ST) + ahead + 1.0);
         if (other != nullptr)
         {
            run_in = retime_position (run_in, other, mixer);
         }
         run_out = d.SG_GENERATES_TAVO_TRIGS
                 ? eval_with_triggers (play, run_in, tick_scale, k, n, a.trigger_words)
                 : play.get_value_at_X_Position (run_in, bezier);
         run_follow = run_out;
         out [k]    = run_out;
         if (k == n - 1)
         {
            take_running_values ();
         }
         advance_phases (1.0, play.SP);
      }
      // The loop advanced n + 1 times. Taking one step back starts the next slice at the phase
      // that gave out [n], which keeps the two joined.
      advance_phases (-1.0, play.SP);
      wrap_phases ();

      // While the transport stands still the phase goes back to the start after each played slice.
      if (! a.position->isPlaying)
      {
         d.SG_PHASE     = 0.0;
         d.SG_PHASE_RAW = 0.0;
      }
      stride       = 1;
      value_follow = value_out;
      publish (a.feed, edited);
   }

   if (d.SG_IS_CONNECTED_TO_MASTER)
   {
      update_display_history (a, slice_start_in);
   }
   apply_start_ramp (p, n);
}

// The main surface shows the last eight positions and values of an LFO
// linked to a master control, with a pulse that fades at every entry.
void SG_Processor::update_display_history (const SliceArgs &a, float slice_start_in)
{
   SG_DATA &d = *sg->data;
   const bool recording = (rec_countdown >= 0);
   d.SG_HISTORY_RECORDING = recording;
   d.SG_HISTORY_COUNTER += a.sample_count;
   // The counter restarts from 0 rather than keeping the surplus, so there is at most one entry
   // per slice and intervals round up to whole slices.
   if (d.SG_HISTORY_COUNTER >= d.SG_HISTORY_INTERVAL)
   {
      d.SG_HISTORY_COUNTER = 0;
      // The second modulo brings a negative index into range, since C++ remainders keep the sign.
      const int i = ((d.SG_HISTORY_INDEX % SG_DATA::NBR_HISTORY) + SG_DATA::NBR_HISTORY) % SG_DATA::NBR_HISTORY;
      float pos = value_in;
      float val = rec_from_consumer ? rec_last_value : value_follow;
      if (! recording && d.CONNECTED_TO_CHILD_GUI_FOLLOW_SG != -1)
      {
         const SG *child = find_generator (a.generators, 0, d.CONNECTED_TO_CHILD_GUI_FOLLOW_LV, 0, d.CONNECTED_TO_CHILD_GUI_FOLLOW_SG);
         if (child != nullptr)
         {
            val = child->data->SG_GUI_POS_FOLLOW_OUT;
            pos = slice_start_in;
         }
      }
      // Seven places on in a ring of eight is the entry before this one.
      const float before = d.SG_HISTORY_VALUE [(i + 7) % SG_DATA::NBR_HISTORY];
      d.SG_HISTORY_POS [i]   = pos;
      d.SG_HISTORY_VALUE [i] = val;
      // The pulse starts between 1 and 2, growing with the change: a step of 0.2 gives 1.36. A
      // stopped transport gives 0.
      d.SG_HISTORY_PULSE [i] = a.position->isPlaying ? std::min (2.f, std::abs (val - before) * 1.8f + 1.f) : 0.f;
      d.SG_HISTORY_INDEX = (i + 1) % SG_DATA::NBR_HISTORY;
      for (float &pulse : d.SG_HISTORY_PULSE)
      {
         const float shrunk = 0.97f * pulse;
         // The new entry passes through here at once too. An unchanged value's pulse of 1 runs
         // 0.94, 0.83, 0.65 and so on, and is cut to 0 below 0.01.
         pulse = shrunk * shrunk;
         if (pulse < 0.01f)
         {
            pulse = 0.f;
         }
      }
   }
   d.SG_HISTORY_PENDING = true;
}

// ---------------------------------------------------------------- "WAV" --

void SG_Processor::mode_WAV (const SliceArgs &a)
{
   SG_DATA &d = *sg->data;
   // The parent must have processed this slice already. Without a parent, the outputs stay as they
   // were.
   if (parent != nullptr)
   {
      out [0]      = parent->out [0];
      stride       = parent->stride;
      value_in     = parent->value_in;
      value_out    = parent->value_out;
      value_follow = parent->value_follow;
      run_in       = parent->run_in;
      run_out      = parent->run_in;
      run_follow   = parent->run_in;
      // The whole buffer is copied just when the parent filled it; otherwise out [0], copied
      // above, is enough.
      if (parent->stride == 1)
      {
         std::copy (std::begin (parent->out), std::end (parent->out), std::begin (out));
      }
   }
   if (a.requests != nullptr)
   {
      // Nothing reads this generator's shape; it is rebuilt when next needed.
      if (sg->SG_LFO_SHAPE_MORPHED != nullptr)
      {
         sg->Release_SG_LFO_SHAPE_MORPHED ();
      }
      const std::vector <SG *> &bottom = sg->SG_BOTTOM_CHILDS;
      // A display request needs exactly one child at the bottom to name as its target.
      if (bottom.size () == 1 && bottom [0] != nullptr)
      {
         const SG_DATA &c = *bottom [0]->data;
         // The earlier index goes in and the returned one is stored, together with the list it
         // belongs to, for the next call.
         request_index = _WTS_Register_Request (*a.requests, c.ID_FX, c.ID_SG, d.ID_LV, d.ID_SG, request_index);
         request_list  = a.requests;
      }
   }
}
