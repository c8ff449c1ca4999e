/*
 * Holds the comb plug-in's state: the parameter set, the change flags and, for each voice, a
 * VoicePack joining the Voice to its gain ramp, cached settings and own flags. Control goes from
 * the parameters through the flags to the cached values and the voices; audio goes from the voices
 * through the shared buffers to the output. The buffers are empty until do_reset, so it has to run
 * before any block.
 */
#pragma once

#include "effects/hcomb/HyperCombDesc.h"
#include "effects/hcomb/Voice.h"
#include "fstb/AllocAlign.h"
#include "fstb/util/NotificationFlag.h"
#include "fstb/util/NotificationFlagCascadeSingle.h"
#include "mfx/pi/ParamProcSimple.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/piapi/HostInterface.h"
#include "mfx/piapi/PluginInterface.h"

#include <array>
#include <vector>

namespace mfx
{
namespace pi
{
namespace hcomb
{

// Eight tuned feedback combs in parallel on each channel. Each voice rings
// at its note for its decay time, with positive feedback or with negative
// feedback an octave up (only the odd harmonics ring).
class HyperComb final
:  public piapi::PluginInterface
{
public:
   // Taken from Voice so that both agree. do_process_block lists two buffers by hand, so another
   // count means changing that list too.
   static constexpr int _nbr_chn    = Voice::_nbr_chn;
   static constexpr int _nbr_voices = HyperCombDesc::_nbr_voices;

   explicit       HyperComb (piapi::HostInterface &host);
                  ~HyperComb () override = default;
                  HyperComb (const HyperComb &other) = delete;
                  HyperComb (HyperComb &&other)      = delete;
   HyperComb &    operator = (const HyperComb &other) = delete;
   HyperComb &    operator = (HyperComb &&other)      = delete;

   const Voice &  use_voice (int voice) const;
   bool           is_voice_active (int voice) const;

protected:
   // piapi::PluginInterface
   State          do_get_state () const override;
   double         do_get_param_val (piapi::ParamCateg categ, int index, int note_id) const override;
   int            do_reset (double sample_freq, int max_buf_len, int &latency) override;
   void           do_restart () override;
   void           do_process_block (piapi::ProcInfo &proc) override;

private:
   typedef std::vector <float, fstb::AllocAlign <float, 16> > BufAlign;

   static constexpr int _ramp_len = 64; // Samples

   class VoicePack
   {
   public:
      Voice          _voice;

      // Output gain, ramped over _ramp_len samples
      float          _gain      = 1;
      // Samples left to ramp. At 0, _ramp_cur equals _ramp_tgt and _ramp_step is 0.
      int            _ramp_rem  = 0;
      float          _ramp_cur  = 1;
      float          _ramp_tgt  = 1;
      float          _ramp_step = 0;

      // As last read from the parameters
      float          _note      = 60;
      float          _finetune  = 0;    // Semitones
      float          _dur_mult  = 1;
      // A voice that is off is skipped in the audio loop but still takes new settings in
      // update_param.
      bool           _active_flag = false;

      fstb::util::NotificationFlagCascadeSingle
                     _flag_settings;
      fstb::util::NotificationFlagCascadeSingle
                     _flag_gain;
      // Raised by either flag above, so update_param can pass over an unchanged voice with one
      // test.
      fstb::util::NotificationFlagCascadeSingle
                     _flag_voice;
   };

   // Needs a valid _inv_fs, since it may design the filter.
   void           update_param (bool force_flag);
   void           clear_buffers ();

   piapi::HostInterface &
                  _host;
   State          _state = State_CREATED;
   HyperCombDesc  _desc;
   ParamStateSet  _state_set;
   // Must stay below _state_set, from which it is constructed: members are built in declaration
   // order.
   ParamProcSimple
                  _param_proc;

   // Master flag, raised by the three below and by the _flag_voice of each voice.
   fstb::util::NotificationFlag
                  _param_change_flag;
   fstb::util::NotificationFlagCascadeSingle
                  _flag_pitch;
   fstb::util::NotificationFlagCascadeSingle
                  _flag_filter;
   fstb::util::NotificationFlagCascadeSingle
                  _flag_vol;

   float          _sample_freq = 0;
   float          _inv_fs      = 0;
   float          _tune        = 0;    // Semitones
   float          _dur         = 1;    // s
   float          _vol         = 1;

   std::array <VoicePack, _nbr_voices>
                  _pack_arr;
   BufAlign       _buf_in;
   std::array <BufAlign, _nbr_chn>
                  _buf_out_arr;

}; // class HyperComb

} // namespace hcomb
} // namespace pi
} // namespace mfx
