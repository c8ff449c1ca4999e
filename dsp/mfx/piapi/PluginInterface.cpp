/*
 * Forwards the public module calls to the virtual methods, and remembers the reset arguments so
 * that a module can repeat its last reset.
 */
#include "mfx/piapi/PluginInterface.h"

namespace mfx
{
namespace piapi
{

PluginInterface::State PluginInterface::get_state () const
{
   return do_get_state ();
}

double PluginInterface::get_param_val (ParamCateg categ, int index, int note_id) const
{
   return do_get_param_val (categ, index, note_id);
}

int PluginInterface::reset (double sample_freq, int max_buf_len, int &latency)
{
   // Saved before the call, because do_reset may overwrite latency with its result.
   _reset_freq = sample_freq;
   _reset_len = max_buf_len;
   _reset_latency = latency;
   return do_reset (sample_freq, max_buf_len, latency);
}

void PluginInterface::restart ()
{
   do_restart ();
}

void PluginInterface::reset_as_before ()
{
   // A local copy takes the output, keeping the stored request intact for later repeats.
   int latency = _reset_latency;
   do_reset (_reset_freq, _reset_len, latency);
}

void PluginInterface::process_block (ProcInfo &proc)
{
   do_process_block (proc);
}

} // namespace piapi
} // namespace mfx
