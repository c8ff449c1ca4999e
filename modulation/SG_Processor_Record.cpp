// Shape recording: an LFO whose "REC" control is fed writes that signal into
// 512 cells along its play position and, once the source has rested for a
// while, turns the cells into a new shape.

#include "modulation/SG_Processor.h"

#include "modulation/SG.h"
#include "modulation/SG_Proc_Operators.h"
#include "modulation/TAVO_SHAPE.h"
#include "modulation/TAVO_SHAPE_Store.h"
#include "modulation/fast_Bezier.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{

void repair (TAVO_SHAPE &shape)
{
   shape.Repare_in_case_lot_of_point_mess (false);
}

void chop (TAVO_SHAPE &shape, int grid, fast_Bezier *table)
{
   TAVO_SHAPE_Store::chop_on_grid (&shape, grid, table);
}

int cell_at (float x)
{
   const float c = std::floor (x * float (SG_Processor::NBR_REC_CELLS) - 0.5f);
   return int (std::clamp (c, 0.f, float (SG_Processor::NBR_REC_CELLS - 1)));
}

// Makes x a break point of the shape, keeping the curve.
void cut_at (TAVO_SHAPE &shape, float x, fast_Bezier *table)
{
   for (int i = 0; i < int (shape.segments.size ()); ++i)
   {
      const TAVO_SHAPE_SEGMENT &s = *shape.segments [i];
      // Strict on both sides, so an x that is already a break point adds no empty segment. The
      // function returns right after the insertion because s and the index no longer describe the
      // list then.
      if (s.X1 < x && x < s.X2)
      {
         const float y = table->get_Y_01_from_X_01_DATA (x, s.X1, s.X2, s.Y1, s.Y2, s.CX, s.CY, s.X2 - s.X1, s.Y2 - s.Y1);
         shape.insert_point_in_segment (i, x, y, false);
         return;
      }
   }
}

// Narrow segments lying on the bottom, wherever they are.
void remove_narrow_bottom_segments (TAVO_SHAPE &shape)
{
   bool removed = true;
   while (removed)
   {
      removed = false;
      for (auto it = shape.segments.begin (); it != shape.segments.end (); ++it)
      {
         const TAVO_SHAPE_SEGMENT &s = **it;
         if (s.X2 - s.X1 < 0.001f && s.Y1 < 0.001f && s.Y2 < 0.001f)
         {
            // The list holds owning raw pointers, so the segment is deleted before its entry goes.
            // Erasing invalidates the iterator, which is why the scan starts over.
            delete *it;
            shape.segments.erase (it);
            removed = true;
            break;
         }
      }
   }
}

// Stretches that were never recorded read 0; they take the old shape's
// content there. The scan moves on past each replaced stretch, so that an old
// shape that is itself 0 there cannot make it loop.
void fill_from_old (TAVO_SHAPE &shape, const TAVO_SHAPE &old, fast_Bezier *table)
{
   float cursor = 0.f;
   for (;;)
   {
      const TAVO_SHAPE_SEGMENT *gap = nullptr;
      for (const TAVO_SHAPE_SEGMENT *s : shape.segments)
      {
         // The test for 0 is exact: a quiet but recorded stretch with a small value is not taken
         // for a gap.
         if (s->X1 >= cursor && s->X2 - s->X1 > 0.001f && s->Y1 == 0.f && s->Y2 == 0.f)
         {
            gap = s;
            break;
         }
      }
      if (gap == nullptr)
      {
         return;
      }
      // Copied because the insertion below may replace the segment that gap points to.
      const float x1 = gap->X1;
      const float x2 = gap->X2;
      // Cutting happens on a copy, so old stays whole for the next gap. Break points at x1 and x2
      // let the piece start and end exactly there.
      TAVO_SHAPE source (&old);
      cut_at (source, x1, table);
      cut_at (source, x2, table);
      bool ok = false;
      const TAVO_SHAPE piece (&source, x1, x2, &ok);
      if (ok)
      {
         shape.insert_shape_STEP_no_repare (&piece, x1, x2, false);
      }
      cursor = x2;
   }
}

} // namespace

// The play position in 0..1: shape start plus phase, folded by its floor, so 0.25 + 0.9 gives
// 0.15. An Other node bends it through its own shape and must have a generator, since its sg is
// used unchecked.
float SG_Processor::rec_position (const SG_Processor *other) const
{
   SG_DATA &d = *sg->data;
   const TAVO_SHAPE_Store &shape = *sg->Update_SG_LFO_SHAPE_MORPHED (&d.SG_SHAPE_CHANGED);
   const double t = double (shape.ST) + d.SG_PHASE + 1.0;
   float x = _SG_Clamp01 (float (t - std::floor (t)));
   if (other != nullptr)
   {
      SG_DATA &od = *other->sg->data;
      x = other->sg->Update_SG_LFO_SHAPE_MORPHED (&od.SG_SHAPE_CHANGED)->get_value_at_X_Position (x, bezier);
   }
   return x;
}

// Returns true when pass_through has already produced this slice's output, false when the output
// is untouched. rec_countdown holds the state: -1 is idle, other values count the slices left
// before the recording closes.
bool SG_Processor::record (const SliceArgs &a, SG_Processor *source, bool edited, const SG_Processor *other)
{
   const int n = a.sample_count;
   if (rec_cells == nullptr)
   {
      rec_cells = new float [NBR_REC_CELLS];
      // The value -1 marks a cell as not recorded; close_recording tests for it.
      std::fill (rec_cells, rec_cells + NBR_REC_CELLS, -1.f);
   }
   const bool request = (source->sg != nullptr && source->sg->data->SG_RECORD_REQUEST);

   bool  recording = false;
   float value     = rec_last_value;
   if (source->stride == 1)
   {
      // The last sample of this slice, which may be shorter than 64.
      rec_from_consumer = false;
      // An empty slice reads out [0] instead of index -1.
      value = source->out [std::max (n - 1, 0)];
      recording = true;
   }
   else if (request || rec_countdown >= 0)
   {
      // Whether the value comes from the consumer is decided once, as the recording starts, and
      // kept while it counts down. A varying source clears it again.
      if (rec_countdown < 0)
      {
         rec_from_consumer = request;
      }
      value = (rec_from_consumer && consumer != nullptr) ? consumer->value_follow : rec_last_value;
      recording = true;
   }

   if (recording)
   {
      const float x    = rec_position (other);
      const int   cell = int (std::clamp (std::floor (x * float (NBR_REC_CELLS)), 0.f, float (NBR_REC_CELLS - 1)));
      // Still idle here means a new recording: old cells are wiped and both markers start at the
      // current cell, so that no distance is filled.
      if (rec_countdown == -1)
      {
         std::fill (rec_cells, rec_cells + NBR_REC_CELLS, -1.f);
         rec_last_cell  = cell;
         rec_first_cell = cell;
      }
      rec_cells [cell] = value;
      // A slice can skip cells, also across the end of the cycle. From cell 510 to cell 2 the
      // distance is 4, and the loop fills 511, 0 and 1 with the same value.
      const int dist = cell - rec_last_cell + ((cell < rec_last_cell) ? NBR_REC_CELLS : 0);
      for (int m = 1; m < dist; ++m)
      {
         rec_cells [(rec_last_cell + m) % NBR_REC_CELLS] = value;
      }
      rec_last_cell = cell;
      // Follows the play position while the source moves and stands still once it rests, so the
      // span from here to rec_last_cell is what was written during the rest.
      if (source->stride == 1 || rec_latched)
      {
         rec_first_cell = cell;
      }
      rec_last_value = value;

      const int64_t rate = int64_t (std::floor (sample_rate));
      if (request)
      {
         rec_latched   = true;
         rec_countdown = int (rate / 8820);
      }
      if (source->stride == 1)
      {
         // Each slice with a moving source restarts the wait: 75 slices at 44100 Hz, 81 at 48000
         // Hz, or 5 at 44100 Hz after a request.
         rec_countdown = int ((rec_latched ? 5 : 75) * rate / 44100);
      }
   }

   if (rec_countdown >= 0)
   {
      const int was = rec_countdown;
      -- rec_countdown;
      if (was == 0)
      {
         // The countdown has just gone from 0 to -1, so the source has rested for the full wait.
         close_recording (a.generators);
         return false;
      }
      if (! rec_from_consumer)
      {
         pass_through (a, source, edited, other);
         return true;
      }
   }
   return false;
}

// While recording the LFO plays what it records.
void SG_Processor::pass_through (const SliceArgs &a, const SG_Processor *source, bool edited, const SG_Processor *other)
{
   SG_DATA &d = *sg->data;
   const int n = a.sample_count;
   const float SP = sg->Update_SG_LFO_SHAPE_MORPHED (&d.SG_SHAPE_CHANGED)->SP;

   if (source->stride == 1)
   {
      // Covers the extra sample at index n as well, so the phases advance n + 1 times; the single
      // step back after the loop corrects that.
      for (int k = 0; k <= n; ++k)
      {
         run_in     = rec_position (other);
         run_out    = source->out [k];
         run_follow = run_out;
         out [k]    = run_out;
         if (k == n - 1)
         {
            take_running_values ();
         }
         advance_phases (1.0, SP);
      }
      advance_phases (-1.0, SP);
      wrap_phases ();
      stride       = 1;
      value_follow = value_out;
   }
   else
   {
      out [0] = source->out [0];
      stride  = 0;
      // A resting source has one value for the slice, so the phases move n samples at once.
      advance_phases (double (n), SP);
      wrap_phases ();
      value_in     = rec_position (other);
      run_in       = value_in;
      value_out    = rec_last_value;
      value_follow = rec_last_value;
      run_out      = rec_last_value;
      run_follow   = rec_last_value;
   }
   publish (a.feed, edited);
}

// Turns the cells into a shape: drop the tail, build one segment per cell, smooth, fill gaps from
// the old shape, then store. With MAX_SHAPES shapes present the recording is discarded, but the
// state is still reset at the end.
void SG_Processor::close_recording (std::vector <SG *> *generators)
{
   SG_DATA &d = *sg->data;
   std::vector <TAVO_SHAPE_Store *> &shapes = sg->SG_LFO_SHAPE;
   const int count = int (shapes.size ());

   if (count < SG::MAX_SHAPES)
   {
      // A short stretch written while the source rested is dropped.
      const int e    = rec_last_cell + ((rec_last_cell <= rec_first_cell) ? NBR_REC_CELLS : 0);
      const int span = e - rec_first_cell;
      if (span >= 3 && span <= 255)
      {
         for (int j = rec_first_cell + 1; j < e; ++j)
         {
            rec_cells [j % NBR_REC_CELLS] = -1.f;
         }
      }

      // The shape under the morph position; a generator without shape gets
      // the recording as its first one.
      const float m = d.SGC_GUI_FOLLOW_OUT [SGC_MORPH];
      int target = 0;
      if (m >= 1.f)
      {
         target = count - 1;
      }
      else if (m > 0.f && count > 1)
      {
         // Rounds to the nearest of evenly spaced shapes. With three shapes, m = 0.5 gives floor
         // (0.75 * 2) = 1 and m = 0.2 gives floor (0.45 * 2) = 0.
         const float t = std::floor ((0.5f / float (count - 1) + m) * float (count - 1));
         target = int (std::clamp (t, 0.f, float (count - 1)));
      }
      const bool append = (count == 0);

      TAVO_SHAPE_Store cells_shape;
      cells_shape.clear_segments ();
      cells_shape.add_segment (0.f, 0.f, 0.5f, 0.5f, 1.f, 0.f);
      // Copied before the chop, as the undivided bottom line that unrecorded stretches are set
      // back to later.
      TAVO_SHAPE_Store flat (&cells_shape);
      cells_shape.chop_on_grid (NBR_REC_CELLS, bezier);
      const int nbr_segs = int (cells_shape.segments.size ());
      bool all_recorded = true;
      for (int i = 0; i < NBR_REC_CELLS; ++i)
      {
         const float v = rec_cells [i];
         // Written as a negation so that NaN counts as unrecorded, like the -1 mark.
         if (! (v >= 0.f))
         {
            all_recorded = false;
            continue;
         }
         // A cell's value is both the start of its segment and the end of the one before, which
         // keeps the curve joined. Cell 0 also ends the last segment, so the cycle closes.
         const int prev = (i == 0) ? nbr_segs - 1 : i - 1;
         if (i < nbr_segs)
         {
            cells_shape.segments [i]->Y1 = _SG_Clamp01 (v);
         }
         if (prev >= 0 && prev < nbr_segs)
         {
            cells_shape.segments [prev]->Y2 = _SG_Clamp01 (v);
         }
      }

      TAVO_SHAPE shape;
      cells_shape.update_to_SHAPE (&shape);
      repair (shape);
      // Smoothing changes the extremes, so the recorded range is noted here and restored by the
      // normalisation in each pass. A shape without segments leaves lo above hi and gets 0..1.
      float lo = std::numeric_limits <float>::max ();
      float hi = std::numeric_limits <float>::lowest ();
      for (const TAVO_SHAPE_SEGMENT *s : shape.segments)
      {
         lo = std::min ({ lo, s->Y1, s->Y2 });
         hi = std::max ({ hi, s->Y1, s->Y2 });
      }
      if (lo > hi || (lo <= 0.f && hi >= 1.f))
      {
         lo = 0.f;
         hi = 1.f;
      }

      // Faster cycles give coarser recordings, smoothed more.
      const double s = d.SG_PHASE_STEP;
      const int passes = (s > 2e-5) ? 5 : (s > 1e-5) ? 4 : (s > 5e-6) ? 3 : (s > 2.5e-6) ? 2 : 1;
      chop (shape, NBR_REC_CELLS, bezier);
      repair (shape);
      for (int p = 0; p < passes; ++p)
      {
         // Each pass uses a coarser grid: a step of 1.2e-5 makes four passes on 256, 224, 192 and
         // 160.
         const int grid = 256 - 32 * p;
         chop (shape, grid, bezier);
         repair (shape);
         shape.function_SMOOTH ();
         chop (shape, grid, bezier);
         repair (shape);
         shape.function_REMOVE_TANGEANTE (0.02f);
         shape.function_Normalize (lo, hi);
         repair (shape);
      }

      {
         TAVO_SHAPE_Store stored (&shape);
         stored.chop_on_grid (64, bezier);
         for (TAVO_SHAPE_SEGMENT_Store *seg : stored.segments)
         {
            // Smoothing lifts unrecorded stretches off the bottom. A segment with both ends in
            // unrecorded cells is put back on it, since fill_from_old finds gaps by their zero
            // ends.
            if (rec_cells [cell_at (seg->X1)] < 0.f && rec_cells [cell_at (seg->X2)] < 0.f)
            {
               seg->Y1 = flat.get_value_at_X_Position (seg->X1, bezier);
               seg->Y2 = flat.get_value_at_X_Position (seg->X2, bezier);
            }
         }
         stored.update_to_SHAPE (&shape);
      }

      TAVO_SHAPE old;
      if (append)
      {
         TAVO_SHAPE_Store ().update_to_SHAPE (&old);
      }
      else
      {
         // Must come before the shape is replaced below, which deletes the stored one.
         shapes [target]->update_to_SHAPE (&old);
      }
      // When each cell was recorded, a segment at the bottom is part of the signal, so nothing is
      // removed as narrow or filled from the old shape.
      if (all_recorded)
      {
         shape.remove_all_flat_point ();
      }
      else
      {
         remove_narrow_bottom_segments (shape);
         shape.remove_all_flat_point ();
         fill_from_old (shape, old, bezier);
      }
      repair (shape);
      shape.Clean_Segment (false, false);

      TAVO_SHAPE_Store *result = new TAVO_SHAPE_Store (&shape);
      if (append)
      {
         target = count;
         shapes.push_back (result);
      }
      else
      {
         // The vector owns its shapes through raw pointers, so the old one is freed as its slot
         // takes the new one.
         delete shapes [target];
         shapes [target] = result;
      }
      sg->morph_cache_dirty = true;
      d.SG_VALUE_WRITTEN = true;
      d.SG_SHAPE_CHANGED = true;

      const int total = int (shapes.size ());
      if (d.SGC_P [SGC_MORPH] != -1 && total > 1)
      {
         SG *morph = find_generator (generators, d.ID_RK, d.ID_LV, d.ID_FX, d.SGC_P [SGC_MORPH]);
         if (morph != nullptr && morph->data->SG_IS_CONNECTED_TO_MASTER)
         {
            // Moves the morph position onto the recorded shape, so that it is the one heard: index
            // 1 of three shapes gives 0.5.
            const float pos = (target == 0) ? 0.f : (target >= total - 1) ? 1.f : float (target) / float (total - 1);
            morph->data->SG_GUI_POS_CURRENT_IN  = pos;
            morph->data->SG_GUI_POS_CURRENT_OUT = pos;
            morph->data->SG_GUI_POS_FOLLOW_OUT  = pos;
            d.SGC_GUI_CURRENT_IN [SGC_MORPH]  = pos;
            d.SGC_GUI_CURRENT_OUT [SGC_MORPH] = pos;
            d.SGC_GUI_FOLLOW_OUT [SGC_MORPH]  = pos;
         }
      }
      if (d.SG_SHAPE_MORPH_MODE > 0)
      {
         sg->Update_Morph ();
      }
   }

   // Reached on all paths, so the next recording starts from idle and wipes the cells.
   rec_countdown = -1;
   rec_latched   = false;
}
