#pragma once

#include "effects/moog1/FltInterface.h"
#include "effects/moog1/FltWrap.h"
#include "effects/moog1/MoogLadderDAngelo.h"
#include "effects/moog1/MoogLpfDesc.h"
#include "effects/moog1/WsBitcrush.h"
#include "effects/moog1/WsBypass.h"
#include "effects/moog1/WsNegCond.h"
#include "effects/moog1/WsSqLin.h"
#include "fstb/util/NotificationFlag.h"
#include "fstb/util/NotificationFlagCascadeSingle.h"
#include "mfx/dsp/iir/BiquadDbl.h"
#include "mfx/dsp/iir/Downsampler4xSimd.h"
#include "mfx/dsp/iir/OnePole.h"
#include "mfx/dsp/iir/Upsampler4xSimd.h"
#include "mfx/pi/ParamProcSimple.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/piapi/HostInterface.h"
#include "mfx/piapi/PluginInterface.h"

#include <array>
#include <ratio>
#include <tuple>

namespace mfx
{
namespace pi
{
namespace moog1
{

// Four-pole transistor ladder at four times the rate. One of ten weight
// sets mixes its input stage and stage outputs into low-pass, band-pass,
// high-pass, notch or peak responses. The cutoff follows a side chain and
// the filter's own low-passed output, in octaves; a 5 Hz high-pass takes
// DC out before the signal returns to the base rate.
class MoogLpf final
:  public piapi::PluginInterface
{
public:
   static constexpr int _nbr_chn  = 2;
   static constexpr int _nbr_taps = 5;
   static constexpr int _max_slice = 64;

   typedef std::array <float, _nbr_taps> Weights;
   static const std::array <Weights, MoogLpfDesc::Mode_NBR_ELT>
                  _weight_table;

   explicit       MoogLpf (piapi::HostInterface &host);
                  ~MoogLpf () override = default;
                  MoogLpf (const MoogLpf &other)             = delete;
                  MoogLpf (MoogLpf &&other)                  = delete;
   MoogLpf &      operator = (const MoogLpf &other)          = delete;
   MoogLpf &      operator = (MoogLpf &&other)               = delete;

protected:
   // piapi::PluginInterface
   State          do_get_state () const override;
   double         do_get_param_val (piapi::ParamCateg categ, int index, int note_id) const override;
   int            do_reset (double sample_freq, int max_buf_len, int &latency) override;
   void           do_restart () override;
   void           do_process_block (piapi::ProcInfo &proc) override;

private:
   typedef dsp::shape::WsSqLin SqLin;
   typedef FltWrap <dsp::va::MoogLadderDAngelo <4, SqLin, dsp::shape::WsBypass> >
                  FltStd;
   typedef FltWrap <dsp::va::MoogLadderDAngelo <4, SqLin, dsp::shape::WsBitcrush <std::ratio <2, 1>, false> > >
                  FltQuant;
   typedef FltWrap <dsp::va::MoogLadderDAngelo <4, SqLin, dsp::shape::WsNegCond <std::ratio <1, 4>, std::ratio <1, 2> > > >
                  FltFlip;
   typedef dsp::iir::Upsampler4xSimd <3, 8>   Upspl;
   typedef dsp::iir::Downsampler4xSimd <3, 8> Dwspl;

   // Linear glide of an FM amount towards its target over one block
   class AmountRamp
   {
   public:
      void        set_target (float tgt);
      // A running ramp restarts over the new length.
      void        set_len (int len);
      void        tick (int nbr_spl);
      void        snap ();

      int         _len      = 64;
      float       _len_inv  = 1.f / 64;
      int         _rem      = 0;      // Samples still to go
      float       _val_beg  = 0;      // At the start of the current slice
      float       _val_cur  = 0;
      float       _val_tgt  = 0;
      float       _step     = 0;
   };

   class Channel
   {
   public:
                  Channel ();
                  Channel (const Channel &other)             = delete;
                  Channel (Channel &&other)                  = delete;
      Channel &   operator = (const Channel &other)          = delete;
      Channel &   operator = (Channel &&other)               = delete;

      FltInterface &
                  use_flt (int variant);

      Upspl       _us_main;
      Upspl       _us_sc;
      Dwspl       _ds;
      // One ladder per variant, indexed by it
      std::tuple <FltStd, FltQuant, FltFlip>
                  _flt_tpl;
      FltInterface *
                  _flt_ptr;
      dsp::iir::OnePole
                  _dc_blk;    // 5 Hz high-pass
      // Double precision: at four times the rate its corner may lie within
      // 1e-4 of the rate.
      std::array <dsp::iir::BiquadDbl, 2>
                  _fm_lpf;
      float       _fm_mem    = 0;     // Last output at four times the rate
   };

   void           update_param (bool force_flag);
   void           update_mode ();
   void           update_filter ();
   void           update_fm ();
   void           clear_buffers ();
   void           process_slice (const piapi::ProcInfo &proc, int nbr_chn, bool sc_flag, int pos, int nbr_spl);
   // Calls fnc with the current variant as a std::integral_constant
   template <class FNC>
   void           with_variant (FNC fnc);
   // The oversampled slice of NC channels through ladders of type W
   template <int NC, class W>
   void           filter_slice (const std::array <W *, NC> &flt_arr, int nbr_spl4);
   template <int NC, class W>
   void           process_spl_by_spl (const std::array <W *, NC> &flt_arr, int nbr_spl4);
   float *        use_buf_main (int chn);
   float *        use_buf_sc (int chn);
   float          get_nat_tgt (int index) const;
   float          get_nat_end (int index) const;

   void           design_dc_blocker ();

   piapi::HostInterface &
                  _host;
   State          _state = State_CREATED;
   MoogLpfDesc    _desc;
   ParamStateSet  _state_set;
   ParamProcSimple
                  _param_proc;

   fstb::util::NotificationFlag
                  _param_change_flag;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_mode;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_flt;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_fm;

   float          _sample_freq  = 0;
   std::array <Channel, _nbr_chn>
                  _chn_arr;
   int            _mode         = MoogLpfDesc::Mode_LP4;
   int            _variant      = MoogLpfDesc::Variant_STANDARD;
   AmountRamp     _sc_amt;
   AmountRamp     _self_amt;
   Weights        _weights      {{ 0, 0, 0, 0, 1 }};
   bool           _sc_flag      = false;
   bool           _self_flag    = false;
   // Oversampled main signal and side chain, one stretch per channel
   alignas (16) std::array <float, _max_slice * 4 * _nbr_chn>
                  _buf_main     {};
   alignas (16) std::array <float, _max_slice * 4 * _nbr_chn>
                  _buf_sc       {};
   // Stands in for a side chain that the host did not pass
   alignas (16) std::array <float, _max_slice>
                  _buf_silence  {};

}; // class MoogLpf

} // namespace moog1
} // namespace pi
} // namespace mfx
