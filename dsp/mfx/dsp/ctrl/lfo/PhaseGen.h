#pragma once

namespace mfx
{
namespace dsp
{
namespace ctrl
{
namespace lfo
{

// A phase running from 0 to 1 once per period.
class PhaseGen
{
public:
   void set_sample_freq (double sample_freq);
   void set_period (double per);
   void set_phase (double phase) { _phase = phase; }
   double get_phase () const { return _phase; }
   double get_sample_freq () const { return _sample_freq; }
   double get_period () const { return _period; }
   void tick (int nbr_spl);

private:
   void update_step ();

   double _phase = 0;
   double _step = 1.0 / 44100;
   double _sample_freq = 44100;
   double _period = 1.0;
};

} // namespace lfo
} // namespace ctrl
} // namespace dsp
} // namespace mfx
