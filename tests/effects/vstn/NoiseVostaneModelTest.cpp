/*
 * Feeds the same blocks and clears to the module, through its harness, and to a scalar model, then
 * compares their samples. In each round the module runs first, because the model takes its
 * thresholds from it instead of working them out from the parameters. The largest difference is
 * kept over a whole run and judged once per sample rate and look-ahead setting.
 */
#include "NoiseVostaneHarness.h"
#include "NoiseVostaneModel.h"

#include "effects/vstn/NoiseVostaneDesc.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <random>
#include <vector>

using velq_test::NoiseVostaneHarness;
using velq_test::NoiseVostaneModel;
using mfx::pi::vstn::NoiseVostaneDesc;

// Ten seconds of noise stepping between loud, quiet and silent, with random
// level events, clear requests, short and mono blocks, with and without the
// control block: the module's output equals the plain form's within 1e-6 of
// full scale, look-ahead off and on.
TEST (VstnNoiseVostane, OutputMatchesThePlainForm)
{
   for (double fs : { 44100.0, 48000.0, 96000.0 })
   {
      for (bool la_flag : { false, true })
      {
         NoiseVostaneHarness  h (fs, la_flag);
         NoiseVostaneModel    model (float (fs), la_flag);
         // The seed depends on the case, 48000 or 48001 at 48 kHz, so a failing case replays the
         // same events.
         std::mt19937   rnd (int (fs) + (la_flag ? 1 : 0));
         std::uniform_real_distribution <float> dist (0, 1);
         std::uniform_int_distribution <int>    pick_param (0, 8);
         std::uniform_int_distribution <int>    pick_len (1, 64);

         const int      len = int (fs * 10);
         auto           in0 = velq_test::make_noise (len, 3, 0.5f);
         auto           in1 = velq_test::make_noise (len, 4, 0.5f);
         const int      seg = int (fs * 0.3);
         for (int n = 0; n < len; ++n)
         {
            const float    lvl_arr [3] = { 1, 0.002f, 0 };
            // At 48 kHz a segment is 14400 samples: sample 14400 starts the 0.002 part, 28800 the
            // silence, and 43200 is loud again.
            const float    lvl = lvl_arr [(n / seg) % 3];
            in0 [size_t (n)] *= lvl;
            in1 [size_t (n)] *= lvl;
         }

         std::vector <float>  out_m0 (64);
         std::vector <float>  out_m1 (64);
         double         worst = 0;
         for (int pos = 0; pos < len; )
         {
            const int      blk = std::min (
               (dist (rnd) < 0.1f) ? pick_len (rnd) : 64, len - pos
            );
            const bool     mono_flag  = (dist (rnd) < 0.03f);
            const bool     clear_flag = (dist (rnd) < 0.005f);
            if (dist (rnd) < 0.3f)
            {
               // One to three changes: a draw of 5 gives k = 2, hence three passes. The same
               // parameter may be hit twice.
               for (int k = pick_param (rnd) % 3; k >= 0; --k)
               {
                  h.set_param_nrm (pick_param (rnd), dist (rnd));
               }
            }
            if (clear_flag)
            {
               // Both sides must restart ahead of the same block, or their filter and envelope
               // states would part.
               h.req_reset (false, true);
               model.clear ();
            }
            h.set_nbr_out ((dist (rnd) < 0.5f) ? 2 : NoiseVostaneHarness::NoiseVostane::Out_NBR_ELT);

            const float *  src0 = in0.data () + pos;
            const float *  src1 = mono_flag ? nullptr : in1.data () + pos;
            h.process_block (src0, src1, blk);
            for (int b = 0; b < 8; ++b)
            {
               // Read after the module's block, once it has taken in the new parameters, and
               // before the model's, so both gate this block with equal thresholds.
               model.set_threshold (b, h.use_fx ().get_threshold (0, b));
            }
            model.process_block (src0, src1, out_m0.data (), out_m1.data (), blk);

            for (int i = 0; i < blk; ++i)
            {
               worst = std::max (worst, double (std::abs (h.get_out (0) [i] - out_m0 [size_t (i)])));
               // In a mono block the model leaves out_m1 alone, so it still holds older samples.
               if (! mono_flag)
               {
                  worst = std::max (worst, double (std::abs (h.get_out (1) [i] - out_m1 [size_t (i)])));
               }
            }
            pos += blk;
         }
         EXPECT_LE (worst, 1e-6) << "at " << fs << " Hz, look-ahead " << la_flag;
         std::cout << "[ FIGURES  ] plain form at " << fs << " Hz, look-ahead "
                   << (la_flag ? "on" : "off") << ": largest difference "
                   << worst << "\n";
      }
   }
}
