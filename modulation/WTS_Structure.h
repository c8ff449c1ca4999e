#pragma once

#include "modulation/TAVO_SHAPE_Store_Buffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A request for display data: a "WAV" generator asks the slot that holds one
// parameter for that parameter's curves and the slot's analysis values. The
// engine registers requests, the slot fills them, the processor sends them to
// the editor and owns the list.
struct WTS_Structure
{
   WTS_Structure (int target_fx, int target_sg, int requester_lv, int requester_sg);
   ~WTS_Structure ();
   WTS_Structure (const WTS_Structure &) = delete;
   WTS_Structure &operator = (const WTS_Structure &) = delete;

   // Inline: a display node asks at every slice.
   bool matches (int target_fx_, int target_sg_, int requester_lv_, int requester_sg_) const
   {
      return target_fx == target_fx_ && target_sg == target_sg_
          && requester_lv == requester_lv_ && requester_sg == requester_sg_;
   }
   // A request made ahead, without keys yet: no slot fills it.
   bool is_spare () const { return target_fx == SPARE; }

   static constexpr int SPARE = -2147483647 - 1;

   // Data area, written by the slot.
   int   data_start = 0;
   int   value_count = 0;
   float values [64] = {};
   // The band's final gain, pre-matrix gain and peak hold when the last
   // window was completed.
   float band_values [3] = {};

   // Room for the curve, made with the request so that filling it
   // allocates nothing.
   static constexpr size_t DISPLAY_SEGMENTS = 64;
   TAVO_SHAPE_Store_Buffer display { DISPLAY_SEGMENTS };
   // The finished curve: the display buffer's shape, or null. The slot
   // fills the buffer only while this is null and points it there; the
   // reader copies the curve and sets it back to null, so the pointer is
   // the hand-over.
   TAVO_SHAPE_Store *shape = nullptr;

   // Keys, written by the engine.
   int   target_fx;
   int   target_sg;
   int   requester_lv;
   int   requester_sg;

   bool  analysis_present = false;
   float analysis_values [8] = {};
};

// Appends a request with these keys unless the list holds one already; the
// first spare request takes the keys instead of a new one, so that only a
// registration beyond the spares allocates. Returns the request's position;
// hint, where the caller found it before, is looked at first.
size_t _WTS_Register_Request (std::vector <WTS_Structure *> &list, int target_fx, int target_sg, int requester_lv, int requester_sg, size_t hint = SIZE_MAX);

// Appends spare requests until the list holds count, made ahead of the
// audio thread's registrations.
void _WTS_Reserve_Requests (std::vector <WTS_Structure *> &list, size_t count);
