#pragma once

#include "modulation/SG.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class SG_Processor;

// Modulation roots whose parent chains share a generator form one group: a
// root's rest is dropped only by a root of its own group, and a written
// generator touches only its own group's chains. A root whose group had no
// root awake in the last walk and had no generator written since still finds
// its chain as the last walk left it, so a following slice passes over it
// without asking.
class SG_Rest_Groups
{
public:
   // After every rebuild of the roots: the roots and the generators a host
   // value may write. Allocates.
   void build (const std::vector <SG_Processor *> &roots, const std::vector <SG *> &generators);

   // A write counted by the generator itself; a generator the groups were
   // not built with has every root asked again, until a following slice
   // has looked at all of them.
   void mark_written (const SG &g)
   {
      if (g.rest_group_stamp != stamp)
      {
         known = false;
         return;
      }
      if (g.rest_group >= 0)
      {
         written [size_t (g.rest_group)] = 1;
      }
   }

   // Whether the groups describe this list of roots at all.
   bool covers (size_t root_count) const { return root_group.size () == root_count; }
   // Whether a following slice at this rate and bar length may pass over the
   // quiet groups: the last walk ran at the same ones.
   bool may_skip (double rate, double bar) const { return known && rate == walk_rate && bar == walk_bar; }
   bool asks (size_t root) const
   {
      const size_t grp = root_group [root];
      return (awake [grp] | written [grp]) != 0;
   }

   // A restart: every root is asked again until a following slice has
   // looked at all of them, as after a build.
   void restart ()
   {
      std::fill (awake.begin (), awake.end (), uint8_t (1));
      std::fill (next.begin (), next.end (), uint8_t (0));
      std::fill (written.begin (), written.end (), uint8_t (1));
      known = false;
      walk_rate = 0.0;
      walk_bar = 0.0;
   }

   void begin_walk () { std::fill (next.begin (), next.end (), uint8_t (0)); }
   void woke (size_t root) { next [root_group [root]] = 1; }
   // A following slice asked every root that could have changed: the writes
   // are accounted for. A slice that compared values instead leaves them
   // for the next following one.
   void end_walk (bool follows, double rate, double bar)
   {
      awake.swap (next);
      if (follows)
      {
         std::fill (written.begin (), written.end (), uint8_t (0));
         known = true;
      }
      walk_rate = rate;
      walk_bar = bar;
   }

private:
   std::vector <uint32_t> root_group;
   std::vector <uint8_t> awake;
   std::vector <uint8_t> next;
   std::vector <uint8_t> written;
   uint32_t stamp = 0;
   bool known = false;
   double walk_rate = 0.0;
   double walk_bar = 0.0;
};
