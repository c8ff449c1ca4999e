/*
 * Times the frequency shifter through the shared runner. The host is declared before the module
 * constructed from it, so it is also destroyed after it.
 */
#include "ModuleBench.h"

#include "effects/freqsh/FreqShiftDesc.h"
#include "effects/freqsh/FrequencyShifter.h"
#include "mfx/PluginPoolHostMini.h"

namespace
{

using mfx::pi::freqsh::FreqShiftDesc;
using mfx::pi::freqsh::FrequencyShifter;

// Shifted by +350 Hz
void  bench_frequency_shifter (benchmark::State &state)
{
   mfx::PluginPoolHostMini host;
   FrequencyShifter  fx (host);
   velq_bench::run_module (state, fx, FreqShiftDesc (), { { FreqShiftDesc::Param_FREQ, 350 } });
}

} // namespace

BENCHMARK (bench_frequency_shifter);
