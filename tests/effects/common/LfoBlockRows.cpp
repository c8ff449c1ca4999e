/*
 * Adds the expected names, units, ranges, defaults and default texts of one LFO block to the end
 * of the caller's table.
 */
#include "LfoBlockRows.h"

namespace velq_test
{

// Nothing already in the table is moved or replaced, so rows for parameters that come before the
// block must be added first.
void  append_lfo_block_rows (std::vector <ParamExpect> &table, double wf_def, const char *wf_txt, bool snh_capitals)
{
   // Both choices are string literals, which last for the whole program, so the pointer cannot
   // dangle in the table.
   const char *   snh_names = snh_capitals
      ? "SnH\nSplHold\nSample & Hold\nSample And Hold"
      : "SnH\nSplHold\nSample & hold\nSample and hold";
   // Percent rows show 100 times the natural value, so 0.5 reads " 50.0". The degree sign is
   // spelled as its two UTF-8 bytes.
   table.insert (table.end (),
   {
      { "W\nWavef\nWaveform"                    , ""          , 0, 0, 8, wf_def, wf_txt    },
      { snh_names                               , "%"         , 0, 0, 1, 0     , "  0.0"   },
      { "Sm\nSmooth\nSmoothing"                 , "%"         , 0, 0, 1, 0     , "  0.0"   },
      { "C\nChaos\nChaos amt\nChaos amount"     , "%"         , 0, 0, 1, 0     , "  0.0"   },
      { "PDA\nPhDistA\nPhDistAmt\nPhase dist amt\nPhase dist amount\nPhase distortion amount",
                                                  "%"         , 0, 0, 1, 0.5   , " 50.0"   },
      { "PDO\nPhDistO\nPhDistOfs\nPhase dist ofs\nPhase dist offset\nPhase distortion offset",
                                                  "%"         , 0, 0, 1, 0     , "  0.0"   },
      { "Si\nSign"                              , ""          , 0, 0, 1, 0     , "Normal"  },
      { "Po\nPolar\nPolarity"                   , ""          , 0, 0, 1, 0     , "Bipolar" },
      { "V1\nVar 1\nVariation 1"                , "%"         , 0, 0, 1, 0     , "  0.0"   },
      { "V2\nVar 2\nVariation 2"                , "%"         , 0, 0, 1, 0     , "  0.0"   },
      { "PS\nPh set\nPhase set"                 , "\xC2\xB0"  , 0, 0, 1, 0     , "  0"     },
   });
}

} // namespace velq_test
