/*
 * Creates shapes by copying, mirroring or cutting out a source, and manages the list of segments
 * they own. The list holds plain pointers, so whatever leaves it through the removing methods is
 * deleted there, and the destructor clears the rest. The constructors give each new shape segments
 * of its own and leave the source unchanged.
 */
#include "modulation/TAVO_SHAPE.h"

#include <cstddef>

TAVO_SHAPE::TAVO_SHAPE (const TAVO_SHAPE *source)
:  LI (source->LI)
,  ST (source->ST)
,  SP (source->SP)
{
   segments.reserve (source->segments.size ());
   for (const TAVO_SHAPE_SEGMENT *seg : source->segments)
      segments.push_back (new TAVO_SHAPE_SEGMENT (seg, false, true));
}

TAVO_SHAPE::TAVO_SHAPE (const TAVO_SHAPE *source, bool rotate)
:  LI (source->LI)
,  ST (source->ST)
,  SP (source->SP)
{
   segments.reserve (source->segments.size ());
   // Walking backwards keeps the result in x order: a segment over 0.2..0.5 lands on 0.5..0.8.
   for (auto it = source->segments.rbegin (); it != source->segments.rend (); ++it)
   {
      const TAVO_SHAPE_SEGMENT *src = *it;
      auto *seg = new TAVO_SHAPE_SEGMENT (src, false, true);
      seg->X1 = 1.f - src->X2;
      seg->X2 = 1.f - src->X1;
      if (rotate)
      {
         seg->Y1 = 1.f - src->Y2;
         seg->Y2 = 1.f - src->Y1;
      }
      else
      {
         seg->Y1 = src->Y2;
         seg->Y2 = src->Y1;
      }
      // Controls are fractions of the way from start to end, so exchanging the ends turns each
      // into its complement, with or without the rotation.
      seg->CX = 1.f - src->CX;
      seg->CY = 1.f - src->CY;
      seg->update_Derived ();
      segments.push_back (seg);
   }
}

TAVO_SHAPE::TAVO_SHAPE (const TAVO_SHAPE *source, float from, float to, bool *ok)
:  LI (source->LI)
,  ST (source->ST)
,  SP (source->SP)
{
   *ok = true;
   if (from >= to)
   {
      *ok = false;
      from = 0.f;
      to = 1.f;
   }
   for (const TAVO_SHAPE_SEGMENT *src : source->segments)
   {
      // A segment that crosses from or to is left out whole, not cut. For 0.25..0.75, a segment
      // over 0.25..0.5 becomes 0..0.5.
      if (src->X1 >= from && src->X2 <= to)
      {
         auto *seg = new TAVO_SHAPE_SEGMENT (src, false, false);
         seg->X1 = (src->X1 - from) / (to - from);
         seg->X2 = (src->X2 - from) / (to - from);
         seg->dX = seg->X2 - seg->X1;
         segments.push_back (seg);
      }
   }

   if (segments.size () >= 2)
   {
      auto is_vertical = [] (const TAVO_SHAPE_SEGMENT *seg) { return seg->X1 == seg->X2; };
      int first = 0;
      int last = count () - 1;
      while (first <= last && is_vertical (segments [first]))
         ++first;
      while (last >= first && is_vertical (segments [last]))
         --last;
      // When every segment is vertical, first has passed last and all of them stay.
      if (first <= last)
      {
         // Removing from the back keeps the lower indices, first included, valid.
         for (int i = count () - 1; i > last; --i)
            remove_segment (i);
         for (int i = first - 1; i >= 0; --i)
            remove_segment (i);
      }
   }

   if (segments.empty ())
      *ok = false;
}

TAVO_SHAPE::~TAVO_SHAPE ()
{
   clear_segments ();
}

void TAVO_SHAPE::insert_segment (TAVO_SHAPE_SEGMENT *segment, int position)
{
   if (segment == nullptr)
      return;
   // A negative position inserts at the front, one past the end appends.
   if (position < 0)
      position = 0;
   if (position >= count ())
      segments.push_back (segment);
   else
      segments.insert (segments.begin () + position, segment);
}

void TAVO_SHAPE::clear_segments ()
{
   for (TAVO_SHAPE_SEGMENT *seg : segments)
      delete seg;
   segments.clear ();
}

void TAVO_SHAPE::remove_segment (int i)
{
   delete segments [i];
   segments.erase (segments.begin () + i);
}

bool TAVO_SHAPE::remove_marked ()
{
   // One pass that closes the gaps, rather than an erase per segment.
   std::size_t kept = 0;
   // kept never runs ahead of the segment being read, so no unread pointer is overwritten. The
   // slots cut off afterwards hold only pointers that were moved down or deleted.
   for (TAVO_SHAPE_SEGMENT *seg : segments)
   {
      if (seg->remove_mark)
         delete seg;
      else
         segments [kept++] = seg;
   }
   const bool removed = kept < segments.size ();
   segments.resize (kept);
   return removed;
}
