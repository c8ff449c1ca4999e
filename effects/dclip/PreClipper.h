#pragma once

#include <array>

namespace mfx
{
namespace pi
{
namespace dclip
{

// Hard clipper at +/- a threshold with polyBLAMP corrections: each
// threshold crossing, located on a parabola through three samples, spreads
// a band-limited correction of the slope break over four samples. Output
// is 3 samples late.
class PreClipper
{
public:
   // Largest crossing slope taken, per sample
   static constexpr float  _max_slope = 8;

   void           set_threshold (float thr);
   // In place
   void           process_block (float data [], int nbr_spl);

private:
   static constexpr int _max_nbr_evt = 4;
   static constexpr int _ring_len    = 4;

   class Event
   {
   public:
      float          _frac;   // Position in the interval, 0 .. 1
      float          _thr;    // Threshold crossed
      float          _slope;  // Per sample
   };

   // Crossings inside one interval between two samples. Further ones are
   // dropped: only an extreme curvature gives more than four.
   class EventList
   {
   public:
      void           push (float frac, float thr, float slope);
      std::array <Event, _max_nbr_evt>
                     _evt_arr {};
      int            _nbr_evt = 0;
   };

   // Crossings of q (d) = c + b d + a d^2 with thr: those at d >= 0 go to
   // cur, those before to prv.
   static inline void
                  find_crossings (EventList &cur, EventList &prv, float a, float b, float c, float thr);
   static inline void
                  add_crossing (EventList &cur, EventList &prv, float a, float b, float r, float thr);

   float          _thr = 1;
   float          _x1  = 0;      // Input, 1 sample back
   float          _x2  = 0;      // 2 samples back
   float          _c1  = 0;      // Clipped, 1 sample back
   float          _c2  = 0;
   float          _c3  = 0;
   std::array <EventList, _ring_len>
                  _ring;
   int            _ring_pos = 0; // List of the interval ending at the current sample

}; // class PreClipper

} // namespace dclip
} // namespace pi
} // namespace mfx
