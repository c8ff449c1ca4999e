#include "Module_Slot.h"

#include "support/AllocationCounter.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <random>

namespace velq_test
{

int forwarded_count (int type)
{
   static const int forwarded [28] = {
      14, 7, 10, 4, 14, 3, 18, 1, 3, 3, 3, 11, 8, 1,
      20, 26, 10, 9, 25, 15, 18, 2, 19, 7, 5, 5, 2, 2
   };
   // The table starts at type 60, which reads 14, and ends at type 87; another type would index
   // outside it.
   return forwarded [type - 60];
}

Module_Slot::Module_Slot (int type, bool real_module)
{
   if (! real_module)
   {
      _scoped = std::make_unique <Scoped_Module> (type);
   }
   juce::XmlElement e ("FX");
   e.setAttribute ("ID_SG", type);
   _slot = std::make_unique <Engine_FX> (&e, 44100.0, 0, false, Chain_Stand_In::bezier ());
   _chain = std::make_unique <Chain_Stand_In> (*_slot);
}

QZ_Module &Module_Slot::wrapper ()
{
   QZ_Module *w = dynamic_cast <QZ_Module *> (_slot->get_Engine ());
   if (w == nullptr)
   {
      std::abort ();   // the type has no module
   }
   return *w;
}

Fake_Module &Module_Slot::fake ()
{
   Fake_Module *m = dynamic_cast <Fake_Module *> (wrapper ().get_Module ());
   if (m == nullptr)
   {
      std::abort ();   // the slot runs its real module
   }
   return *m;
}

void Module_Slot::set_on (bool on)
{
   _chain->set (_slot->get_Param_Count () - 1, on ? 1.0f : 0.0f);
}

void Module_Slot::set_dry_wet (float dw)
{
   _chain->set (_slot->get_Param_Count () - 2, dw);
}

void Module_Slot::process (std::vector <float> &left, std::vector <float> &right, int n)
{
   assert (static_cast <int> (left.size ()) >= n && static_cast <int> (right.size ()) >= n);
   _chain->process (left.data (), right.data (), n);
}

std::vector <float> run_slot (Module_Slot &m, const std::vector <float> &in)
{
   constexpr int N = Module_Slot::N;
   std::vector <float> out (in.size ());
   // Only whole slices run: of 100 samples, the first 64 are processed.
   for (size_t pos = 0; pos + N <= in.size (); pos += N)
   {
      std::vector <float> l (in.begin () + pos, in.begin () + pos + N);
      std::vector <float> r = l;
      m.process (l, r);
      std::copy (l.begin (), l.end (), out.begin () + pos);
   }
   return out;
}

Modulated_Run run_modulated (Module_Slot &m, int type, int nbr_slices, unsigned seed)
{
   constexpr int N = Module_Slot::N;
   const int nbr_param = forwarded_count (type);
   std::minstd_rand gen (seed);
   std::uniform_real_distribution <float> unit (0.0f, 1.0f);
   std::vector <float> values (N);
   std::vector <float> l (N);
   std::vector <float> r (N);
   Modulated_Run run;
   // The buffers above are allocated before the counter starts, so they are not counted.
   AllocationCounter counter;
   // The first slice with a bad sample ends the run, so its number is not overwritten by a later
   // one.
   for (int slice = 0; slice < nbr_slices && run.first_bad_slice < 0; ++slice)
   {
      for (int p = 0; p < nbr_param; ++p)
      {
         if (slice % 4 == 0)
         {
            for (float &v : values)
            {
               v = unit (gen);
            }
            m.chain ().set_per_sample (p, values);
         }
         else
         {
            m.chain ().set (p, unit (gen));
         }
      }
      for (int k = 0; k < N; ++k)
      {
         l [k] = unit (gen) * 2 - 1;
         r [k] = unit (gen) * 2 - 1;
      }
      m.process (l, r);
      for (int k = 0; k < N; ++k)
      {
         if (! (std::isfinite (l [k]) && std::isfinite (r [k])))
         {
            run.first_bad_slice = slice;
         }
      }
   }
   run.allocations = counter.count ();
   return run;
}

} // namespace velq_test
