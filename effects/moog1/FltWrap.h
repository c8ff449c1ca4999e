/*
 * Puts a ladder class behind FltInterface by handing each virtual call straight to a ladder held
 * by value, so the caller chooses the shaper variant once through a base pointer and the ladder's
 * own block loops run without further dispatch.
 */
#pragma once

#include "effects/moog1/FltInterface.h"

namespace mfx
{
namespace pi
{
namespace moog1
{

// F must offer the forwarded calls with matching signatures, and its use_data () must return the
// Data type of FltInterface, hence a four-pole ladder.
template <class F>
class FltWrap final
:  public FltInterface
{
public:
   typedef F Flt;

   // The wrapped ladder itself, for calls that need its concrete type
   F &            use_flt ()
   {
      return _flt;
   }

   void           init (float sample_freq, float fmax, float scale) override
   {
      _flt.init (sample_freq, fmax, scale);
   }
   void           set_param (float fc, float res, float comp) override
   {
      _flt.set_param (fc, res, comp);
   }
   float          process_sample_pitch_mod (float x, float m, float taps []) override
   {
      return _flt.process_sample_pitch_mod (x, m, taps);
   }
   void           process_block (float dst [], const float src [], int nbr_spl) override
   {
      _flt.process_block (dst, src, nbr_spl);
   }
   void           process_block_pitch_mod (float dst [], const float src [], const float mod [], int nbr_spl) override
   {
      _flt.process_block_pitch_mod (dst, src, mod, nbr_spl);
   }
   void           clear_buffers () override
   {
      _flt.clear_buffers ();
   }
   Data &         use_data () override
   {
      return _flt.use_data ();
   }

private:
   F              _flt;
};

} // namespace moog1
} // namespace pi
} // namespace mfx
