#pragma once

#include "fstb/FixedPoint.h"

namespace mfx
{
namespace dsp
{
namespace rspl
{

// A fractional-delay interpolator. A source position is a 32.32 fixed-point
// index; the interpolator reads get_impulse_len () samples from its integer
// part on, and the value it returns stands get_group_delay () samples after
// that integer part.
class InterpolatorInterface
{
public:
   InterpolatorInterface () = default;
   InterpolatorInterface (const InterpolatorInterface &other) = default;
   InterpolatorInterface (InterpolatorInterface &&other) = default;
   virtual ~InterpolatorInterface () = default;
   virtual InterpolatorInterface & operator = (const InterpolatorInterface &other) = default;
   virtual InterpolatorInterface & operator = (InterpolatorInterface &&other) = default;

   void set_ovrspl_l2 (int ovrspl_l2);
   int get_impulse_len () const;
   fstb::FixedPoint get_group_delay () const;
   void start (int nbr_chn);
   // Writes samples from pos_dest on, stepping the source position by rate
   // (itself stepped by rate_step), until end_dest or until the position
   // leaves [beg_src, end_src - impulse length + 1). Writes at least one
   // sample and returns how many it wrote.
   int process_block (float * const dest_arr [], const float * const src_arr [], int pos_dest, fstb::FixedPoint pos_src, int end_dest, int beg_src, int end_src, fstb::FixedPoint rate, fstb::FixedPoint rate_step);
   float process_sample (const float src [], fstb::FixedPoint pos, fstb::FixedPoint rate);

protected:
   virtual void do_set_ovrspl_l2 (int ovrspl_l2) = 0;
   virtual int do_get_impulse_len () const = 0;
   virtual fstb::FixedPoint do_get_group_delay () const = 0;
   virtual void do_start (int nbr_chn) = 0;
   virtual int do_process_block (float * const dest_arr [], const float * const src_arr [], int pos_dest, fstb::FixedPoint pos_src, int end_dest, int beg_src, int end_src, fstb::FixedPoint rate, fstb::FixedPoint rate_step) = 0;
   virtual float do_process_sample (const float src [], fstb::FixedPoint pos, fstb::FixedPoint rate) = 0;
};

} // namespace rspl
} // namespace dsp
} // namespace mfx
