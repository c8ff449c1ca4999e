/*
 * Times one phaser setting through the shared module runner, once per stereo arrangement, so the
 * two registered results differ only in the value given to Param_STEREO_MIX.
 */
#include "ModuleBench.h"

#include "effects/phase1/Phaser.h"
#include "effects/phase1/PhaserDesc.h"
#include "mfx/PluginPoolHostMini.h"

namespace
{

using mfx::pi::phase1::Phaser;
using mfx::pi::phase1::PhaserDesc;

// Depth "32", 1 ms all-pass delay, feedback and band-pass on, in the given
// stereo arrangement
void  bench_phaser (benchmark::State &state, int stereo)
{
   // Declared before the effect that is constructed from it, so the host is also destroyed after
   // it.
   mfx::PluginPoolHostMini host;
   Phaser         fx (host);
   velq_bench::run_module (state, fx, PhaserDesc (), {
      { PhaserDesc::Param_DEPTH, 3 },
      { PhaserDesc::Param_AP_DELAY, 0.001 },
      { PhaserDesc::Param_AP_COEF, 0.3 },
      { PhaserDesc::Param_FDBK_LEVEL, 0.5 },
      { PhaserDesc::Param_FDBK_COLOR, 0.25 },
      { PhaserDesc::Param_BPF_Q, 1 },
      { PhaserDesc::Param_STEREO_MIX, stereo },
      { PhaserDesc::Param_SPEED, 0.5 }
   });
}

} // namespace

BENCHMARK_CAPTURE (bench_phaser, spat_mix_one_voice, PhaserDesc::Stereo_SPAT_MIX);
BENCHMARK_CAPTURE (bench_phaser, spat_sep_two_voices, PhaserDesc::Stereo_SPAT_SEP);
