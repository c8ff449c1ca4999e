#include "rsplold/Downsampler2Flt.h"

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
   for (long i = 0; i < nbr_spl; ++i)
   {
      const float a = src [2 * i];
      const float b = src [2 * i + 1];
      const float yb = run_chain <4> (b, _odd_state, _coef_arr, 0);
      const float ya = run_chain <3> (a, _even_state, _coef_arr, 1);
      dst [i] = ya + yb;
   }
}

void Downsampler2Flt::downsample_block_zero_stuffed (float dst [], const float src [], long nbr_spl)
{
   for (long i = 0; i < nbr_spl; ++i)
   {
      const float a = src [i];
      const float yb = run_chain <4> (0.0f, _odd_state, _coef_arr, 0);
      const float ya = run_chain <3> (a, _even_state, _coef_arr, 1);
      dst [i] = ya + yb;
   }
   // Fed only zeros, that branch decays into denormals.
   for (int k = 1; k < 5; ++k)
   {
      _odd_state [k] = _odd_state [k] + 1e-20f - 1e-20f;
   }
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
