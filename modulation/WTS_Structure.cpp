#include "modulation/WTS_Structure.h"

WTS_Structure::WTS_Structure (int target_fx_, int target_sg_, int requester_lv_, int requester_sg_)
:  target_fx (target_fx_)
,  target_sg (target_sg_)
,  requester_lv (requester_lv_)
,  requester_sg (requester_sg_)
{
}

WTS_Structure::~WTS_Structure () = default;

bool WTS_Structure::matches (int target_fx_, int target_sg_, int requester_lv_, int requester_sg_) const
{
   return target_fx == target_fx_ && target_sg == target_sg_
       && requester_lv == requester_lv_ && requester_sg == requester_sg_;
}

void _WTS_Register_Request (std::vector <WTS_Structure *> &list, int target_fx, int target_sg, int requester_lv, int requester_sg)
{
   WTS_Structure *spare = nullptr;
   for (WTS_Structure *request : list)
   {
      if (request == nullptr)
      {
         continue;
      }
      if (request->matches (target_fx, target_sg, requester_lv, requester_sg))
      {
         return;
      }
      if (spare == nullptr && request->is_spare ())
      {
         spare = request;
      }
   }
   if (spare != nullptr)
   {
      spare->target_fx = target_fx;
      spare->target_sg = target_sg;
      spare->requester_lv = requester_lv;
      spare->requester_sg = requester_sg;
      return;
   }
   list.push_back (new WTS_Structure (target_fx, target_sg, requester_lv, requester_sg));
}

void _WTS_Reserve_Requests (std::vector <WTS_Structure *> &list, size_t count)
{
   list.reserve (count);
   while (list.size () < count)
   {
      list.push_back (new WTS_Structure (WTS_Structure::SPARE, -1, -1, -1));
   }
}
