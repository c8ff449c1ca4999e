/*
 * Builds a two-channel reverb out of combs and all-passes. set_sample_freq must come first,
 * because the elements output silence until they have a delay. Each block then feeds the same
 * input to the channel's combs, sums their outputs in dst and passes that sum through the
 * all-passes in place. The channels share no delay state, so each one is processed by its own
 * call.
 */
#include "mfx/dsp/spat/fv/FreeverbCore.h"

#include "mfx/dsp/mix/Align.h"

#include <cassert>
#include <cmath>

namespace mfx
{
namespace dsp
{
namespace spat
{
namespace fv
{

const std::array<int, FreeverbCore::NBR_COMBS> FreeverbCore::_comb_len_arr =
{
   1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617
};

const std::array<int, FreeverbCore::NBR_APS> FreeverbCore::_ap_len_arr =
{
   556, 441, 341, 225
};

FreeverbCore::FreeverbCore ()
{
   mix::Align::setup ();
}

void FreeverbCore::set_sample_freq (double sample_freq)
{
   assert (sample_freq > 0);
   _sample_freq = sample_freq;

   // Whole multiples keep the lengths' ratios; ties go to even.
   const int mult = std::max (int (std::nearbyint (float (sample_freq / 44100.0))), 1);
   for (int chn = 0; chn < NBR_CHN; ++ chn)
   {
      Channel &channel = _chn_arr [size_t (chn)];
      for (int k = 0; k < NBR_COMBS; ++ k)
      {
         const int len = _comb_len_arr [size_t (k)] + chn * STEREO_SPREAD;
         // At 96 kHz the ratio 2.18 rounds to 2, so the first comb takes 2232 samples on the left
         // and 2 * (1116 + 23) = 2278 on the right. At 22.05 kHz the ratio 0.5 rounds to 0 and is
         // raised to 1.
         channel._comb_arr [size_t (k)].set_delay (mult * len);
      }
      for (int k = 0; k < NBR_APS; ++ k)
      {
         // No spread here: both channels have the same all-pass lengths.
         channel._ap_arr [size_t (k)].set_delay (mult * _ap_len_arr [size_t (k)]);
      }
   }
   clear_buffers ();
}

// Reaches the combs only; the all-passes keep their default coefficient.
void FreeverbCore::set_feedback (float fdbk)
{
   for (auto &channel : _chn_arr)
   {
      for (auto &comb : channel._comb_arr)
      {
         comb.set_feedback (fdbk);
      }
   }
}

void FreeverbCore::set_damp (float damp)
{
   for (auto &channel : _chn_arr)
   {
      for (auto &comb : channel._comb_arr)
      {
         comb.set_damp (damp);
      }
   }
}

void FreeverbCore::process_block (int chn, float dst [], const float src [], float tmp [], int nbr_spl)
{
   assert (chn >= 0 && chn < NBR_CHN);
   // src is read again by every comb, so neither the sum nor the scratch buffer may overwrite it.
   assert (dst != src && dst != tmp && src != tmp);
   if (nbr_spl <= 0)
   {
      return;
   }

   Channel &channel = _chn_arr [size_t (chn)];
   // The first comb writes straight to dst, which starts the sum without clearing the buffer.
   channel._comb_arr [0].process_block (dst, src, nbr_spl);
   for (int k = 1; k < NBR_COMBS; ++ k)
   {
      channel._comb_arr [size_t (k)].process_block (tmp, src, nbr_spl);
      mix::Align::mix_1_1 (dst, tmp, nbr_spl);
   }
   for (auto &ap : channel._ap_arr)
   {
      ap.process_block (dst, dst, nbr_spl);
   }
}

void FreeverbCore::clear_buffers ()
{
   for (auto &channel : _chn_arr)
   {
      for (auto &comb : channel._comb_arr)
      {
         comb.clear_buffers ();
      }
      for (auto &ap : channel._ap_arr)
      {
         ap.clear_buffers ();
      }
   }
}

const FreeverbCore::Channel & FreeverbCore::use_channel (int chn) const
{
   assert (chn >= 0 && chn < NBR_CHN);
   return _chn_arr [size_t (chn)];
}

} // namespace fv
} // namespace spat
} // namespace dsp
} // namespace mfx
