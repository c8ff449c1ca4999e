/*
 * Mixes an engine's output with the input it was made from, delaying the input to line up with an
 * engine that answers _delay samples late. begin_slice runs before the engine and records the
 * input and one mixing decision per sample. end_slice runs after it with the same n, sends both
 * through rings and applies what comes out to the engine's output. The rings share one position,
 * so a sample and its decision stay together.
 */
#include "fxslot/Look_Ahead_Mix.h"

#include "fxslot/FX_Dry_Wet.h"
#include "fxslot/FX_On_Fade.h"
#include "fxslot/FX_Param_Values.h"
#include "fstb/fnc.h"

#include <algorithm>

void Look_Ahead_Mix::set_delay (int len)
{
   _delay = std::max (len, 0);
   _pos = 0;
   _in_flight = 0;
   // With a delay of 0 the rings are empty and end_slice applies each decision within its own
   // slice.
   _decision_ring.assign (static_cast <size_t> (_delay), passing ());
   _ring_left.assign (static_cast <size_t> (_delay), 0.0f);
   _ring_right.assign (static_cast <size_t> (_delay), 0.0f);
}

void Look_Ahead_Mix::clear_buffers ()
{
   // The decisions stay in their ring, so _in_flight remains correct without being touched.
   std::fill (_ring_left.begin (), _ring_left.end (), 0.0f);
   std::fill (_ring_right.begin (), _ring_right.end (), 0.0f);
}

void Look_Ahead_Mix::Reset_As_New ()
{
   clear_buffers ();
   // Fills in place instead of assigning, so the rings keep their size and nothing is allocated.
   std::fill (_decision_ring.begin (), _decision_ring.end (), passing ());
   _pos = 0;
   _in_flight = 0;
   _fade = 0.0f;
   _processing = false;
}

Look_Ahead_Mix::Decision Look_Ahead_Mix::passing ()
{
   return Decision { false, false, false, 0.0f, 1.0f, 0.0f };
}

bool Look_Ahead_Mix::begin_slice (const float *left, const float *right, int n, const float *dry_wet, int dry_wet_stride, bool on)
{
   // The audio is processed in place, so the dry signal must be saved before the engine overwrites
   // it.
   fstb::copy_short (_input_left, left, n);
   fstb::copy_short (_input_right, right, n);

   _processing = ! FX_Dry_Wet::is_bypass (dry_wet, dry_wet_stride);
   // A fade of exactly 0 means fully off. Switching on starts one step above it, so the first
   // sample already counts as processed; while off, the slice just passes.
   if (_processing && _fade == 0.0f)
   {
      if (on)
      {
         _fade = FX_On_Fade::STEP;
      }
      else
      {
         _processing = false;
      }
   }

   if (! _processing)
   {
      std::fill (_decisions, _decisions + n, passing ());
   }
   else
   {
      // A constant Dry/Wet of 1 needs no mixing. A per-sample curve is always mixed, even if all
      // its values are 1.
      const bool dry_wet_on = ! (dry_wet_stride != 1 && dry_wet [0] == 1.0f);
      const bool fading = (_fade < 1.0f || ! on);
      // A constant Dry/Wet with the fade at rest decides every sample alike.
      if (dry_wet_stride != 1 && ! fading && n > 0)
      {
         const float dw = FX_Param_Values::sanitize_01 (dry_wet [0]);
         std::fill (_decisions, _decisions + n, Decision { true, dry_wet_on, false, FX_Dry_Wet::wet_gain (dw), FX_Dry_Wet::dry_gain (dw), _fade });
         return _processing;
      }
      for (int k = 0; k < n; ++k)
      {
         const float dw = FX_Param_Values::sanitize_01 ((dry_wet_stride == 1) ? dry_wet [k] : dry_wet [0]);
         // Stores the fade before it advances, so each sample keeps the value that belongs to it
         // when it leaves the ring later.
         _decisions [k] = Decision { true, dry_wet_on, fading, FX_Dry_Wet::wet_gain (dw), FX_Dry_Wet::dry_gain (dw), _fade };
         if (fading)
         {
            _fade = FX_On_Fade::next (_fade, on);
         }
      }
   }

   return _processing;
}

void Look_Ahead_Mix::end_slice (float *left, float *right, int n)
{
   // The slice's decisions and input go into the delay; what comes out takes
   // their place, in runs up to the ring's end. One sample needs no run.
   if (_delay > 0 && n == 1)
   {
      Decision &ring = _decision_ring [static_cast <size_t> (_pos)];
      // Counts processed decisions inside the ring as entering minus leaving, which must be read
      // before the swap exchanges them.
      _in_flight += (_decisions [0].processed ? 1 : 0) - (ring.processed ? 1 : 0);
      std::swap (_decisions [0], ring);
      std::swap (_input_left [0], _ring_left [static_cast <size_t> (_pos)]);
      std::swap (_input_right [0], _ring_right [static_cast <size_t> (_pos)]);
      ++ _pos;
      if (_pos == _delay)
      {
         _pos = 0;
      }
   }
   else
   {
      for (int done = 0; _delay > 0 && done < n; )
      {
         // With a delay of 100, position 90 and 64 samples, the runs are 10 and 54. With a delay
         // of 20 they are at most 20 long, and samples stored early in the slice come out again
         // later in it.
         const int run = std::min (n - done, _delay - _pos);
         Decision *ring = _decision_ring.data () + _pos;
         for (int i = 0; i < run; ++i)
         {
            _in_flight += (_decisions [done + i].processed ? 1 : 0) - (ring [i].processed ? 1 : 0);
         }
         // Whole runs at once: the samples swap as wide moves.
         std::swap_ranges (_decisions + done, _decisions + done + run, ring);
         std::swap_ranges (_input_left + done, _input_left + done + run, _ring_left.data () + _pos);
         std::swap_ranges (_input_right + done, _input_right + done + run, _ring_right.data () + _pos);
         done += run;
         _pos += run;
         if (_pos == _delay)
         {
            _pos = 0;
         }
      }
   }

   // Processed samples without Dry/Wet or fade keep the engine's output.
   bool keep_all = true;
   for (int k = 0; k < n; ++k)
   {
      const Decision &d = _decisions [k];
      keep_all &= (d.processed && ! d.dry_wet && ! d.fading);
   }
   if (keep_all)
   {
      return;
   }

   for (int k = 0; k < n; ++k)
   {
      const Decision &d = _decisions [k];
      const float in_left = _input_left [k];
      const float in_right = _input_right [k];
      if (! d.processed)
      {
         // Puts the delayed input in place of whatever the buffer holds, so the latency is the
         // same with and without processing.
         left [k] = in_left;
         right [k] = in_right;
         continue;
      }
      float out_left = left [k];
      float out_right = right [k];
      if (d.dry_wet)
      {
         out_left = d.wet * out_left + d.dry * in_left;
         out_right = d.wet * out_right + d.dry * in_right;
      }
      if (d.fading)
      {
         // The fade acts on the finished mix: engine 1, input 0, both gains 0.5 and fade 0.25 give
         // 0.5, then 0.125.
         out_left = d.fade * out_left + (1.0f - d.fade) * in_left;
         out_right = d.fade * out_right + (1.0f - d.fade) * in_right;
      }
      left [k] = out_left;
      right [k] = out_right;
   }
}
