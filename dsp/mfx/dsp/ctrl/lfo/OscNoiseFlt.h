#pragma once

#include "mfx/dsp/ctrl/lfo/OscInterface.h"
#include "mfx/dsp/ctrl/lfo/PhaseGen.h"

#include <cstdint>

namespace mfx
{
namespace dsp
{
namespace ctrl
{
namespace lfo
{

// Random values at a low rate (one per 64 samples at 44.1 and 48 kHz),
// smoothed by NP one-pole low-pass filters with a cutoff of one cycle per
// period and a gain that keeps the level independent of the cutoff.
// Chaos, phase distortion, sign, polarity and variations do not apply.
template <int NP>
class OscNoiseFlt final : public OscInterface
{
   static_assert (NP == 1 || NP == 2, "one or two filter poles");

protected:
   void do_set_sample_freq (double sample_freq) override;
   void do_set_period (double per) override;
   void do_set_phase (double phase) override { _phase_gen.set_phase (phase); }
   void do_set_chaos (double /*chaos*/) override {}
   void do_set_phase_dist (double /*dist*/) override {}
   void do_set_phase_dist_offset (double /*ofs*/) override {}
   void do_set_sign (bool /*inv*/) override {}
   void do_set_polarity (bool /*unipolar*/) override {}
   void do_set_variation (int /*param*/, double /*val*/) override {}
   bool do_is_using_variation (int /*param*/) const override { return false; }
   void do_tick (int nbr_spl) override;
   double do_get_val () const override { return _state [NP - 1]; }
   double do_get_phase () const override { return _phase_gen.get_phase (); }
   void do_clear_buffers () override;

private:
   void update ();
   void refresh ();

   PhaseGen _phase_gen;
   uint32_t _rnd_state = 1;
   double _val_low = -1;
   double _val_high = 1;
   double _gain = 1;
   double _raw = 0;
   double _state [NP] = {};
   double _coef = 0;
   int32_t _count = 0;
   int32_t _interval = 64;
};

extern template class OscNoiseFlt <1>;
extern template class OscNoiseFlt <2>;

} // namespace lfo
} // namespace ctrl
} // namespace dsp
} // namespace mfx
