/*
 * Turns a key state sampled once per block into gesture results with a small state machine. One
 * timer starts at the press and sums up block durations, and its thresholds decide between the
 * gestures. A single press is reported only after the release, once a second press can no longer
 * make it a double.
 */
#include "fxslot/Key_Analyser.h"

namespace
{

constexpr double DOUBLE_PRESS_MS = 430;
constexpr double HOLD_MS = 2200;
constexpr double LONG_HOLD_MS = 7000;

} // namespace

Key_Analyser::Key_Analyser (double sample_rate)
:  _sample_rate ((sample_rate > 0) ? sample_rate : 44100.0)
,  _inv_sample_rate (1 / _sample_rate)
{
}

int Key_Analyser::Process_Key (bool down, long nbr_spl)
{
   // Both edges need the previous state, so they are taken before it is overwritten.
   const bool press   = down && ! _prev_down;
   const bool release = ! down && _prev_down;
   const double elapsed = double (nbr_spl) * 1000 * _inv_sample_rate;
   _prev_down = down;

   if (_state != State_IDLE)
   {
      _timer += elapsed;
   }

   switch (_state)
   {
   case State_IDLE:
      if (! press)
      {
         return Result_NONE;
      }
      _state = State_PRESSED;
      _timer = 0;
      break;
   case State_PRESSED:
      if (release)
      {
         _state = State_RELEASED;
         return Result_NONE;
      }
      break;
   case State_RELEASED:
      // The timer still runs from the press: a key held for 300 ms has already reached about 600
      // and ends as a single press at the next block.
      if (_timer > DOUBLE_PRESS_MS)
      {
         reset ();
         return Result_SINGLE;
      }
      if (press)
      {
         // The key is still down here, but _prev_down stays true, so no new gesture starts before
         // it is released.
         reset ();
         return Result_DOUBLE;
      }
      return Result_NONE;
   default:
      break;
   }

   int result = Result_NONE;
   if (down)
   {
      if (_state == State_PRESSED)
      {
         _timer += elapsed;
         if (_timer > HOLD_MS)
         {
            _state = State_HELD;
            result = Result_HOLD;
         }
      }
      else if (_state == State_HELD)
      {
         _timer += elapsed;
         if (_timer > LONG_HOLD_MS)
         {
            _state = State_LONG_HELD;
            result = Result_LONG_HOLD;
         }
      }
   }
   else if (release && (_state == State_HELD || _state == State_LONG_HELD))
   {
      _state = State_IDLE;
   }
   return result;
}

void Key_Analyser::Reset_As_New ()
{
   reset ();
   _prev_down = false;
}

void Key_Analyser::reset ()
{
   _state = State_IDLE;
   _timer = 0;
}
