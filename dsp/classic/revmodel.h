#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The classic mono reverb: eight parallel damped feedback combs and four
// series all-passes on one buffer, processed in place. Every buffer lives
// inside the object, whose lengths do not follow the sample rate. The owner
// writes the settings below and then calls update ().
class revmodel
{
public:
   static constexpr int NBR_COMBS = 8;
   static constexpr int NBR_APS   = 4;
   static constexpr int COMB_LEN [NBR_COMBS] = { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 };
   static constexpr int AP_LEN [NBR_APS] = { 556, 441, 341, 225 };

   class comb
   {
   public:
      float _feedback = 0;
      float _filterstore = 0;
      float _damp1 = 0;
      float _damp2 = 0;                // 1 - damping
      float *_buffer = nullptr;
      int32_t _bufsize = 0;
      int32_t _bufidx = 0;
   };

   class allpass
   {
   public:
      float _feedback = 0.5f;
      float *_buffer = nullptr;
      int32_t _bufsize = 0;
      int32_t _bufidx = 0;
   };

   revmodel ();
   revmodel (const revmodel &other) = delete;
   revmodel & operator = (const revmodel &other) = delete;

   // Derives the effective values from the settings.
   void update ();
   // Silences the buffers, unless frozen.
   void mute ();
   // The signal as construction leaves it, frozen or not: silent buffers,
   // comb filters at rest, every position at its start. The settings stay.
   void restart ();
   void processmono (float *buf, unsigned int nbr_spl);

   const comb & get_comb (int index) const { return _comb_arr [size_t (index)]; }
   const allpass & get_allpass (int index) const { return _ap_arr [size_t (index)]; }

   // Derived by update ()
   float _gain = 0;                    // input gain, 0 while frozen
   // Settings
   float _roomsize = 0;                // comb feedback
   float _roomsize1 = 0;               // effective, 1 while frozen
   float _damp = 0;
   float _damp1 = 0;                   // effective, 0 while frozen
   float _wet = 0;
   float _wet1 = 0;                    // wet * (width * 0.5 + 0.5)
   float _dry = 0;
   float _width = 0;
   float _mode = 0;                    // 0.5 or more: frozen

private:
   static constexpr int COMB_TOTAL = 1116 + 1188 + 1277 + 1356 + 1422 + 1491 + 1557 + 1617;
   static constexpr int AP_TOTAL   = 556 + 441 + 341 + 225;

   std::array<comb, NBR_COMBS> _comb_arr;
   std::array<allpass, NBR_APS> _ap_arr;
   std::array<float, COMB_TOTAL + AP_TOTAL> _storage {};
};
