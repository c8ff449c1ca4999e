#pragma once

#include "mfx/dsp/iir/HalfBandStage.h"

namespace mfx
{
namespace dsp
{
namespace iir
{

// 4x upsampler of one channel: the NC21-coefficient half-band stage from
// the base rate to twice the rate, then the NC42-coefficient stage to four
// times the rate. Each stage feeds every input sample to both chains and
// outputs the even chain's result first. The group delay is not
// compensated.
template <int NC42, int NC21>
class alignas (16) Upsampler4xSimd
{
public:
   void set_coefs (const double coef_42 [NC42], const double coef_21 [NC21]);
   void clear_buffers ();

   // nbr_spl samples into 4 * nbr_spl; dst and src must not overlap.
   void process_block (float dst [], const float src [], int nbr_spl);

private:
   HalfBandStage <NC21> _stage_21;
   HalfBandStage <NC42> _stage_42;
};



template <int NC42, int NC21>
void Upsampler4xSimd<NC42, NC21>::set_coefs (const double coef_42 [NC42], const double coef_21 [NC21])
{
   _stage_42.set_coefs (coef_42);
   _stage_21.set_coefs (coef_21);
}

template <int NC42, int NC21>
void Upsampler4xSimd<NC42, NC21>::clear_buffers ()
{
   _stage_42.clear_buffers ();
   _stage_21.clear_buffers ();
}

template <int NC42, int NC21>
void Upsampler4xSimd<NC42, NC21>::process_block (float dst [], const float src [], int nbr_spl)
{
   assert (nbr_spl == 0 || (dst != nullptr && src != nullptr));

   // Both stages sample by sample: their recurrences overlap in the
   // processor instead of running one after the other.
   typename HalfBandStage <NC21>::Regs r21 (_stage_21);
   typename HalfBandStage <NC42>::Regs r42 (_stage_42);
   for (int pos = 0; pos < nbr_spl; ++ pos)
   {
      const float x = src [pos];
      float a;
      float b;
      r21.step (x, x, a, b);
      float *dst_ptr = dst + pos * 4;
      r42.step (a, a, dst_ptr [0], dst_ptr [1]);
      r42.step (b, b, dst_ptr [2], dst_ptr [3]);
   }
   r21.store (_stage_21);
   r42.store (_stage_42);
}

} // namespace iir
} // namespace dsp
} // namespace mfx
