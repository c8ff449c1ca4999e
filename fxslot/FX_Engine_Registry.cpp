#include "fxslot/FX_Engine_Registry.h"

FX_Engine_Factory FX_get_Engine_Factory (int type)
{
   // One case per effect type whose engine exists.
   switch (type)
   {
   default:
      return nullptr;
   }
}
