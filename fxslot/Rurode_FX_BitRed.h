#pragma once

// The engine of the "Bit/Samplerate" type. Its waveshaper is stateless.
class Rurode_FX_BitRed
{
public:
   static constexpr int MODE_FIRST = 1;
   static constexpr int MODE_LAST = 16;

   // Shapes nbr_spl samples in place with one of sixteen fixed curves, every
   // result in -1 .. 1 (mode 14: -0.25 .. 0.25) and a result that is not a
   // number becoming 0. Other modes leave the samples unchanged.
   static void Process_Math (float *buf, int mode, int nbr_spl);
};
