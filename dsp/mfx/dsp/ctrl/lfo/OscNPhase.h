#pragma once

#include "mfx/dsp/ctrl/lfo/OscInterface.h"
#include "mfx/dsp/ctrl/lfo/PhaseDist.h"

#include <cstdint>

namespace mfx
{
namespace dsp
{
namespace ctrl
{
namespace lfo
{

// A sine whose phase jumps by a fixed offset at every step of a counter, so
// it cycles through n phases. var0 speeds the counter up (1 to 256 steps per
// period); var1 sets n (2 to 8). The two-phase variant always alternates
// between two phases, var1 giving their distance.
class OscNPhase final : public OscInterface
{
public:
   explicit OscNPhase (bool two_phase) noexcept;

protected:
   void do_set_sample_freq (double sample_freq) override;
   void do_set_period (double per) override;
   void do_set_phase (double phase) override;
   void do_set_chaos (double /*chaos*/) override {}
   void do_set_phase_dist (double dist) override { _dist.set_dist (dist); }
   void do_set_phase_dist_offset (double ofs) override { _dist.set_offset (ofs); }
   void do_set_sign (bool inv) override { _inv = inv; }
   void do_set_polarity (bool unipolar) override { _unipolar = unipolar; }
   void do_set_variation (int param, double val) override;
   bool do_is_using_variation (int param) const override;
   void do_tick (int nbr_spl) override;
   double do_get_val () const override;
   double do_get_phase () const override { return _phase; }
   void do_clear_buffers () override {}

private:
   void update ();

   double _sample_freq = 44100;
   double _phase = 0;
   double _phase_step;
   double _count = 0;               // 0 .. n, one unit per step
   double _count_step = 1.0 / 44100;
   double _var [2] = { 0, 0 };
   double _period = 1.0;
   double _step_phase_ofs;          // phase added per counter step
   float _speed_mult = 1.0f;
   int32_t _nbr_phases = 2;
   PhaseDist _dist;
   bool _inv = false;
   bool _unipolar = false;
   bool _two_phase;
};

} // namespace lfo
} // namespace ctrl
} // namespace dsp
} // namespace mfx
