#pragma once

#include "rsplold/Downsampler2Flt.h"
#include "rsplold/InterpFlt.h"

#include <cstdint>

namespace rsplold
{

class InterpPack;
class MipMapFlt;

// Plays a mip-mapped sample at any pitch. The pitch picks the level: upward
// pitches read at twice the output rate and are decimated, downward ones
// read level 0 at the output rate through the same decimator's phase
// response. A change of level is crossfaded over 64 output samples.
//
// Pitch: 1/65536 octave units, 0 = one level-0 sample per output sample.
// Positions and steps: 32.32 fixed point in level samples.
class ResamplerFlt
{
public:
   static constexpr int64_t PITCH_MIN = -(int64_t (32) << 16);
   static constexpr int64_t PITCH_MAX = (int64_t (12) << 16) - 1;
   static constexpr int FADE_LEN = 64;
   static constexpr long MAX_CHUNK = 128;

   ResamplerFlt ();
   virtual ~ResamplerFlt () = default;
   ResamplerFlt (const ResamplerFlt &) = delete;
   ResamplerFlt &operator = (const ResamplerFlt &) = delete;

   // Neither is owned; both must outlive their use here.
   void set_interp (const InterpPack &interp);
   // Resets the playback state: pitch 0 on level 0, position 0, no fade.
   void set_sample (const MipMapFlt &spl);
   void clear_buffers ();

   // Clamped to PITCH_MIN .. PITCH_MAX and to the sample's levels. Allocates
   // nothing.
   void set_pitch (int64_t pitch);
   int64_t get_pitch () const { return _pitch; }

   // Renders nbr_spl samples; a pending level change first begins its fade.
   // Silence while no built sample or no interpolator is set. Allocates
   // nothing.
   void interpolate_block (float dest_ptr [], long nbr_spl);

   // The current voice and the fade.
   int get_level () const { return _voice [CUR]._level; }
   bool is_oversampled () const { return _voice [CUR]._ovrspl; }
   int64_t get_step () const { return _voice [CUR]._step; }
   int64_t get_position () const { return _voice [CUR]._pos; }
   bool is_fading () const { return _fading; }
   bool is_fade_needed () const { return _fade_needed; }

   // Test switch: true reads with the scalar inner products even when the
   // processor has SSE.
   void force_scalar (bool flag);

private:
   enum { CUR = 0, OLD = 1 };

   struct Voice
   {
      int64_t _pos = 0;
      int64_t _step = int64_t (1) << 31;
      const float *_data = nullptr;
      int64_t _len = 0;
      int32_t _level = 0;
      bool _ovrspl = true;
      bool _looping = false;
   };

   static int64_t compute_step (int64_t pitch, int level, bool ovrspl);
   void begin_fade ();
   void render_voice (Voice &v, float dst [], int stride, long nbr_spl, float gain, float gain_step, bool add_flag);
   template <bool SSE>
   void render_voice_sel (Voice &v, float dst [], int stride, long nbr_spl, float gain, float gain_step, bool add_flag);
   template <int OVRSPL, bool SSE>
   void render_voice_t (Voice &v, const InterpFlt <OVRSPL> &flt, float dst [], int stride, long nbr_spl, float gain, float gain_step, bool add_flag);

   alignas (16) float _buf [MAX_CHUNK * 2] {};
   const MipMapFlt *_sample = nullptr;
   const InterpPack *_interp = nullptr;
   Downsampler2Flt _dwnspl;
   Voice _voice [2];
   int64_t _pitch = 0;
   long _fade_pos = 0;
   bool _fading = false;
   bool _fade_needed = false;
   bool _sse_flag = false;
};

} // namespace rsplold
