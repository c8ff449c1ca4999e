#include "fxslot/QZ_NoiseVostane.h"

#include "mfx/piapi/ProcInfo.h"

#include <algorithm>

namespace
{

constexpr int NBR_FORWARDED = 9;

// Output entries.
constexpr int OUT_REMOVED = 2;
constexpr int OUT_TAP = 4;
constexpr int OUT_CONTROL = 20;

constexpr float N = -1.0f;   // no source band

} // namespace

// Band sources, blends, bypasses, two further matrix rows, solos,
// inversion, amount, then removed part, tapped band and tap switch.
const float QZ_NoiseVostane::NEUTRAL_CONTROL [CONTROL_LEN] = {
   N, N, N, N, N, N, N, N,
   1, 1, 1, 1, 1, 1, 1, 1,
   0, 0, 0, 0, 0, 0, 0, 0,
   N, N, N, N, N, N, N, N,
   0, 0, 0, 0, 0, 0, 0, 0,
   0, 0, 0, 0, 0, 0, 0, 0,
   0, 1, 0, 0, 0, 0, 0, 0,
   0, 0, 0, 0, 0, 0, 0, 0,
};

QZ_NoiseVostane::QZ_NoiseVostane (const FX_Module_Builders &builders, double sample_rate)
: QZ_Module (builders, NBR_FORWARDED, sample_rate)
{
}

void QZ_NoiseVostane::call_Module (mfx::piapi::ProcInfo &proc)
{
   float *dst [NBR_OUT_ENTRIES];
   dst [0] = proc.dst_arr [0];
   dst [1] = proc.dst_arr [1];
   dst [OUT_REMOVED] = nullptr;
   dst [OUT_REMOVED + 1] = nullptr;
   std::fill (dst + OUT_TAP, dst + OUT_CONTROL, static_cast <float *> (_scratch));
   dst [OUT_CONTROL] = _control;
   std::copy (NEUTRAL_CONTROL, NEUTRAL_CONTROL + CONTROL_LEN, _control);

   proc.dst_arr = dst;
   proc.nbr_chn_out = NBR_OUT_ENTRIES;
   QZ_Module::call_Module (proc);
}
