/*
 * Keeps a generator's shapes and blends neighbouring ones into the morphed shape. Update_Morph
 * brings each pair of neighbours to the same segment count; the morph position then picks a shape
 * or a pair, and fill_Current_Morph_Mix writes the result into a reusable buffer that
 * rebuild_SG_LFO_SHAPE_MORPHED publishes. Update_Morph has to run after a change to SG_LFO_SHAPE,
 * since the pair lists, the buffer's size and the dirty flag all come from it. The shape and child
 * lists hold raw pointers that the generator deletes itself.
 */
#include "modulation/SG.h"

#include "modulation/ShapeMath.h"
#include "modulation/TAVO_SHAPE_SEGMENT.h"
#include "modulation/TAVO_SHAPE_Store.h"
#include "modulation/TAVO_SHAPE_Store_Buffer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

using shape_math::clamp;
using shape_math::clamp01;

namespace
{

// Shared by all generators, which may run on different threads, so that no two rebuilds get the
// same number.
std::atomic <uint64_t> morph_rebuilds { 0 };

// The default curve (a new TAVO_SHAPE_Store's) in a buffer.
bool fill_default (TAVO_SHAPE_Store_Buffer &into)
{
   into.clear ();
   into.add_segment (0.f, 0.f, 0.5f, 0.5f, 1.f, 1.f);
   into.shape.LI = false;
   into.shape.ST = 0.f;
   into.shape.SP = 1.f;
   // The buffer is reused, so values of an earlier shape would otherwise remain.
   std::fill (std::begin (into.shape.values), std::end (into.shape.values), 0.f);
   return true;
}

void delete_shapes (std::vector <TAVO_SHAPE_Store *> &list)
{
   for (TAVO_SHAPE_Store *shape : list)
      delete shape;
   list.clear ();
}

// A shape without segments takes part in morphing as the default ramp, with
// its own start, speed and link; played alone or exactly at its position it
// stays as it is (0.5 everywhere).
const TAVO_SHAPE_Store *morphable (const TAVO_SHAPE_Store *shape, std::unique_ptr <TAVO_SHAPE_Store> &holder)
{
   // The result is either the shape itself or owned by holder, so holder has to outlive its use.
   if (! shape->segments.empty ())
      return shape;
   holder.reset (new TAVO_SHAPE_Store);
   holder->LI = shape->LI;
   holder->ST = shape->ST;
   holder->SP = shape->SP;
   return holder.get ();
}

struct BreakPoint
{
   float x;
   float y;
};

// n segments give n + 1 points: the start of each, then the end of the last. The shape needs at
// least one segment, which morphable sees to.
std::vector <BreakPoint> break_points (const TAVO_SHAPE_Store *shape)
{
   std::vector <BreakPoint> pts;
   pts.reserve (shape->segments.size () + 1);
   for (const TAVO_SHAPE_SEGMENT_Store *seg : shape->segments)
      pts.push_back ({ seg->X1, seg->Y1 });
   pts.push_back ({ shape->segments.back ()->X2, shape->segments.back ()->Y2 });
   return pts;
}

} // namespace

SG::SG ()
:  data (new SG_DATA ())
{
   init_SG ();
}

SG::SG (const SG *source)
:  SG ()
{
   *data = *source->data;
   delete_mark = source->delete_mark;

   // The delegated constructor has already put a default shape in the list; it goes before the
   // copies come in.
   clear_SG_LFO_SHAPE ();
   SG_LFO_SHAPE.reserve (source->SG_LFO_SHAPE.size ());
   for (const TAVO_SHAPE_Store *shape : source->SG_LFO_SHAPE)
      SG_LFO_SHAPE.push_back (new TAVO_SHAPE_Store (shape));
   // Rebuilds the pair lists from the copied shapes instead of copying them, and sizes this
   // generator's own buffer.
   Update_Morph ();
   delete_childs ();

   morph_cached_position = source->morph_cached_position;
   morph_cached_count = source->morph_cached_count;
   morph_cache_dirty = true;
}

SG::~SG ()
{
   delete_childs ();
   delete data;
   // Needs _morph_room to tell a heap shape from the buffer's own; the buffer itself is destroyed
   // after this body, with the other members.
   Release_SG_LFO_SHAPE_MORPHED ();
   clear_SG_LFO_SHAPE ();
   clear_SG_LFO_MORPH_START ();
   clear_SG_LFO_MORPH_END ();
}

void SG::init_SG ()
{
   clear_SG_LFO_SHAPE ();
   clear_SG_LFO_MORPH_START ();
   clear_SG_LFO_MORPH_END ();
   delete_childs ();
   SG_LFO_SHAPE.push_back (new TAVO_SHAPE_Store);

   Release_SG_LFO_SHAPE_MORPHED ();
   std::fill (std::begin (working_values), std::end (working_values), 0.5f);
   *data = SG_DATA ();
   // get_Morph_Position stays within 0 to 1, so -1 matches no position. With the cached shape
   // released above, the update below is certain to build a new one, and it reads the record that
   // was just reset.
   morph_cached_position = -1.f;
   morph_cached_count = -1;
   morph_cache_dirty = false;

   // The record's shape-changed flag keeps its initial value.
   bool rebuilt = false;
   Update_SG_LFO_SHAPE_MORPHED (&rebuilt);
}

void SG::clear_SG_LFO_SHAPE ()
{
   delete_shapes (SG_LFO_SHAPE);
}

void SG::clear_SG_LFO_MORPH_START ()
{
   delete_shapes (SG_LFO_MORPH_START);
}

void SG::clear_SG_LFO_MORPH_END ()
{
   delete_shapes (SG_LFO_MORPH_END);
}

void SG::delete_childs ()
{
   for (SG_CHILD *child : SG_CHILDS)
      delete child;
   SG_CHILDS.clear ();
   // The bottom lists point at generators owned elsewhere, so they are emptied without deleting
   // anything.
   SG_BOTTOM_CHILDS.clear ();
   SG_BOTTOM_CHILDS_STOP_AT_SGC.clear ();
}

void SG::add_child (int level, int slot, int index, int control, float x, bool flag)
{
   auto *child = new SG_CHILD;
   child->level = level;
   child->slot = slot;
   child->index = index;
   child->control = control;
   child->x = x;
   child->flag = flag;
   SG_CHILDS.push_back (child);
}

TAVO_SHAPE_Store *SG::get_Current_Follow_Curve () const
{
   if (SG_LFO_SHAPE.empty ())
      return new TAVO_SHAPE_Store;
   return new TAVO_SHAPE_Store (SG_LFO_SHAPE.front ());
}

// n shapes make n - 1 pairs, and one shape or none leaves both lists empty. Where the counts
// differ, the shape with fewer segments is replaced by a copy with extra ones, whichever side it
// is on. This allocates memory, unlike a later rebuild that fits the buffer.
void SG::Update_Morph ()
{
   clear_SG_LFO_MORPH_START ();
   clear_SG_LFO_MORPH_END ();
   const size_t n = SG_LFO_SHAPE.size ();
   for (size_t i = 0; i + 1 < n; ++i)
   {
      std::unique_ptr <TAVO_SHAPE_Store> holder_a;
      std::unique_ptr <TAVO_SHAPE_Store> holder_b;
      const TAVO_SHAPE_Store *a = morphable (SG_LFO_SHAPE [i], holder_a);
      const TAVO_SHAPE_Store *b = morphable (SG_LFO_SHAPE [i + 1], holder_b);
      const size_t count_a = a->segments.size ();
      const size_t count_b = b->segments.size ();
      if (count_a == count_b)
      {
         SG_LFO_MORPH_START.push_back (new TAVO_SHAPE_Store (a));
         SG_LFO_MORPH_END.push_back (new TAVO_SHAPE_Store (b));
      }
      else if (count_a < count_b)
      {
         SG_LFO_MORPH_START.push_back (Create_Morph_Extra_Point (a, b));
         SG_LFO_MORPH_END.push_back (new TAVO_SHAPE_Store (b));
      }
      else
      {
         SG_LFO_MORPH_START.push_back (new TAVO_SHAPE_Store (a));
         SG_LFO_MORPH_END.push_back (Create_Morph_Extra_Point (b, a));
      }
   }
   const size_t needed = get_Morph_Room_Needed ();
   if (_morph_room == nullptr || _morph_room->capacity () < needed)
   {
      // The cached shape may lie inside the old buffer, so the pointer is dropped before the
      // buffer is replaced. The buffer only grows here.
      Release_SG_LFO_SHAPE_MORPHED ();
      _morph_room = std::make_unique <TAVO_SHAPE_Store_Buffer> (needed);
   }
   morph_cache_dirty = true;
}

// The plain shapes count as well as the pair lists, because a position exactly on a shape copies
// that shape. The minimum of 1 leaves room for the default curve.
size_t SG::get_Morph_Room_Needed () const
{
   size_t needed = 1;
   for (const std::vector <TAVO_SHAPE_Store *> *list : { &SG_LFO_SHAPE, &SG_LFO_MORPH_START, &SG_LFO_MORPH_END })
   {
      for (const TAVO_SHAPE_Store *shape : *list)
         needed = std::max (needed, shape->segments.size ());
   }
   return needed;
}

void SG::Release_SG_LFO_SHAPE_MORPHED ()
{
   // The buffer's shape is a member of the buffer and must not be deleted on its own.
   if (_morph_room == nullptr || SG_LFO_SHAPE_MORPHED != &_morph_room->shape)
      delete SG_LFO_SHAPE_MORPHED;
   SG_LFO_SHAPE_MORPHED = nullptr;
}

// Returns a copy of fewer with exactly as many segments as more. Each point of more is assigned a
// point of fewer, in rising order; where two neighbours share a point, a segment of zero length
// results, which opens out as the morph moves on. The caller owns the result.
TAVO_SHAPE_Store *SG::Create_Morph_Extra_Point (const TAVO_SHAPE_Store *fewer, const TAVO_SHAPE_Store *more)
{
   std::unique_ptr <TAVO_SHAPE_Store> holder_f;
   std::unique_ptr <TAVO_SHAPE_Store> holder_m;
   fewer = morphable (fewer, holder_f);
   more = morphable (more, holder_m);
   const std::vector <BreakPoint> pf = break_points (fewer);
   const std::vector <BreakPoint> pm = break_points (more);
   const int f = int (pf.size ()) - 1;
   const int m = int (pm.size ()) - 1;

   // map [j]: the break point of the shorter shape that point j of the
   // longer one stands on; -1 unmapped.
   std::vector <int> map (size_t (m) + 1, -1);
   for (int j = 0; j <= m; ++j)
   {
      for (int i = 0; i <= f; ++i)
      {
         if (pf [i].x == pm [j].x && pf [i].y == pm [j].y)
         {
            map [j] = i;
            break;
         }
      }
   }
   // The ends are fixed whatever was matched, which also gives the search for the end of an
   // unmapped run a place to stop.
   map [0] = 0;
   map [m] = f;

   // Spread the unmapped runs over the points between their neighbours.
   if (m >= 2)
   {
      for (int j = 1; j < m; )
      {
         if (map [j] >= 0)
         {
            ++j;
            continue;
         }
         int k = j;
         while (map [k] < 0)
            ++k;
         const int p = map [j - 1];
         const int q = map [k];
         // With f = 2, m = 4 and no inner match, the step is 1/3 and the map becomes 0 0 1 1 2.
         // Matches can lie out of order, and the lower bound of 0 then repeats the left neighbour.
         const float step = std::max (0.f, float (q - p - 1) / float (k - j));
         float acc = float (p);
         for (int r = j; r < k; ++r)
         {
            acc += step;
            map [r] = int (std::floor (acc + 0.55f));
         }
         j = k;
      }
   }

   // Remove jumps of two or more: widen a window around the jump until it
   // rises no faster than one point per step, then make it rise by one.
   if (m >= 1)
   {
      bool found = true;
      while (found)
      {
         found = false;
         for (int i = 0; i < m; ++i)
         {
            // A jump of two would leave out a point of fewer. With 0 2 2 2 3 the window becomes
            // points 0 to 2, and the map turns into 0 1 2 2 3.
            if (map [i + 1] - map [i] < 2)
               continue;
            int lo = i;
            int hi = i + 1;
            do
            {
               lo = std::max (0, lo - 1);
               hi = std::min (m, hi + 1);
            }
            while (float (map [hi] - map [lo]) / float (hi - lo) > 1.f && ! (lo == 0 && hi == m));
            for (int t = 0; t <= hi - lo; ++t)
               map [lo + t] = map [lo] + t;
            found = true;
            break;
         }
      }
   }

   // Matches out of order, or a window that ends above its right neighbour, can leave the map
   // falling. It starts at 0 and rises by at most one per step, so it holds every value up to its
   // largest and sorting opens no new jump.
   std::sort (map.begin (), map.end ());

   auto *result = new TAVO_SHAPE_Store;
   // A new shape comes with a default segment, which must not be counted among the m added below.
   result->clear_segments ();
   result->LI = false;
   result->ST = fewer->ST;
   result->SP = fewer->SP;
   for (int s = 1; s <= m; ++s)
   {
      // A window over the whole map numbers its points up to m, which is more than f, hence the
      // upper limit.
      const int u = std::clamp (map [s - 1], 0, f);
      const int v = std::clamp (map [s], 0, f);
      float cx = 0.5f;
      float cy = 0.5f;
      if (u != v)
      {
         // u and v are now neighbours, so this is the segment of fewer that joins them, and its
         // curve is kept. Segments of zero length keep the middle control.
         const TAVO_SHAPE_SEGMENT_Store *src = fewer->segments [size_t (std::min (u, f - 1))];
         cx = src->CX;
         cy = src->CY;
      }
      result->add_segment (pf [u].x, pf [u].y, cx, cy, pf [v].x, pf [v].y);
   }
   return result;
}

bool SG::fill_Morph_Mix (int start, int end, float t, int mode, TAVO_SHAPE_Store_Buffer &into) const
{
   // Entry end - 1 of the end list holds shape end, so a pair is called with end = start + 1. With
   // fewer than two shapes there are no pairs, and the default curve is the answer.
   if (start < 0 || size_t (start) >= SG_LFO_MORPH_START.size () || end < 1 || size_t (end - 1) >= SG_LFO_MORPH_END.size ())
   {
      return fill_default (into);
   }
   const TAVO_SHAPE_Store *a = SG_LFO_MORPH_START [size_t (start)];
   const TAVO_SHAPE_Store *b = SG_LFO_MORPH_END [size_t (end - 1)];

   if (mode == 1)
   {
      const float pi = 3.14159265358979f;
      const float e1 = clamp ((std::sin (pi * t - pi / 2.f) + 1.f) / 2.f, 0.f, 1.f);
      const float e2 = clamp ((std::sin (pi * e1 - pi / 2.f) + 1.f) / 2.f, 0.f, 1.f);
      // Eases in and out: 0, 0.5 and 1 stay where they are, while 0.25 becomes about 0.10.
      t = 0.55f * e1 + 0.45f * e2;
   }
   const float w0 = 1.f - t;
   const float w1 = t;

   into.clear ();
   const size_t count = std::min (a->segments.size (), b->segments.size ());
   // Tells the caller to build with more room; into is already empty at this point.
   if (count > into.capacity ())
      return false;
   for (size_t k = 0; k < count; ++k)
   {
      const TAVO_SHAPE_SEGMENT_Store *sa = a->segments [k];
      const TAVO_SHAPE_SEGMENT_Store *sb = b->segments [k];
      const float X1 = w0 * sa->X1 + w1 * sb->X1;
      const float Y1 = w0 * sa->Y1 + w1 * sb->Y1;
      const float X2 = w0 * sa->X2 + w1 * sb->X2;
      const float Y2 = w0 * sa->Y2 + w1 * sb->Y2;

      // The curve controls are mixed as absolute points.
      const float ax = w0 * (sa->X1 + sa->CX * (sa->X2 - sa->X1)) + w1 * (sb->X1 + sb->CX * (sb->X2 - sb->X1));
      const float ay = w0 * (sa->Y1 + sa->CY * (sa->Y2 - sa->Y1)) + w1 * (sb->Y1 + sb->CY * (sb->Y2 - sb->Y1));
      float cx = 0.5f;
      float cy = 0.5f;
      TAVO_SHAPE_SEGMENT::get_Relative_Control (ax, ay, X1, Y1, X2, Y2, cx, cy);

      into.add_segment (X1, Y1, cx, cy, X2, Y2);
   }
   TAVO_SHAPE_Store &result = into.shape;
   result.LI = false;
   result.ST = w0 * a->ST + w1 * b->ST;
   result.SP = w0 * a->SP + w1 * b->SP;
   std::fill (std::begin (result.values), std::end (result.values), 0.f);
   return true;
}

TAVO_SHAPE_Store *SG::get_Morph_Mix (int start, int end, float t, int mode) const
{
   TAVO_SHAPE_Store_Buffer room (get_Morph_Room_Needed ());
   // Cannot run short of room, as the buffer is sized for the longest list entry. The result is
   // copied because the buffer ends with this call.
   fill_Morph_Mix (start, end, t, mode, room);
   return new TAVO_SHAPE_Store (&room.shape);
}



// Shape i stands at position i / N. Mode 0 jumps to the nearest shape; other modes blend the two
// shapes around the position, except exactly on one, where it is copied without going through the
// pair lists.
bool SG::fill_Current_Morph_Mix (TAVO_SHAPE_Store_Buffer &into) const
{
   const int n = int (SG_LFO_SHAPE.size ());
   if (n == 0)
      return fill_default (into);
   if (n == 1)
      return into.copy_from (*SG_LFO_SHAPE.front ());

   const int N = n - 1;
   const int mode = data->SG_SHAPE_MORPH_MODE;
   const float p = get_Morph_Position ();
   auto nearest = [N] (float x)
   {
      if (x >= 1.f)
         return N;
      if (x <= 0.f)
         return 0;
      // Rounds to the nearest shape: with N = 3, 0.4 gives 1 and 0.6 gives 2.
      return std::clamp (int (std::floor ((x + 0.5f / float (N)) * float (N))), 0, N);
   };

   const int k = nearest (p);
   // The ends are written as exact values because k * (1 / N) may miss 1 by rounding, and the
   // comparison below is exact.
   const float snapped = (k == N) ? 1.f : (k == 0) ? 0.f : float (k) * (1.f / float (N));
   const float q = (mode != 0) ? p : snapped;
   if (q == snapped)
      return into.copy_from (*SG_LFO_SHAPE [size_t (nearest (q))]);

   const int k2 = nearest (q);
   // With N = 3, 0.6 lies below shape 2 at 0.667, so the pair is 1 and 2 with t = 0.8; 0.4 lies
   // above shape 1 and gives the same pair with t = 0.2.
   const int low = (q < snapped) ? k2 - 1 : k2;
   const int high = low + 1;
   const float step = 1.f / float (N);
   const float t = (q - float (low) * step) / step;
   return fill_Morph_Mix (low, high, t, mode, into);
}

TAVO_SHAPE_Store *SG::get_Current_Morph_Mix () const
{
   TAVO_SHAPE_Store_Buffer room (get_Morph_Room_Needed ());
   fill_Current_Morph_Mix (room);
   return new TAVO_SHAPE_Store (&room.shape);
}

// Builds in the existing buffer when it can, without allocating. The returned pointer then stays
// the same from one rebuild to the next, so a change shows in morph_version or rebuilt, not in the
// address.
TAVO_SHAPE_Store *SG::rebuild_SG_LFO_SHAPE_MORPHED (bool *rebuilt)
{
   const float p = get_Morph_Position ();
   const int32_t n = int32_t (SG_LFO_SHAPE.size ());
   if (_morph_room != nullptr && fill_Current_Morph_Mix (*_morph_room))
   {
      // An earlier shape from the heap is freed; the buffer's own has just been overwritten in
      // place.
      if (SG_LFO_SHAPE_MORPHED != &_morph_room->shape)
         delete SG_LFO_SHAPE_MORPHED;
      SG_LFO_SHAPE_MORPHED = &_morph_room->shape;
   }
   else
   {
      // Shapes that grew since the room was sized.
      Release_SG_LFO_SHAPE_MORPHED ();
      SG_LFO_SHAPE_MORPHED = get_Current_Morph_Mix ();
   }
   morph_version = ++ morph_rebuilds;
   // Only ever set to true, so the caller clears it beforehand.
   if (rebuilt != nullptr)
      *rebuilt = true;
   morph_cache_dirty = false;
   // The inline check compares just this position and the count. Other changes, such as an edited
   // shape or a new SG_SHAPE_MORPH_MODE, take effect only once morph_cache_dirty is set or the
   // cached shape is released.
   morph_cached_position = p;
   morph_cached_count = n;
   return SG_LFO_SHAPE_MORPHED;
}
