#pragma once

#include "mfx/dsp/ctrl/lfo/OscInterface.h"
#include "mfx/dsp/ctrl/lfo/PhaseDist.h"
#include "mfx/dsp/ctrl/lfo/PhaseGenChaos.h"

namespace mfx
{
namespace dsp
{
namespace ctrl
{
namespace lfo
{

// Defaults of a waveform policy: no variations, and sign and polarity
// applied to the bipolar curve by the oscillator.
struct WaveformBase
{
   static constexpr bool OWN_LEVELS = false;
   void set_variation (int /*param*/, double /*val*/) {}
   bool is_using_variation (int /*param*/) const { return false; }
   void set_levels (bool /*inv*/, bool /*unipolar*/) {}
};

// An oscillator on the chaotic phase generator with phase distortion, sign
// and polarity; WF gives the waveform of the phase, bipolar (-1 .. 1).
// A policy with OWN_LEVELS applies sign and polarity itself.
template <class WF>
class OscShaped final : public OscInterface
{
protected:
   void do_set_sample_freq (double sample_freq) override { _phase_gen.set_sample_freq (sample_freq); }
   void do_set_period (double per) override { _phase_gen.set_period (per); }
   void do_set_phase (double phase) override { _phase_gen.set_phase (phase); }
   void do_set_chaos (double chaos) override { _phase_gen.set_chaos (chaos); }
   void do_set_phase_dist (double dist) override { _dist.set_dist (dist); }
   void do_set_phase_dist_offset (double ofs) override { _dist.set_offset (ofs); }
   void do_set_sign (bool inv) override
   {
      _inv = inv;
      _wf.set_levels (_inv, _unipolar);
   }
   void do_set_polarity (bool unipolar) override
   {
      _unipolar = unipolar;
      _wf.set_levels (_inv, _unipolar);
   }
   void do_set_variation (int param, double val) override { _wf.set_variation (param, val); }
   bool do_is_using_variation (int param) const override { return _wf.is_using_variation (param); }
   void do_tick (int nbr_spl) override { _phase_gen.tick (nbr_spl); }
   double do_get_val () const override
   {
      const double p = _dist.process (_phase_gen.get_phase ());
      const double y = _wf (p);
      return WF::OWN_LEVELS ? y : apply_sign_polarity (y, _inv, _unipolar);
   }
   double do_get_phase () const override { return _phase_gen.get_phase (); }
   void do_clear_buffers () override { _phase_gen.clear_buffers (); }

private:
   PhaseGenChaos _phase_gen;
   PhaseDist _dist;
   bool _inv = false;
   bool _unipolar = false;
   WF _wf;
};

} // namespace lfo
} // namespace ctrl
} // namespace dsp
} // namespace mfx
