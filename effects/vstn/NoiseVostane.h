#pragma once

#include "effects/vstn/ControlBlock.h"
#include "effects/vstn/FilterBankSimd.h"
#include "effects/vstn/LookAheadLine.h"
#include "effects/vstn/MatrixGate.h"
#include "effects/vstn/NoiseVostaneDesc.h"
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
namespace vstn
{

// Eight-band noise gate. Each channel is split into eight bands whose sum
// is an all-pass of the input; each band is gated by an expander against
// the global level times its band level, with the channels linked and an
// optional 19 ms look-ahead. A host that passes 21 output entries drives
// the matrix gate through a 64-float control block (entry 20) and gets the
// removed part (entries 2, 3) and band taps (entries 4 to 19) back.
class NoiseVostane final
:  public piapi::PluginInterface
{
public:
   static constexpr int _nbr_chn   = 2;
   static constexpr int _nbr_bands = FilterBankSimd::_nbr_bands;

   enum OutEntry
   {
      Out_AUDIO   = 0,   // 2 entries
      Out_REMOVED = 2,   // 2 entries, each may be null
      Out_TAP     = 4,   // 16 entries: channel 0 bands 0 to 7, then channel 1
      Out_CTRL    = 20,

      Out_NBR_ELT
   };

   explicit       NoiseVostane (piapi::HostInterface &host);
                  ~NoiseVostane () override = default;
                  NoiseVostane (const NoiseVostane &other) = delete;
                  NoiseVostane (NoiseVostane &&other)      = delete;
   NoiseVostane & operator = (const NoiseVostane &other)   = delete;
   NoiseVostane & operator = (NoiseVostane &&other)        = delete;

   // Look-ahead length in samples (0: off), as the last reset chose it
   int            get_lookahead_len () const;
   // Global level times band level, as the parameters set them
   float          get_threshold (int chn, int band) const;
   // Zeroes the filter history, the envelopes and the look-ahead lines,
   // which a clear request leaves: for a host whose signal went
   // non-finite. Allocates nothing.
   void           clear_signal_state ();

protected:
   // piapi::PluginInterface
   State          do_get_state () const override;
   double         do_get_param_val (piapi::ParamCateg categ, int index, int note_id) const override;
   int            do_reset (double sample_freq, int max_buf_len, int &latency) override;
   void           do_restart () override;
   void           do_process_block (piapi::ProcInfo &proc) override;

private:
   class Channel
   {
   public:
      FilterBankSimd _fbank;
   };
   typedef std::vector <Channel, fstb::AllocAlign <Channel, 16> > ChannelArray;
   typedef FilterBankSimd::BufAlign BufAlign;
   typedef std::array <float, _nbr_bands> BandArr;

   void           update_param (bool force_flag);
   void           clear_buffers ();
   void           set_lookahead (int len);
   void           compute_meters ();
   void           process_channel (piapi::ProcInfo &proc, int chn, bool ctrl_flag);

   piapi::HostInterface &
                  _host;
   State          _state = State_CREATED;
   NoiseVostaneDesc
                  _desc;
   ParamStateSet  _state_set;
   ParamProcSimple
                  _param_proc;

   float          _sample_freq = 0;
   int            _lookahead_len = 0;   // 0: look-ahead off
   std::array <LookAheadLine, _nbr_chn>
                  _lookahead_arr;

   fstb::util::NotificationFlag
                  _param_change_flag;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_glob;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_band;

   ChannelArray   _chn_arr;

   float          _lvl_glob = 0;
   BandArr        _lvl_band {};
   // Normalised band levels the natural ones were converted from: an
   // unchanged band needs no conversion. Set by the forced update of every
   // reset, which precedes processing.
   std::array <double, _nbr_bands>
                  _lvl_band_nrm {};

   // Per block: control block inputs and outputs, linked envelopes and
   // their gains, meters, taps, removed part
   ControlBlock   _ctrl;
   std::array <float, ControlBlock::Out_NBR_ELT>
                  _ctrl_out {};
   BandArr        _env_beg {};
   BandArr        _env_end {};
   BandArr        _gain_beg {};
   BandArr        _gain_end {};
   BandArr        _meter {};
   // Clamped envelope each meter was computed from; -1: none yet
   BandArr        _meter_env { -1, -1, -1, -1, -1, -1, -1, -1 };
   std::array <BufAlign, _nbr_chn>
                  _buf_tap;
   std::array <BufAlign, _nbr_bands>
                  _buf_removed;

}; // class NoiseVostane

} // namespace vstn
} // namespace pi
} // namespace mfx
