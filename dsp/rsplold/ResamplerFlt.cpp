/*
 * Reads a mip-mapped sample at a variable step and brings the result to the output rate. set_pitch
 * only updates the steps and notes whether another level is wanted; interpolate_block makes that
 * change when next called, by copying the current voice to the old one and fading between the two.
 * The voice decides which interpolator is used, a flag chooses scalar or SSE products. Every
 * rendering path ends in the same decimator, so its state runs on through level changes.
 */
#include "rsplold/ResamplerFlt.h"

#include "fstb/CpuId.h"
#include "rsplold/InterpPack.h"
#include "rsplold/MipMapFlt.h"

#include <algorithm>
#include <cmath>

namespace rsplold
{

namespace
{

bool has_sse ()
{
#if defined (__SSE2__)
   // Asked once: the instruction is slow under virtualisation, and a ring
   // modulator builds 78 resamplers.
   static const bool flag = fstb::CpuId ()._sse2_flag;
   return flag;
#else
   return false;
#endif
}

constexpr int64_t FRAC_MASK = 0xFFFFFFFF;

} // namespace

ResamplerFlt::ResamplerFlt ()
:  _sse_flag (has_sse ())
{
}

void ResamplerFlt::set_interp (const InterpPack &interp)
{
   _interp = &interp;
}

// The length and data pointer are copied here, so init_sample has to come first, and calling it
// again later requires another set_sample.
void ResamplerFlt::set_sample (const MipMapFlt &spl)
{
   _sample = &spl;
   _pitch = 0;
   Voice v;
   v._len = spl.get_sample_len ();
   v._data = (spl.get_nbr_tables () > 0) ? spl.use_table (0) : nullptr;
   v._looping = spl.is_periodic ();
   _voice [CUR] = v;
   _voice [OLD] = v;
   _fade_pos = 0;
   _fading = false;
   _fade_needed = false;
}

void ResamplerFlt::clear_buffers ()
{
   _dwnspl.clear_buffers ();
}

void ResamplerFlt::force_scalar (bool flag)
{
   _sse_flag = ! flag && has_sse ();
}

void ResamplerFlt::set_pitch (int64_t pitch)
{
   int64_t pitch_max = PITCH_MAX;
   if (_sample != nullptr && _sample->get_nbr_tables () > 0)
   {
      // Keeps the level index in range: 3 tables cap the pitch at 196607, whose upper part is
      // level 2.
      pitch_max = std::min (pitch_max, (int64_t (_sample->get_nbr_tables ()) << 16) - 1);
   }
   pitch = std::clamp (pitch, PITCH_MIN, pitch_max);
   _pitch = pitch;

   const bool ovrspl = (pitch >= 0);
   const int level = ovrspl ? int (pitch >> 16) : 0;
   Voice &cur = _voice [CUR];
   // Compared afresh on each call, so a pitch that returns to the current level cancels a fade
   // that has not begun.
   _fade_needed = (level != cur._level || ovrspl != cur._ovrspl);
   // Until the fade begins the voice stays on its present level, so the step is worked out for
   // that level and not for the wanted one.
   cur._step = compute_step (pitch, cur._level, cur._ovrspl);
   if (_fading)
   {
      Voice &old = _voice [OLD];
      old._step = compute_step (pitch, old._level, old._ovrspl);
   }
}

// Step of a voice that reads the given level, per output sample or per
// sample at twice the output rate.
int64_t ResamplerFlt::compute_step (int64_t pitch, int level, bool ovrspl)
{
   // ln 2 / 65536: 2^31 × 2^(fraction / 65536)
   const int64_t base = int64_t (std::floor (std::exp (double (pitch & 0xFFFF) * 1.0576586617430806e-5) * 2147483648.0));
   // Pitch 65536 on level 1 gives shift 0 and a step of 2^31, half a level sample for each of the
   // two reads per output sample. Still on level 0, the shift is 1 and the step doubles. Without
   // oversampling there is one read per output sample, hence the extra 1.
   const int shift = int (pitch >> 16) - level + (ovrspl ? 0 : 1);
   return (shift >= 0) ? (base << shift) : (base >> -shift);
}

void ResamplerFlt::begin_fade ()
{
   Voice &cur = _voice [CUR];
   Voice &old = _voice [OLD];
   old = cur;
   old._data = _sample->use_table (old._level);

   const bool ovrspl = (_pitch >= 0);
   const int level = ovrspl ? int (_pitch >> 16) : 0;
   cur._level = level;
   cur._len = _sample->get_lev_len (level);
   cur._data = _sample->use_table (level);
   cur._ovrspl = ovrspl;
   cur._step = compute_step (_pitch, level, ovrspl);
   if (cur._looping)
   {
      // Reduced first, so the shift below cannot overflow.
      cur._pos %= (old._len << 32);
   }
   // The same moment has another index on each level: 100.5 on level 0 is 25.125 on level 2.
   if (level > old._level)
   {
      cur._pos >>= level - old._level;
   }
   else
   {
      cur._pos <<= old._level - level;
   }

   _fade_pos = 0;
   _fading = true;
   _fade_needed = false;
}

void ResamplerFlt::interpolate_block (float dest_ptr [], long nbr_spl)
{
   const bool ready = (_sample != nullptr && _interp != nullptr && _sample->is_ready ());
   // Tested once per call, so a change requested during a fade waits for the first call after it
   // ends. Coming before the length test, it lets even an empty block begin the fade.
   if (_fade_needed && ! _fading && ready)
   {
      begin_fade ();
   }
   if (nbr_spl < 1)
   {
      return;
   }
   if (! ready)
   {
      std::fill (dest_ptr, dest_ptr + nbr_spl, 0.0f);
      return;
   }

   Voice &cur = _voice [CUR];
   Voice &old = _voice [OLD];
   long pos = 0;
   while (pos < nbr_spl)
   {
      float *dst = dest_ptr + pos;
      const long rem = nbr_spl - pos;
      long len = 0;
      if (_fading)
      {
         len = std::min (std::min (FADE_LEN - _fade_pos, MAX_CHUNK), rem);
         const float g = float (_fade_pos) * (1.0f / FADE_LEN);
         std::fill (_buf, _buf + 2 * len, 0.0f);
         for (int v = 0; v < 2; ++v)
         {
            Voice &voice = (v == 0) ? cur : old;
            const float gain = (v == 0) ? g : 1.0f - g;
            const float dir = (v == 0) ? 1.0f : -1.0f;
            if (voice._ovrspl)
            {
               // Half gain, because this voice feeds both branches of the decimator. At _fade_pos
               // 16 the incoming voice starts from 0.125 and gains 1/256 per write, so 1/128 per
               // output sample.
               render_voice (voice, _buf, 1, 2 * len, gain * 0.5f, dir * (1.0f / (4 * FADE_LEN)), true);
            }
            else
            {
               // Writes every other slot at full gain and leaves zeros between, the layout that
               // the zero-stuffed call stands for, so the signal path stays the same once the fade
               // is over.
               render_voice (voice, _buf, 2, len, gain, dir * (1.0f / FADE_LEN), true);
            }
         }
         _dwnspl.downsample_block (dst, _buf, len);
         _fade_pos += len;
         _fading = (_fade_pos < FADE_LEN);
      }
      else if (! cur._ovrspl)
      {
         len = rem;
         // Rendered straight into the caller's buffer, so MAX_CHUNK does not apply.
         render_voice (cur, dst, 1, len, 1.0f, 0.0f, false);
         _dwnspl.downsample_block_zero_stuffed (dst, dst, len);
      }
      else
      {
         len = std::min (rem, MAX_CHUNK);
         render_voice (cur, _buf, 1, 2 * len, 0.5f, 0.0f, false);
         _dwnspl.downsample_block (dst, _buf, len);
      }
      pos += len;
   }
}

void ResamplerFlt::render_voice (Voice &v, float dst [], int stride, long nbr_spl, float gain, float gain_step, bool add_flag)
{
#if defined (__SSE2__)
   if (_sse_flag)
   {
      render_voice_sel <true> (v, dst, stride, nbr_spl, gain, gain_step, add_flag);
      return;
   }
#endif
   render_voice_sel <false> (v, dst, stride, nbr_spl, gain, gain_step, add_flag);
}

template <bool SSE>
void ResamplerFlt::render_voice_sel (Voice &v, float dst [], int stride, long nbr_spl, float gain, float gain_step, bool add_flag)
{
   if (v._ovrspl)
   {
      render_voice_t <2, SSE> (v, _interp->use_interp_2x (), dst, stride, nbr_spl, gain, gain_step, add_flag);
   }
   else
   {
      render_voice_t <1, SSE> (v, _interp->use_interp_1x (), dst, stride, nbr_spl, gain, gain_step, add_flag);
   }
}

template <int OVRSPL, bool SSE>
void ResamplerFlt::render_voice_t (Voice &v, const InterpFlt <OVRSPL> &flt, float dst [], int stride, long nbr_spl, float gain, float gain_step, bool add_flag)
{
   for (long k = 0; k < nbr_spl; ++k)
   {
      float x = 0;
      int64_t ipos = v._pos >> 32;
      if (ipos >= v._len && v._looping)
      {
         // Any step, however large, stays inside the level and its margins.
         ipos %= v._len;
         v._pos = (ipos << 32) | (v._pos & FRAC_MASK);
      }
      if (ipos < v._len)
      {
         const uint32_t frac = uint32_t (v._pos & FRAC_MASK);
#if defined (__SSE2__)
         x = SSE ? flt.interpolate_sse (v._data + ipos, frac) : flt.interpolate (v._data + ipos, frac);
#else
         x = flt.interpolate (v._data + ipos, frac);
#endif
         // Wrapping waits until the next read, so between calls the position may lie past the
         // level's end. Without looping it stops advancing there.
         v._pos += v._step;
      }
      // A sample that does not loop falls silent after its end.
      if (add_flag)
      {
         dst [k * stride] += gain * x;
      }
      else
      {
         dst [k * stride] = gain * x;
      }
      gain += gain_step;
   }
}

} // namespace rsplold
