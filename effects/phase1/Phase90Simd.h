#pragma once

#include "effects/phase1/Phase90Interface.h"
#include "fstb/Vf32.h"

#include <array>

namespace mfx
{
namespace pi
{
namespace phase1
{

// Quadrature network of NC coefficients, four all-pass sections in z^2 per
// vector operation. Lane i of stage s holds coefficient 4 (s - 1) + (i ^ 1);
// lanes 0 and 1 run the first half of the odd and even chains, lanes 2 and 3
// the second half on what lanes 0 and 1 gave two samples earlier. Each of
// the two banks advances every second sample, so each lane is a section in
// z^2. First output: z^-2 A_even (x), second: z^-3 A_odd (x).
template <int NC>
class Phase90Simd final
:  public Phase90Interface
{
   static_assert (NC > 0 && NC % 4 == 0, "NC must be a positive multiple of 4");

public:
   static constexpr int _nbr_coefs  = NC;
   static constexpr int _nbr_stages = NC / 4;

   // Memories and the previous input: a fresh start
   void           clear_buffers_and_input ();
   // Also the next sample in the first bank, as construction leaves it
   void           restart ();
   // process_sample without the virtual call
   inline void    process_sample_inl (float &re, float &im, float x);

protected:
   // Phase90Interface
   int            do_get_nbr_coefs () const override;
   void           do_set_coefs (const double coef_arr []) override;
   void           do_clear_buffers () override;
   void           do_process_block (float dst_re [], float dst_im [], const float src [], int nbr_spl) override;
   void           do_process_sample (float &re, float &im, float x) override;

private:
   class alignas (16) Stage
   {
   public:
      fstb::Vf32  _coef {};
      fstb::Vf32  _mem {};   // Last output (stage 0: last input of the bank)
   };
   typedef std::array <Stage, _nbr_stages + 1> Bank;

   std::array <Bank, 2>
                  _bank_arr {};
   float          _prev_x   = 0;
   int            _bank_idx = 0;   // Bank of the next sample

}; // class Phase90Simd

} // namespace phase1
} // namespace pi
} // namespace mfx

#include "effects/phase1/Phase90Simd.hpp"
