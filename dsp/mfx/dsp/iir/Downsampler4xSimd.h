#pragma once

#include "mfx/dsp/iir/HalfBandStage.h"

namespace mfx
{
namespace dsp
{
namespace iir
{

// 4x downsampler of one channel: the NC42-coefficient half-band stage from
// four times to twice the rate, then the NC21-coefficient stage to the base
// rate. Of each input pair a stage feeds the second sample to the even
// chain and the first to the odd chain, and outputs half their sum. The
// group delay is not compensated.
template <int NC42, int NC21>
class alignas (16) Downsampler4xSimd
{
public:
   void set_coefs (const double coef_42 [NC42], const double coef_21 [NC21]);
   void clear_buffers ();

   // 4 * nbr_spl samples into nbr_spl; dst may equal src.
   void process_block (float dst [], const float src [], int nbr_spl);

private:
   HalfBandStage <NC42> _stage_42;
   HalfBandStage <NC21> _stage_21;
};



template <int NC42, int NC21>
void Downsampler4xSimd<NC42, NC21>::set_coefs (const double coef_42 [NC42], const double coef_21 [NC21])
{
   _stage_42.set_coefs (coef_42);
   _stage_21.set_coefs (coef_21);
}

template <int NC42, int NC21>
void Downsampler4xSimd<NC42, NC21>::clear_buffers ()
{
   _stage_42.clear_buffers ();
   _stage_21.clear_buffers ();
}

template <int NC42, int NC21>
void Downsampler4xSimd<NC42, NC21>::process_block (float dst [], const float src [], int nbr_spl)
{
   assert (nbr_spl == 0 || (dst != nullptr && src != nullptr));

   // Both stages sample by sample: their recurrences overlap in the
   // processor instead of running one after the other.
   typename HalfBandStage <NC42>::Regs r42 (_stage_42);
   typename HalfBandStage <NC21>::Regs r21 (_stage_21);
   for (int pos = 0; pos < nbr_spl; ++ pos)
   {
      const float *src_ptr = src + pos * 4;
      float e;
      float o;
      r42.step (src_ptr [1], src_ptr [0], e, o);
      const float a = 0.5f * (e + o);
      r42.step (src_ptr [3], src_ptr [2], e, o);
      const float b = 0.5f * (e + o);
      r21.step (b, a, e, o);
      dst [pos] = 0.5f * (e + o);
   }
   r42.store (_stage_42);
   r21.store (_stage_21);
}

} // namespace iir
} // namespace dsp
} // namespace mfx
