#pragma once

#include "effects/spkem/SpeakerEmuDesc.h"
#include "fstb/DataAlign.h"
#include "fstb/util/NotificationFlag.h"
#include "mfx/dsp/dly/DelayLineData.h"
#include "mfx/dsp/dly/RingBufVectorizer.h"
#include "mfx/dsp/iir/BiquadPackSimd.h"
#include "mfx/pi/ParamProcSimple.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/piapi/HostInterface.h"
#include "mfx/piapi/PluginInterface.h"

#include <array>

namespace mfx
{
namespace pi
{
namespace spkem
{

// Loudspeaker cabinet response: a fixed cascade of analogue second-order
// sections per speaker type, followed by a short feed-forward comb.
class SpeakerEmu final
:  public piapi::PluginInterface
{
public:
   static constexpr int _nbr_chn        = 2;
   static constexpr int _max_nbr_stages = 16;

   // H(s) = (b0 + b1 s + b2 s^2) / (a0 + a1 s + a2 s^2), s normalised to
   // the corner frequency f (Hz)
   class StageProto
   {
   public:
      float          _b0;
      float          _b1;
      float          _b2;
      float          _a0;
      float          _a1;
      float          _a2;
      float          _f;
   };

   explicit       SpeakerEmu (piapi::HostInterface &host);
                  ~SpeakerEmu () override = default;
                  SpeakerEmu (const SpeakerEmu &other)          = delete;
                  SpeakerEmu (SpeakerEmu &&other)               = delete;
   SpeakerEmu &   operator = (const SpeakerEmu &other)          = delete;
   SpeakerEmu &   operator = (SpeakerEmu &&other)               = delete;

   const StageProto &
                  use_stage (int type, int stage) const;

protected:
   // piapi::PluginInterface
   State          do_get_state () const override;
   double         do_get_param_val (piapi::ParamCateg categ, int index, int note_id) const override;
   int            do_reset (double sample_freq, int max_buf_len, int &latency) override;
   void           do_restart () override;
   void           do_process_block (piapi::ProcInfo &proc) override;

private:
   typedef dsp::iir::BiquadPackSimd <fstb::DataAlign <true>, fstb::DataAlign <true> > BiqPack;
   typedef dsp::dly::DelayLineData <float> CombLine;
   typedef std::array <StageProto, _max_nbr_stages> StageList;
   typedef std::array <StageList, SpeakerEmuDesc::Type_NBR_ELT> StageTable;

   static const StageTable _stage_table_init;
   static const std::array <int, SpeakerEmuDesc::Type_NBR_ELT> _nbr_stages_arr;

   // High shelf: 1 at low frequencies, gain at f and gain^2 above it;
   // damping sqrt (gain) / div
   static StageProto
                  make_shelf (float gain, float div, float f);
   // Bilinear transform, designed in double precision
   // b: b0 to b2, a: 1, a1, a2
   static void    conv_s_to_z (float b [3], float a [3], const StageProto &proto, double sample_freq);

   void           update_param (bool force_flag);
   void           update_filter ();
   void           clear_changed_stages (int type_old);
   void           clear_buffers ();
   void           process_comb (piapi::ProcInfo &proc, int nbr_chn);
   void           route_channels (piapi::ProcInfo &proc, int nbr_chn);
   double         get_nat (int index) const;

   piapi::HostInterface &
                  _host;
   State          _state = State_CREATED;
   SpeakerEmuDesc _desc;
   ParamStateSet  _state_set;
   ParamProcSimple
                  _param_proc;

   float          _sample_freq = 0;
   // Channels the filters are set up for, 0: not yet
   int            _nbr_chn_cfg = 0;
   // Bit c set: channel c is processed
   int            _chn_mask    = -1;
   fstb::util::NotificationFlag
                  _param_change_flag;
   BiqPack        _biq_pack;
   StageTable     _stage_table;
   std::array <CombLine, _nbr_chn>
                  _comb_line_arr;
   dsp::dly::RingBufVectorizer
                  _comb_vect;
   int            _comb_delay  = 0;   // Samples
   int            _comb_pos_w  = 0;
   int            _type        = SpeakerEmuDesc::Type_0;
   // Type the pack is set up for
   int            _type_cfg    = SpeakerEmuDesc::Type_0;
   float          _mid_freq    = 0;
   float          _mid_lvl     = 1;
   float          _treble_freq = 0;
   float          _treble_lvl  = 1;
   float          _comb_lvl    = 0;

}; // class SpeakerEmu

} // namespace spkem
} // namespace pi
} // namespace mfx
