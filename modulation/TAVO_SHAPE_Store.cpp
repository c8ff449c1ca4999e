#include "modulation/TAVO_SHAPE_Store.h"

#include "modulation/ShapeMath.h"
#include "modulation/TAVO_SHAPE.h"
#include "modulation/TAVO_SHAPE_Short.h"
#include "modulation/fast_Bezier.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

using shape_math::clamp01;

TAVO_SHAPE_Store::TAVO_SHAPE_Store ()
{
   add_segment (0.f, 0.f, 0.5f, 0.5f, 1.f, 1.f);
}

TAVO_SHAPE_Store::TAVO_SHAPE_Store (const TAVO_SHAPE_Store *source)
:  LI (source->LI)
,  ST (source->ST)
,  SP (source->SP)
{
   std::copy (source->values, source->values + 3, values);
   segments.reserve (source->segments.size ());
   for (const TAVO_SHAPE_SEGMENT_Store *seg : source->segments)
      segments.push_back (new TAVO_SHAPE_SEGMENT_Store (*seg));
}

TAVO_SHAPE_Store::TAVO_SHAPE_Store (const TAVO_SHAPE *source)
:  LI (source->LI)
,  ST (source->ST)
,  SP (source->SP)
{
   segments.reserve (source->segments.size ());
   for (const TAVO_SHAPE_SEGMENT *seg : source->segments)
      add_segment (seg->X1, seg->Y1, seg->CX, seg->CY, seg->X2, seg->Y2);
}

TAVO_SHAPE_Store::~TAVO_SHAPE_Store ()
{
   clear_segments ();
}

float TAVO_SHAPE_Store::get_value_at_X_Position (float x, fast_Bezier *table)
{
   if (segments.empty ())
      return 0.5f;

   x = clamp01 (x);
   if (x == 0.f)
      return segments.front ()->Y1;
   if (x == 1.f)
      return segments.back ()->Y2;

   // The ends always reach the edges, whatever an edit left there.
   if (segments.front ()->X1 > 0.f)
      segments.front ()->X1 = 0.f;
   if (segments.back ()->X2 < 1.f)
      segments.back ()->X2 = 1.f;

   for (const TAVO_SHAPE_SEGMENT_Store *seg : segments)
   {
      if (seg->X1 <= x && x < seg->X2)
      {
         return table->get_Y_01_from_X_01_DATA (
            x, seg->X1, seg->X2, seg->Y1, seg->Y2, seg->CX, seg->CY, seg->X2 - seg->X1, seg->Y2 - seg->Y1);
      }
   }
   return 0.5f;
}

void TAVO_SHAPE_Store::update_to_SHAPE (TAVO_SHAPE *target) const
{
   if (target == nullptr)
      return;
   target->clear_segments ();
   target->segments.reserve (segments.size ());
   for (const TAVO_SHAPE_SEGMENT_Store *seg : segments)
      target->segments.push_back (new TAVO_SHAPE_SEGMENT (seg->X1, seg->Y1, seg->CX, seg->CY, seg->X2, seg->Y2));
   target->LI = LI;
   target->ST = ST;
   target->SP = SP;
}

void TAVO_SHAPE_Store::copy_from_store (const TAVO_SHAPE_Store *source)
{
   if (source == this)
      return;
   // The segments already here are reused: the engine overwrites a stored
   // shape on the audio thread at every step of a curve drag.
   const size_t n = source->segments.size ();
   while (segments.size () > n)
   {
      delete segments.back ();
      segments.pop_back ();
   }
   for (size_t k = 0; k < segments.size (); ++k)
      *segments [k] = *source->segments [k];
   segments.reserve (n);
   for (size_t k = segments.size (); k < n; ++k)
      segments.push_back (new TAVO_SHAPE_SEGMENT_Store (*source->segments [k]));
   LI = source->LI;
   ST = source->ST;
   SP = source->SP;
   std::copy (source->values, source->values + 3, values);
}

void TAVO_SHAPE_Store::copy_to_short (TAVO_SHAPE_Short *target) const
{
   target->clear_segments ();
   target->segments.reserve (segments.size ());
   for (const TAVO_SHAPE_SEGMENT_Store *seg : segments)
   {
      auto *s = new TAVO_SHAPE_SEGMENT_Short;
      s->X1 = seg->X1;
      s->Y1 = seg->Y1;
      s->CX = seg->CX;
      s->CY = seg->CY;
      s->X2 = seg->X2;
      s->Y2 = seg->Y2;
      target->segments.push_back (s);
   }
   target->ST = ST;
   target->SP = SP;
   std::copy (values, values + 3, target->values);
}

namespace
{

struct Point
{
   float x;
   float y;
};

// The values that get_value_at_X_Position gives, for positions that move
// along a grid; the ends are taken at the edges as that lookup puts them. When
// the segments lie in order without overlap, at most one holds any x, and a
// cursor that follows the grid finds it without a scan from the start.
template <class Segment>
class GridReader
{
public:
   GridReader (const std::vector <Segment *> &segs, fast_Bezier *table)
   :  segs (segs)
   ,  table (table)
   ,  n (segs.size ())
   {
      if (n == 0)
         return;
      front_X1 = (segs.front ()->X1 > 0.f) ? 0.f : segs.front ()->X1;
      back_X2 = (segs.back ()->X2 < 1.f) ? 1.f : segs.back ()->X2;
      for (size_t i = 0; i < n && ordered; ++i)
      {
         ordered = X1 (i) <= X2 (i);
         if (i + 1 < n)
            ordered = ordered && X2 (i) <= X1 (i + 1);
      }
   }

   float value_at (float x)
   {
      if (n == 0)
         return 0.5f;
      x = clamp01 (x);
      if (x == 0.f)
         return segs.front ()->Y1;
      if (x == 1.f)
         return segs.back ()->Y2;
      if (ordered)
      {
         while (cursor > 0 && (cursor == n || x < X1 (cursor)))
            --cursor;
         while (cursor < n && x >= X2 (cursor))
            ++cursor;
         if (cursor < n && X1 (cursor) <= x)
            return value_in (cursor, x);
         return 0.5f;
      }
      for (size_t i = 0; i < n; ++i)
      {
         if (X1 (i) <= x && x < X2 (i))
            return value_in (i, x);
      }
      return 0.5f;
   }

private:
   float X1 (size_t i) const { return (i == 0) ? front_X1 : segs [i]->X1; }
   float X2 (size_t i) const { return (i == n - 1) ? back_X2 : segs [i]->X2; }

   float value_in (size_t i, float x) const
   {
      const Segment *seg = segs [i];
      const float x1 = X1 (i);
      const float x2 = X2 (i);
      return table->get_Y_01_from_X_01_DATA (x, x1, x2, seg->Y1, seg->Y2, seg->CX, seg->CY, x2 - x1, seg->Y2 - seg->Y1);
   }

   const std::vector <Segment *> &segs;
   fast_Bezier *table;
   const size_t n;
   float front_X1 = 0.f;
   float back_X2 = 1.f;
   bool ordered = true;
   size_t cursor = 0;
};

// The control of the segment from a to b that bends it toward ref, relative
// to the box of a and b clamped to the unit square.
void control_through (const Point &a, const Point &b, const Point &ref, float &cx, float &cy)
{
   float bx1 = clamp01 (a.x);
   float bx2 = clamp01 (b.x);
   if (bx1 > bx2)
      std::swap (bx1, bx2);
   TAVO_SHAPE_SEGMENT::get_Relative_Control (ref.x, ref.y, bx1, clamp01 (a.y), bx2, clamp01 (b.y), cx, cy);
}

// Samples the curve on a grid of N cells (N >= 1) and hands each new segment,
// in order, to add (X1, Y1, CX, CY, X2, Y2).
template <class Segment, class Add>
void chop_segments (const std::vector <Segment *> &segs, int N, fast_Bezier *table, Add add)
{
   std::vector <Point> points;
   std::vector <Point> refs;
   points.reserve (size_t (N) * 2 + 2);
   refs.reserve (size_t (N) * 2 + 2);

   // A difference of more than this between a grid line and just before it
   // is a jump that stays vertical.
   constexpr float jump = 1.f / 256.f;
   const float step = 1.f / float (N);
   GridReader <Segment> reader (segs, table);
   for (int k = 0; k <= N; ++k)
   {
      const float x = float (k) * step;
      const float v = reader.value_at (x);
      if (x > 0.00001f)
      {
         const float w = reader.value_at (x - 0.00001f);
         if (std::fabs (w - v) > jump)
         {
            points.push_back ({ x, w });
            refs.push_back ({ 0.5f, 0.5f });
         }
      }
      points.push_back ({ x, v });
      if (k < N)
      {
         const float xm = clamp01 (x + step / 2.f);
         refs.push_back ({ xm, reader.value_at (xm) });
      }
   }

   for (size_t j = 0; j + 1 < points.size (); ++j)
   {
      const Point a = points [j];
      const Point b = points [j + 1];
      float cx = 0.5f;
      float cy = 0.5f;
      control_through (a, b, refs [j], cx, cy);
      add (a.x, a.y, cx, cy, b.x, b.y);
   }
}

} // namespace

void TAVO_SHAPE_Store::chop_on_grid (int N, fast_Bezier *table)
{
   if (N < 1)
   {
      clear_segments ();
      return;
   }
   std::vector <TAVO_SHAPE_SEGMENT_Store *> old;
   old.swap (segments);
   segments.reserve (size_t (N) * 2);
   chop_segments (old, N, table, [this] (float X1, float Y1, float CX, float CY, float X2, float Y2)
   {
      add_segment (X1, Y1, CX, CY, X2, Y2);
   });
   for (TAVO_SHAPE_SEGMENT_Store *seg : old)
      delete seg;
}

void TAVO_SHAPE_Store::chop_on_grid (TAVO_SHAPE *shape, int N, fast_Bezier *table)
{
   if (N < 1)
   {
      shape->clear_segments ();
      return;
   }
   // The new segments are handed out once the curve has been sampled, so the
   // old ones can take them.
   std::vector <TAVO_SHAPE_SEGMENT *> &segs = shape->segments;
   const size_t old_count = segs.size ();
   size_t used = 0;
   chop_segments (segs, N, table, [&] (float X1, float Y1, float CX, float CY, float X2, float Y2)
   {
      if (used < old_count)
         *segs [used] = TAVO_SHAPE_SEGMENT (X1, Y1, CX, CY, X2, Y2);
      else
         segs.push_back (new TAVO_SHAPE_SEGMENT (X1, Y1, CX, CY, X2, Y2));
      ++used;
   });
   for (size_t i = used; i < old_count; ++i)
      delete segs [i];
   if (used < old_count)
      segs.erase (segs.begin () + std::ptrdiff_t (used), segs.begin () + std::ptrdiff_t (old_count));
}

void TAVO_SHAPE_Store::chop_on_grid_keep_vertical (int N, fast_Bezier *table)
{
   if (N < 1)
   {
      clear_segments ();
      return;
   }

   // A break point this close to a grid line lies on it.
   constexpr float on_line = 0.00001f;
   const float q = 1.f / float (N);
   const float half = q * 0.5f;
   std::vector <Point> points;
   std::vector <Point> refs;
   points.reserve (size_t (N) + segments.size () + 2);
   refs.reserve (size_t (N) + segments.size () + 2);
   for (int i = 0; i <= N; ++i)
   {
      const float g = float (i) * q;
      const float mid = clamp01 (g + half);
      bool started = false;
      for (size_t j = 0; j < segments.size (); ++j)
      {
         const TAVO_SHAPE_SEGMENT_Store *seg = segments [j];
         if (std::fabs (seg->X1 - g) < on_line)
         {
            points.push_back ({ g, seg->Y1 });
            refs.push_back ({ mid, get_value_at_X_Position (mid, table) });
            started = true;
         }
         if (j + 1 == segments.size () && std::fabs (seg->X2 - g) < on_line)
            points.push_back ({ g, seg->Y2 });
      }
      if (i < N && ! started)
      {
         points.push_back ({ g, get_value_at_X_Position (g, table) });
         refs.push_back ({ mid, get_value_at_X_Position (mid, table) });
      }
   }

   clear_segments ();
   segments.reserve (points.size ());
   for (size_t j = 0; j + 1 < points.size (); ++j)
   {
      const Point a = points [j];
      const Point b = points [j + 1];
      // Only an end point lying on several lines of a very fine grid can
      // leave a segment without its reference.
      const Point ref = (j < refs.size ()) ? refs [j] : a;
      float cx = 0.5f;
      float cy = 0.5f;
      control_through (a, b, ref, cx, cy);
      add_segment (a.x, a.y, cx, cy, b.x, b.y);
   }
}

void TAVO_SHAPE_Store::add_segment (float X1, float Y1, float CX, float CY, float X2, float Y2)
{
   segments.push_back (new TAVO_SHAPE_SEGMENT_Store { X1, Y1, CX, CY, X2, Y2 });
}

void TAVO_SHAPE_Store::clear_segments ()
{
   for (TAVO_SHAPE_SEGMENT_Store *seg : segments)
      delete seg;
   segments.clear ();
}
