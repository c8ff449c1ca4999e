/*
 * Lays out the comb plug-in's flat parameter list and gives access to it. Param numbers the global
 * parameters and reserves room after them for the voices, ParamVoice numbers the entries inside
 * one voice's block, and get_param_index joins the two into one index.
 */
#pragma once

#include "mfx/pi/ParamDescSet.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInfo.h"

namespace mfx
{
namespace pi
{
namespace hcomb
{

class HyperCombDesc final
:  public piapi::PluginDescInterface
{
public:
   static constexpr int _nbr_voices = 8;

   enum Param
   {
      Param_TUNE = 0,   // Semitones
      Param_DUR,        // s
      Param_VOL,
      Param_FLT_FREQ,   // Hz
      Param_FLT_RESO,
      Param_FLT_DAMP,

      Param_VOICE_BASE, // Five per voice from here

      // The 5 is the same count as ParamVoice_NBR_ELT, which is declared only further down, so
      // both must change together.
      Param_NBR_ELT = Param_VOICE_BASE + _nbr_voices * 5
   };

   enum ParamVoice
   {
      ParamVoice_POLARITY = 0,
      ParamVoice_NOTE,
      ParamVoice_FINETUNE, // Semitones
      ParamVoice_DUR_MULT,
      ParamVoice_GAIN,

      ParamVoice_NBR_ELT
   };

   enum Polarity
   {
      // Doubles as the off switch: the plug-in skips a voice with this polarity.
      Polarity_OFF = 0,
      Polarity_POS,
      Polarity_NEG,

      Polarity_NBR_ELT
   };

   // Default note of each voice
   static const int
                  _note_arr [_nbr_voices];

                  HyperCombDesc ();
                  ~HyperCombDesc () override = default;

   ParamDescSet & use_desc_set ();

   static int     get_param_index (int voice, ParamVoice param);

protected:
   // piapi::PluginDescInterface
   piapi::PluginInfo
                  do_get_info () const override;
   void           do_get_nbr_io (int &nbr_i, int &nbr_o, int &nbr_s) const override;
   int            do_get_nbr_param (piapi::ParamCateg categ) const override;
   const piapi::ParamDescInterface &
                  do_get_param_info (piapi::ParamCateg categ, int index) const override;

private:
   void           add_voice (int voice);

   ParamDescSet   _desc_set;
   piapi::PluginInfo
                  _info;

}; // class HyperCombDesc

} // namespace hcomb
} // namespace pi
} // namespace mfx
