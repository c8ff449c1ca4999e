// Transforms of a whole editable shape: smooth, simplify, normalise.

#include "modulation/TAVO_SHAPE.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace
{

// Segments whose break points smoothing may move: not the one starting at 0.
bool smooth_eligible (const TAVO_SHAPE_SEGMENT *seg)
{
   return seg->X1 > 0.f && seg->X1 <= 1.f && seg->X2 > 0.f && seg->X2 <= 1.f;
}

} // namespace

void TAVO_SHAPE::function_SMOOTH ()
{
   // Each split reads only its own segment, so the second halves go in
   // together afterwards rather than one insertion at a time.
   std::vector <TAVO_SHAPE_SEGMENT *> halves (segments.size (), nullptr);
   for (int i = count () - 1; i >= 0; --i)
   {
      const TAVO_SHAPE_SEGMENT *seg = segments [i];
      if (smooth_eligible (seg))
         halves [i] = split_segment (i, (seg->X1 + seg->X2) / 2.f, (seg->Y1 + seg->Y2) / 2.f, false);
   }
   std::vector <TAVO_SHAPE_SEGMENT *> split;
   split.reserve (segments.size () * 2);
   for (std::size_t i = 0; i < segments.size (); ++i)
   {
      split.push_back (segments [i]);
      if (halves [i] != nullptr)
         split.push_back (halves [i]);
   }
   segments.swap (split);

   // Every other break point goes, so the corners move to the middles.
   bool mark = false;
   for (int i = count () - 1; i >= 1; --i)
   {
      if (smooth_eligible (segments [i]))
      {
         if (mark)
            segments [i]->remove_mark = true;
         mark = ! mark;
      }
   }
   remove_marked ();

   for (int i = 1; i < count (); ++i)
   {
      TAVO_SHAPE_SEGMENT *prev = segments [i - 1];
      const TAVO_SHAPE_SEGMENT *seg = segments [i];
      if (smooth_eligible (prev) && (prev->X2 != seg->X1 || prev->Y2 != seg->Y1))
         prev->set_XY2 (seg->X1, seg->Y1);
   }

   Clean_Segment (true, true);
   if (count () > 5)
   {
      remove_point_X1 (count () - 1);
      remove_point_X1 (1);
   }
   Clean_Segment (true, true);

   for (TAVO_SHAPE_SEGMENT *seg : segments)
      seg->clear_Selection ();
}

void TAVO_SHAPE::function_REMOVE_TANGEANTE (float eps)
{
   const int n = count ();
   if (n == 0)
      return;

   std::vector <float> angle (size_t (n), 0.f);
   for (int k = 0; k < n; ++k)
      angle [k] = std::atan2 (segments [k]->dY, segments [k]->dX);

   // keep [k]: the start of segment k stays a break point.
   std::vector <bool> keep (size_t (n), false);
   keep [0] = true;
   for (int k = 1; k < n; ++k)
   {
      const TAVO_SHAPE_SEGMENT *p = segments [k - 1];
      const TAVO_SHAPE_SEGMENT *s = segments [k];
      bool kept = std::fabs (angle [k] - angle [k - 1]) >= eps;
      const float h = p->Y2;
      if ((p->Y1 <= h && s->Y2 <= h) || (p->Y1 >= h && s->Y2 >= h))
         kept = true;
      if (p->Y1 == p->Y2 && s->Y1 == s->Y2 && p->Y2 == s->Y1)
         kept = false;
      keep [k] = kept;
   }
   keep [n - 1] = true;

   std::vector <TAVO_SHAPE_SEGMENT *> result;
   for (int i = 0; i < n; ++i)
   {
      if (! keep [i])
         continue;
      int j = i + 1;
      while (j < n && ! keep [j])
         ++j;
      auto *seg = new TAVO_SHAPE_SEGMENT (segments [i], false, false);
      if (j < n && j - i >= 2)
      {
         // The run's middle break point gives the merged segment its bend.
         const TAVO_SHAPE_SEGMENT *mid = segments [i + (j - i) / 2];
         seg->set_XY2 (segments [j]->X1, segments [j]->Y1);
         seg->set_Control_from_Absolute (mid->X1, mid->Y1);
      }
      result.push_back (seg);
   }

   clear_segments ();
   segments = std::move (result);
}

void TAVO_SHAPE::function_Normalize (float lo, float hi)
{
   float y_min = 1.f;
   float y_max = 0.f;
   for (const TAVO_SHAPE_SEGMENT *seg : segments)
   {
      y_min = std::min ({ y_min, seg->Y1, seg->Y2 });
      y_max = std::max ({ y_max, seg->Y1, seg->Y2 });
   }
   if (! (y_min < y_max) || ! (y_max < 1.f || y_min > 0.f))
      return;

   for (TAVO_SHAPE_SEGMENT *seg : segments)
   {
      const float y1 = lo + (hi - lo) * (seg->Y1 - y_min) / (y_max - y_min);
      const float y2 = lo + (hi - lo) * (seg->Y2 - y_min) / (y_max - y_min);
      seg->set_XY1 (seg->X1, y1);
      seg->set_XY2 (seg->X2, y2);
   }
}
