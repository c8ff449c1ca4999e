#include "fxslot/FX_Engine_Registry.h"

#include "fxslot/FX_Engine_Noise_Vostane.h"
#include "fxslot/FX_Module_Registry.h"
#include "fxslot/QZ_Module.h"

FX_Engine_Factory FX_get_Engine_Factory (int type)
{
   // Effect-module types run in the module frame once their module is registered.
   if (FX_get_Module_Builders (type).module != nullptr)
   {
      return &QZ_Module::create;
   }
   // One case per effect type whose engine exists.
   switch (type)
   {
   case 12:
      return &FX_Engine_Noise_Vostane::create;
   default:
      return nullptr;
   }
}
