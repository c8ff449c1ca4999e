#include "Loop_Slot.h"

#include "fxslot/FLUX_Loop.h"
#include "fxslot/Rurode_FX_Flux.h"
#include "fxslot/Rurode_FX_RingMod.h"

#include <juce_core/juce_core.h>

#include <algorithm>

namespace velq_test
{

Loop_Slot::Loop_Slot (int type, double sample_rate)
{
   juce::XmlElement e ("FX");
   e.setAttribute ("ID_SG", type);
   _slot = std::make_unique <Engine_FX> (&e, sample_rate, 0, false, Chain_Stand_In::bezier ());
   _chain = std::make_unique <Chain_Stand_In> (*_slot);
   _chain->prepare (sample_rate, 0);
}

Rurode_FX_RingMod &Loop_Slot::ring ()
{
   return dynamic_cast <Rurode_FX_RingMod &> (*_slot->get_Engine ());
}

Rurode_FX_Flux &Loop_Slot::flux ()
{
   return dynamic_cast <Rurode_FX_Flux &> (*_slot->get_Engine ());
}

FLUX_Loop &Loop_Slot::loop ()
{
   // Any type but 7 is taken as Flux, where the reference cast throws if the engine is of another
   // class.
   if (_slot->get_Effect_Type () == 7)
   {
      return ring ().use_Loop ();
   }
   return flux ().use_Loop ();
}

void Loop_Slot::trigger (int k, int bits)
{
   _chain->next_trigger_words [k] |= bits;
   _chain->next_trigger_words [66] |= bits;
}

void Loop_Slot::run (std::vector <float> &left, std::vector <float> &right, int slice)
{
   for (size_t pos = 0; pos < left.size (); pos += size_t (slice))
   {
      // The last slice takes what is left: 100 samples give 64, then 36.
      const int n = int (std::min (size_t (slice), left.size () - pos));
      _chain->process (left.data () + pos, right.data () + pos, n);
   }
}

std::vector <float> Loop_Slot::run_silence (int samples)
{
   std::vector <float> l (size_t (samples), 0.0f);
   std::vector <float> r (size_t (samples), 0.0f);
   run (l, r);
   return l;
}

} // namespace velq_test
