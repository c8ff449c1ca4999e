#pragma once

class TAVO_SHAPE_Store_Buffer;

// The shapes through which the main noise effect shows a band's recent
// signal: a window of 64 values thinned to the points where the curve bends,
// with curved segments across the removed points. Built into a buffer of at
// least WINDOW - 1 segments, without allocating.
class Noise_Band_Shape
{
public:
   static constexpr int WINDOW = 64;

   static void build_Waveform (const float window [WINDOW], TAVO_SHAPE_Store_Buffer &into);

   // One straight segment at 0.5, for when no waveforms are computed.
   static void build_Flat (TAVO_SHAPE_Store_Buffer &into);
};
