#pragma once

#include <vector>

// The Dry/Wet mix and the On fade of an engine whose processed signal comes
// out late by a look-ahead of L samples. The decisions of the slot (bypass,
// off, fade, Dry/Wet gains) are taken for each input sample and applied,
// together with the input they mix in, L samples later, where the processed
// signal of that input appears: every setting then gives the output that it
// gives without look-ahead, delayed by L. With L = 0 it is the slot's common
// On fade and Dry/Wet law.
class Look_Ahead_Mix
{
public:
   static constexpr int MAX_BLOCK = 64;

   // Sizes the delay for len samples (0: none), silent and passing.
   // Allocates; not for the audio thread.
   void set_delay (int len);
   int get_delay () const { return _delay; }

   float get_fade () const { return _fade; }

   // Silences the delayed input; the delayed decisions and the fade stay.
   void clear_buffers ();
   // Silent, passing and at rest, as set_delay leaves it; allocates nothing.
   void Reset_As_New ();

   // Takes the slice's input (n at most MAX_BLOCK) and decides its samples:
   // a constant Dry/Wet of exactly 0 passes them, as does the effect off
   // with its fade at rest; otherwise they are processed, with the fade
   // moving by 0.005 per sample while it runs. Returns whether the
   // slice is processed.
   bool begin_slice (const float *left, const float *right, int n, const float *dry_wet, int dry_wet_stride, bool on);

   // Whether the engine has to run in this slice: its input is processed,
   // or processed samples are still in the delay (the engine's own delay
   // must move on with them).
   bool needs_engine () const { return _processing || _in_flight > 0; }

   // Mixes the engine's output (left, right; ignored where the delayed
   // decision passes) with the delayed input.
   void end_slice (float *left, float *right, int n);

private:
   struct Decision
   {
      bool processed;
      bool dry_wet;      // apply the Dry/Wet gains
      bool fading;       // mix with the input by the fade
      float wet;
      float dry;
      float fade;
   };

   static Decision passing ();

   int _delay = 0;
   int _pos = 0;
   std::vector <Decision> _decision_ring;
   std::vector <float> _ring_left;
   std::vector <float> _ring_right;

   float _fade = 0.0f;
   bool _processing = false;
   int _in_flight = 0;   // processed decisions inside the delay
   Decision _decisions [MAX_BLOCK] {};
   float _input_left [MAX_BLOCK] {};
   float _input_right [MAX_BLOCK] {};
};
