/*
 * Builds the drawing copy of a curve, from the editable shape or from another drawing copy, in
 * newly allocated segments of its own.
 */
#include "modulation/TAVO_SHAPE_Short.h"

#include "modulation/TAVO_SHAPE.h"

#include <algorithm>

TAVO_SHAPE_Short::TAVO_SHAPE_Short (const TAVO_SHAPE_Short *source)
:  LI (source->LI)
,  ST (source->ST)
,  SP (source->SP)
{
   std::copy (source->values, source->values + 3, values);
   segments.reserve (source->segments.size ());
   // The whole struct is copied, so is_last and the handle position carry over without being
   // worked out again.
   for (const TAVO_SHAPE_SEGMENT_Short *seg : source->segments)
      segments.push_back (new TAVO_SHAPE_SEGMENT_Short (*seg));
}

TAVO_SHAPE_Short::~TAVO_SHAPE_Short ()
{
   clear_segments ();
}

void TAVO_SHAPE_Short::update (const TAVO_SHAPE *source)
{
   clear_segments ();
   segments.reserve (source->segments.size ());
   for (const TAVO_SHAPE_SEGMENT *src : source->segments)
   {
      auto *seg = new TAVO_SHAPE_SEGMENT_Short;
      seg->X1 = src->X1;
      seg->Y1 = src->Y1;
      seg->CX = src->CX;
      seg->CY = src->CY;
      seg->X2 = src->X2;
      seg->Y2 = src->Y2;
      seg->has_handle = src->has_handle;
      seg->sel_start = src->sel_start;
      seg->sel_handle = src->sel_handle;
      seg->sel_end = src->sel_end;
      seg->highlight_start = src->highlight_start;
      seg->highlight_handle = src->highlight_handle;
      seg->highlight_end = src->highlight_end;
      // The control is relative to the segment: X1 0.2, CX 0.5 and dX 0.4 put the handle at 0.4.
      seg->handle_x = src->X1 + src->CX * src->dX;
      seg->handle_y = src->Y1 + src->CY * src->dY;
      seg->display_start = src->display_start;
      seg->display_end = src->display_end;
      segments.push_back (seg);
   }
   // Calling back () on an empty vector is undefined.
   if (! segments.empty ())
      segments.back ()->is_last = true;
   // values is not written here and keeps its earlier contents.
   LI = source->LI;
   ST = source->ST;
   SP = source->SP;
}

void TAVO_SHAPE_Short::clear_segments ()
{
   // The vector holds plain pointers, so clear () alone would leak the segments.
   for (TAVO_SHAPE_SEGMENT_Short *seg : segments)
      delete seg;
   segments.clear ();
}
