#pragma once

#include <cstdint>

// Loop capture state of the ring modulator's and the flux effect's loop
// modes: two loop slots that playback switches between, and a history of
// the recent input from which FLUX_Trig cuts or blends a loop. The slot
// engine records the history, plays the slots and crossfades them.
//
// The history holds 2^18 frames, well over the longest loop (65536) twice
// plus the seam and the alignment search, so a capture only ever reads
// audio older than the write position.
class FLUX_Loop
{
public:
   static constexpr int64_t SLOT_LEN = 65536;
   static constexpr int64_t LOOP_MIN = 32;
   static constexpr int64_t HISTORY_LEN = int64_t (1) << 18;
   static constexpr uint32_t HISTORY_MASK = uint32_t (HISTORY_LEN - 1);
   static constexpr int WORK_LEN = 64;

   explicit FLUX_Loop (double sample_rate);

   // A new rate empties the slots (their samples stay but nothing plays
   // until the next capture) and restarts the history.
   void Set_Samplerate (double sample_rate);
   // No loop and a silent history, as construction leaves them.
   void Reset_As_New ();

   // Appends n frames of input to the history.
   void record (const float *left, const float *right, int n);

   // Plays the loop at frequency (the capture frequency plays it at its
   // own speed), each channel's speed scaled by its factor, into n <=
   // WORK_LEN frames. Silence while no slot is ready; a running slot switch
   // crossfades over 20 ms.
   void play (float *left, float *right, int n, double frequency, float factor_left, float factor_right);

   // True when the slice's trigger words (67: one per frame, 66 the
   // summary) carry a bit of mask; offset is then the first flagged frame,
   // or 0 when only the summary has it.
   static bool find_trigger (const int *words, int n, int mask, int &offset);

   // Slot 0 or 1 playing alone: the crossfade rests at that slot.
   bool is_alone () const;

   float slot [2] [2] [SLOT_LEN] {};   // [slot] [channel] [frame]
   bool ready [2] {};
   int64_t len [2] {};                 // frames, 32 .. 65536; 0 before the first capture
   double half_freq [2] {};            // frequency / 2 at the capture
   double loop_rate [2] {};            // sample rate / len
   double play_pos [2] [2] {};         // [slot] [channel]
   int32_t current_slot = 0;
   // 0: slot 0 alone, 1: slot 1 alone, between: both (a switch is running).
   float crossfade = 0;
   float history [2] [HISTORY_LEN] {}; // [channel] [index]
   int64_t write_pos = 0;              // next history index, 0 .. HISTORY_LEN - 1
   float work [4] [WORK_LEN] {};
   double sample_rate;
   double inverse_rate;

protected:
   // Captures (amount >= 1) into the other slot, or blends (amount < 1)
   // into the current one; see FLUX_for_ring::FLUX_Trig. Returns false when
   // it did nothing; peak_ptr, when given, receives the largest absolute
   // sample written (-1 for none).
   bool capture (double frequency, int offset, float amount, bool align_flag, float *peak_ptr);

private:
   uint32_t align_start (uint32_t start) const;
   void play_slot (int s, float *left, float *right, int n, double frequency, float factor_left, float factor_right);
};

class FLUX_for_ring : public FLUX_Loop
{
public:
   using FLUX_Loop::FLUX_Loop;

   // A trigger (amount 1) cuts a loop of two periods of frequency into the
   // slot that is not playing, unless a slot switch is still running. A
   // blend (amount < 1) mixes that much of a fresh cut into the playing
   // slot. The loop ends len + offset frames before the write position; its
   // start moves back to a rising zero crossing where one is near, and its
   // last eighth fades into the frames before its start, so it repeats
   // without a seam.
   void FLUX_Trig (double frequency, int offset, float amount);
};

class FLUX_for_flux : public FLUX_Loop
{
public:
   explicit FLUX_for_flux (double sample_rate);

   void Set_Samplerate (double sample_rate);
   void Reset_As_New ();

   // As FLUX_for_ring::FLUX_Trig without the zero-crossing search; nothing
   // happens for amount <= 0. Stores the slot's peak.
   void FLUX_Trig (double frequency, int offset, float amount);

   // Largest absolute sample of each slot after its last capture or blend,
   // -1 for an empty one.
   float peak [2] {};
   // The flux effect's "Volume" of the latest slice.
   float level = 1;
};
