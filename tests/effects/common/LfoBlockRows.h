#pragma once

#include "../ParamTable.h"

#include <vector>

namespace velq_test
{

// The rows of the LFO parameter block, its waveform default given by its
// label; the harmonic tremolo writes the sample-and-hold names with
// capitals.
void  append_lfo_block_rows (std::vector <ParamExpect> &table, double wf_def, const char *wf_txt, bool snh_capitals);

} // namespace velq_test
