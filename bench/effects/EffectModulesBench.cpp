#include "../support/FtzScope.h"
#include "effects/colorme/ColorMe.h"
#include "effects/colorme/ColorMeDesc.h"
#include "effects/cpx/Compex.h"
#include "effects/cpx/CompexDesc.h"
#include "effects/dclip/DiodeClipper.h"
#include "effects/dclip/DiodeClipperDesc.h"
#include "effects/dist2/Disto2x.h"
#include "effects/dist2/Disto2xDesc.h"
#include "effects/dist2/DistoStage.h"
#include "effects/dist3/Dist3.h"
#include "effects/dist3/Dist3Desc.h"
#include "effects/dist1/DistoSimple.h"
#include "effects/dist1/DistoSimpleDesc.h"
#include "effects/distapf/DistApf.h"
#include "effects/distapf/DistApfDesc.h"
#include "effects/distpwm/DistoPwm.h"
#include "effects/distpwm/DistoPwmDesc.h"
#include "effects/distpwm2/DistoPwm2.h"
#include "effects/distpwm2/DistoPwm2Desc.h"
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
#include "fstb/AllocAlign.h"
#include "mfx/PluginPoolHostMini.h"
#include "mfx/piapi/EventTs.h"
#include "mfx/piapi/ProcInfo.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace
{

typedef std::vector <float, fstb::AllocAlign <float, 16> > BufAlign;
// Parameter index and natural value
typedef std::vector <std::pair <int, double> > Settings;

constexpr int  _blk = 64;

// Two channels of noise peaking at 0.25, the same in every run, read in
// blocks of _blk from the start again at the end, and one block of output
class NoiseIo
{
public:
   static constexpr int _len = _blk * 1024;

   NoiseIo ()
   {
      uint32_t       s = 1;
      for (int i = 0; i < _len; ++i)
      {
         s = s * 1664525u + 1013904223u;
         _in0 [size_t (i)] = float (int32_t (s)) * (0.25f / 2147483648.f);
         s = s * 1664525u + 1013904223u;
         _in1 [size_t (i)] = float (int32_t (s)) * (0.25f / 2147483648.f);
      }
   }

   NoiseIo (const NoiseIo &other) = delete;
   NoiseIo &      operator = (const NoiseIo &other) = delete;

   // The current block of both channels
   void           get_src (const float *src_arr [2]) const
   {
      src_arr [0] = _in0.data () + _pos;
      src_arr [1] = _in1.data () + _pos;
   }

   void           next ()
   {
      _pos += _blk;
      if (_pos >= _len)
      {
         _pos = 0;
      }
   }

   BufAlign       _in0 = BufAlign (_len);
   BufAlign       _in1 = BufAlign (_len);
   BufAlign       _out0 = BufAlign (_blk);
   BufAlign       _out1 = BufAlign (_blk);
   float *        _dst_arr [2] = { _out0.data (), _out1.data () };
   int            _pos = 0;
};

// Stereo noise at 48 kHz in 64-sample blocks through one module set up with
// the given values. sweep_index >= 0: that parameter moves every block
// between two normalised values, so its coefficients follow. silence_s > 0:
// the noise stops after the settling loop, and that many seconds of silence
// run before timing, which then measures the decaying tail.
template <class MODULE, class DESC>
void  bench_module (benchmark::State &state, const Settings &settings, int sweep_index, double silence_s = 0)
{
   mfx::PluginPoolHostMini host;
   MODULE         fx (host);
   int            latency = 0;
   fx.reset (48000, _blk, latency);

   NoiseIo        io;
   const DESC     desc;
   std::vector <mfx::piapi::EventTs> evt_arr (settings.size ());
   std::vector <const mfx::piapi::EventTs *> evt_ptr_arr (settings.size () + 1);
   for (size_t i = 0; i < settings.size (); ++i)
   {
      const int      index = settings [i].first;
      const double   nrm   = desc.get_param_info (mfx::piapi::ParamCateg_GLOBAL, index)
                                 .conv_nat_to_nrm (settings [i].second);
      evt_arr [i].type = mfx::piapi::EventType_PARAM;
      evt_arr [i].evt.param = { mfx::piapi::ParamCateg_GLOBAL, 0, index, float (nrm) };
      evt_ptr_arr [i] = &evt_arr [i];
   }
   mfx::piapi::EventTs  sweep_evt;
   sweep_evt.type = mfx::piapi::EventType_PARAM;
   sweep_evt.evt.param = { mfx::piapi::ParamCateg_GLOBAL, 0, sweep_index, 0.f };

   mfx::piapi::ProcInfo proc;
   proc.dst_arr     = io._dst_arr;
   proc.nbr_chn_in  = 2;
   proc.nbr_chn_out = 2;
   proc.nbr_spl     = _blk;
   proc.evt_arr     = evt_ptr_arr.data ();
   proc.nbr_evt     = int (settings.size ());

   int            blk_cnt = 0;
   auto           run_block = [&] ()
   {
      const float *  src_arr [2];
      io.get_src (src_arr);
      proc.src_arr = src_arr;
      fx.process_block (proc);
      proc.nbr_evt = 0;
      if (sweep_index >= 0)
      {
         ++ blk_cnt;
         sweep_evt.evt.param.val = ((blk_cnt & 1) != 0) ? 0.4f : 0.6f;
         evt_ptr_arr [0] = &sweep_evt;
         proc.nbr_evt = 1;
      }
      io.next ();
   };
   // Envelopes settle over the whole loop first.
   for (int blk = 0; blk < NoiseIo::_len / _blk; ++blk)
   {
      run_block ();
   }
   if (silence_s > 0)
   {
      std::fill (io._in0.begin (), io._in0.end (), 0.f);
      std::fill (io._in1.begin (), io._in1.end (), 0.f);
      const int      nbr_blk = int (silence_s * 48000) / _blk;
      for (int blk = 0; blk < nbr_blk; ++blk)
      {
         run_block ();
      }
   }

   for (auto _ : state)
   {
      run_block ();
      benchmark::DoNotOptimize (io._out0 [0]);
   }
   state.counters ["ns_per_frame"] = benchmark::Counter (
      double (state.iterations ()) * _blk,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert
   );
}

// Thresholds near the band levels of this noise: every notch is partly open.
Settings tssl_gating ()
{
   typedef mfx::pi::tssl::NoiseTessalineDesc Desc;
   Settings       s { { Desc::Param_LVL_GLOB, 0.01 } };
   for (int k = 0; k < Desc::_nbr_notches; ++k)
   {
      s.push_back ({ Desc::get_param_index (k, Desc::NotchParam_LVL), 2.0 });
      s.push_back ({ Desc::get_param_index (k, Desc::NotchParam_Q), 2.0 });
   }
   return s;
}

void  bench_tssl (benchmark::State &state)
{
   bench_module <mfx::pi::tssl::NoiseTessaline, mfx::pi::tssl::NoiseTessalineDesc> (
      state, tssl_gating (), -1
   );
}

void  bench_wah1 (benchmark::State &state, bool sweep_flag)
{
   bench_module <mfx::pi::wah1::Wah, mfx::pi::wah1::WahDesc> (
      state, {}, sweep_flag ? int (mfx::pi::wah1::WahDesc::Param_FREQ) : -1
   );
}

void  bench_wah2 (benchmark::State &state, bool sweep_flag)
{
   bench_module <mfx::pi::wah2::Wah2, mfx::pi::wah2::Wah2Desc> (
      state, {}, sweep_flag ? int (mfx::pi::wah2::Wah2Desc::Param_POS) : -1
   );
}

// Type "1A": 16 stages per channel
void  bench_spkem (benchmark::State &state)
{
   typedef mfx::pi::spkem::SpeakerEmuDesc Desc;
   bench_module <mfx::pi::spkem::SpeakerEmu, Desc> (
      state, { { Desc::Param_TYPE, Desc::Type_1A } }, -1
   );
}

// Defaults with the cut filter on. range (0): the tail 60 s after the
// noise stopped; range (1): flush-to-zero and denormals-are-zero set.
void  bench_fv (benchmark::State &state)
{
   typedef mfx::pi::fv::FreeverbDesc Desc;
   const velq_bench::FtzScope ftz (state.range (1) != 0);
   bench_module <mfx::pi::fv::Freeverb, Desc> (
      state, { { Desc::Param_LOW_CUT, 40 }, { Desc::Param_HIGH_CUT, 12000 } }, -1,
      (state.range (0) != 0) ? 60 : 0
   );
}

// Shifted by +350 Hz
void  bench_freqsh (benchmark::State &state)
{
   typedef mfx::pi::freqsh::FreqShiftDesc Desc;
   bench_module <mfx::pi::freqsh::FrequencyShifter, Desc> (
      state, { { Desc::Param_FREQ, 350 } }, -1
   );
}

// Depth "32", 1 ms all-pass delay, feedback and band-pass on, in the given
// stereo arrangement: one voice (Spat mix) or two (Spat sep)
void  bench_phase1 (benchmark::State &state, int stereo)
{
   typedef mfx::pi::phase1::PhaserDesc Desc;
   bench_module <mfx::pi::phase1::Phaser, Desc> (state, {
      { Desc::Param_DEPTH, 3 },
      { Desc::Param_AP_DELAY, 0.001 },
      { Desc::Param_AP_COEF, 0.3 },
      { Desc::Param_FDBK_LEVEL, 0.5 },
      { Desc::Param_FDBK_COLOR, 0.25 },
      { Desc::Param_BPF_Q, 1 },
      { Desc::Param_STEREO_MIX, stereo },
      { Desc::Param_SPEED, 0.5 }
   }, -1);
}

// The longest chain, 40 stages, with feedback
void  bench_phase2 (benchmark::State &state)
{
   typedef mfx::pi::phase2::Phaser2Desc Desc;
   bench_module <mfx::pi::phase2::Phaser2, Desc> (
      state, { { Desc::Param_NBR_STAGES, 20 }, { Desc::Param_FDBK_LVL, 0.5 } }, -1
   );
}

// Defaults: both bands modulated
void  bench_tremh (benchmark::State &state)
{
   bench_module <mfx::pi::tremh::HarmTrem, mfx::pi::tremh::HarmTremDesc> (
      state, {}, -1
   );
}

void  bench_trem1 (benchmark::State &state)
{
   bench_module <mfx::pi::trem1::Tremolo, mfx::pi::trem1::TremoloDesc> (
      state, {}, -1
   );
}

// Defaults with feedback
void  bench_smood (benchmark::State &state)
{
   typedef mfx::pi::smood::SkoolMoodDesc Desc;
   bench_module <mfx::pi::smood::SkoolMood, Desc> (
      state, { { Desc::Param_FDBK, 0.5 } }, -1
   );
}

void  bench_colorme (benchmark::State &state, bool sweep_flag)
{
   typedef mfx::pi::colorme::ColorMeDesc Desc;
   bench_module <mfx::pi::colorme::ColorMe, Desc> (
      state, { { Desc::Param_NBR_VOWELS, 4 } }, sweep_flag ? int (Desc::Param_MORPH) : -1
   );
}

// Compressing above -24 dB, expanding below, with a knee
void  bench_compex (benchmark::State &state)
{
   typedef mfx::pi::cpx::CompexDesc Desc;
   bench_module <mfx::pi::cpx::Compex, Desc> (state, {
      { Desc::Param_RATIO_H, 0.25 }, { Desc::Param_RATIO_L, 2 },
      { Desc::Param_THRESH, -4 }, { Desc::Param_KNEE_SHAPE, 1 }
   }, -1);
}

void  bench_dist1 (benchmark::State &state, bool sweep_flag)
{
   typedef mfx::pi::dist1::DistoSimpleDesc Desc;
   bench_module <mfx::pi::dist1::DistoSimple, Desc> (
      state, { { Desc::Param_GAIN, 10 } }, sweep_flag ? int (Desc::Param_GAIN) : -1
   );
}

// Seven semitones up, default window
void  bench_psh1 (benchmark::State &state)
{
   typedef mfx::pi::psh1::PitchShift1Desc Desc;
   bench_module <mfx::pi::psh1::PitchShift1, Desc> (
      state, { { Desc::Param_PITCH, 7.0 / 12 } }, -1
   );
}

// All eight voices ringing, resonant feedback filter. Sweeping: the tune
// moves every block, so that every comb glides.
void  bench_hcomb (benchmark::State &state, bool sweep_flag)
{
   typedef mfx::pi::hcomb::HyperCombDesc Desc;
   Settings       s { { Desc::Param_FLT_RESO, 0.5 } };
   for (int v = 0; v < Desc::_nbr_voices; ++v)
   {
      s.push_back ({ Desc::get_param_index (v, Desc::ParamVoice_POLARITY), Desc::Polarity_POS });
   }
   bench_module <mfx::pi::hcomb::HyperComb, Desc> (
      state, s, sweep_flag ? int (Desc::Param_TUNE) : -1
   );
}

// Cutoff 1 kHz, resonance 0.9: LP4 takes the block path; BP4 with self-FM
// the sample-by-sample path.
void  bench_moog1 (benchmark::State &state, int mode, bool self_fm_flag)
{
   typedef mfx::pi::moog1::MoogLpfDesc Desc;
   bench_module <mfx::pi::moog1::MoogLpf, Desc> (state, {
      { Desc::Param_MODE, mode },
      { Desc::Param_CUTOFF, 1000 },
      { Desc::Param_RESO, 0.9 },
      { Desc::Param_SELF_FM, self_fm_flag ? 1 : 0 },
      { Desc::Param_SELF_FM_AMP, 2 },
      { Desc::Param_SELF_FM_FREQ, 500 }
   }, -1);
}

// Defaults: 5120 Hz, resonance 0.25, colour 0.75, drive 4, hard fold
void  bench_lpfs (benchmark::State &state)
{
   bench_module <mfx::pi::lpfs::Squeezer, mfx::pi::lpfs::SqueezerDesc> (state, {}, -1);
}

// Both lines apart with ping-pong and band-pass settings of their own;
// sweeping: the left time moves every block, so a crossfade always runs.
void  bench_dly1 (benchmark::State &state, bool sweep_flag)
{
   typedef mfx::pi::dly1::DelayDesc Desc;
   bench_module <mfx::pi::dly1::Delay, Desc> (state, {
      { Desc::Param_LINK, 0 }, { Desc::Param_TIME_R, 0.25 },
      { Desc::Param_PING_PONG, 0.3 },
      { Desc::Param_FILTER_L, -0.2 }, { Desc::Param_FILTER_R, 0.3 }
   }, sweep_flag ? int (Desc::Param_TIME_L) : -1);
}

// Four voices with feedback, at the base rate or four times it
void  bench_flancho (benchmark::State &state, int ovrspl)
{
   typedef mfx::pi::flancho::FlanchoDesc Desc;
   bench_module <mfx::pi::flancho::Flancho, Desc> (state, {
      { Desc::Param_NBR_VOICES, 4 }, { Desc::Param_FDBK, 0.5 },
      { Desc::Param_OVRSPL, ovrspl }
   }, -1);
}

// Drive 100: both diodes and the pre-clipper at work
void  bench_dclip (benchmark::State &state)
{
   typedef mfx::pi::dclip::DiodeClipperDesc Desc;
   bench_module <mfx::pi::dclip::DiodeClipper, Desc> (
      state, { { Desc::Param_GAIN, 100 } }, -1
   );
}

// One stage of the double distortion on the same noise, driven 10 times
// into the given type
void  bench_disto_stage (benchmark::State &state, int type)
{
   mfx::pi::dist2::DistoStage stage;
   stage.set_type (float (type));
   stage.set_gain (10);
   stage.set_bias (0.3f);
   stage.set_lpf_freq (20480);
   double         latency = 0;
   stage.reset (48000, _blk, latency);

   NoiseIo        io;
   for (auto _ : state)
   {
      const float *  src_arr [2];
      io.get_src (src_arr);
      stage.process_block (io._dst_arr, src_arr, _blk, 2);
      benchmark::DoNotOptimize (io._out0 [0]);
      io.next ();
   }
   state.counters ["ns_per_frame"] = benchmark::Counter (
      double (state.iterations ()) * _blk,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert
   );
}

// Gain 32, at the base rate or four times it
void  bench_distapf (benchmark::State &state, int ovrspl)
{
   typedef mfx::pi::distapf::DistApfDesc Desc;
   bench_module <mfx::pi::distapf::DistApf, Desc> (
      state, { { Desc::Param_GAIN, 32 }, { Desc::Param_OVRSPL, ovrspl } }, -1
   );
}

void  bench_distpwm (benchmark::State &state)
{
   bench_module <mfx::pi::distpwm::DistoPwm, mfx::pi::distpwm::DistoPwmDesc> (
      state, {}, -1
   );
}

// all_flag false: the defaults, as a slot runs it (one "Rect"). True: all
// four oscillators sounding, one of each smooth waveform, and density
// below 1.
void  bench_distpwm2 (benchmark::State &state, bool all_flag)
{
   namespace d2 = mfx::pi::distpwm2;
   Settings       s;
   if (all_flag)
   {
      s.push_back ({ d2::Param_DENSITY, 0.5 });
      for (int osc = 0; osc < d2::_nbr_osc; ++osc)
      {
         s.push_back ({ d2::get_osc_param (osc, d2::OscParam_TYPE), 1 + osc });
         s.push_back ({ d2::get_osc_param (osc, d2::OscParam_LVL), 0.5 });
      }
   }
   bench_module <d2::DistoPwm2, d2::DistoPwm2Desc> (state, s, -1);
}

void  bench_dtone1 (benchmark::State &state, bool sweep_flag)
{
   typedef mfx::pi::dtone1::DistToneDesc Desc;
   bench_module <mfx::pi::dtone1::DistTone, Desc> (
      state, {}, sweep_flag ? int (Desc::Param_TONE) : -1
   );
}

// Defaults (two "Arcsinh" stages), or the analyser's modifiers, both
// stages driven into "Tanh" and "Porridge", and density at work
void  bench_dist2 (benchmark::State &state, bool busy_flag)
{
   typedef mfx::pi::dist2::Disto2xDesc Desc;
   typedef mfx::pi::dist2::DistoStage  Stage;
   Settings       s;
   if (busy_flag)
   {
      s = {
         { Desc::Param_XOVER_FREQ, 200 }, { Desc::Param_ATK_GAIN, 4 },
         { Desc::Param_SUS_GAIN, 0.5 }, { Desc::Param_DENSITY, 0.5 },
         { Desc::get_stage_param (0, Desc::ParamStage_TYPE), Stage::Type_TANH },
         { Desc::get_stage_param (0, Desc::ParamStage_GAIN), 10 },
         { Desc::get_stage_param (1, Desc::ParamStage_TYPE), Stage::Type_PORRIDGE },
         { Desc::get_stage_param (1, Desc::ParamStage_GAIN), 3 },
         { Desc::Param_S12_MIX, 0.7 }, { Desc::Param_LB_MIX, 0.2 }
      };
   }
   bench_module <mfx::pi::dist2::Disto2x, Desc> (state, s, -1);
}

// Gain 10 into "Tanh", class A with the bias from the input; or class B
// with the bias from the output (sub-blocks of 16) and the supply on
void  bench_dist3 (benchmark::State &state, bool fdbk_psu_flag)
{
   typedef mfx::pi::dist3::Dist3Desc Desc;
   Settings       s {
      { Desc::Param_GAIN, 10 }, { Desc::Param_TYPE, mfx::pi::dist3::Shaper::Type_TANH },
      { Desc::Param_BIAS_D, 0.3 }
   };
   if (fdbk_psu_flag)
   {
      s.insert (s.end (), {
         { Desc::Param_CLASS, Desc::Class_B },
         { Desc::Param_BIAS_SRC, Desc::BiasSrc_FDBK },
         { Desc::Param_PSU_OVRL, 1 }, { Desc::Param_PSU_LOAD, 2 }
      });
   }
   bench_module <mfx::pi::dist3::Dist3, Desc> (state, s, -1);
}

} // namespace

BENCHMARK (bench_dclip);
BENCHMARK_CAPTURE (bench_dist2, defaults, false);
BENCHMARK_CAPTURE (bench_dist2, busy, true);
BENCHMARK_CAPTURE (bench_dist3, direct, false);
BENCHMARK_CAPTURE (bench_dist3, fdbk_psu, true);
BENCHMARK_CAPTURE (bench_disto_stage, porridge, int (mfx::pi::dist2::DistoStage::Type_PORRIDGE));
BENCHMARK_CAPTURE (bench_disto_stage, tanh, int (mfx::pi::dist2::DistoStage::Type_TANH));
BENCHMARK_CAPTURE (bench_disto_stage, belt, int (mfx::pi::dist2::DistoStage::Type_BELT));
BENCHMARK (bench_freqsh);
BENCHMARK (bench_lpfs);
BENCHMARK_CAPTURE (bench_moog1, lp4, int (mfx::pi::moog1::MoogLpfDesc::Mode_LP4), false);
BENCHMARK_CAPTURE (bench_moog1, bp4_self_fm, int (mfx::pi::moog1::MoogLpfDesc::Mode_BP4), true);
BENCHMARK_CAPTURE (bench_phase1, spat_mix, int (mfx::pi::phase1::PhaserDesc::Stereo_SPAT_MIX));
BENCHMARK_CAPTURE (bench_phase1, spat_sep, int (mfx::pi::phase1::PhaserDesc::Stereo_SPAT_SEP));
BENCHMARK (bench_psh1);
BENCHMARK_CAPTURE (bench_hcomb, still, false);
BENCHMARK_CAPTURE (bench_hcomb, gliding, true);
BENCHMARK (bench_spkem);
BENCHMARK (bench_fv)->ArgNames ({ "tail", "ftz" })->Args ({ 0, 0 })->Args ({ 1, 0 })->Args ({ 1, 1 });
BENCHMARK (bench_tssl);
BENCHMARK_CAPTURE (bench_wah1, still, false);
BENCHMARK_CAPTURE (bench_wah1, sweeping, true);
BENCHMARK_CAPTURE (bench_wah2, still, false);
BENCHMARK_CAPTURE (bench_wah2, sweeping, true);
BENCHMARK (bench_phase2);
BENCHMARK (bench_tremh);
BENCHMARK (bench_trem1);
BENCHMARK (bench_smood);
BENCHMARK_CAPTURE (bench_colorme, still, false);
BENCHMARK_CAPTURE (bench_colorme, sweeping, true);
BENCHMARK (bench_compex);
BENCHMARK_CAPTURE (bench_dist1, still, false);
BENCHMARK_CAPTURE (bench_dist1, sweeping, true);
BENCHMARK_CAPTURE (bench_dly1, still, false);
BENCHMARK_CAPTURE (bench_dly1, sweeping, true);
BENCHMARK_CAPTURE (bench_flancho, x1, 0);
BENCHMARK_CAPTURE (bench_flancho, x4, 1);
BENCHMARK_CAPTURE (bench_distapf, x1, 0);
BENCHMARK_CAPTURE (bench_distapf, x4, 1);
BENCHMARK (bench_distpwm);
BENCHMARK_CAPTURE (bench_distpwm2, defaults, false);
BENCHMARK_CAPTURE (bench_distpwm2, all_osc, true);
BENCHMARK_CAPTURE (bench_dtone1, still, false);
BENCHMARK_CAPTURE (bench_dtone1, sweeping, true);
