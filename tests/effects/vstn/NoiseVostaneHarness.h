#pragma once

#include "effects/vstn/NoiseVostane.h"
#include "fstb/AllocAlign.h"
#include "mfx/PluginPoolHostMini.h"
#include "mfx/piapi/EventTs.h"
#include "mfx/piapi/ProcInfo.h"

#include <array>
#include <memory>
#include <vector>

namespace velq_test
{

// Drives one NoiseVostane the way the FX slot engine's noise type does:
// two inputs, 21 output entries with the control block in entry 20.
class NoiseVostaneHarness
{
public:
   typedef mfx::pi::vstn::NoiseVostane NoiseVostane;
   typedef std::vector <float, fstb::AllocAlign <float, 16> > BufAlign;
   typedef std::array <float, 64> CtrlBlock;

   static constexpr int _blk = 64;

   // Whole signals and what came out, block after block
   class Run
   {
   public:
      std::array <std::vector <float>, 2> _out;
      std::array <std::vector <float>, 2> _removed;
      // Control block as written back after each block
      std::vector <CtrlBlock> _ctrl;
   };

   explicit       NoiseVostaneHarness (double sample_freq, bool lookahead_flag = false);

   // Entries passed to the module: 21 (default) or 2 (no control block)
   void           set_nbr_out (int nbr_out);
   void           set_removed_entries (bool flag);

   // Inputs, copied into the block passed to the module before each block
   // as the host does; the module writes its outputs over that copy.
   CtrlBlock &    use_ctrl ();
   const CtrlBlock &
                  get_ctrl_out () const;
   static void    set_neutral (CtrlBlock &ctrl);

   // Queued for the next block
   void           set_param_nat (int index, double nat);
   void           set_param_nrm (int index, float nrm);
   void           req_reset (bool snap_flag, bool clear_flag);

   int            reset (double sample_freq, int latency_req);

   // One block of at most 64 samples; src1 may be null for a mono block.
   void           process_block (const float *src0, const float *src1, int nbr_spl);
   const float *  get_out (int entry) const;
   // Fills output entries 0 to 19, to see which ones the module writes.
   void           fill_out (float val);

   Run            run (const std::vector <float> &src0, const std::vector <float> &src1);

   NoiseVostane & use_fx ();
   int            get_latency () const;

private:
   mfx::PluginPoolHostMini
                  _host;
   std::unique_ptr <NoiseVostane>
                  _fx_uptr;
   int            _latency = 0;
   int            _nbr_out = NoiseVostane::Out_NBR_ELT;
   bool           _removed_flag = true;
   CtrlBlock      _ctrl {};
   CtrlBlock      _ctrl_out {};
   std::array <BufAlign, NoiseVostane::Out_CTRL>
                  _out_buf;
   std::vector <mfx::piapi::EventTs>
                  _evt_list;
};

} // namespace velq_test
