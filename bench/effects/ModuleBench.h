#pragma once

#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInterface.h"

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

namespace velq_bench
{

// Runs a reset module on stereo noise at 48 kHz in 64-sample blocks, after
// the parameters (index, natural value) and a settling time; reports ns per
// stereo frame.
void  run_module (benchmark::State &state, mfx::piapi::PluginInterface &fx, const mfx::piapi::PluginDescInterface &desc, const std::vector <std::pair <int, double> > &param_list);

} // namespace velq_bench
