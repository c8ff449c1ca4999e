/*
 * Maps an effect type number to the function that builds its engine. Registered module types all
 * share QZ_Module's factory, the numbers 0 to 12 have one each, and the rest give null. The answer
 * for a module type follows the module registry at the time of the call, so replacing its builders
 * affects later lookups only.
 */
#include "fxslot/FX_Engine_Registry.h"

#include "fxslot/FX_Engine_Noise_Vostane.h"
#include "fxslot/FX_Module_Registry.h"
#include "fxslot/QZ_Module.h"
#include "fxslot/Rurode_FX_BitRed.h"
#include "fxslot/Rurode_FX_Delay.h"
#include "fxslot/Rurode_FX_Distortion.h"
#include "fxslot/Rurode_FX_Filter.h"
#include "fxslot/Rurode_FX_Flanger.h"
#include "fxslot/Rurode_FX_Flux.h"
#include "fxslot/Rurode_FX_Freeverb.h"
#include "fxslot/Rurode_FX_Phaser.h"
#include "fxslot/Rurode_FX_Reverb.h"
#include "fxslot/Rurode_FX_RingMod.h"
#include "fxslot/Rurode_FX_Volume_Pedal.h"
#include "fxslot/Rurode_FX_oldFilter.h"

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
   case 0:
      return &Rurode_FX_Delay::create;
   case 1:
      return &Rurode_FX_Filter::create;
   case 2:
      return &Rurode_FX_Distortion::create;
   case 3:
      return &Rurode_FX_Flanger::create;
   case 4:
      return &Rurode_FX_Phaser::create;
   case 5:
      return &Rurode_FX_Freeverb::create;
   case 6:
      return &Rurode_FX_Volume_Pedal::create;
   case 7:
      return &Rurode_FX_RingMod::create;
   case 8:
      return &Rurode_FX_BitRed::create;
   case 9:
      return &Rurode_FX_oldFilter::create;
   case 10:
      return &Rurode_FX_Reverb::create;
   case 11:
      return &Rurode_FX_Flux::create;
   case 12:
      return &FX_Engine_Noise_Vostane::create;
   default:
      // A module type whose module builder is null also ends here, since the switch has no case
      // for it.
      return nullptr;
   }
}
