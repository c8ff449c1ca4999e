#pragma once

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

// Phase generator with "chaos": every two thirds of a period it may start
// an event that, over 0.25 to 4 periods, either bumps the phase away and
// back or slides it smoothly by a whole cycle (a skipped or repeated cycle).
class PhaseGenChaos
{
public:
   static constexpr int CHAOS_MAX = 256;

   void set_sample_freq (double sample_freq);
   void set_period (double per);
   void set_phase (double phase) { _phase_gen.set_phase (phase); }
   // 0 .. 1; below 1/256 no event starts and a running one stops.
   void set_chaos (double chaos);
   void tick (int nbr_spl);
   // The generator's phase with the event's offset, wrapped into [0, 1).
   double get_phase () const;
   // Forgets any event and restarts the random sequence; the phase stays.
   void clear_buffers ();

private:
   void update_interval ();
   void start_event ();

   int32_t _interval_len = 256;
   int32_t _interval_pos = 0;
   double _event_pos = 0;         // -1 .. 1 during an event
   double _event_step = 0;
   double _phase_ofs = 0;
   double _bump_amp = 1.0;
   int32_t _chaos = 0;            // 0 .. CHAOS_MAX
   PhaseGen _phase_gen;
   uint32_t _rnd_state = 1;
   int32_t _event_kind = 0;       // 1: step, 0: bump
   int32_t _event_neg = 0;
   bool _event_running = false;
};

} // namespace lfo
} // namespace ctrl
} // namespace dsp
} // namespace mfx
