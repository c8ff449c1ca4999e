/*
 * Finds or makes the request for a set of four keys, and fills a list ahead with spares. Entries
 * are appended or rekeyed in place here and keep their positions, so a returned position can serve
 * as the next call's hint.
 */
#include "modulation/WTS_Structure.h"

WTS_Structure::WTS_Structure (int target_fx_, int target_sg_, int requester_lv_, int requester_sg_)
:  target_fx (target_fx_)
,  target_sg (target_sg_)
,  requester_lv (requester_lv_)
,  requester_sg (requester_sg_)
{
}

WTS_Structure::~WTS_Structure () = default;

size_t _WTS_Register_Request (std::vector <WTS_Structure *> &list, int target_fx, int target_sg, int requester_lv, int requester_sg, size_t hint)
{
   // The default hint SIZE_MAX fails the size test and a stale one fails the key comparison;
   // either way the scan below decides.
   if (hint < list.size () && list [hint] != nullptr && list [hint]->matches (target_fx, target_sg, requester_lv, requester_sg))
   {
      return hint;
   }
   size_t spare = SIZE_MAX;
   for (size_t i = 0; i < list.size (); ++i)
   {
      const WTS_Structure *request = list [i];
      if (request == nullptr)
      {
         continue;
      }
      if (request->matches (target_fx, target_sg, requester_lv, requester_sg))
      {
         return i;
      }
      if (spare == SIZE_MAX && request->is_spare ())
      {
         // Only remembered, since a later entry may still hold these keys.
         spare = i;
      }
   }
   if (spare != SIZE_MAX)
   {
      WTS_Structure &request = *list [spare];
      request.target_fx = target_fx;
      request.target_sg = target_sg;
      request.requester_lv = requester_lv;
      request.requester_sg = requester_sg;
      return spare;
   }
   list.push_back (new WTS_Structure (target_fx, target_sg, requester_lv, requester_sg));
   return list.size () - 1;
}

void _WTS_Reserve_Requests (std::vector <WTS_Structure *> &list, size_t count)
{
   list.reserve (count);
   while (list.size () < count)
   {
      list.push_back (new WTS_Structure (WTS_Structure::SPARE, -1, -1, -1));
   }
}
