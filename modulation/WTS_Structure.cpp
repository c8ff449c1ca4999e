#include "modulation/WTS_Structure.h"

#include "modulation/TAVO_SHAPE_Store.h"

WTS_Structure::WTS_Structure (int target_fx_, int target_sg_, int requester_lv_, int requester_sg_)
:  target_fx (target_fx_)
,  target_sg (target_sg_)
,  requester_lv (requester_lv_)
,  requester_sg (requester_sg_)
{
}

WTS_Structure::~WTS_Structure ()
{
   delete shape;
}

bool WTS_Structure::matches (int target_fx_, int target_sg_, int requester_lv_, int requester_sg_) const
{
   return target_fx == target_fx_ && target_sg == target_sg_
       && requester_lv == requester_lv_ && requester_sg == requester_sg_;
}

size_t _WTS_Register_Request (std::vector <WTS_Structure *> &list, int target_fx, int target_sg, int requester_lv, int requester_sg, size_t hint)
{
   if (hint < list.size () && list [hint] != nullptr && list [hint]->matches (target_fx, target_sg, requester_lv, requester_sg))
   {
      return hint;
   }
   for (size_t i = 0; i < list.size (); ++i)
   {
      const WTS_Structure *request = list [i];
      if (request != nullptr && request->matches (target_fx, target_sg, requester_lv, requester_sg))
      {
         return i;
      }
   }
   list.push_back (new WTS_Structure (target_fx, target_sg, requester_lv, requester_sg));
   return list.size () - 1;
}
