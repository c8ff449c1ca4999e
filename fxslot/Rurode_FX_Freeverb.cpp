/*
 * Sends each channel through its own colour stage and mono reverb, in place, between the begin and
 * end of the Dry/Wet frame. Colour and size use the slice's first value and are applied only when
 * it differs from the cached one, so steady settings cost no recalculation.
 */
#include "fxslot/Rurode_FX_Freeverb.h"

#include "fxslot/Engine_FX.h"
#include "fxslot/FX_Param_Values.h"

#include <initializer_list>

FX_Slot_Engine *Rurode_FX_Freeverb::create (Engine_FX & /* slot */, double sample_rate, int /* latency */, fast_Bezier * /* bezier */)
{
   return new Rurode_FX_Freeverb (sample_rate);
}

Rurode_FX_Freeverb::Rurode_FX_Freeverb (double sample_rate_arg)
:  sample_rate (sample_rate_arg)
{
   // The reverbs return their wet signal only; nothing changes these later.
   for (revmodel *rev : { &reverb_left, &reverb_right })
   {
      // The fields are written directly, so update must follow for the model to derive its working
      // values from them.
      rev->_damp = DAMPING;
      rev->update ();
      rev->_wet = WET;
      rev->update ();
      rev->_dry = 0;
   }
   set_color (0.5f);
}

void Rurode_FX_Freeverb::set_Samplerate (double sample_rate_arg, int /* latency */)
{
   sample_rate = sample_rate_arg;
   // The colour filter's coefficients depend on the rate, so the same colour value has to be
   // applied again.
   set_color (last_color);
   Clear_Buffers ();
}

void Rurode_FX_Freeverb::process_Slice (Engine_FX &slot, const FX_Slice &slice)
{
   FX_Param_Values params [P_ON + 1];
   for (int i = 0; i <= P_ON; ++i)
   {
      params [i] = slot.get_Param (i);
   }
   filter_Reverb (slice.left, slice.right, params, slice.n);
}

void Rurode_FX_Freeverb::Clear_Buffers ()
{
   reverb_left.mute ();
   reverb_right.mute ();
}

void Rurode_FX_Freeverb::Reset_DSP_State ()
{
   Clear_Buffers ();
   color.clear_state ();
}

void Rurode_FX_Freeverb::Reset_As_New ()
{
   reverb_left.restart ();
   reverb_right.restart ();
   color.clear_state ();
   set_color (0.5f);
   // An impossible cached size makes the next slice apply room size and width afresh after the
   // restart.
   last_size = SIZE_UNSET;
   last_width = SIZE_UNSET;
   _frame = FX_Dry_Wet_Frame ();
}

void Rurode_FX_Freeverb::set_color (float c)
{
   last_color = c;
   color.set_color (c, sample_rate);
}

void Rurode_FX_Freeverb::filter_Reverb (float *left, float *right, const FX_Param_Values *params, int n)
{
   const bool on = params [P_ON].is_on ();
   if (! _frame.begin (left, right, n, on))
   {
      return;
   }

   const float c = params [P_COLOR].first_01 ();
   if (c != last_color)
   {
      set_color (c);
   }
   const float s = params [P_SIZE].first_01 ();
   if (s != last_size)
   {
      for (revmodel *rev : { &reverb_left, &reverb_right })
      {
         // A size of 0 gives 0.7, 0.5 gives 0.84 and 1 gives 0.98.
         rev->_roomsize = ROOM_SCALE * s + ROOM_MIN;
         rev->update ();
      }
      last_size = s;
   }
   if (s != last_width)
   {
      for (revmodel *rev : { &reverb_left, &reverb_right })
      {
         rev->_width = s;
         rev->update ();
      }
      last_width = s;
   }

   for (int k = 0; k < n; ++k)
   {
      // Colour shapes what enters the reverb, so changing it does not recolour a tail already
      // ringing. Each channel has its own filter state.
      left [k] = color.process (color.left, left [k]);
   }
   reverb_left.processmono (left, unsigned (n));
   for (int k = 0; k < n; ++k)
   {
      right [k] = color.process (color.right, right [k]);
   }
   reverb_right.processmono (right, unsigned (n));

   _frame.end (left, right, params [P_DRY_WET], n, on);
}
