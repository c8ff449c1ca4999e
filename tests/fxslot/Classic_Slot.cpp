#include "Classic_Slot.h"

#include "support/TestSignals.h"

#include "fxslot/FX_Type_Catalogue.h"

#include <juce_core/juce_core.h>

#include <algorithm>

namespace velq_test
{

std::vector <int> engine_types ()
{
   std::vector <int> t;
   for (int type = 0; type < FX_TYPE_COUNT; ++type)
   {
      // Skips the placeholder range between the classic types and the modules.
      if (type < FX_TYPE_FIRST_PLACEHOLDER || type >= FX_TYPE_FIRST_MODULE)
      {
         t.push_back (type);
      }
   }
   return t;
}

Classic_Slot::Classic_Slot (int type, double sample_rate)
{
   juce::XmlElement e ("FX");
   e.setAttribute ("ID_SG", type);
   _slot = std::make_unique <Engine_FX> (&e, sample_rate, 0, false, Chain_Stand_In::bezier ());
   _chain = std::make_unique <Chain_Stand_In> (*_slot);
   _chain->prepare (sample_rate, 0);
}

void Classic_Slot::set_all (std::initializer_list <float> values)
{
   int param = 0;
   for (const float v : values)
   {
      _chain->set (param++, v);
   }
}

void Classic_Slot::run (std::vector <float> &left, std::vector <float> &right, int slice_len)
{
   const int len = int (std::min (left.size (), right.size ()));
   for (int pos = 0; pos < len; pos += slice_len)
   {
      _chain->process (left.data () + pos, right.data () + pos, std::min (slice_len, len - pos));
   }
}

void Classic_Slot::run_silence (int count)
{
   std::vector <float> left (size_t (count) * N, 0.0f);
   std::vector <float> right (size_t (count) * N, 0.0f);
   run (left, right);
}

void Classic_Slot::run_noise (int count, uint32_t seed)
{
   std::vector <float> left = make_noise (count * N, seed, 0.5f);
   std::vector <float> right = make_noise (count * N, seed + 1, 0.5f);
   run (left, right);
}

std::vector <float> Classic_Slot::listen (int samples)
{
   std::vector <float> left (size_t (samples), 0.0f);
   std::vector <float> right (size_t (samples), 0.0f);
   run (left, right);
   return left;
}

void Classic_Slot::trigger (int k, int bits)
{
   // Marks add up until the next slice takes them; k must stay below the last word, the summary.
   _chain->next_trigger_words [k] |= bits;
   _chain->next_trigger_words [Chain_Stand_In::NBR_TRIG_WORDS - 1] |= bits;
}

bool Classic_Slot::same_rate_keeps_running (int type, std::initializer_list <float> values)
{
   Classic_Slot rerated (type);
   Classic_Slot twin (type);
   rerated.set_all (values);
   twin.set_all (values);
   for (const uint32_t seed : { 61u, 62u })
   {
      // The first pass gives both slots the same history. The rate is set again before the second,
      // so a lost state shows as a differing sample.
      if (seed == 62u)
      {
         Engine_FX &slot = rerated.slot ();
         slot.set_Samplerate (slot.get_Sample_Rate (), slot.get_Latency ());
      }
      const std::vector <float> in = make_noise (8 * N, seed, 0.5f);
      std::vector <float> l1 = in;
      std::vector <float> r1 = in;
      std::vector <float> l2 = in;
      std::vector <float> r2 = in;
      rerated.run (l1, r1);
      twin.run (l2, r2);
      if (l1 != l2 || r1 != r2)
      {
         return false;
      }
   }
   return true;
}

} // namespace velq_test
