#pragma once

namespace mfx
{
namespace dsp
{
namespace ctrl
{
namespace lfo
{

// Phase distortion: two linear pieces that move the phase `dist` (counted
// from the offset) to the middle of the cycle, so the first half of the
// waveform is squeezed or stretched against the second.
class PhaseDist
{
public:
   void set_dist (double dist);
   void set_offset (double ofs) { _offset = ofs; }
   double process (double phase) const;

private:
   double _threshold = 0.5;
   double _offset = 0;
   double _slope_1 = 1.0;
   double _slope_2 = 1.0;
   double _addend_2 = 0;
   bool _active = false;
};

} // namespace lfo
} // namespace ctrl
} // namespace dsp
} // namespace mfx
