#pragma once

#include "effects/psh1/PitchShift1Desc.h"
#include "fstb/AllocAlign.h"
#include "fstb/util/NotificationFlag.h"
#include "mfx/dsp/dly/DelayLine.h"
#include "mfx/dsp/dly/DelayLineReaderPitch.h"
#include "mfx/dsp/rspl/InterpolatorHermite43.h"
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
namespace psh1
{

// Delay-line pitch shifter: each channel's input runs into a delay line
// read by two heads moving at the pitch ratio. Each head is restarted in
// turn at the start delay and crossfaded with the other over the window.
class PitchShift1 final
:  public piapi::PluginInterface
{
public:
   static constexpr int _nbr_chn = 2;

   typedef dsp::dly::DelayLineReaderPitch <float> Reader;

   explicit       PitchShift1 (piapi::HostInterface &host);
                  ~PitchShift1 () override = default;
                  PitchShift1 (const PitchShift1 &other) = delete;
                  PitchShift1 (PitchShift1 &&other)      = delete;
   PitchShift1 &  operator = (const PitchShift1 &other)  = delete;
   PitchShift1 &  operator = (PitchShift1 &&other)       = delete;

   // Ratio of a pitch in octaves: exact at whole octaves, a parabola
   // through the mantissa between them
   static float   compute_ratio (float pitch);

   float          get_min_delay () const;
   int            get_win_len () const;
   const Reader & use_reader (int chn) const;

protected:
   // piapi::PluginInterface
   State          do_get_state () const override;
   double         do_get_param_val (piapi::ParamCateg categ, int index, int note_id) const override;
   int            do_reset (double sample_freq, int max_buf_len, int &latency) override;
   void           do_restart () override;
   void           do_process_block (piapi::ProcInfo &proc) override;

private:
   typedef std::vector <float, fstb::AllocAlign <float, 16> > BufAlign;

   class Channel
   {
   public:
      dsp::dly::DelayLine
                     _dly_line;
      Reader         _reader;
   };

   void           update_param (bool force_flag);
   void           update_win_len ();
   void           restart_readers ();

   piapi::HostInterface &
                  _host;
   State          _state = State_CREATED;
   PitchShift1Desc
                  _desc;
   ParamStateSet  _state_set;
   ParamProcSimple
                  _param_proc;

   float          _dly_min = 0;        // s
   fstb::util::NotificationFlag
                  _param_change_flag;
   std::array <Channel, _nbr_chn>
                  _chn_arr;
   dsp::rspl::InterpolatorHermite43
                  _interp;
   double         _sample_freq = 0;
   double         _win_dur     = 0.01; // s
   int            _win_len     = 0;    // Samples
   BufAlign       _win_table;          // _win_len + 3 gains
   BufAlign       _buf_tmp;

}; // class PitchShift1

} // namespace psh1
} // namespace pi
} // namespace mfx
