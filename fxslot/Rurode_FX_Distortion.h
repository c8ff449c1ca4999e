#pragma once

#include "classic/butterworth.h"
#include "fxslot/FX_On_Fade.h"
#include "fxslot/FX_Slot_Engine.h"

#include <memory>

class fast_Bezier;
struct FX_Param_Values;

// The engine of the "Distortion" type: a hard clipper with up to 200 times
// drive, then per channel a dark path (a 5000 Hz low-pass run three times
// per sample) and a bright path (its mirror-image high-pass, also three
// times), blended by "Color".
class Rurode_FX_Distortion : public FX_Slot_Engine
{
public:
   static constexpr double CUTOFF = 5000.0;   // Hz
   static constexpr float MAX_DRIVE = 200.0f;
   static constexpr float WET_SCALE = 0.75f;

   // Parameter indexes of the type.
   enum Param { P_GAIN = 0, P_LEVEL, P_COLOR, P_DRY_WET, P_ON };
   enum Path { LP_LEFT = 0, HP_LEFT, LP_RIGHT, HP_RIGHT, NBR_PATHS };

   static FX_Slot_Engine *create (Engine_FX &slot, double sample_rate, int latency, fast_Bezier *bezier);

   // The filters are built for the rate rounded to single precision.
   explicit Rurode_FX_Distortion (double sample_rate);

   // A new rate gives fresh filters at exactly that rate; the same rate
   // keeps them running. Allocates: never called from block processing.
   void set_Samplerate (double sample_rate, int latency) override;
   void process_Slice (Engine_FX &slot, const FX_Slice &slice) override;
   // Filters at rest, fade 0.
   void Reset_As_New () override;

   // One slice in place; params holds the five parameters by index.
   void filter_Distortion (float *left, float *right, const FX_Param_Values *params, int n);

   double get_sample_rate () const { return _sample_rate; }
   float get_fade () const { return _fade.get_fade (); }
   const butterworth &get_filter (Path p) const { return *_filters [p]; }

private:
   void build_filters (double sample_rate);
   void reset ();

   double _sample_rate;
   std::unique_ptr <butterworth> _filters [NBR_PATHS];
   FX_On_Fade _fade;
};
