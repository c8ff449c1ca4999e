#pragma once

#include <cstdint>

namespace mfx
{
namespace dsp
{
namespace shape
{

// Replaces the input by linear ramps: over each segment of random length
// (a quarter to four times the period of 2300 Hz) the output moves to the
// mean of the input over the previous segment.
class DistRandWalk
{
public:
   void set_sample_freq (float sample_freq);
   // Starts a new segment at the next sample; the random sequence goes on.
   void clear_buffers ();
   // dst may equal src.
   void process_block (float *dst, const float *src, int nbr_spl);

private:
   void start_segment ();

   float _sample_freq = 44100;
   uint32_t _rnd_state = 1;
   int32_t _sum_ofs = 131072;                 // centres the sum of four draws
   float _exp_scale = 1.0f / 65536;
   float _sum = 0;
   float _out = 0;
   float _step = 0;
   float _base_len = 44100.0f / 2300;         // samples
   int32_t _pos = 0;
   int32_t _len = 1;
};

} // namespace shape
} // namespace dsp
} // namespace mfx
