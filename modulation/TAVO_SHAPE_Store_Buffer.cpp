#include "modulation/TAVO_SHAPE_Store_Buffer.h"

#include <algorithm>

TAVO_SHAPE_Store_Buffer::TAVO_SHAPE_Store_Buffer (size_t capacity)
:  _capacity (capacity)
{
   shape.clear_segments ();
   shape.segments.reserve (capacity);
   _spare.reserve (capacity);
   for (size_t i = 0; i < capacity; ++i)
      _spare.push_back (new TAVO_SHAPE_SEGMENT_Store {});
}

TAVO_SHAPE_Store_Buffer::~TAVO_SHAPE_Store_Buffer ()
{
   // The shape deletes the segments it holds.
   for (TAVO_SHAPE_SEGMENT_Store *seg : _spare)
      delete seg;
}

void TAVO_SHAPE_Store_Buffer::clear ()
{
   // The last segment goes back first, as add_segment takes them; the
   // spare list has room for every segment.
   _spare.insert (_spare.end (), shape.segments.rbegin (), shape.segments.rend ());
   shape.segments.clear ();
}

size_t TAVO_SHAPE_Store_Buffer::set_segment_count (size_t n)
{
   std::vector <TAVO_SHAPE_SEGMENT_Store *> &held = shape.segments;
   while (held.size () > n)
   {
      _spare.push_back (held.back ());
      held.pop_back ();
   }
   while (held.size () < n && ! _spare.empty ())
   {
      held.push_back (_spare.back ());
      _spare.pop_back ();
   }
   return held.size ();
}

bool TAVO_SHAPE_Store_Buffer::copy_from (const TAVO_SHAPE_Store &source)
{
   if (&source == &shape)
      return true;
   const size_t n = source.segments.size ();
   if (n > _capacity)
   {
      clear ();
      return false;
   }
   // The segments held already are written over in place.
   set_segment_count (n);
   for (size_t i = 0; i < n; ++i)
      *shape.segments [i] = *source.segments [i];
   shape.LI = source.LI;
   shape.ST = source.ST;
   shape.SP = source.SP;
   std::copy (source.values, source.values + 3, shape.values);
   return true;
}
