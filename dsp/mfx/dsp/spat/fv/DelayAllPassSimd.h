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

// A Schroeder all-pass: b = the sample written delay samples earlier;
// y = b - x; the ring takes coef * b + x. Four samples at a time, with the
// same values as one at a time.
class DelayAllPassSimd : public DelayBase
{
public:
   void set_coef (float coef) { _coef = coef; }
   float get_coef () const { return _coef; }

   // dst may equal src. Silence until the delay is set.
   void process_block (float dst [], const float src [], int nbr_spl);

private:
   float _coef = 0.5f;
};

} // namespace fv
} // namespace spat
} // namespace dsp
} // namespace mfx
