#pragma once

#include "mfx/dsp/spat/fv/DelayAllPassSimd.h"
#include "mfx/dsp/spat/fv/DelayComb.h"

#include <array>

namespace mfx
{
namespace dsp
{
namespace spat
{
namespace fv
{

// Per channel, eight parallel damped combs followed by four all-passes in
// series. The lengths scale with the rate in whole multiples of the
// 44.1 kHz ones; the right channel's combs are 23 samples longer, which
// decorrelates the channels.
class FreeverbCore
{
public:
   static constexpr int NBR_CHN   = 2;
   static constexpr int NBR_COMBS = 8;
   static constexpr int NBR_APS   = 4;
   static constexpr int STEREO_SPREAD = 23;
   static const std::array<int, NBR_COMBS> _comb_len_arr;   // at 44.1 kHz
   static const std::array<int, NBR_APS>   _ap_len_arr;

   class Channel
   {
   public:
      std::array<DelayComb, NBR_COMBS> _comb_arr;
      std::array<DelayAllPassSimd, NBR_APS> _ap_arr;
   };

   FreeverbCore ();

   // Sizes (allocates) and silences every element.
   void set_sample_freq (double sample_freq);
   void set_feedback (float fdbk);
   void set_damp (float damp);
   // dst, src and tmp hold nbr_spl floats, start on 16-byte boundaries and
   // are distinct.
   void process_block (int chn, float dst [], const float src [], float tmp [], int nbr_spl);
   void clear_buffers ();

   const Channel & use_channel (int chn) const;

private:
   double _sample_freq = 0;
   std::array<Channel, NBR_CHN> _chn_arr;
};

} // namespace fv
} // namespace spat
} // namespace dsp
} // namespace mfx
