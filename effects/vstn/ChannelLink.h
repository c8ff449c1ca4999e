#pragma once

#include "effects/vstn/FilterBankSimd.h"

namespace mfx
{
namespace pi
{
namespace vstn
{

// The gate's channel link: each band follows the mean of the channels'
// envelopes, taken over two channels, so that a channel that was not
// processed counts as silent. Whatever hears the noise as the gate does
// links its channels here.
class ChannelLink
{
public:
   static constexpr int _nbr_chn   = 2;
   static constexpr int _nbr_bands = FilterBankSimd::_nbr_bands;

   // Linked start and end envelopes of the last block from the banks of the
   // nbr_chn channels processed (0 to 2). A bank may be given twice: a
   // mono signal fed on both channels.
   static void    link (float env_beg_ptr [_nbr_bands], float env_end_ptr [_nbr_bands], const FilterBankSimd * const fbank_ptr_arr [], int nbr_chn);

}; // class ChannelLink

} // namespace vstn
} // namespace pi
} // namespace mfx
