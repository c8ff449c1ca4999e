#include "ModuleHarness.h"

#include "effects/colorme/ColorMe.h"
#include "effects/colorme/ColorMeDesc.h"
#include "effects/common/LfoParamBlock.h"
#include "effects/cpx/Compex.h"
#include "effects/cpx/CompexDesc.h"
#include "effects/dclip/DiodeClipper.h"
#include "effects/dclip/DiodeClipperDesc.h"
#include "effects/dist1/DistoSimple.h"
#include "effects/dist1/DistoSimpleDesc.h"
#include "effects/distapf/DistApf.h"
#include "effects/distapf/DistApfDesc.h"
#include "effects/distpwm/DistoPwm.h"
#include "effects/distpwm/DistoPwmDesc.h"
#include "effects/distpwm2/DistoPwm2.h"
#include "effects/distpwm2/DistoPwm2Desc.h"
#include "effects/dist2/Disto2x.h"
#include "effects/dist2/Disto2xDesc.h"
#include "effects/dist3/Dist3.h"
#include "effects/dist3/Dist3Desc.h"
#include "effects/dly1/Delay.h"
#include "effects/dly1/DelayDesc.h"
#include "effects/dtone1/DistTone.h"
#include "effects/dtone1/DistToneDesc.h"
#include "effects/flancho/Flancho.h"
#include "effects/flancho/FlanchoDesc.h"
#include "effects/freqsh/FreqShiftDesc.h"
#include "effects/freqsh/FrequencyShifter.h"
#include "effects/fv/Freeverb.h"
#include "effects/fv/FreeverbDesc.h"
#include "effects/hcomb/HyperComb.h"
#include "effects/hcomb/HyperCombDesc.h"
#include "effects/lpfs/Squeezer.h"
#include "effects/lpfs/SqueezerDesc.h"
#include "effects/moog1/MoogLpf.h"
#include "effects/moog1/MoogLpfDesc.h"
#include "effects/phase1/Phaser.h"
#include "effects/phase1/PhaserDesc.h"
#include "effects/phase2/Phaser2.h"
#include "effects/phase2/Phaser2Desc.h"
#include "effects/psh1/PitchShift1.h"
#include "effects/psh1/PitchShift1Desc.h"
#include "effects/smood/SkoolMood.h"
#include "effects/smood/SkoolMoodDesc.h"
#include "effects/spkem/SpeakerEmu.h"
#include "effects/spkem/SpeakerEmuDesc.h"
#include "effects/trem1/Tremolo.h"
#include "effects/trem1/TremoloDesc.h"
#include "effects/tremh/HarmTrem.h"
#include "effects/tremh/HarmTremDesc.h"
#include "effects/tssl/NoiseTessaline.h"
#include "effects/tssl/NoiseTessalineDesc.h"
#include "effects/wah1/Wah.h"
#include "effects/wah1/WahDesc.h"
#include "effects/wah2/Wah2.h"
#include "effects/wah2/Wah2Desc.h"
#include "mfx/PluginPoolHostMini.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

using velq_test::ModuleHarness;

namespace
{

// Settings of every parameter under which each module audibly changes the
// signal
struct TsslTraits
{
   typedef mfx::pi::tssl::NoiseTessaline     Module;
   typedef mfx::pi::tssl::NoiseTessalineDesc Desc;
   static constexpr int _nbr_param = 25;

   static void set_active (ModuleHarness &h)
   {
      h.set_param_nat (Desc::Param_LVL_GLOB, 0.1);
      for (int k = 0; k < Desc::_nbr_notches; ++k)
      {
         h.set_param_nat (Desc::get_param_index (k, Desc::NotchParam_FREQ), 100.0 * double (1 << k));
         h.set_param_nat (Desc::get_param_index (k, Desc::NotchParam_LVL), 1.0);
         h.set_param_nat (Desc::get_param_index (k, Desc::NotchParam_Q), 4.0);
      }
   }
};

struct WahTraits
{
   typedef mfx::pi::wah1::Wah     Module;
   typedef mfx::pi::wah1::WahDesc Desc;
   static constexpr int _nbr_param = 2;

   static void set_active (ModuleHarness &h)
   {
      h.set_param_nat (Desc::Param_FREQ, 1500);
      h.set_param_nat (Desc::Param_Q, 12);
   }
};

struct Wah2Traits
{
   typedef mfx::pi::wah2::Wah2     Module;
   typedef mfx::pi::wah2::Wah2Desc Desc;
   static constexpr int _nbr_param = 2;

   static void set_active (ModuleHarness &h)
   {
      h.set_param_nat (Desc::Param_POS, 0.3);
      h.set_param_nat (Desc::Param_TYPE, Desc::Type_QUILLET);
   }

   // The pedal position places the resonance.
   static std::vector <int> corner_params ()
   {
      return { Desc::Param_POS };
   }
};

// Delays its signal: reports 13 samples at 44.1 kHz
struct FreqShiftTraits
{
   typedef mfx::pi::freqsh::FrequencyShifter Module;
   typedef mfx::pi::freqsh::FreqShiftDesc    Desc;
   static constexpr int _nbr_param = 1;
   static constexpr int _latency   = 13;

   static void set_active (ModuleHarness &h)
   {
      h.set_param_nat (Desc::Param_FREQ, 300);
   }
};

// Latency at 44.1 kHz: 0 unless the traits give one
template <class TR, class = void>
struct LatencyOf : std::integral_constant <int, 0> {};
template <class TR>
struct LatencyOf <TR, std::void_t <decltype (TR::_latency)> > : std::integral_constant <int, TR::_latency> {};

struct SpkemTraits
{
   typedef mfx::pi::spkem::SpeakerEmu     Module;
   typedef mfx::pi::spkem::SpeakerEmuDesc Desc;
   static constexpr int _nbr_param = 7;

   static void set_active (ModuleHarness &h)
   {
      h.set_param_nat (Desc::Param_TYPE, Desc::Type_1B);
      h.set_param_nat (Desc::Param_MID_LVL, 3);
      h.set_param_nat (Desc::Param_MID_FREQ, 2000);
      h.set_param_nat (Desc::Param_TREBLE_LVL, 0.01);
      h.set_param_nat (Desc::Param_TREBLE_FREQ, 5000);
      h.set_param_nat (Desc::Param_COMB_LVL, 0.3);
      h.set_param_nat (Desc::Param_CHANNELS, Desc::Channels_ALL);
   }
};

struct FvTraits
{
   typedef mfx::pi::fv::Freeverb     Module;
   typedef mfx::pi::fv::FreeverbDesc Desc;
   static constexpr int _nbr_param = 8;
   static constexpr int _chn_pref  = 2;
   // Both outputs mix both reverb channels.
   static constexpr bool _mix_chn_flag = true;

   static void set_active (ModuleHarness &h)
   {
      h.set_param_nat (Desc::Param_REFLECT, 0.8);
      h.set_param_nat (Desc::Param_DAMP, 0.3);
      h.set_param_nat (Desc::Param_LVL_WET, 1);
      h.set_param_nat (Desc::Param_LVL_DRY, 0.5);
      h.set_param_nat (Desc::Param_WIDTH, 0.7);
      h.set_param_nat (Desc::Param_MODE, Desc::Mode_NORMAL);
      h.set_param_nat (Desc::Param_LOW_CUT, 100);
      h.set_param_nat (Desc::Param_HIGH_CUT, 8000);
   }
};

struct Phase1Traits
{
   typedef mfx::pi::phase1::Phaser     Module;
   typedef mfx::pi::phase1::PhaserDesc Desc;
   static constexpr int _nbr_param = 15;
   static constexpr int _chn_pref  = 2;
   // One input gives two outputs shifted apart.
   static constexpr bool _mix_chn_flag = true;
   // The oscillator keeps its phase and the networks their last input
   // across a clear: the phaser's own tests check its clear.
   static constexpr bool _clear_is_fresh = false;

   static void set_active (ModuleHarness &h)
   {
      h.set_param_nat (Desc::Param_MIX, 1);
      h.set_param_nat (Desc::Param_SPEED, 5);
      h.set_param_nat (Desc::Param_DEPTH, 1);
      h.set_param_nat (Desc::Param_FDBK_LEVEL, 0.5);
      h.set_param_nat (Desc::Param_AP_DELAY, 0.0003);
   }
};

// Four times oversampled: 4 samples at 44.1 kHz. A side-chain input
// follows the main one.
struct MoogTraits
{
   typedef mfx::pi::moog1::MoogLpf     Module;
   typedef mfx::pi::moog1::MoogLpfDesc Desc;
   static constexpr int _nbr_param = 10;
   static constexpr int _latency   = 4;
   static constexpr int _nbr_in    = 2;

   static void set_active (ModuleHarness &h)
   {
      h.set_param_nat (Desc::Param_MODE, Desc::Mode_BP4);
      h.set_param_nat (Desc::Param_VARIANT, Desc::Variant_QUANTIZE);
      h.set_param_nat (Desc::Param_CUTOFF, 1200);
      h.set_param_nat (Desc::Param_RESO, 0.8);
      h.set_param_nat (Desc::Param_GCOMP, 0.3);
      h.set_param_nat (Desc::Param_SC_FM, 1);
      h.set_param_nat (Desc::Param_SC_FM_AMP, 2);
      h.set_param_nat (Desc::Param_SELF_FM, 1);
      h.set_param_nat (Desc::Param_SELF_FM_AMP, 3);
      h.set_param_nat (Desc::Param_SELF_FM_FREQ, 2000);
   }

   // The side-chain and strong self-modulation make the level wander.
   static void hold_steady (ModuleHarness &h)
   {
      h.set_param_nat (Desc::Param_SC_FM, 0);
      h.set_param_nat (Desc::Param_SELF_FM_AMP, 1);
   }
};

struct SqueezerTraits
{
   typedef mfx::pi::lpfs::Squeezer     Module;
   typedef mfx::pi::lpfs::SqueezerDesc Desc;
   static constexpr int _nbr_param = 5;
   static constexpr int _latency   = 4;

   static void set_active (ModuleHarness &h)
   {
      h.set_param_nat (Desc::Param_FREQ, 2000);
      h.set_param_nat (Desc::Param_RESO, 0.7);
      h.set_param_nat (Desc::Param_COLOR, 0.4);
      h.set_param_nat (Desc::Param_DRIVE, 6);
      h.set_param_nat (Desc::Param_FOLD, Desc::Fold_SOFT);
   }
};

// Audio inputs, 1 unless the traits say otherwise
template <class TR, class = void>
struct NbrIn : std::integral_constant <int, 1> {};
template <class TR>
struct NbrIn <TR, std::void_t <decltype (TR::_nbr_in)> >
:  std::integral_constant <int, TR::_nbr_in> {};

// Channel setting, 0 unless the traits say otherwise
template <class TR, class = void>
struct ChnPref : std::integral_constant <int, 0> {};
template <class TR>
struct ChnPref <TR, std::void_t <decltype (TR::_chn_pref)> >
:  std::integral_constant <int, TR::_chn_pref> {};

// Whether an output mixes several channels, false unless the traits say so
template <class TR, class = void>
struct MixChn : std::false_type {};
template <class TR>
struct MixChn <TR, std::void_t <decltype (TR::_mix_chn_flag)> >
:  std::integral_constant <bool, TR::_mix_chn_flag> {};

// Whether a clear leaves the module as a fresh instance, true unless the
// traits say otherwise
template <class TR, class = void>
struct ClearIsFresh : std::true_type {};
template <class TR>
struct ClearIsFresh <TR, std::void_t <decltype (TR::_clear_is_fresh)> >
:  std::integral_constant <bool, TR::_clear_is_fresh> {};

// Samples after a clear before the output matches a new instance's, 0
// unless the traits say otherwise: modules that keep coefficients or ramps
// across a clear need a while.
template <class TR, class = void>
struct ClearMatchFrom : std::integral_constant <int, 0> {};
template <class TR>
struct ClearMatchFrom <TR, std::void_t <decltype (TR::_clear_match_from)> >
:  std::integral_constant <int, TR::_clear_match_from> {};

// Largest difference from then on, 0 unless the traits give one
template <class TR, class = void>
struct ClearMatchTol { static constexpr float value = 0; };
template <class TR>
struct ClearMatchTol <TR, std::void_t <decltype (TR::_clear_match_tol)> >
{ static constexpr float value = TR::_clear_match_tol; };

// Samples of silence in before the output stays within SilenceTol, 0
// unless the traits give one
template <class TR, class = void>
struct SilenceFrom : std::integral_constant <int, 0> {};
template <class TR>
struct SilenceFrom <TR, std::void_t <decltype (TR::_silence_from)> >
:  std::integral_constant <int, TR::_silence_from> {};

// Largest output for silence in, 0 unless the traits give one
template <class TR, class = void>
struct SilenceTol { static constexpr float value = 0; };
template <class TR>
struct SilenceTol <TR, std::void_t <decltype (TR::_silence_tol)> >
{ static constexpr float value = TR::_silence_tol; };

// Events sent with a clear and to the new instance it is compared with:
// an LFO phase jump, for modules whose clear keeps the LFO phase
template <class TR, class = void>
struct Align { static void send (ModuleHarness &) {} };
template <class TR>
struct Align <TR, std::void_t <decltype (&TR::align)> >
{ static void send (ModuleHarness &h) { TR::align (h); } };

// The LFO parameter block at base b, set apart from its defaults
void  set_lfo_block_active (ModuleHarness &h, int b)
{
   typedef mfx::pi::LfoParamBlock Blk;
   h.set_param_nat (b + Blk::Param_WAVEFORM, Blk::Waveform_TRIANGLE);
   h.set_param_nat (b + Blk::Param_SNH, 0);
   h.set_param_nat (b + Blk::Param_SMOOTH, 0);
   h.set_param_nat (b + Blk::Param_CHAOS, 0);
   h.set_param_nat (b + Blk::Param_PH_DIST_AMT, 0.4);
   h.set_param_nat (b + Blk::Param_PH_DIST_OFS, 0.2);
   h.set_param_nat (b + Blk::Param_SIGN, 0);
   h.set_param_nat (b + Blk::Param_POLARITY, 0);
   h.set_param_nat (b + Blk::Param_VAR1, 0.3);
   h.set_param_nat (b + Blk::Param_VAR2, 0);
   h.set_param_nat (b + Blk::Param_PHASE_SET, 0.25);
}

// A phase jump that both instances carry out
void  align_lfo_block (ModuleHarness &h, int b)
{
   h.set_param_nat (b + mfx::pi::LfoParamBlock::Param_PHASE_SET, 0.5);
}

struct TremoloTraits
{
   typedef mfx::pi::trem1::Tremolo     Module;
   typedef mfx::pi::trem1::TremoloDesc Desc;
   static constexpr int _nbr_param = 5;

   static void set_active (ModuleHarness &h)
   {
      h.set_param_nat (Desc::Param_SPEED, 4);
      h.set_param_nat (Desc::Param_AMOUNT, 1);
      h.set_param_nat (Desc::Param_WAVEFORM, Desc::Waveform_TRIANGLE);
      h.set_param_nat (Desc::Param_GSAT, 0.5);
      h.set_param_nat (Desc::Param_BIAS, 0.2);
   }

   // A slow tremolo moves the level by design.
   static void hold_steady (ModuleHarness &h)
   {
      h.set_param_nat (Desc::Param_AMOUNT, 0);
   }
};

struct HarmTremTraits
{
   typedef mfx::pi::tremh::HarmTrem     Module;
   typedef mfx::pi::tremh::HarmTremDesc Desc;
   static constexpr int _nbr_param = 20;
   static constexpr int _chn_pref  = 2;
   // The first block's gains start from the LFO value read before the
   // clear and the phase jump.
   static constexpr int _clear_match_from = 64;

   static void set_active (ModuleHarness &h)
   {
      h.set_param_nat (Desc::Param_SPEED, 3);
      h.set_param_nat (Desc::Param_AMOUNT, 0.8);
      h.set_param_nat (Desc::Param_BASS, 1);
      h.set_param_nat (Desc::Param_TREBLE, -0.5);
      h.set_param_nat (Desc::Param_CUTOFF, 1000);
      h.set_param_nat (Desc::Param_GSAT, 0.6);
      h.set_param_nat (Desc::Param_BIAS, 0.1);
      h.set_param_nat (Desc::Param_TONE, 0.2);
      h.set_param_nat (Desc::Param_STEREO, 0);
      set_lfo_block_active (h, Desc::Param_LFO_BASE);
   }

   // A slow tremolo moves the level by design.
   static void hold_steady (ModuleHarness &h)
   {
      h.set_param_nat (Desc::Param_AMOUNT, 0);
   }

   static void align (ModuleHarness &h)
   {
      align_lfo_block (h, Desc::Param_LFO_BASE);
   }
};

struct Phaser2Traits
{
   typedef mfx::pi::phase2::Phaser2     Module;
   typedef mfx::pi::phase2::Phaser2Desc Desc;
   static constexpr int   _nbr_param = 18;
   static constexpr int   _chn_pref  = 2;
   // A clear keeps the coefficient: the first sub-block glides from the one
   // each had before (outputs up to 0.35 apart here), the chains carry that
   // for a few milliseconds (0.11 in the second sub-block), and the rounding
   // of the glide's sum for good (5e-5).
   static constexpr int   _clear_match_from = 512;
   static constexpr float _clear_match_tol  = 1e-4f;

   static void set_active (ModuleHarness &h)
   {
      h.set_param_nat (Desc::Param_SPEED, 2);
      h.set_param_nat (Desc::Param_MIX, 0.5);
      h.set_param_nat (Desc::Param_FDBK_LVL, 0.6);
      h.set_param_nat (Desc::Param_NBR_STAGES, 3);
      h.set_param_nat (Desc::Param_FREQ_MIN, 200);
      h.set_param_nat (Desc::Param_FREQ_MAX, 4000);
      h.set_param_nat (Desc::Param_FDBK_SRC, 5);
      set_lfo_block_active (h, Desc::Param_LFO_BASE);
   }

   static void align (ModuleHarness &h)
   {
      align_lfo_block (h, Desc::Param_LFO_BASE);
   }

   // The slowest sweep moves the notches across the tones by design: it
   // runs over a range of one frequency.
   static void adjust_extremes (ModuleHarness &h, int index, bool max_flag)
   {
      if (index == Desc::Param_SPEED && ! max_flag)
      {
         h.set_param_nat (Desc::Param_FREQ_MAX, 200);
      }
   }
};

struct SmoodTraits
{
   typedef mfx::pi::smood::SkoolMood     Module;
   typedef mfx::pi::smood::SkoolMoodDesc Desc;
   static constexpr int   _nbr_param = 19;
   static constexpr int   _chn_pref  = 2;
   // The channels' LFOs run apart and the wet channels are cross-mixed.
   static constexpr bool  _mix_chn_flag = true;
   // A clear keeps the photocell's time constant, where a reset sets the
   // dark one: the difference (7e-3 at first) fades with the photocell, to
   // 2e-4 of this noise after 50 ms.
   static constexpr int   _clear_match_from = 2205;
   static constexpr float _clear_match_tol  = 5e-4f;
   // The transistor curve is not exactly 0 at 0.
   static constexpr float _silence_tol = 1e-6f;

   static void set_active (ModuleHarness &h)
   {
      h.set_param_nat (Desc::Param_SPEED, 3);
      h.set_param_nat (Desc::Param_WIDTH, 1);
      h.set_param_nat (Desc::Param_DEPTH, 0.3);
      h.set_param_nat (Desc::Param_MIX, 0.7);
      h.set_param_nat (Desc::Param_FDBK, 0.5);
      h.set_param_nat (Desc::Param_STEREO_DIFF, 0.25);
      h.set_param_nat (Desc::Param_XMIX, 0.3);
      h.set_param_nat (Desc::Param_PAN, -0.2);
      set_lfo_block_active (h, Desc::Param_LFO_BASE);
   }

   static void align (ModuleHarness &h)
   {
      align_lfo_block (h, Desc::Param_LFO_BASE);
   }
};

// One gain for all channels, from a level detector: every channel is
// processed, false unless the traits say so. Otherwise two channels at
// most, further outputs copying output 0.
template <class TR, class = void>
struct LinkedChn : std::false_type {};
template <class TR>
struct LinkedChn <TR, std::void_t <decltype (TR::_linked_chn_flag)> >
:  std::integral_constant <bool, TR::_linked_chn_flag> {};

struct ColorMeTraits
{
   typedef mfx::pi::colorme::ColorMe     Module;
   typedef mfx::pi::colorme::ColorMeDesc Desc;
   static constexpr int _nbr_param = 14;

   static void set_active (ModuleHarness &h)
   {
      h.set_param_nat (Desc::Param_MORPH, 0.4);
      h.set_param_nat (Desc::Param_RESO, 20);
      h.set_param_nat (Desc::Param_Q, 5);
      h.set_param_nat (Desc::Param_TRANSP, 3);
      h.set_param_nat (Desc::Param_NBR_FORMANTS, 3);
      h.set_param_nat (Desc::Param_NBR_VOWELS, 3);
      for (int slot = 0; slot < Desc::_nbr_vow_slots; ++slot)
      {
         h.set_param_nat (Desc::get_vow_param (slot, Desc::VowParam_TYPE), 7 - 2 * slot);
         h.set_param_nat (Desc::get_vow_param (slot, Desc::VowParam_SET), slot % 3);
      }
   }

   // The transposition moves every formant.
   static std::vector <int> corner_params ()
   {
      return { Desc::Param_TRANSP };
   }
};

struct CompexTraits
{
   typedef mfx::pi::cpx::Compex     Module;
   typedef mfx::pi::cpx::CompexDesc Desc;
   static constexpr int  _nbr_param = 7;
   static constexpr bool _linked_chn_flag = true;

   static void set_active (ModuleHarness &h)
   {
      h.set_param_nat (Desc::Param_RATIO_H, 0.25);
      h.set_param_nat (Desc::Param_RATIO_L, 2);
      h.set_param_nat (Desc::Param_THRESH, -4);
      h.set_param_nat (Desc::Param_ATTACK, 0.001);
      h.set_param_nat (Desc::Param_RELEASE, 0.05);
      h.set_param_nat (Desc::Param_GAIN, 1);
      h.set_param_nat (Desc::Param_KNEE_SHAPE, 1);
   }
};

struct DistoSimpleTraits
{
   typedef mfx::pi::dist1::DistoSimple     Module;
   typedef mfx::pi::dist1::DistoSimpleDesc Desc;
   static constexpr int   _nbr_param = 3;
   static constexpr int   _latency   = 4;
   // The clipping curve is offset: 0 comes out near -7.5e-9.
   static constexpr float _silence_tol = 1e-8f;

   static void set_active (ModuleHarness &h)
   {
      h.set_param_nat (Desc::Param_GAIN, 8);
      h.set_param_nat (Desc::Param_HPF_FREQ, 100);
      h.set_param_nat (Desc::Param_BIAS, 0.3);
   }
};

// A clear restarts the heads and leaves the lines as they are. The output
// matches a new instance's once the heads no longer reach back before the
// clear (2 x 0.05 x 0.4166667 s, 1838 samples) and the new instance's
// first crossfade, from the delay of its default pitch, has ended (one
// window, 2205 samples).
struct Psh1Traits
{
   typedef mfx::pi::psh1::PitchShift1     Module;
   typedef mfx::pi::psh1::PitchShift1Desc Desc;
   static constexpr int _nbr_param = 2;
   static constexpr int _clear_match_from = 2205;

   static void set_active (ModuleHarness &h)
   {
      h.set_param_nat (Desc::Param_PITCH, 0.5);
      h.set_param_nat (Desc::Param_WIN_DUR, 0.05);
   }
};

struct HcombTraits
{
   typedef mfx::pi::hcomb::HyperComb     Module;
   typedef mfx::pi::hcomb::HyperCombDesc Desc;
   static constexpr int _nbr_param = 46;

   static void set_active (ModuleHarness &h)
   {
      h.set_param_nat (Desc::Param_TUNE, 3);
      h.set_param_nat (Desc::Param_DUR, 0.4);
      h.set_param_nat (Desc::Param_VOL, 0.7);
      h.set_param_nat (Desc::Param_FLT_FREQ, 2000);
      h.set_param_nat (Desc::Param_FLT_RESO, 0.6);
      h.set_param_nat (Desc::Param_FLT_DAMP, 0.2);
      for (int v = 0; v < Desc::_nbr_voices; ++v)
      {
         const auto     index = [v] (Desc::ParamVoice p) { return Desc::get_param_index (v, p); };
         h.set_param_nat (index (Desc::ParamVoice_POLARITY), (v < 4) ? Desc::Polarity_POS : Desc::Polarity_OFF);
         h.set_param_nat (index (Desc::ParamVoice_NOTE), Desc::_note_arr [v]);
         h.set_param_nat (index (Desc::ParamVoice_FINETUNE), 0.3);
         h.set_param_nat (index (Desc::ParamVoice_DUR_MULT), 0.8);
         h.set_param_nat (index (Desc::ParamVoice_GAIN), 0.6);
      }
   }
};

struct DelayTraits
{
   typedef mfx::pi::dly1::Delay     Module;
   typedef mfx::pi::dly1::DelayDesc Desc;
   static constexpr int  _nbr_param = 10;
   static constexpr int  _chn_pref  = 2;
   // Link off: each output carries its own line.
   static constexpr bool _mix_chn_flag = true;

   static void set_active (ModuleHarness &h)
   {
      h.set_param_nat (Desc::Param_LVL_IN, 0.8);
      h.set_param_nat (Desc::Param_LVL_DLY, 0.7);
      h.set_param_nat (Desc::Param_TIME_L, 0.02);
      h.set_param_nat (Desc::Param_FDBK_L, 0.6);
      h.set_param_nat (Desc::Param_FILTER_L, -0.3);
      h.set_param_nat (Desc::Param_LINK, 0);
      h.set_param_nat (Desc::Param_TIME_R, 0.031);
      h.set_param_nat (Desc::Param_FDBK_R, 0.4);
      h.set_param_nat (Desc::Param_FILTER_R, 0.4);
      h.set_param_nat (Desc::Param_PING_PONG, 0.3);
   }

   // The band filters set corners without being in hertz.
   static std::vector <int> corner_params ()
   {
      return { Desc::Param_FILTER_L, Desc::Param_FILTER_R };
   }

   // An echo 4 s late cannot keep the level steady over 5 s: the longest
   // times are heard without their echoes.
   static void adjust_extremes (ModuleHarness &h, int index, bool max_flag)
   {
      if (max_flag && (index == Desc::Param_TIME_L || index == Desc::Param_TIME_R))
      {
         h.set_param_nat (Desc::Param_LVL_DLY, 0);
      }
   }
};

struct FlanchoTraits
{
   typedef mfx::pi::flancho::Flancho     Module;
   typedef mfx::pi::flancho::FlanchoDesc Desc;
   static constexpr int  _nbr_param = 11;
   static constexpr int  _chn_pref  = 2;
   // The second channel sweeps apart from the first.
   static constexpr bool _mix_chn_flag = true;

   static void set_active (ModuleHarness &h)
   {
      h.set_param_nat (Desc::Param_SPEED, 3);
      h.set_param_nat (Desc::Param_DEPTH, 0.7);
      h.set_param_nat (Desc::Param_DELAY, 0.003);
      h.set_param_nat (Desc::Param_FDBK, 0.5);
      h.set_param_nat (Desc::Param_WF_TYPE, mfx::pi::flancho::WfType_TRIANGLE);
      h.set_param_nat (Desc::Param_WF_SHAPE, 0.3);
      h.set_param_nat (Desc::Param_NBR_VOICES, 3);
      h.set_param_nat (Desc::Param_MIX, 0.6);
      h.set_param_nat (Desc::Param_NEGATIVE, 0);
      h.set_param_nat (Desc::Param_OVRSPL, 0);
   }

   // The clear keeps the LFO phases.
   static void align (ModuleHarness &h)
   {
      h.set_param_nat (Desc::Param_PHASE_SET, 0.5);
   }

   // The slowest sweep moves the level by design.
   static void adjust_extremes (ModuleHarness &h, int index, bool max_flag)
   {
      if (index == Desc::Param_SPEED && ! max_flag)
      {
         h.set_param_nat (Desc::Param_DEPTH, 0);
      }
   }
};

// Reports 5 samples of latency. A clear keeps the pre-clipper's last few
// samples: the 5 Hz high-pass lets them fade below -100 dBFS within
// 0.2 s. Silence gives a tiny DC step from the diode model's
// approximations, which the high-pass removes.
struct DclipTraits
{
   typedef mfx::pi::dclip::DiodeClipper     Module;
   typedef mfx::pi::dclip::DiodeClipperDesc Desc;
   static constexpr int   _nbr_param        = 4;
   static constexpr int   _latency          = 5;
   static constexpr int   _clear_match_from = 8820;
   static constexpr float _clear_match_tol  = 1e-5f;
   static constexpr float _silence_tol      = 1e-5f;

   static void set_active (ModuleHarness &h)
   {
      h.set_param_nat (Desc::Param_GAIN, 20);
      h.set_param_nat (Desc::Param_CUTOFF, 5000);
      h.set_param_nat (Desc::Param_SHAPE, Desc::Shape_ASYM_SOFT);
      h.set_param_nat (Desc::Param_PRECLIP, 10);
   }
};

struct DistApfTraits
{
   typedef mfx::pi::distapf::DistApf     Module;
   typedef mfx::pi::distapf::DistApfDesc Desc;
   static constexpr int _nbr_param = 3;

   static void set_active (ModuleHarness &h)
   {
      h.set_param_nat (Desc::Param_GAIN, 32);
      h.set_param_nat (Desc::Param_SRL, 4000);
      h.set_param_nat (Desc::Param_OVRSPL, 1);
   }
};

struct DistoPwmTraits
{
   typedef mfx::pi::distpwm::DistoPwm     Module;
   typedef mfx::pi::distpwm::DistoPwmDesc Desc;
   static constexpr int   _nbr_param = 1;
   // A reset starts with one pulse, which the DC blocker then lets fade
   // to the smallest subnormal numbers.
   static constexpr int   _silence_from = 9600;
   static constexpr float _silence_tol  = 1e-6f;

   static void set_active (ModuleHarness &h)
   {
      h.set_param_nat (Desc::Param_PULSE_WIDTH, 0.0005);
   }
};

// Density 1: the level followers live through a clear, but then only the
// gate acts on their levels, and it stays open for this noise. Every
// parameter is set, so that none keeps a random value.
struct DistoPwm2Traits
{
   typedef mfx::pi::distpwm2::DistoPwm2     Module;
   typedef mfx::pi::distpwm2::DistoPwm2Desc Desc;
   static constexpr int _nbr_param = 18;

   static void set_active (ModuleHarness &h)
   {
      namespace d2 = mfx::pi::distpwm2;
      h.set_param_nat (d2::Param_PREFILTER, d2::PreFilter_STRONG);
      h.set_param_nat (d2::Param_DETECT, d2::Detect_ZERO_X);
      h.set_param_nat (d2::Param_THRESH, 1e-5);
      h.set_param_nat (d2::Param_DENSITY, 1);
      h.set_param_nat (d2::Param_SUSTAIN, 0.25);
      h.set_param_nat (d2::Param_GATE, 0.0001);
      for (int osc = 0; osc < d2::_nbr_osc; ++osc)
      {
         h.set_param_nat (d2::get_osc_param (osc, d2::OscParam_TYPE), 4 - osc);
         h.set_param_nat (d2::get_osc_param (osc, d2::OscParam_LVL), (osc == 0) ? 1 : 0);
         h.set_param_nat (d2::get_osc_param (osc, d2::OscParam_FREQ), 500.0 * (osc + 1));
      }
   }
};

// Filters as many channels as it has inputs and outputs (two at most) and
// leaves further outputs to the caller.
struct DistToneTraits
{
   typedef mfx::pi::dtone1::DistTone     Module;
   typedef mfx::pi::dtone1::DistToneDesc Desc;
   static constexpr int  _nbr_param = 3;
   static constexpr bool _extra_out_untouched_flag = true;

   static void set_active (ModuleHarness &h)
   {
      h.set_param_nat (Desc::Param_TONE, 0.8);
      h.set_param_nat (Desc::Param_MID, -0.5);
      h.set_param_nat (Desc::Param_FREQ, 900);
   }
};

// Outputs past the processed channels are left alone, false unless the
// traits say so
template <class TR, class = void>
struct ExtraOutUntouched : std::false_type {};
template <class TR>
struct ExtraOutUntouched <TR, std::void_t <decltype (TR::_extra_out_untouched_flag)> >
:  std::integral_constant <bool, TR::_extra_out_untouched_flag> {};
// Output channels that depend on every input through a shared detector,
// false unless the traits say so
template <class TR, class = void>
struct SharedDet : std::false_type {};
template <class TR>
struct SharedDet <TR, std::void_t <decltype (TR::_shared_det_flag)> >
:  std::integral_constant <bool, TR::_shared_det_flag> {};

// Reports 8 samples of latency, 4 per stage. The transient analyser and
// the density followers take all channels at once. A clear keeps the
// density gain of the last block, from which the first block ramps; after
// a reset the first block starts at its own gain.
struct Disto2xTraits
{
   typedef mfx::pi::dist2::Disto2x     Module;
   typedef mfx::pi::dist2::Disto2xDesc Desc;
   static constexpr int  _nbr_param        = 18;
   static constexpr int  _latency          = 8;
   static constexpr bool _shared_det_flag  = true;
   static constexpr int  _clear_match_from = 64;

   static void set_active (ModuleHarness &h)
   {
      h.set_param_nat (Desc::Param_XOVER_FREQ, 300);
      h.set_param_nat (Desc::Param_PRE_LPF, 8000);
      h.set_param_nat (Desc::Param_ATK_GAIN, 4);
      h.set_param_nat (Desc::Param_SUS_GAIN, 0.5);
      const int      type_arr [2] =
      {
         mfx::pi::dist2::DistoStage::Type_TANH, mfx::pi::dist2::DistoStage::Type_PORRIDGE
      };
      for (int stage = 0; stage < Desc::_nbr_stages; ++stage)
      {
         const auto     index = [stage] (Desc::ParamStage p) { return Desc::get_stage_param (stage, p); };
         h.set_param_nat (index (Desc::ParamStage_HPF_PRE), 40);
         h.set_param_nat (index (Desc::ParamStage_BIAS), 0.3 - 0.5 * stage);
         h.set_param_nat (index (Desc::ParamStage_TYPE), type_arr [stage]);
         h.set_param_nat (index (Desc::ParamStage_GAIN), 10);
         h.set_param_nat (index (Desc::ParamStage_LPF_POST), 6000);
      }
      h.set_param_nat (Desc::Param_S12_MIX, 0.7);
      h.set_param_nat (Desc::Param_LB_MIX, 0.3);
      h.set_param_nat (Desc::Param_DENSITY, 0.4);
      h.set_param_nat (Desc::Param_THRESHOLD, 0.01);
   }
};

// Reports 4 samples of latency. Class A: class B turns silence into a DC
// step (the rectifier's 1/64 at 0) that the 5 Hz high-pass lets fade.
struct Dist3Traits
{
   typedef mfx::pi::dist3::Dist3     Module;
   typedef mfx::pi::dist3::Dist3Desc Desc;
   static constexpr int _nbr_param = 14;
   static constexpr int _latency   = 4;

   static void set_active (ModuleHarness &h)
   {
      h.set_param_nat (Desc::Param_HPF_PRE, 60);
      h.set_param_nat (Desc::Param_GAIN, 20);
      h.set_param_nat (Desc::Param_SRL_PRE, 8000);
      h.set_param_nat (Desc::Param_CLASS, Desc::Class_A);
      h.set_param_nat (Desc::Param_BIAS_S, 0);
      h.set_param_nat (Desc::Param_BIAS_D, 0.3);
      h.set_param_nat (Desc::Param_BIAS_LPF, 100);
      h.set_param_nat (Desc::Param_BIAS_SRC, Desc::BiasSrc_FDBK);
      h.set_param_nat (Desc::Param_TYPE, mfx::pi::dist3::Shaper::Type_TANH);
      h.set_param_nat (Desc::Param_SRL_POST, 4000);
      h.set_param_nat (Desc::Param_PSU_OVRL, 1);
      h.set_param_nat (Desc::Param_PSU_LOAD, 2);
      h.set_param_nat (Desc::Param_PSU_FREQ, 60);
      h.set_param_nat (Desc::Param_LPF_POST, 8000);
   }
};

template <class TR>
using Rig = velq_test::ModuleRig <typename TR::Module, typename TR::Desc>;

// Random normalised values for one to three parameters
template <class TR>
void  queue_random_events (ModuleHarness &h, std::mt19937 &gen)
{
   std::uniform_int_distribution <int>    nbr_dist (1, 3);
   std::uniform_int_distribution <int>    idx_dist (0, TR::_nbr_param - 1);
   std::uniform_real_distribution <float> val_dist (0.f, 1.f);
   const int      nbr = nbr_dist (gen);
   for (int i = 0; i < nbr; ++i)
   {
      const int      index = idx_dist (gen);
      h.set_param_nrm (index, val_dist (gen));
   }
}

bool  is_finite (const float *ptr, int len)
{
   for (int i = 0; i < len; ++i)
   {
      if (! std::isfinite (ptr [i]))
      {
         return false;
      }
   }
   return true;
}

// Frequencies, times and corners: the parameters in Hz, s, ms or us
std::vector <int> list_freq_time_params (const mfx::piapi::PluginDescInterface &desc)
{
   std::vector <int> idx_list;
   const int      nbr_param = desc.get_nbr_param (mfx::piapi::ParamCateg_GLOBAL);
   for (int index = 0; index < nbr_param; ++index)
   {
      const std::string unit =
         desc.get_param_info (mfx::piapi::ParamCateg_GLOBAL, index).get_unit (0);
      if (unit == "Hz" || unit == "s" || unit == "ms" || unit == "us")
      {
         idx_list.push_back (index);
      }
   }
   return idx_list;
}

// Settings on top of set_active that keep the level of a steady input
// steady (no modulation), none unless the traits give them
template <class TR, class = void>
struct HoldSteady
{
   static void set (ModuleHarness &) {}
};
template <class TR>
struct HoldSteady <TR, std::void_t <decltype (&TR::hold_steady)> >
{
   static void set (ModuleHarness &h) { TR::hold_steady (h); }
};

// Corners that are not in a unit of frequency or time, none unless the
// traits give them
template <class TR, class = void>
struct CornerParams
{
   static std::vector <int> get () { return {}; }
};
template <class TR>
struct CornerParams <TR, std::void_t <decltype (&TR::corner_params)> >
{
   static std::vector <int> get () { return TR::corner_params (); }
};

// Settings after an extreme, for times that cannot hold a steady level;
// none unless the traits give them
template <class TR, class = void>
struct AdjustExtremes
{
   static void set (ModuleHarness &, int, bool) {}
};
template <class TR>
struct AdjustExtremes <TR, std::void_t <decltype (&TR::adjust_extremes)> >
{
   static void set (ModuleHarness &h, int index, bool max_flag) { TR::adjust_extremes (h, index, max_flag); }
};

// Three tones repeating every 25 ms, from the bass to the treble
std::vector <float> make_three_tones (int len, double fs)
{
   std::vector <float> sig (size_t (len), 0.f);
   for (double f : { 40.0, 400.0, 4000.0 })
   {
      const auto     tone = velq_test::make_sine (len, f, fs, 0.2);
      std::transform (sig.begin (), sig.end (), tone.begin (), sig.begin (), std::plus <float> ());
   }
   return sig;
}

template <class TR>
class EffectModule
:  public ::testing::Test
{
};

typedef ::testing::Types <
   TsslTraits, WahTraits, Wah2Traits, FreqShiftTraits, SpkemTraits, FvTraits,
   Phase1Traits,
   TremoloTraits, HarmTremTraits, Phaser2Traits, SmoodTraits,
   ColorMeTraits, CompexTraits, DistoSimpleTraits,
   Psh1Traits, HcombTraits,
   MoogTraits, SqueezerTraits,
   DelayTraits, FlanchoTraits, DclipTraits,
   DistApfTraits, DistoPwmTraits, DistoPwm2Traits, DistToneTraits,
   Disto2xTraits, Dist3Traits
> ModuleTypes;
TYPED_TEST_SUITE (EffectModule, ModuleTypes);

} // namespace



TYPED_TEST (EffectModule, DescriptionAndStates)
{
   typename TypeParam::Desc   desc;
   int            nbr_i = -1;
   int            nbr_o = -1;
   int            nbr_s = -1;
   desc.get_nbr_io (nbr_i, nbr_o, nbr_s);
   EXPECT_EQ (nbr_i, NbrIn <TypeParam>::value);
   EXPECT_EQ (nbr_o, 1);
   EXPECT_EQ (nbr_s, 0);
   EXPECT_EQ (desc.get_nbr_param (mfx::piapi::ParamCateg_GLOBAL), TypeParam::_nbr_param);
   EXPECT_EQ (desc.get_info ().chn_pref, ChnPref <TypeParam>::value);

   mfx::PluginPoolHostMini host;
   typename TypeParam::Module fx (host);
   EXPECT_EQ (fx.get_state (), 0);
   int            latency = 5;
   EXPECT_EQ (fx.reset (44100, 64, latency), 0);
   EXPECT_EQ (latency, LatencyOf <TypeParam>::value);
   EXPECT_EQ (fx.get_state (), 1);
}



// Full-scale noise with parameters jumping every block, at every rate
TYPED_TEST (EffectModule, RandomEventsStayFiniteAndAllocateNothing)
{
   for (double fs : { 44100.0, 48000.0, 96000.0, 192000.0 })
   {
      SCOPED_TRACE (fs);
      Rig <TypeParam>   rig (fs);
      std::mt19937   gen (1234);
      std::uniform_real_distribution <float> noise (-1.f, 1.f);
      std::vector <float> in0 (64);
      std::vector <float> in1 (64);
      const float *  src_arr [2] = { in0.data (), in1.data () };
      bool           finite_flag = true;
      const int      nbr_blk = int (fs * 10) / 64;
      for (int blk = 0; blk < nbr_blk && finite_flag; ++blk)
      {
         for (int i = 0; i < 64; ++i)
         {
            in0 [size_t (i)] = noise (gen);
            in1 [size_t (i)] = noise (gen);
         }
         queue_random_events <TypeParam> (rig._h, gen);
         rig._h.process_block (src_arr, 2, 2, 64);
         finite_flag =
            is_finite (rig._h.get_out (0), 64) && is_finite (rig._h.get_out (1), 64);
      }
      EXPECT_TRUE (finite_flag);
      EXPECT_EQ (rig._h.get_alloc_count (), 0u);
   }
}



TYPED_TEST (EffectModule, SilenceInGivesSilenceOut)
{
   Rig <TypeParam>   rig (48000);
   TypeParam::set_active (rig._h);
   const std::vector <float>  zero (48000, 0.f);
   const auto     out = rig._h.run ({ zero, zero }, 2);
   for (const auto &chn : out)
   {
      const auto     loud = std::count_if (chn.begin () + SilenceFrom <TypeParam>::value, chn.end (), [] (float x) {
         return ! (std::fabs (x) <= SilenceTol <TypeParam>::value);
      });
      EXPECT_EQ (loud, 0);
   }
}



// A clear request wipes the history: what follows sounds as from a new
// instance that had the same settings when it was reset.
TYPED_TEST (EffectModule, ClearRequestMatchesAFreshInstance)
{
   if (! ClearIsFresh <TypeParam>::value)
   {
      GTEST_SKIP () << "the module keeps part of its state across a clear";
   }
   const double   fs   = 44100;
   const int      from = ClearMatchFrom <TypeParam>::value;
   const int      len  = from + 8192;
   Rig <TypeParam>   used (fs);
   std::mt19937   gen (99);
   const auto     noise_a = velq_test::make_noise (64 * 200, 11u, 0.5f);
   const auto     noise_b = velq_test::make_noise (64 * 200, 12u, 0.5f);
   for (int blk = 0; blk < 100; ++blk)
   {
      queue_random_events <TypeParam> (used._h, gen);
      const float *  src_arr [2] = { noise_a.data () + blk * 64, noise_b.data () + blk * 64 };
      used._h.process_block (src_arr, 2, 2, 64);
   }
   // The same settings for both, then time for every ramp to end
   TypeParam::set_active (used._h);
   used._h.run ({ noise_b, noise_a }, 2);

   const auto     in0 = velq_test::make_noise (len, 21u, 0.5f);
   const auto     in1 = velq_test::make_noise (len, 22u, 0.5f);
   used._h.req_reset (false, true);
   Align <TypeParam>::send (used._h);
   const auto     out_used = used._h.run ({ in0, in1 }, 2);

   // A block gives the new instance its settings, the reset settles them.
   Rig <TypeParam>   fresh (fs);
   TypeParam::set_active (fresh._h);
   Align <TypeParam>::send (fresh._h);
   const std::vector <float>  zero (64, 0.f);
   fresh._h.run ({ zero, zero }, 2);
   fresh._h.reset (fs);
   const auto     out_fresh = fresh._h.run ({ in0, in1 }, 2);

   EXPECT_NE (out_fresh [0], in0);
   for (int chn = 0; chn < 2; ++chn)
   {
      const auto &   u = out_used [size_t (chn)];
      const auto &   f = out_fresh [size_t (chn)];
      int            nbr_diff = 0;
      for (size_t i = size_t (from); i < u.size (); ++i)
      {
         nbr_diff += ! (std::fabs (u [i] - f [i]) <= ClearMatchTol <TypeParam>::value);
      }
      EXPECT_EQ (nbr_diff, 0) << chn;
   }
}



// Two channels are processed at most, further outputs copying output 0;
// see LinkedChn for the other way.
TYPED_TEST (EffectModule, ExtraOutputsCopyOutputZero)
{
   const auto     in0 = velq_test::make_noise (4096, 31u, 0.5f);
   const auto     in1 = velq_test::make_noise (4096, 32u, 0.5f);
   const auto     in2 = velq_test::make_noise (4096, 33u, 0.5f);

   Rig <TypeParam>   mono (44100);
   TypeParam::set_active (mono._h);
   const auto     out_mono = mono._h.run ({ in0 }, 2);
   EXPECT_NE (out_mono [0], in0);
   if (ExtraOutUntouched <TypeParam>::value)
   {
      // Still the harness's marker
      EXPECT_TRUE (std::all_of (out_mono [1].begin (), out_mono [1].end (), [] (float x) {
         return std::isnan (x);
      }));
   }
   else if (MixChn <TypeParam>::value)
   {
      // Each output gets its own channel's processing of input 0.
      EXPECT_NE (out_mono [1], out_mono [0]);
   }
   else
   {
      EXPECT_EQ (out_mono [1], out_mono [0]);
   }

   Rig <TypeParam>   stereo (44100);
   TypeParam::set_active (stereo._h);
   const auto     out_stereo = stereo._h.run ({ in0, in1 }, 2);

   Rig <TypeParam>   three (44100);
   TypeParam::set_active (three._h);
   const auto     out_three = three._h.run ({ in0, in1, in2 }, 3);
   EXPECT_EQ (
      out_three [0],
      (MixChn <TypeParam>::value || SharedDet <TypeParam>::value) ? out_stereo [0] : out_mono [0]
   );
   if (ExtraOutUntouched <TypeParam>::value)
   {
      EXPECT_EQ (out_three [1], out_stereo [1]);
      EXPECT_TRUE (std::all_of (out_three [2].begin (), out_three [2].end (), [] (float x) {
         return std::isnan (x);
      }));
   }
   else if (LinkedChn <TypeParam>::value)
   {
      // Every channel gets the gain that the first one gets.
      const std::vector <float> * in_arr [3] = { &in0, &in1, &in2 };
      double         err_max = 0;
      for (int c = 1; c < 3; ++c)
      {
         for (size_t i = 0; i < in0.size (); ++i)
         {
            if (std::fabs (in0 [i]) > 1e-3f)
            {
               const double   g = double (out_three [0] [i]) / in0 [i];
               err_max = std::max (err_max, std::fabs (out_three [c] [i] - (*in_arr [c]) [i] * g));
            }
         }
      }
      EXPECT_LT (err_max, 1e-5);
   }
   else
   {
      EXPECT_EQ (out_three [1], out_stereo [1]);
      EXPECT_EQ (out_three [2], out_three [0]);
   }
}



TYPED_TEST (EffectModule, EventsNamingNoParameterAreIgnored)
{
   const auto     in = velq_test::make_noise (4096, 41u, 0.5f);
   Rig <TypeParam>   plain (44100);
   TypeParam::set_active (plain._h);
   const auto     out_plain = plain._h.run_mono (in);

   Rig <TypeParam>   other (44100);
   TypeParam::set_active (other._h);
   for (int index : { -1, TypeParam::_nbr_param, 1000 })
   {
      other._h.set_param_nrm (index, 0.25f);
   }
   const auto     out_other = other._h.run_mono (in);
   EXPECT_EQ (out_other, out_plain);
}



// A low corner at a high rate puts the poles next to z = 1: a filter
// designed or run without enough precision falls silent, drifts or blows
// up under a held setting. Each frequency, time and corner parameter is
// held at its minimum, then at its maximum, for 5 s of a steady input at
// every rate: the output stays finite, does not fall silent, and its level
// over the last 3 s holds within 1 dB.
TYPED_TEST (EffectModule, ExtremeFrequenciesAndTimesHoldAtEveryRate)
{
   typedef ModuleHarness H;
   typename TypeParam::Desc   desc;
   auto           idx_list = list_freq_time_params (desc);
   const auto     corner_list = CornerParams <TypeParam>::get ();
   idx_list.insert (idx_list.end (), corner_list.begin (), corner_list.end ());
   if (idx_list.empty ())
   {
      GTEST_SKIP () << "no frequency or time parameter";
   }
   for (double fs : { 44100.0, 48000.0, 96000.0, 192000.0 })
   {
      SCOPED_TRACE (fs);
      const int      win = int (fs / 2);
      const auto     in  = make_three_tones (win * 10, fs);
      for (int index : idx_list)
      {
         const auto &   info = desc.get_param_info (mfx::piapi::ParamCateg_GLOBAL, index);
         SCOPED_TRACE (info.get_name (0));
         for (bool max_flag : { false, true })
         {
            SCOPED_TRACE (max_flag ? "max" : "min");
            Rig <TypeParam>   rig (fs);
            rig._h.reset (fs, H::_max_blk_long);
            TypeParam::set_active (rig._h);
            HoldSteady <TypeParam>::set (rig._h);
            rig._h.set_param_nat (index, max_flag ? info.get_nat_max () : info.get_nat_min ());
            AdjustExtremes <TypeParam>::set (rig._h, index, max_flag);
            const auto     out = rig._h.run_mono (in, H::_max_blk_long);
            ASSERT_TRUE (is_finite (out.data (), int (out.size ())));
            // The half-second windows of the last 3 s
            const auto     lvl = velq_test::window_levels (out.data () + 4 * win, win, 6);
            EXPECT_GT (lvl.lo, 1e-4);
            EXPECT_LE (lvl.spread_db (), 1.0);
         }
      }
   }
}
