#pragma once

#include "mfx/dsp/spat/fv/DelayBase.h"

namespace mfx
{
namespace dsp
{
namespace spat
{
namespace fv
{

// A damped feedback comb: y = the sample written delay samples earlier;
// s = s * damp + feedback * (1 - damp) * y; the ring takes x + s.
class DelayComb : public DelayBase
{
public:
   void set_delay (int delay);
   void set_feedback (float fdbk);
   void set_damp (float damp);
   void clear_buffers ();

   // dst may equal src. Silence until the delay is set.
   void process_block (float dst [], const float src [], int nbr_spl);

private:
   void update_fdbk_damp ();

   float _fdbk = 0;
   float _damp = 0;
   float _fdbk_damp = 0;            // _fdbk * (1 - _damp)
   float _state = 0;
};

} // namespace fv
} // namespace spat
} // namespace dsp
} // namespace mfx
