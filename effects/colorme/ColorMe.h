#pragma once

#include "effects/colorme/ColorMeDesc.h"
#include "fstb/AllocAlign.h"
#include "fstb/Vf32.h"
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
namespace colorme
{

// Gives a signal a vowel colour: each channel runs through resonant peak
// sections at the formants of a vowel, morphed between two to four chosen
// vowels and transposed by up to an octave.
class ColorMe final
:  public piapi::PluginInterface
{
public:
   static constexpr int _max_nbr_chn = 2;
   static constexpr int _nbr_formants_max = 3;

   // Formant frequencies in Hz, by set, vowel and formant
   static const float
                  _voice_tone_arr [ColorMeDesc::_nbr_sets] [ColorMeDesc::_nbr_vowels] [_nbr_formants_max];

   explicit       ColorMe (piapi::HostInterface &host);
                  ~ColorMe () override = default;
                  ColorMe (const ColorMe &other) = delete;
                  ColorMe (ColorMe &&other)      = delete;
   ColorMe &      operator = (const ColorMe &other) = delete;
   ColorMe &      operator = (ColorMe &&other)      = delete;

protected:
   // piapi::PluginInterface
   State          do_get_state () const override;
   double         do_get_param_val (piapi::ParamCateg categ, int index, int note_id) const override;
   int            do_reset (double sample_freq, int max_buf_len, int &latency) override;
   void           do_restart () override;
   void           do_process_block (piapi::ProcInfo &proc) override;

private:
   // Four trapezoidal state-variable sections in series, one per lane;
   // each adds its weighted band-pass output to its input.
   class alignas (16) Channel
   {
   public:
      fstb::Vf32     _b;
      fstb::Vf32     _c;
      fstb::Vf32     _e;
      fstb::Vf32     _m;      // Band-pass weight
      fstb::Vf32     _ic1;
      fstb::Vf32     _ic2;
      fstb::Vf32     _reg;    // Pipeline: each lane's last output

      void           set_bypass ();
      void           clear_buffers ();
      void           process_block_short (float dst [], const float src [], int nbr_spl);
   };
   typedef std::vector <Channel, fstb::AllocAlign <Channel, 16> > ChannelArray;

   class VowSlot
   {
   public:
      int            _type = 0;
      int            _set  = 0;
   };

   void           update_param (bool force_flag);
   int            read_int (int index, int val_min, int val_max) const;

   template <int NC>
   static void    process_pipeline (Channel * const chn_arr [NC], float * const dst_arr [NC], const float * const src_arr [NC], int nbr_spl);

   piapi::HostInterface &
                  _host;
   State          _state = State_CREATED;
   ColorMeDesc    _desc;
   ParamStateSet  _state_set;
   ParamProcSimple
                  _param_proc;

   float          _sample_freq = 44100;
   float          _inv_fs      = 1.f / 44100;

   fstb::util::NotificationFlag
                  _param_change_flag;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_hub;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_formant;
   fstb::util::NotificationFlagCascadeSingle
                  _param_change_flag_vowel;

   ChannelArray   _chn_arr;

   float          _morph  = 0;
   float          _reso   = 10;   // Peak gain
   float          _q      = 10;
   float          _transp = 1;    // Frequency ratio
   int            _nbr_vowels   = 2;
   int            _nbr_formants = 3;
   std::array <VowSlot, ColorMeDesc::_nbr_vow_slots>
                  _vow_arr;

   float          _gain = 1;      // Output

}; // class ColorMe

} // namespace colorme
} // namespace pi
} // namespace mfx
