/*
 * Owns one effect instance and feeds it audio, parameter changes and reset requests block by
 * block, keeping what it writes for inspection. Events pile up in a queue until the next
 * process_block(), which delivers them together and empties the queue. The control block is kept
 * as a master copy plus a per-block working copy, so the module's writes never feed back into the
 * next block's input. run() cuts whole signals into blocks and collects the results.
 */
#include "NoiseVostaneHarness.h"

#include "effects/vstn/NoiseVostaneDesc.h"

#include <algorithm>
#include <cassert>

namespace velq_test
{

NoiseVostaneHarness::NoiseVostaneHarness (double sample_freq, bool lookahead_flag)
:  _fx_uptr (std::make_unique <NoiseVostane> (_host))
{
   for (auto &buf : _out_buf)
   {
      buf.assign (_blk, 0.f);
   }
   set_neutral (_ctrl);
   reset (sample_freq, lookahead_flag ? 1 : 0);
}



void  NoiseVostaneHarness::set_nbr_out (int nbr_out)
{
   _nbr_out = nbr_out;
}



void  NoiseVostaneHarness::set_removed_entries (bool flag)
{
   _removed_flag = flag;
}



NoiseVostaneHarness::CtrlBlock & NoiseVostaneHarness::use_ctrl ()
{
   return _ctrl;
}



const NoiseVostaneHarness::CtrlBlock & NoiseVostaneHarness::get_ctrl_out () const
{
   return _ctrl_out;
}



void  NoiseVostaneHarness::set_neutral (CtrlBlock &ctrl)
{
   // The general fill has to come first, because the lines below overwrite some of the zeros.
   ctrl.fill (0.f);
   std::fill (ctrl.begin (), ctrl.begin () + 8, -1.f);
   std::fill (ctrl.begin () + 8, ctrl.begin () + 16, 0.5f);
   ctrl [49] = 1;
}



// Converts through the descriptor's own mapping, then queues the normalised value rounded to
// float, so the module may see a value slightly off the one given.
void  NoiseVostaneHarness::set_param_nat (int index, double nat)
{
   mfx::pi::vstn::NoiseVostaneDesc desc;
   const double   nrm = desc.get_param_info (
      mfx::piapi::ParamCateg_GLOBAL, index
   ).conv_nat_to_nrm (nat);
   set_param_nrm (index, float (nrm));
}



void  NoiseVostaneHarness::set_param_nrm (int index, float nrm)
{
   mfx::piapi::EventTs  evt;
   evt.type = mfx::piapi::EventType_PARAM;
   evt.evt.param.categ   = mfx::piapi::ParamCateg_GLOBAL;
   evt.evt.param.note_id = 0;
   evt.evt.param.index   = index;
   evt.evt.param.val     = nrm;
   _evt_list.push_back (evt);
}



void  NoiseVostaneHarness::req_reset (bool snap_flag, bool clear_flag)
{
   mfx::piapi::EventTs  evt;
   evt.type = mfx::piapi::EventType_RESET;
   evt.evt.reset.snap_params = snap_flag;
   evt.evt.reset.clear_state = clear_flag;
   _evt_list.push_back (evt);
}



// Stores the request in _latency, passes that member to the module and returns it afterwards, so
// get_latency() agrees with the result. Events already queued stay queued.
int   NoiseVostaneHarness::reset (double sample_freq, int latency_req)
{
   _latency = latency_req;
   _fx_uptr->reset (sample_freq, _blk, _latency);
   return _latency;
}



void  NoiseVostaneHarness::process_block (const float *src0, const float *src1, int nbr_spl)
{
   assert (nbr_spl <= _blk);

   // Inputs are copied so that the module never reads past the block.
   BufAlign       in0 (src0, src0 + nbr_spl);
   BufAlign       in1 = (src1 != nullptr) ? BufAlign (src1, src1 + nbr_spl) : BufAlign ();
   const float *  src_arr [2] = { in0.data (), in1.data () };

   std::array <float *, NoiseVostane::Out_NBR_ELT> dst_arr;
   for (int e = 0; e < NoiseVostane::Out_CTRL; ++e)
   {
      dst_arr [e] = _out_buf [e].data ();
   }
   if (! _removed_flag)
   {
      // Null pointers replace the two removed-signal buffers, which therefore keep their earlier
      // content during the block.
      dst_arr [NoiseVostane::Out_REMOVED    ] = nullptr;
      dst_arr [NoiseVostane::Out_REMOVED + 1] = nullptr;
   }
   _ctrl_out = _ctrl;
   dst_arr [NoiseVostane::Out_CTRL] = _ctrl_out.data ();

   // These pointers refer to elements of _evt_list, so the list must not change until the module
   // has processed the block.
   std::vector <const mfx::piapi::EventTs *> evt_ptr_list;
   for (const auto &evt : _evt_list)
   {
      evt_ptr_list.push_back (&evt);
   }

   mfx::piapi::ProcInfo proc;
   proc.dst_arr     = dst_arr.data ();
   proc.src_arr     = src_arr;
   proc.nbr_chn_in  = (src1 != nullptr) ? 2 : 1;
   proc.nbr_chn_out = _nbr_out;
   proc.nbr_spl     = nbr_spl;
   proc.evt_arr     = evt_ptr_list.data ();
   proc.nbr_evt     = int (evt_ptr_list.size ());
   _fx_uptr->process_block (proc);

   _evt_list.clear ();
}



// The pointer leads into a buffer that the next block overwrites. Entry must be below Out_CTRL, as
// the control block is stored separately.
const float *  NoiseVostaneHarness::get_out (int entry) const
{
   return _out_buf [entry].data ();
}



void  NoiseVostaneHarness::fill_out (float val)
{
   for (auto &buf : _out_buf)
   {
      std::fill (buf.begin (), buf.end (), val);
   }
}



// Both signals must have the same length. The last block may be short: 150 samples run as 64, 64
// and 22, giving three control blocks. Events queued beforehand reach the first block only, and
// the output is not shifted to make up for latency.
NoiseVostaneHarness::Run   NoiseVostaneHarness::run (const std::vector <float> &src0, const std::vector <float> &src1)
{
   assert (src0.size () == src1.size ());

   Run            r;
   for (size_t pos = 0; pos < src0.size (); pos += _blk)
   {
      const int      len = int (std::min (src0.size () - pos, size_t (_blk)));
      process_block (src0.data () + pos, src1.data () + pos, len);
      for (int c = 0; c < 2; ++c)
      {
         const float *  out = get_out (NoiseVostane::Out_AUDIO + c);
         const float *  rem = get_out (NoiseVostane::Out_REMOVED + c);
         r._out [c].insert (r._out [c].end (), out, out + len);
         r._removed [c].insert (r._removed [c].end (), rem, rem + len);
      }
      r._ctrl.push_back (_ctrl_out);
   }
   return r;
}



NoiseVostaneHarness::NoiseVostane &  NoiseVostaneHarness::use_fx ()
{
   return *_fx_uptr;
}



int   NoiseVostaneHarness::get_latency () const
{
   return _latency;
}

} // namespace velq_test
