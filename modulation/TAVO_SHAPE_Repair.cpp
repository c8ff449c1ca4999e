// Repair, clean-up and the local edits that the editing tools are built from.

#include "modulation/ShapeMath.h"
#include "modulation/TAVO_SHAPE.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

using shape_math::clamp01;

namespace
{

// Limits the six stored values but leaves dX, dY and has_handle stale, so the caller has to run
// update_Derived once order and joints are settled.
void clamp_all (TAVO_SHAPE_SEGMENT *seg)
{
   seg->X1 = clamp01 (seg->X1);
   seg->Y1 = clamp01 (seg->Y1);
   seg->CX = clamp01 (seg->CX);
   seg->CY = clamp01 (seg->CY);
   seg->X2 = clamp01 (seg->X2);
   seg->Y2 = clamp01 (seg->Y2);
}

// Exact comparison is enough here, because the repair copies joint coordinates from one neighbour
// to the other instead of recomputing them.
bool same_start (const TAVO_SHAPE_SEGMENT *a, const TAVO_SHAPE_SEGMENT *b)
{
   return a->X1 == b->X1 && a->Y1 == b->Y1;
}

bool same_end (const TAVO_SHAPE_SEGMENT *a, const TAVO_SHAPE_SEGMENT *b)
{
   return a->X2 == b->X2 && a->Y2 == b->Y2;
}

// Straight distance between the end points, not the length along the curve. It reads the derived
// dX and dY, so these must be up to date.
float length (const TAVO_SHAPE_SEGMENT *seg)
{
   return std::sqrt (seg->dX * seg->dX + seg->dY * seg->dY);
}

// The curve of a segment as a cubic Bezier curve whose two inner control
// points coincide in the absolute curve control.
struct SegmentCurve
{
   float p0x, p0y, cx, cy, p3x, p3y;

   explicit SegmentCurve (const TAVO_SHAPE_SEGMENT *seg)
   :  p0x (seg->X1)
   ,  p0y (seg->Y1)
   ,  cx (seg->X1 + seg->CX * seg->dX)
   ,  cy (seg->Y1 + seg->CY * seg->dY)
   ,  p3x (seg->X2)
   ,  p3y (seg->Y2)
   {
   }

   // The inner Bezier weights 3uus and 3uss share one control and add up to 3us, since u + s is 1.
   // At s = 0.5 the three weights are 0.125, 0.75 and 0.125.
   void point (float s, float &x, float &y) const
   {
      const float u = 1.f - s;
      x = ((u * u) * u) * p0x + ((3.f * u) * s) * cx + ((s * s) * s) * p3x;
      y = ((u * u) * u) * p0y + ((3.f * u) * s) * cy + ((s * s) * s) * p3y;
   }

   // Slope dy/dx of the curve at s; a nearly vertical tangent is limited.
   float slope (float s) const
   {
      const float u = 1.f - s;
      float sx = -3.f * (u * u) * p0x + 3.f * cx - (6.f * s) * cx + 3.f * (s * s) * p3x;
      const float sy = -3.f * (u * u) * p0y + 3.f * cy - (6.f * s) * cy + 3.f * (s * s) * p3y;
      // The floor keeps the sign, and an exact zero counts as positive: sy = 3 with sx = 0 gives a
      // slope of 3000 instead of an infinity that would spoil the tangent crossing.
      if (std::fabs (sx) < 0.001f)
         sx = (sx < 0.f) ? -0.001f : 0.001f;
      return sy / sx;
   }

   // Both coordinates of the exact curve are monotonic in s when the control
   // lies between the end points (the derivative is 3 ((c - p0) (1 - s)^2 +
   // (p3 - c) s^2)); with all values in 0..1 a computed point lies within
   // 1e-6 of the exact one.
   bool is_monotonic_in_unit_square () const
   {
      auto between = [] (float a, float c, float b)
      {
         return (a <= c && c <= b) || (a >= c && c >= b);
      };
      // Comparisons with a value that is not a number fail, so such a curve does not count as
      // monotonic and nearest scans all its blocks.
      auto unit = [] (float v) { return v >= 0.f && v <= 1.f; };
      return unit (p0x) && unit (p0y) && unit (cx) && unit (cy) && unit (p3x) && unit (p3y)
          && between (p0x, cx, p3x) && between (p0y, cy, p3y);
   }

   // For each of the n targets (tx, ty), the first sampled parameter whose
   // point lies nearest to it: the first of the smallest computed distances,
   // which a scan in order keeps.
   template <int n>
   void nearest (float seg_length, const float (&tx) [n], const float (&ty) [n], float (&best_s) [n]) const
   {
      // Zero stays the answer when there is no usable sample count or no finite distance.
      for (int t = 0; t < n; ++t)
         best_s [t] = 0.f;
      // A segment inside the unit square is at most 1.5 long; anything else
      // (not a number included) gives no usable sample count.
      const float n_f = 2000.f * seg_length;
      if (! (n_f >= 0.f && n_f < 1.0e6f))
         return;
      // A chord of 0.5 gives 1099 samples. They are numbered 1 to nb with s = k / nb, so s = 1 is
      // sampled and s = 0 is not.
      const int nb = int (n_f) + 99;

      // Samples go by blocks. Four lanes per target keep their smallest
      // distance and the first sample holding it, whatever the order in
      // which the blocks come.
      constexpr float far = std::numeric_limits <float>::infinity ();
      const __m128i step = _mm_setr_epi32 (0, 1, 2, 3);
      __m128 lane_d [n];
      __m128i lane_k [n];
      for (int t = 0; t < n; ++t)
      {
         lane_d [t] = _mm_set1_ps (far);
         lane_k [t] = _mm_set1_epi32 (std::numeric_limits <int32_t>::max ());
      }
      auto run_block = [&] (int b)
      {
         alignas (16) float d_block [n] [block];
         const int k0 = 1 + b * block;
         // The last block may be short: nb = 99 makes 7 blocks, and the last starts at sample 97
         // and holds 3.
         const int m = std::min (block, nb - k0 + 1);
         for (int j = 0; j < m; ++j)
         {
            const float s = float (k0 + j) / float (nb);
            float x;
            float y;
            point (s, x, y);
            for (int t = 0; t < n; ++t)
               d_block [t] [j] = (x - tx [t]) * (x - tx [t]) + (y - ty [t]) * (y - ty [t]);
         }
         for (int t = 0; t < n; ++t)
         {
            // Padding with infinity keeps the unused places of a short block from beating a real
            // sample.
            std::fill (d_block [t] + m, d_block [t] + block, far);
            for (int j = 0; j < block; j += 4)
            {
               const __m128 d = _mm_load_ps (d_block [t] + j);
               const __m128i k = _mm_add_epi32 (_mm_set1_epi32 (k0 + j), step);
               // On equal distances the smaller sample number wins. This makes the result
               // independent of the order in which the blocks run, which the bounded search below
               // relies on.
               const __m128i earlier_tie = _mm_and_si128 (_mm_castps_si128 (_mm_cmpeq_ps (d, lane_d [t])), _mm_cmplt_epi32 (k, lane_k [t]));
               const __m128i take = _mm_or_si128 (_mm_castps_si128 (_mm_cmplt_ps (d, lane_d [t])), earlier_tie);
               // Selects per lane with and, andnot and or, as SSE2 has no blend instruction.
               // Number and distance use the same mask, so they stay a pair.
               lane_d [t] = _mm_or_ps (_mm_and_ps (_mm_castsi128_ps (take), d), _mm_andnot_ps (_mm_castsi128_ps (take), lane_d [t]));
               lane_k [t] = _mm_or_si128 (_mm_and_si128 (take, k), _mm_andnot_si128 (take, lane_k [t]));
            }
         }
      };
      // Reduces the four lanes of one target to a single result with the same rule as in the
      // blocks: smaller distance first, then smaller sample number.
      auto best_of = [&] (int t, float &low, int32_t &first)
      {
         alignas (16) float ld [4];
         alignas (16) int32_t lk [4];
         _mm_store_ps (ld, lane_d [t]);
         _mm_store_si128 (reinterpret_cast <__m128i *> (lk), lane_k [t]);
         low = far;
         first = std::numeric_limits <int32_t>::max ();
         for (int l = 0; l < 4; ++l)
         {
            if (ld [l] < low || (ld [l] == low && lk [l] < first))
            {
               low = ld [l];
               first = lk [l];
            }
         }
      };

      const int nbr_blocks = (nb + block - 1) / block;
      // The block limit protects the fixed arrays below. The longest chord in the unit square,
      // about 1.414, gives 2927 samples and so 183 blocks.
      bool bounded = nbr_blocks <= max_blocks && is_monotonic_in_unit_square ();
      // Distant targets would make the rounding errors outgrow the fixed margins, so they take the
      // full scan. So does a target that is not a number.
      for (int t = 0; t < n; ++t)
         bounded = bounded && std::fabs (tx [t]) <= 4.f && std::fabs (ty [t]) <= 4.f;
      if (! bounded)
      {
         for (int b = 0; b < nbr_blocks; ++b)
            run_block (b);
      }
      else
      {
         // Between its first sample and the next block's first (the last
         // sample, for the last block) a block's computed points lie in the
         // box of those two, widened by twice the error of a point. A block
         // whose box is farther from a target than the best distance found
         // (with room for the rounding of a distance) holds nothing better
         // for it.
         // The margins hold the rounding of these bounds as well.
         constexpr float margin = 2e-5f;
         alignas (16) float edge_x [max_blocks + 1];
         alignas (16) float edge_y [max_blocks + 1];
         // Entry b is the first sample of block b, and the extra last entry is sample nb: with nb
         // = 99, entry 7 is min (113, 99) = 99.
         for (int b = 0; b <= nbr_blocks; ++b)
            point (float (std::min (1 + b * block, nb)) / float (nb), edge_x [b], edge_y [b]);
         alignas (16) float low_bound [n] [max_blocks];
         int nearest_block [n] = {};
         for (int t = 0; t < n; ++t)
         {
            for (int b = 0; b < nbr_blocks; ++b)
            {
               const float x_lo = std::min (edge_x [b], edge_x [b + 1]) - margin;
               const float x_hi = std::max (edge_x [b], edge_x [b + 1]) + margin;
               const float y_lo = std::min (edge_y [b], edge_y [b + 1]) - margin;
               const float y_hi = std::max (edge_y [b], edge_y [b + 1]) + margin;
               // Gap between target and box along x, 0 when the target lies within the box's
               // range. At most one of the two differences is positive.
               const float gx = std::max (std::max (0.f, x_lo - tx [t]), tx [t] - x_hi);
               const float gy = std::max (std::max (0.f, y_lo - ty [t]), ty [t] - y_hi);
               // Lowered a little, so that rounding cannot lift the bound above a distance that
               // run_block would compute.
               low_bound [t] [b] = (gx * gx + gy * gy) * (1.f - 1e-4f) - 1e-30f;
            }
            for (int b = 1; b < nbr_blocks; ++b)
            {
               if (low_bound [t] [b] < low_bound [t] [nearest_block [t]])
                  nearest_block [t] = b;
            }
         }
         bool done [max_blocks] = {};
         float best [n] = {};
         auto run_and_update = [&] (int b)
         {
            run_block (b);
            done [b] = true;
            for (int t = 0; t < n; ++t)
            {
               int32_t first;
               best_of (t, best [t], first);
            }
         };
         // Running the most promising block of each target first gives small best distances early,
         // so the loop below can skip more blocks. Targets may share a block, hence the check of
         // done.
         for (int t = 0; t < n; ++t)
         {
            if (! done [nearest_block [t]])
               run_and_update (nearest_block [t]);
         }
         for (int b = 0; b < nbr_blocks; ++b)
         {
            bool needed = false;
            // A bound equal to the best distance still runs the block, because it may hold an
            // equally near sample with a smaller number.
            for (int t = 0; t < n; ++t)
               needed = needed || ! (low_bound [t] [b] > best [t]);
            if (needed && ! done [b])
               run_and_update (b);
         }
      }

      for (int t = 0; t < n; ++t)
      {
         float low;
         int32_t first;
         best_of (t, low, first);
         // Padding or an infinite distance can leave a sample number in a lane, so the number
         // counts only if its distance is finite.
         if (low < far)
            best_s [t] = float (first) / float (nb);
      }
   }

   // Must stay a multiple of 4: the distances are loaded four at a time from 16-byte aligned rows.
   static constexpr int block = 16;
   // Enough for any segment inside the unit square.
   static constexpr int max_blocks = 256;
};

// Control of a half segment from the crossing of the tangents at its two
// ends: (ax, ay) with slope ma and (bx, by) with slope mb.
void control_from_tangents (TAVO_SHAPE_SEGMENT *half, float ax, float ay, float ma, float bx, float by, float mb, float not_a_number)
{
   // Nearly parallel tangents cross far away or nowhere. The centred control makes the half a
   // straight line instead.
   if (std::fabs (ma - mb) <= 0.05f)
   {
      half->CX = 0.5f;
      half->CY = 0.5f;
      return;
   }
   // Solves ay + ma (X - ax) = by + mb (X - bx). From (0, 0) with slope 2 to (1, 1) with slope
   // 0.5, X is 0.5 / 1.5 = 1/3 and Y is 2/3.
   const float X = (by - mb * bx - ay + ma * ax) / (ma - mb);
   const float Y = ay + ma * (X - ax);
   float cx = (X - half->X1) / half->dX;
   float cy = (Y - half->Y1) / half->dY;
   // A half without height divides by zero. If the crossing lies at that same height, 0 / 0 is not
   // a number, and the caller's replacement puts the control at the outer end.
   cx = std::isnan (cx) ? not_a_number : clamp01 (cx);
   cy = std::isnan (cy) ? not_a_number : clamp01 (cy);
   // Keep the handle off the corners of the box.
   if (cx < 0.15f && cy < 0.15f)
   {
      cx = 0.15f;
      cy = 0.15f;
   }
   if (cx > 0.85f && cy > 0.85f)
   {
      cx = 0.85f;
      cy = 0.85f;
   }
   half->CX = cx;
   half->CY = cy;
}

} // namespace

// Restores one connected course from 0 to 1: values are limited, each segment is ordered, the
// outer ends are pinned and neighbours are made to share their joints. With deep, segments that
// add nothing to the course are removed too. An empty shape stays empty.
void TAVO_SHAPE::Repare_in_case_lot_of_point_mess (bool deep)
{
   if (segments.empty ())
      return;

   // A single segment has no joints and must span the whole range, so its x values are set
   // outright and nothing is removed.
   if (count () == 1)
   {
      TAVO_SHAPE_SEGMENT *seg = segments [0];
      seg->X1 = 0.f;
      seg->X2 = 1.f;
      seg->Y1 = clamp01 (seg->Y1);
      seg->Y2 = clamp01 (seg->Y2);
      seg->CX = clamp01 (seg->CX);
      seg->CY = clamp01 (seg->CY);
      seg->update_Derived ();
      return;
   }

   for (TAVO_SHAPE_SEGMENT *seg : segments)
   {
      clamp_all (seg);
      if (seg->X1 > seg->X2)
         std::swap (seg->X1, seg->X2);
   }
   segments.front ()->X1 = 0.f;
   segments.back ()->X2 = 1.f;
   // The later segment's start decides the joint: an end at 0.4 followed by a start at 0.5 is
   // stretched to 0.5, and its height follows as well.
   for (int i = 0; i + 1 < count (); ++i)
   {
      segments [i]->X2 = segments [i + 1]->X1;
      segments [i]->Y2 = segments [i + 1]->Y1;
   }
   for (TAVO_SHAPE_SEGMENT *seg : segments)
      seg->update_Derived ();

   if (! deep)
      return;

   // A removal can bring together neighbours that now qualify themselves, so the passes repeat
   // until one removes nothing. The count only shrinks, so the loop ends.
   int before = 0;
   do
   {
      before = count ();

      // Going backwards keeps the indices still to be visited valid. A segment that is a single
      // point leaves no gap, as its neighbours already meet there.
      for (int i = count () - 1; i >= 0; --i)
      {
         if (segments [i]->X1 == segments [i]->X2 && segments [i]->Y1 == segments [i]->Y2)
            remove_segment (i);
      }

      for (int i = 0; i + 1 < count (); )
      {
         if (same_start (segments [i], segments [i + 1]) && same_end (segments [i], segments [i + 1]))
            remove_segment (i);
         else
            ++i;
      }

      // Two vertical segments at the same x in a row become one.
      for (int i = 0; i <= count () - 3; )
      {
         // Three starts at the same x mean that segments i and i + 1 are both vertical. Jumps from
         // 0.2 to 0.5 and from 0.5 to 0.9 become one from 0.2 to 0.9.
         const float x = segments [i]->X1;
         if (segments [i + 1]->X1 == x && segments [i + 2]->X1 == x)
         {
            segments [i]->Y2 = segments [i + 2]->Y1;
            segments [i]->update_Derived ();
            remove_segment (i + 1);
            // Longer runs of verticals are finished by the next pass of the outer loop, which the
            // changed count brings about.
            i += 2;
         }
         else
            ++i;
      }
   }
   while (count () != before);
}

// Marks the earlier segment of a pair when its start point is superfluous, removes the marked ones
// and closes the gaps from the left. Unlike in the repair above, the earlier segment's end decides
// the joint. This repeats until a pass removes nothing.
void TAVO_SHAPE::Clean_Segment (bool merge_lines, bool any_height)
{
   if (segments.empty ())
      return;

   bool removed = false;
   do
   {
      for (int i = 1; i < count (); ++i)
      {
         TAVO_SHAPE_SEGMENT *p = segments [i - 1];
         TAVO_SHAPE_SEGMENT *s = segments [i];
         if (p->X1 == s->X1)
         {
            // Equal start x means the earlier segment is a vertical jump. With any_height it goes
            // whatever its height, otherwise only if both starts coincide.
            if (p->Y1 == s->Y1 || any_height)
               p->remove_mark = true;
            if (p->X1 == p->X2 && s->X2 == p->X1)
               p->remove_mark = true;
         }
         else if (std::sqrt ((p->X1 - s->X1) * (p->X1 - s->X1) + (p->Y1 - s->Y1) * (p->Y1 - s->Y1)) < 0.001f)
            p->remove_mark = true;
         else if (merge_lines
               && p->CX == 0.5f && p->CY == 0.5f && s->CX == 0.5f && s->CY == 0.5f
               && std::fabs ((p->X2 - p->X1) / (p->Y2 - p->Y1) - (s->X2 - s->X1) / (s->Y2 - s->Y1)) < 1e-9f)
         {
            // Both are straight with equal dx / dy. Two flat lines do not get here: infinity minus
            // infinity is not a number and fails the test.
            p->remove_mark = true;
            // Taking over the start at once lets the next pair compare with the merged line, so a
            // row of collinear segments collapses in one pass.
            s->set_XY1 (p->X1, p->Y1);
         }
      }

      removed = remove_marked ();

      for (int i = 1; i < count (); ++i)
      {
         segments [i]->X1 = segments [i - 1]->X2;
         segments [i]->Y1 = segments [i - 1]->Y2;
         segments [i]->update_Derived ();
      }
      // The loop marks only the earlier one of a pair, so the last segment survives it and gives
      // front and back something to return.
      segments.front ()->X1 = 0.f;
      segments.front ()->update_Derived ();
      segments.back ()->X2 = 1.f;
      segments.back ()->update_Derived ();
   }
   while (removed);
}

void TAVO_SHAPE::remove_all_flat_point ()
{
   bool again = true;
   while (again)
   {
      again = false;
      // Starts at 1 because remove_point_X1 refuses index 0; a refused removal would set again
      // without changing anything and loop forever. After a removal the search restarts, as
      // indices and neighbours have changed.
      for (int i = 1; i < count (); ++i)
      {
         const TAVO_SHAPE_SEGMENT *seg = segments [i];
         if (std::fabs (seg->X1 - seg->X2) < 0.001f && seg->Y1 < 0.001f && seg->Y2 < 0.001f)
         {
            remove_point_X1 (i);
            again = true;
            break;
         }
      }
   }

   // Second stage: neighbouring flat segments of exactly equal height need no point between them.
   again = true;
   while (again && count () >= 2)
   {
      again = false;
      for (int i = 0; i + 1 < count (); ++i)
      {
         const TAVO_SHAPE_SEGMENT *a = segments [i];
         const TAVO_SHAPE_SEGMENT *b = segments [i + 1];
         if (a->Y1 == a->Y2 && b->Y1 == b->Y2 && a->Y1 == b->Y1)
         {
            remove_point_X1 (i + 1);
            again = true;
            break;
         }
      }
   }
}

// Joins segment i to the one before it by dropping their shared point, and returns whether that
// point was selected. The merged segment keeps the absolute control of the longer of the two; on
// equal length the earlier one's.
bool TAVO_SHAPE::remove_point_X1 (int i)
{
   if (i < 1 || i >= count ())
      return false;

   TAVO_SHAPE_SEGMENT *p = segments [i - 1];
   const TAVO_SHAPE_SEGMENT *s = segments [i];
   const bool was_selected = s->sel_start;

   const TAVO_SHAPE_SEGMENT *longer = (length (s) > length (p)) ? s : p;
   // Read before set_XY2, which changes the box the relative control refers to. If the longer one
   // runs from (0.25, 0.5) to (1, 1) with a centred control, this is (0.625, 0.75).
   const float px = longer->X1 + longer->CX * longer->dX;
   const float py = longer->Y1 + longer->CY * longer->dY;

   p->set_XY2 (s->X2, s->Y2);
   p->set_Control_from_Absolute (px, py);
   remove_segment (i);
   return was_selected;
}

// The left half stays at index i, so the returned right half belongs directly after it.
void TAVO_SHAPE::insert_point_in_segment (int i, float x, float y, bool mark)
{
   insert_segment (split_segment (i, x, y, mark), i + 1);
}

// Turns the segment into its left half in place and returns a new right half, which the caller has
// to take over. The old curve's tangents at its start, near the new point and at its end determine
// both new controls. A bad index or an x outside the segment, or not a number, gives nullptr and
// changes nothing.
TAVO_SHAPE_SEGMENT *TAVO_SHAPE::split_segment (int i, float x, float y, bool mark)
{
   if (i < 0 || i >= count ())
      return nullptr;
   TAVO_SHAPE_SEGMENT *seg = segments [i];
   if (! (x >= seg->X1 && x <= seg->X2))
      return nullptr;

   const SegmentCurve curve (seg);

   TAVO_SHAPE_SEGMENT a (seg, false, false);
   a.set_XY2 (x, y);
   auto *b = new TAVO_SHAPE_SEGMENT (seg, false, false);
   b->set_XY1 (x, y);
   if (mark)
      b->display_start = 1.f;

   const float seg_length = length (seg);
   float s_near [3];
   // The new point need not lie on the curve, so the tangent is taken at the nearest sample. One
   // scan serves all three targets.
   curve.nearest (seg_length, { curve.p0x, x, curve.p3x }, { curve.p0y, y, curve.p3y }, s_near);
   const float m_0 = curve.slope (s_near [0]);
   const float m_p = curve.slope (s_near [1]);
   const float m_1 = curve.slope (s_near [2]);

   // A half without width would divide by zero in the control's relative form.
   if (a.dX <= 0.f || b->dX <= 0.f)
   {
      a.CX = 0.5f;
      a.CY = 0.5f;
      b->CX = 0.5f;
      b->CY = 0.5f;
   }
   else
   {
      control_from_tangents (&a, curve.p0x, curve.p0y, m_0, x, y, m_p, 0.f);
      control_from_tangents (b, x, y, m_p, curve.p3x, curve.p3y, m_1, 1.f);
   }

   // Only the geometry is written back, so the segment keeps its own selection, drag and display
   // state, which the working copy does not carry reliably.
   seg->X1 = a.X1;
   seg->Y1 = a.Y1;
   seg->CX = a.CX;
   seg->CY = a.CY;
   seg->X2 = a.X2;
   seg->Y2 = a.Y2;
   seg->dX = a.dX;
   seg->dY = a.dY;
   seg->has_handle = a.has_handle;
   return b;
}

// Replaces the range between x1 and x2 by the piece, scaled to fit. Old segments reaching across a
// border are dropped whole, so callers that want to keep their outer parts split there first.
// Joints and leftovers are not repaired here; the caller does that afterwards.
void TAVO_SHAPE::insert_shape_STEP_no_repare (const TAVO_SHAPE *piece, float x1, float x2, bool mark)
{
   if (x1 == x2 || ! std::isfinite (x1) || ! std::isfinite (x2))
      return;

   const float lo = std::min (x1, x2);
   const float hi = std::max (x1, x2);
   const float w = hi - lo;

   std::unique_ptr <TAVO_SHAPE> mirrored;
   if (x2 < x1)
   {
      // The copy is owned here, so it lives as long as piece points to it.
      mirrored.reset (new TAVO_SHAPE (piece, false));
      piece = mirrored.get ();
   }

   std::vector <TAVO_SHAPE_SEGMENT *> list;
   bool has_last = false;
   float last_x = 0.f;
   float last_y = 0.f;
   auto add = [&] (TAVO_SHAPE_SEGMENT *seg)
   {
      list.push_back (seg);
      last_x = seg->X2;
      last_y = seg->Y2;
      has_last = true;
   };
   auto add_join = [&] (const TAVO_SHAPE_SEGMENT *next)
   {
      if (! has_last)
         return;
      // Bridges whatever lies between the last end and the next start. Usually that is a jump at
      // the border, but after a dropped segment from 0.3 to 0.7 and a border at 0.5 it runs from
      // 0.3 to 0.5.
      auto *join = new TAVO_SHAPE_SEGMENT (last_x, last_y, 0.5f, 0.5f, next->X1, next->Y1);
      join->display_start = 1.f;
      join->display_end = 1.f;
      add (join);
   };
   auto copy_own = [] (const TAVO_SHAPE_SEGMENT *src)
   {
      auto *seg = new TAVO_SHAPE_SEGMENT (src->X1, src->Y1, src->CX, src->CY, src->X2, src->Y2);
      seg->display_start = src->display_start;
      seg->display_end = src->display_end;
      return seg;
   };

   if (lo > 0.f)
   {
      for (const TAVO_SHAPE_SEGMENT *src : segments)
      {
         // A vertical segment exactly at lo is left out, since the join makes the jump there anew.
         if (src->X1 < lo && src->X2 <= lo)
            add (copy_own (src));
      }
   }

   bool first = true;
   for (const TAVO_SHAPE_SEGMENT *src : piece->segments)
   {
      // Only x is scaled, as CX and CY are relative to the segment's box. With lo = 0.25 and hi =
      // 0.75, x = 0.5 goes to 0.5 * 0.5 + 0.25 = 0.5.
      auto *seg = new TAVO_SHAPE_SEGMENT (src->X1 * w + lo, src->Y1, src->CX, src->CY, src->X2 * w + lo, src->Y2);
      if (mark)
      {
         seg->display_start = 1.f;
         seg->display_end = 1.f;
      }
      if (first)
         add_join (seg);
      first = false;
      add (seg);
   }

   if (hi < 1.f)
   {
      first = true;
      for (const TAVO_SHAPE_SEGMENT *src : segments)
      {
         if (src->X1 >= hi && src->X2 > hi)
         {
            auto *seg = copy_own (src);
            if (first)
               add_join (seg);
            first = false;
            add (seg);
         }
      }
   }

   if (list.empty ())
      return;

   // The old segments were read up to here, so they may be cleared only now; the list holds new
   // segments only.
   clear_segments ();
   for (TAVO_SHAPE_SEGMENT *seg : list)
   {
      if (! mark)
      {
         seg->display_start = 0.f;
         seg->display_end = 0.f;
      }
   }
   segments = std::move (list);
}
