/*
 * Sorts root nodes into groups, joining those whose parent chains share a generator, and writes
 * each generator's group number into it. A union-find over the root indices does the joining; the
 * resulting leaders are then renumbered from 0 without holes. The per-group arrays are sized last,
 * since the number of groups is known only then.
 */
#include "modulation/SG_Rest_Groups.h"

#include "modulation/SG_Processor.h"

#include <atomic>
#include <numeric>
#include <utility>

void SG_Rest_Groups::build (const std::vector <SG_Processor *> &roots, const std::vector <SG *> &generators)
{
   // Unique across instances and rebuilds: a generator made since the last
   // build shows another stamp.
   static std::atomic <uint32_t> stamps { 0 };
   do
   {
      // Skips 0 when the counter wraps, so a stamp of 0 cannot match a build.
      stamp = ++ stamps;
   } while (stamp == 0);

   for (SG *g : generators)
   {
      if (g != nullptr)
      {
         g->rest_group = -1;
         g->rest_group_stamp = stamp;
      }
   }

   const size_t n = roots.size ();
   std::vector <size_t> leader (n);
   std::iota (leader.begin (), leader.end (), size_t (0));
   const auto find = [&] (size_t i)
   {
      while (leader [i] != i)
      {
         // Halves the path while walking, which keeps later lookups short.
         leader [i] = leader [leader [i]];
         i = leader [i];
      }
      return i;
   };
   // Each generator of a chain, with the first root found through it.
   std::vector <std::pair <SG *, size_t>> members;
   for (size_t i = 0; i < n; ++i)
   {
      for (const SG_Processor *node = roots [i]; node != nullptr; node = node->parent)
      {
         SG *g = node->sg;
         if (g == nullptr)
         {
            continue;
         }
         // A generator already reached from another root joins both roots. Until the final loop,
         // rest_group holds a root index, not a group number.
         if (g->rest_group_stamp == stamp && g->rest_group >= 0)
         {
            leader [find (i)] = find (size_t (g->rest_group));
         }
         else
         {
            g->rest_group = int32_t (i);
            g->rest_group_stamp = stamp;
            members.emplace_back (g, i);
         }
      }
   }

   root_group.assign (n, 0);
   std::vector <int> dense (n, -1);
   int count = 0;
   for (size_t i = 0; i < n; ++i)
   {
      const size_t r = find (i);
      if (dense [r] < 0)
      {
         dense [r] = count ++;
      }
      root_group [i] = uint32_t (dense [r]);
   }
   for (const auto &m : members)
   {
      m.first->rest_group = int32_t (root_group [m.second]);
   }

   awake.resize (size_t (count));
   next.resize (size_t (count));
   written.resize (size_t (count));
   restart ();
}
