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
   // After a reset: back to where construction and the last reset left
   // the module, its parameters at their construction values, everything
   // that carries time (signal, envelopes, phases, glides, random
   // sequences) started again. For a host that stopped the audio; the
   // host then sends its parameters again. Allocates nothing.
   void restart ();
   void process_block (ProcInfo &proc);

protected:
   virtual State do_get_state () const = 0;
   virtual double do_get_param_val (ParamCateg categ, int index, int note_id) const = 0;
   virtual int do_reset (double sample_freq, int max_buf_len, int &latency) = 0;
   virtual void do_restart () = 0;
   virtual void do_process_block (ProcInfo &proc) = 0;

   // do_reset with the arguments of the last reset: with the same rate and
   // buffer length it allocates nothing.
   void reset_as_before ();

private:
   double _reset_freq = 0;
   int _reset_len = 0;
   int _reset_latency = 0;   // as the caller asked it
};

} // namespace piapi
} // namespace mfx
