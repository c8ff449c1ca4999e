/*
 * Shared timing loop for modules driven through the plug-in interface. It resets the module, then
 * builds the noise and the parameter events. One lambda runs both the warm-up and the timed
 * blocks, so the input position carries on from one to the other.
 */
#include "ModuleBench.h"

#include "fstb/AllocAlign.h"
#include "mfx/piapi/EventTs.h"
#include "mfx/piapi/ProcInfo.h"

#include <cstdint>

namespace velq_bench
{

void  run_module (benchmark::State &state, mfx::piapi::PluginInterface &fx, const mfx::piapi::PluginDescInterface &desc, const std::vector <std::pair <int, double> > &param_list)
{
   typedef std::vector <float, fstb::AllocAlign <float, 16> > BufAlign;
   constexpr int  blk = 64;

   int            latency = 0;
   fx.reset (48000, blk, latency);

   const int      len = blk * 256;
   BufAlign       in0 (len);
   BufAlign       in1 (len);
   uint32_t       s = 1;
   for (int i = 0; i < len; ++i)
   {
      s = s * 1664525u + 1013904223u;
      in0 [size_t (i)] = float (int32_t (s)) * (0.25f / 2147483648.f);
      s = s * 1664525u + 1013904223u;
      in1 [size_t (i)] = float (int32_t (s)) * (0.25f / 2147483648.f);
   }
   BufAlign       out0 (blk);
   BufAlign       out1 (blk);
   float *        dst_arr [2] = { out0.data (), out1.data () };

   std::vector <mfx::piapi::EventTs> evt_list;
   for (const auto &p : param_list)
   {
      mfx::piapi::EventTs  evt;
      evt.type = mfx::piapi::EventType_PARAM;
      evt.evt.param = {
         mfx::piapi::ParamCateg_GLOBAL, 0, p.first,
         float (desc.get_param_info (mfx::piapi::ParamCateg_GLOBAL, p.first).conv_nat_to_nrm (p.second))
      };
      evt_list.push_back (evt);
   }
   std::vector <const mfx::piapi::EventTs *> evt_ptr_list;
   // Pointers are taken only once evt_list is complete: a push_back that reallocates would leave
   // earlier ones dangling.
   for (const auto &evt : evt_list)
   {
      evt_ptr_list.push_back (&evt);
   }

   mfx::piapi::ProcInfo proc;
   proc.dst_arr     = dst_arr;
   proc.nbr_chn_in  = 2;
   proc.nbr_chn_out = 2;
   proc.nbr_spl     = blk;
   proc.evt_arr     = evt_ptr_list.data ();
   proc.nbr_evt     = int (evt_ptr_list.size ());

   int            pos = 0;
   auto           run_block = [&] ()
   {
      const float *  src_arr [2] = { in0.data () + pos, in1.data () + pos };
      proc.src_arr = src_arr;
      fx.process_block (proc);
      // The parameter events go out with the first block only, which falls in the warm-up, so no
      // timed block handles them.
      proc.nbr_evt = 0;
      pos = (pos + blk) % len;
   };
   // Past the parameter ramps
   for (int b = 0; b < 64; ++b)
   {
      // 64 blocks of 64 samples make 4096 samples, about 85 ms at 48 kHz.
      run_block ();
   }

   for (auto _ : state)
   {
      run_block ();
      benchmark::DoNotOptimize (out0 [0]);
   }
   // Rate and invert together give elapsed time divided by frames: 1000 iterations are 64000
   // frames, and 6.4 ms for them means 100 ns each.
   state.counters ["ns_per_frame"] = benchmark::Counter (
      double (state.iterations ()) * blk,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert
   );
}

} // namespace velq_bench
