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
   return do_reset (sample_freq, max_buf_len, latency);
}

void PluginInterface::process_block (ProcInfo &proc)
{
   do_process_block (proc);
}

} // namespace piapi
} // namespace mfx
