#pragma once

#include "mfx/piapi/ParamCateg.h"
#include "mfx/piapi/ProcInfo.h"

namespace mfx
{
namespace piapi
{

// An effect module: constructed on a HostInterface that outlives it, reset
// with a sample rate, then called once per block.
class PluginInterface
{
public:
   enum State : int
   {
      State_CREATED = 0,   // Constructed, never reset
      State_ACTIVE  = 1    // Reset at least once
   };

   PluginInterface () = default;
   PluginInterface (const PluginInterface &other) = default;
   PluginInterface (PluginInterface &&other) = default;
   virtual ~PluginInterface () = default;
   virtual PluginInterface & operator = (const PluginInterface &other) = default;
   virtual PluginInterface & operator = (PluginInterface &&other) = default;

   State get_state () const;
   // The normalised target of the parameter (the last value set)
   double get_param_val (ParamCateg categ, int index, int note_id) const;
   // latency: the caller's request in, the module's processing latency out.
   // Returns 0.
   int reset (double sample_freq, int max_buf_len, int &latency);
   void process_block (ProcInfo &proc);

protected:
   virtual State do_get_state () const = 0;
   virtual double do_get_param_val (ParamCateg categ, int index, int note_id) const = 0;
   virtual int do_reset (double sample_freq, int max_buf_len, int &latency) = 0;
   virtual void do_process_block (ProcInfo &proc) = 0;
};

} // namespace piapi
} // namespace mfx
