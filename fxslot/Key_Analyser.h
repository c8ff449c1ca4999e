#pragma once

#include <cstdint>

// Recognises gestures of one key from its state at every block: a single
// press, a double press (a second press within 430 ms of timer), a hold
// (about 1.1 s) and a long hold (about 3.5 s). While the key is held the
// timer runs at double speed.
class Key_Analyser
{
public:
   enum Result : int
   {
      Result_NONE = 0,
      Result_SINGLE,
      Result_DOUBLE,
      Result_HOLD,
      Result_LONG_HOLD
   };

   // A rate that is not positive counts as 44100 Hz.
   explicit Key_Analyser (double sample_rate);

   // Advances by one block of nbr_spl samples with the key's current state.
   int Process_Key (bool down, long nbr_spl);
   // No key seen yet, as construction leaves it.
   void Reset_As_New ();

private:
   enum State : int32_t
   {
      State_IDLE = 0,
      State_PRESSED,
      State_HELD,
      State_LONG_HELD,
      State_RELEASED
   };

   void reset ();

   double _sample_rate;
   double _inv_sample_rate;
   bool _prev_down = false;
   int32_t _state = State_IDLE;
   double _timer = 0;           // ms
};
