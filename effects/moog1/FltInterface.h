#pragma once

#include "effects/moog1/MoogLadderDAngelo.h"

namespace mfx
{
namespace pi
{
namespace moog1
{

// One ladder behind a common face, so that the effect switches between
// shaper variants without a test per sample.
class FltInterface
{
public:
   typedef dsp::va::MoogLadderDAngeloData <4> Data;

                  FltInterface ()                              = default;
   virtual        ~FltInterface ()                             = default;
                  FltInterface (const FltInterface &other)     = default;
                  FltInterface (FltInterface &&other)          = default;
   FltInterface & operator = (const FltInterface &other)       = default;
   FltInterface & operator = (FltInterface &&other)            = default;

   virtual void   init (float sample_freq, float fmax, float scale) = 0;
   virtual void   set_param (float fc, float res, float comp) = 0;
   virtual float  process_sample_pitch_mod (float x, float m, float taps []) = 0;
   virtual void   process_block (float dst [], const float src [], int nbr_spl) = 0;
   virtual void   process_block_pitch_mod (float dst [], const float src [], const float mod [], int nbr_spl) = 0;
   virtual void   clear_buffers () = 0;
   virtual Data & use_data () = 0;
};

} // namespace moog1
} // namespace pi
} // namespace mfx
