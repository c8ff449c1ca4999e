#include "Processor_Stream.h"

#include "support/engine/Processor_Stand_In.h"
#include "support/TempUserFolder.h"
#include "support/TestSignals.h"

#include "core/COMMAND_POST.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velq_test
{

namespace
{

constexpr int NBR_BANDS = 8;
constexpr int PARAM_NOISE_GATE = 18;

juce::AudioBuffer <float> make_input (const Stream_Case &c, int n)
{
   juce::AudioBuffer <float> b (2, n);
   const std::vector <float> left = make_noise (n, 11, c.noise ? 0.25f : 0.005f);
   const std::vector <float> right = make_noise (n, 23, c.noise ? 0.25f : 0.005f);
   const std::vector <float> tone = make_sine (n, 220.0, c.rate, 0.3);
   for (int i = 0; i < n; ++i)
   {
      // Without noise: half a second of tone, half a second of hiss alone.
      const bool on = ! c.noise && std::fmod (double (i) / c.rate, 1.0) < 0.5;
      const float t = on ? tone [size_t (i)] : 0.f;
      b.setSample (0, i, t + left [size_t (i)]);
      b.setSample (1, i, t + right [size_t (i)]);
   }
   return b;
}

// Host automation at time t: thresholds move in steps every 40 ms, one band
// (or none) is soloed at a time, "NOISE GATE" goes on every other second
// (from 3 s on, the band history is full and each rise sets thresholds).
void automate (Processor_Stand_In &p, double t, int &last_step)
{
   const int step = int (t / 0.04);
   if (step == last_step)
      return;
   last_step = step;
   for (int b = 0; b < NBR_BANDS; ++b)
      p.set_param (2 * b, float (0.3 + 0.15 * std::sin (2.0 * 3.14159265358979 * 0.3 * t + b)));
   const int solo = int (t / 0.7) % (NBR_BANDS + 1);
   for (int b = 0; b < NBR_BANDS; ++b)
   {
      const float v = (b == solo) ? 1.f : 0.f;
      if (p.param (2 * b + 1).getValue () != v)
         p.set_param (2 * b + 1, v);
   }
   const float gate = (std::fmod (t, 2.0) >= 1.0) ? 1.f : 0.f;
   if (p.param (PARAM_NOISE_GATE).getValue () != gate)
      p.set_param (PARAM_NOISE_GATE, gate);
}

// Every 0.3 s, in turn: the host restores the state saved at 0.2 s, or the
// editor asks the engine to read the host's values again (a host value
// moved since, unseen by the poll until that block).
void write_from_outside (Processor_Stand_In &p, double t, int &last_step, juce::MemoryBlock &state)
{
   const int step = int (t / 0.3);
   if (step == last_step)
      return;
   last_step = step;
   if (state.isEmpty ())
   {
      if (t >= 0.2)
         p.State_Save (state);
      return;
   }
   if (step % 2 == 0)
   {
      p.State_Restore (state.getData (), int (state.getSize ()));
      return;
   }
   p.param (0).setValue (float (0.2 + 0.05 * (step % 5)));
   auto *r = new COMMAND_POST;
   r->sender = true;
   r->code = CMD_ENGINE_READ_HOST_PARAMS;
   p.inbound_list.push_back (r);
   p.editor.store (true);
}

} // namespace

std::string Stream_Case::name () const
{
   return std::string (noise ? "noise" : "signal") + "_" + std::to_string (int (rate)) + "_b" + std::to_string (block)
        + (automation ? "_auto" : "_fixed") + (playing ? "_playing" : "_stopped") + (outside ? "_outside" : "");
}

std::vector <float> run_stream (const Stream_Case &c)
{
   const TempUserFolder user;
   Processor_Stand_In::clock_ms = 1000;
   Processor_Stand_In p;
   Test_Play_Head head;
   p.play_head = &head;
   p.TAVO_prepareToPlay (c.rate);
   for (int b = 0; b < NBR_BANDS; ++b)
      p.set_param (2 * b, 0.25f + 0.02f * float (b));

   const int n = int (c.seconds * c.rate);
   juce::AudioBuffer <float> signal = make_input (c, n);
   juce::MidiBuffer midi;
   double ppq = 0.0;
   double ms = 0.0;
   int last_step = -1;
   int last_outside = -1;
   juce::MemoryBlock state;
   static const double tempi [4] = { 120.0, 93.5, 140.0, 77.0 };
   for (int pos = 0; pos < n; pos += c.block)
   {
      const int len = std::min (c.block, n - pos);
      const double t = double (pos) / c.rate;
      const double bpm = c.playing ? tempi [int (t / 2.5) % 4] : 120.0;
      head.info.setIsPlaying (c.playing);
      head.info.setBpm (bpm);
      head.info.setTimeInSamples (c.playing ? pos : 0);
      head.info.setTimeInSeconds (c.playing ? t : 0.0);
      head.info.setPpqPosition (ppq);
      if (c.automation)
         automate (p, t, last_step);
      if (c.outside)
         write_from_outside (p, t, last_outside, state);

      juce::AudioBuffer <float> view (signal.getArrayOfWritePointers (), 2, pos, len);
      midi.clear ();
      p.run (view, midi);
      // An editor lives only for the block that runs its command.
      p.editor.store (false);

      if (c.playing)
         ppq += double (len) / c.rate * bpm / 60.0;
      ms += double (len) * 1000.0 / c.rate;
      const auto whole = uint32_t (ms);
      Processor_Stand_In::clock_ms += whole;
      ms -= double (whole);
   }

   std::vector <float> out (size_t (2 * n));
   std::copy (signal.getReadPointer (0), signal.getReadPointer (0) + n, out.begin ());
   std::copy (signal.getReadPointer (1), signal.getReadPointer (1) + n, out.begin () + n);
   return out;
}

uint64_t hash_samples (const std::vector <float> &x)
{
   uint64_t h = 1469598103934665603ull;
   for (const float v : x)
   {
      uint32_t bits = 0;
      std::memcpy (&bits, &v, sizeof (bits));
      for (int i = 0; i < 4; ++i)
      {
         h ^= (bits >> (8 * i)) & 0xFFu;
         h *= 1099511628211ull;
      }
   }
   return h;
}

} // namespace velq_test
