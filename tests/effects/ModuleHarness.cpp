/*
 * Feeds caller signals to a module block by block and collects what it writes. The setters only
 * append to an event list; process_block hands that list over with the audio and then empties it.
 * The run functions cut whole signals into blocks and pass each through process_block, so the same
 * module instance and allocation count carry on from one call to the next.
 */
#include "ModuleHarness.h"

#include "mfx/piapi/ProcInfo.h"
#include "support/AllocationCounter.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace velq_test
{

namespace
{

// More than a block ever carries, so that queuing never allocates
constexpr size_t  _evt_capacity = 256;

} // namespace



ModuleHarness::ModuleHarness (mfx::piapi::PluginInterface &fx, const mfx::piapi::PluginDescInterface &desc)
:  _fx (fx)
,  _desc (desc)
{
   // Buffers get their full length once, so no block resizes them and the pointers from get_out
   // stay the same.
   for (auto &buf : _in_buf)
   {
      buf.assign (_max_blk_long, 0.f);
   }
   for (auto &buf : _out_buf)
   {
      buf.assign (_max_blk_long, 0.f);
   }
   _evt_list.reserve (_evt_capacity);
   _evt_ptr_list.reserve (_evt_capacity);
}



int   ModuleHarness::reset (double sample_freq, int max_blk)
{
   assert (max_blk <= _max_blk_long);

   // Starts at 0 so that the result is defined even if the module leaves it alone.
   int            latency = 0;
   _fx.reset (sample_freq, max_blk, latency);
   return latency;
}



void  ModuleHarness::set_param_nrm (int index, float nrm)
{
   assert (_evt_list.size () < _evt_capacity);

   mfx::piapi::EventTs  evt;
   evt.type      = mfx::piapi::EventType_PARAM;
   evt.evt.param = { mfx::piapi::ParamCateg_GLOBAL, 0, index, nrm };
   _evt_list.push_back (evt);
}



void  ModuleHarness::set_param_nat (int index, double nat)
{
   // The description converts in double; the result is narrowed to float only for the event.
   const double   nrm =
      _desc.get_param_info (mfx::piapi::ParamCateg_GLOBAL, index).conv_nat_to_nrm (nat);
   set_param_nrm (index, float (nrm));
}



void  ModuleHarness::req_reset (bool snap_flag, bool clear_flag)
{
   assert (_evt_list.size () < _evt_capacity);

   mfx::piapi::EventTs  evt;
   evt.type      = mfx::piapi::EventType_RESET;
   evt.evt.reset = { snap_flag, clear_flag };
   _evt_list.push_back (evt);
}



void  ModuleHarness::process_block (const float * const src_arr [], int nbr_in, int nbr_out, int nbr_spl)
{
   assert (nbr_in >= 0 && nbr_in <= _max_chn);
   assert (nbr_out >= 0 && nbr_out <= _max_chn);
   assert (nbr_spl > 0 && nbr_spl <= _max_blk_long);

   // Entries past the channel counts stay null.
   const float *  in_ptr_arr [_max_chn] = {};
   float *        out_ptr_arr [_max_chn] = {};
   for (int chn = 0; chn < nbr_in; ++chn)
   {
      // The copy gives the module aligned input whatever the source address, for instance when
      // run_cycle passes a signal from sample 3 on.
      std::copy (src_arr [chn], src_arr [chn] + nbr_spl, _in_buf [size_t (chn)].begin ());
      in_ptr_arr [chn] = _in_buf [size_t (chn)].data ();
   }
   for (int chn = 0; chn < nbr_out; ++chn)
   {
      std::fill (
         _out_buf [size_t (chn)].begin (), _out_buf [size_t (chn)].begin () + nbr_spl,
         std::numeric_limits <float>::quiet_NaN ()
      );
      out_ptr_arr [chn] = _out_buf [size_t (chn)].data ();
   }
   // Pointers are gathered once the list is complete, and they hold until it is cleared after the
   // call.
   _evt_ptr_list.clear ();
   for (const auto &evt : _evt_list)
   {
      _evt_ptr_list.push_back (&evt);
   }

   mfx::piapi::ProcInfo proc;
   proc.dst_arr     = out_ptr_arr;
   proc.src_arr     = in_ptr_arr;
   proc.nbr_chn_in  = nbr_in;
   proc.nbr_chn_out = nbr_out;
   proc.nbr_spl     = nbr_spl;
   proc.evt_arr     = _evt_ptr_list.data ();
   proc.nbr_evt     = int (_evt_ptr_list.size ());
   {
      // The counter lives only around the module call, which keeps the harness's own work out of
      // the count.
      AllocationCounter counter;
      _fx.process_block (proc);
      _alloc_count += counter.count ();
   }
   // Each event is delivered once; clearing keeps the reserved capacity.
   _evt_list.clear ();
}



const float *  ModuleHarness::get_out (int chn) const
{
   assert (chn >= 0 && chn < _max_chn);

   // Only the first nbr_spl samples belong to the latest block, and the next block overwrites
   // them.
   return _out_buf [size_t (chn)].data ();
}



ModuleHarness::Signals  ModuleHarness::run (const Signals &src, int nbr_out, int blk)
{
   return run_cycle (src, nbr_out, { blk });
}



ModuleHarness::Signals  ModuleHarness::run_cycle (const Signals &src, int nbr_out, const std::vector <int> &blk_list)
{
   assert (! src.empty ());
   assert (! blk_list.empty ());

   const int      nbr_in = int (src.size ());
   // The first channel sets the length for all. With length 0 no block runs, so queued events stay
   // queued.
   const int      len    = int (src [0].size ());
   Signals        dst (size_t (nbr_out), std::vector <float> (size_t (len), 0.f));
   size_t         blk_idx = 0;
   for (int pos = 0; pos < len; )
   {
      const int      blk = blk_list [blk_idx];
      assert (blk > 0 && blk <= _max_blk_long);
      blk_idx = (blk_idx + 1) % blk_list.size ();
      // The last block is cut to what is left: 10 samples with lengths { 4, 3 } run as 4, 3, 3.
      const int      nbr_spl = std::min (blk, len - pos);
      const float *  src_arr [_max_chn] = {};
      for (int chn = 0; chn < nbr_in; ++chn)
      {
         src_arr [chn] = src [size_t (chn)].data () + pos;
      }
      process_block (src_arr, nbr_in, nbr_out, nbr_spl);
      for (int chn = 0; chn < nbr_out; ++chn)
      {
         std::copy (
            get_out (chn), get_out (chn) + nbr_spl,
            dst [size_t (chn)].begin () + pos
         );
      }
      pos += nbr_spl;
   }
   return dst;
}



std::vector <float>  ModuleHarness::run_mono (const std::vector <float> &src, int blk)
{
   return run (Signals { src }, 1, blk) [0];
}



size_t   ModuleHarness::get_alloc_count () const
{
   return _alloc_count;
}



} // namespace velq_test
