#pragma once

#include <cassert>

namespace mfx
{
namespace dsp
{
namespace iir
{

// One half-band 2x stage: two chains of first-order all-pass sections
// y = c * (x - y_prev) + x_prev, the even-indexed coefficients in one chain
// and the odd-indexed ones in the other. The up- and down-samplers decide
// what each chain is fed.
template <int NC>
class HalfBandStage
{
   static_assert (NC > 0, "At least one coefficient");

public:
   // Coefficients and state copied into locals for a block, so that the
   // compiler keeps them in registers across the output stores.
   class Regs
   {
   public:
      explicit Regs (const HalfBandStage &stage);
      void store (HalfBandStage &stage) const;
      inline void step (float x_even, float x_odd, float &y_even, float &y_odd);

   private:
      float _coef [NC];
      float _mem [NC];
      float _mem_xe;
      float _mem_xo;
   };

   // Doubles, stored as floats
   void set_coefs (const double coef_arr []);
   void clear_buffers ();

private:
   float _coef [NC] = {};
   float _mem [NC] = {};   // Last output of each section
   float _mem_xe = 0;      // Last input of the even chain
   float _mem_xo = 0;      // Last input of the odd chain
};



template <int NC>
HalfBandStage<NC>::Regs::Regs (const HalfBandStage &stage)
:  _mem_xe (stage._mem_xe)
,  _mem_xo (stage._mem_xo)
{
   for (int k = 0; k < NC; ++ k)
   {
      _coef [k] = stage._coef [k];
      _mem [k]  = stage._mem [k];
   }
}

template <int NC>
void HalfBandStage<NC>::Regs::store (HalfBandStage &stage) const
{
   for (int k = 0; k < NC; ++ k)
   {
      stage._mem [k] = _mem [k];
   }
   stage._mem_xe = _mem_xe;
   stage._mem_xo = _mem_xo;
}

template <int NC>
void HalfBandStage<NC>::Regs::step (float x_even, float x_odd, float &y_even, float &y_odd)
{
   float xe = x_even;
   float xp = _mem_xe;
   for (int k = 0; k < NC; k += 2)
   {
      const float y = _coef [k] * (xe - _mem [k]) + xp;
      xp       = _mem [k];
      _mem [k] = y;
      xe       = y;
   }

   float xo = x_odd;
   xp = _mem_xo;
   for (int k = 1; k < NC; k += 2)
   {
      const float y = _coef [k] * (xo - _mem [k]) + xp;
      xp       = _mem [k];
      _mem [k] = y;
      xo       = y;
   }

   _mem_xe = x_even;
   _mem_xo = x_odd;
   y_even  = xe;
   y_odd   = xo;
}

template <int NC>
void HalfBandStage<NC>::set_coefs (const double coef_arr [])
{
   assert (coef_arr != nullptr);
   for (int k = 0; k < NC; ++ k)
   {
      _coef [k] = float (coef_arr [k]);
   }
}

template <int NC>
void HalfBandStage<NC>::clear_buffers ()
{
   for (auto &m : _mem)
   {
      m = 0;
   }
   _mem_xe = 0;
   _mem_xo = 0;
}

} // namespace iir
} // namespace dsp
} // namespace mfx
