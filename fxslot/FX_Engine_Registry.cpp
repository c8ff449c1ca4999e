#include "fxslot/FX_Engine_Registry.h"

#include "fxslot/FX_Engine_Noise_Vostane.h"

FX_Engine_Factory FX_get_Engine_Factory (int type)
{
   // One case per effect type whose engine exists.
   switch (type)
   {
   case 12:
      return &FX_Engine_Noise_Vostane::create;
   default:
      return nullptr;
   }
}
