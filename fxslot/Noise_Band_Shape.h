#pragma once

class TAVO_SHAPE_Store;

// The shapes through which the main noise effect shows a band's recent
// signal: a window of 64 values thinned to the points where the curve bends,
// with curved segments across the removed points. The caller owns the shape.
class Noise_Band_Shape
{
public:
   static constexpr int WINDOW = 64;

   static TAVO_SHAPE_Store *build_Waveform (const float window [WINDOW]);

   // One straight segment at 0.5, for when no waveforms are computed.
   static TAVO_SHAPE_Store *build_Flat ();
};
