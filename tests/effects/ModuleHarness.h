#pragma once

#include "fstb/AllocAlign.h"
#include "mfx/PluginPoolHostMini.h"
#include "mfx/piapi/EventTs.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInterface.h"

#include <array>
#include <cstddef>
#include <vector>

namespace velq_test
{

// Drives one effect module the way the FX slot engine does: events queued
// for the next block, blocks of 64 samples unless a test resets for longer
// ones, 16-byte aligned channel buffers. Heap allocations inside the
// module's block processing are counted.
class ModuleHarness
{
public:
   typedef std::vector <float, fstb::AllocAlign <float, 16> > BufAlign;
   typedef std::vector <std::vector <float> > Signals;

   static constexpr int _max_blk = 64;
   // Longest block a test may pass, after a reset for it
   static constexpr int _max_blk_long = 256;
   static constexpr int _max_chn = 4;

                  ModuleHarness (mfx::piapi::PluginInterface &fx, const mfx::piapi::PluginDescInterface &desc);

   int            reset (double sample_freq, int max_blk = _max_blk);

   // Queued for the next block
   void           set_param_nrm (int index, float nrm);
   void           set_param_nat (int index, double nat);
   void           req_reset (bool snap_flag, bool clear_flag);

   // One block. Outputs are filled with NaN first, so that an output the
   // module leaves alone shows.
   void           process_block (const float * const src_arr [], int nbr_in, int nbr_out, int nbr_spl);
   const float *  get_out (int chn) const;

   // Whole signals (all of one length) in blocks of blk samples
   Signals        run (const Signals &src, int nbr_out, int blk = _max_blk);
   // Block lengths cycle through blk_list.
   Signals        run_cycle (const Signals &src, int nbr_out, const std::vector <int> &blk_list);
   std::vector <float>
                  run_mono (const std::vector <float> &src, int blk = _max_blk);

   size_t         get_alloc_count () const;

private:
   mfx::piapi::PluginInterface &
                  _fx;
   const mfx::piapi::PluginDescInterface &
                  _desc;
   std::array <BufAlign, _max_chn>
                  _in_buf;
   std::array <BufAlign, _max_chn>
                  _out_buf;
   std::vector <mfx::piapi::EventTs>
                  _evt_list;
   std::vector <const mfx::piapi::EventTs *>
                  _evt_ptr_list;
   size_t         _alloc_count = 0;
};

// One module with its host, its description and a harness, reset at the
// given rate
template <class MODULE, class DESC>
class ModuleRig
{
public:
   explicit       ModuleRig (double sample_freq)
   :  _fx (_host)
   ,  _h (_fx, _desc)
   {
      _h.reset (sample_freq);
   }

   mfx::PluginPoolHostMini
                  _host;
   MODULE         _fx;
   DESC           _desc;
   ModuleHarness  _h;
};

} // namespace velq_test
