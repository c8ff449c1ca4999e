#include "rsplold/Downsampler2Flt.h"

#include <algorithm>

namespace rsplold
{

const float Downsampler2Flt::_coef_arr [NBR_COEFS] =
{
   0.045728099f, 0.16808800f, 0.33250099f, 0.50448602f, 0.66320199f, 0.80378097f, 0.93385601f
};

namespace
{

// A chain of first-order all-passes y = (x - y_prev) × c + x_prev over the
// coefficients first, first + 2, ...; state [0] is the chain's previous
// input, state [k] stage k's previous output.
template <int NS>
inline float run_chain (float x, float state [NS + 1], const float coef [], int first)
{
   for (int k = 1; k <= NS; ++k)
   {
      const float y = (x - state [k]) * coef [first + 2 * (k - 1)] + state [k - 1];
      state [k - 1] = x;
      x = y;
   }
   state [NS] = x;
   return x;
}

} // namespace

void Downsampler2Flt::downsample_block (float dst [], const float src [], long nbr_spl)
{
   process_block <false> (dst, src, nbr_spl);
}

void Downsampler2Flt::downsample_block_zero_stuffed (float dst [], const float src [], long nbr_spl)
{
   process_block <true> (dst, src, nbr_spl);
}

template <bool ZERO_STUFFED>
void Downsampler2Flt::process_block (float dst [], const float src [], long nbr_spl)
{
   // Local copies: the compiler keeps them in registers, as the buffers
   // might otherwise alias the members.
   float odd [5];
   float even [4];
   std::copy (_odd_state, _odd_state + 5, odd);
   std::copy (_even_state, _even_state + 4, even);
   for (long i = 0; i < nbr_spl; ++i)
   {
      const float a = ZERO_STUFFED ? src [i] : src [2 * i];
      const float b = ZERO_STUFFED ? 0.0f : src [2 * i + 1];
      const float yb = run_chain <4> (b, odd, _coef_arr, 0);
      const float ya = run_chain <3> (a, even, _coef_arr, 1);
      dst [i] = ya + yb;
   }
   if (ZERO_STUFFED)
   {
      // Fed only zeros, that branch decays into denormals.
      for (int k = 1; k < 5; ++k)
      {
         odd [k] = odd [k] + 1e-20f - 1e-20f;
      }
   }
   std::copy (odd, odd + 5, _odd_state);
   std::copy (even, even + 4, _even_state);
}

void Downsampler2Flt::clear_buffers ()
{
   for (float &s : _odd_state)
   {
      s = 0;
   }
   for (float &s : _even_state)
   {
      s = 0;
   }
}

} // namespace rsplold
