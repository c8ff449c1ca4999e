#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TAVO_SHAPE_Store;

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

   bool matches (int target_fx, int target_sg, int requester_lv, int requester_sg) const;

   // Data area, written by the slot.
   int   data_start = 0;
   int   value_count = 0;
   float values [64] = {};
   // The band's final gain, pre-matrix gain and peak hold when the last
   // window was completed.
   float band_values [3] = {};

   // The finished curve, owned; the slot writes it only while it is null and
   // the reader takes it, so the pointer is the hand-over.
   TAVO_SHAPE_Store *shape = nullptr;

   // Keys, written by the engine.
   int   target_fx;
   int   target_sg;
   int   requester_lv;
   int   requester_sg;

   bool  analysis_present = false;
   float analysis_values [8] = {};
};

// Appends a request with these keys unless the list holds one already. Only
// the first registration allocates. Returns the request's position; hint,
// where the caller found it before, is looked at first.
size_t _WTS_Register_Request (std::vector <WTS_Structure *> &list, int target_fx, int target_sg, int requester_lv, int requester_sg, size_t hint = SIZE_MAX);
