/*
 * Feeds a signal of arbitrary length through one phaser voice, block by block, and gathers both
 * outputs. The constructor prepares the voice on a table this object owns, then applies fixed
 * settings that operator () lets a caller alter before run (). Nothing resets the voice between
 * runs, so a second run () goes on from the state the first one left.
 */
#pragma once

#include "effects/phase1/PhasedVoice.h"
#include "fstb/AllocAlign.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace velq_test
{

// A prepared phaser voice with the phaser's default settings, on tables of
// its own, fed whole signals.
class VoiceRunner
{
public:
   typedef std::vector <float, fstb::AllocAlign <float, 16> > BufAlign;
   typedef mfx::pi::phase1::PhasedVoice PhasedVoice;

   explicit       VoiceRunner (float fs)
   :  _table (4 * _max_blk)
   ,  _voice_uptr (std::make_unique <PhasedVoice> ())
   {
      _voice_uptr->prepare (fs, _max_blk, _table.data ());
      _voice_uptr->set_osc (2, 0, 0, false, false);
      _voice_uptr->set_feedback (0, 0);
      _voice_uptr->set_bpf (640, 0.1f);
      _voice_uptr->set_phase_set (0);
      _voice_uptr->set_allpass (0, -0.5f);
   }

   PhasedVoice &  operator () () { return *_voice_uptr; }

   // Blocks of blk_len samples (at most 64); both outputs
   std::array <std::vector <float>, 2>
                  run (const std::vector <float> &in, int blk_len = _max_blk)
   {
      std::array <std::vector <float>, 2> out;
      BufAlign       o0 (_max_blk);
      BufAlign       o1 (_max_blk);
      for (size_t pos = 0; pos < in.size (); pos += size_t (blk_len))
      {
         // The last block may be shorter: 100 samples give 64, then 36. A blk_len of 0 would never
         // advance pos.
         const int      n = int (std::min (in.size () - pos, size_t (blk_len)));
         BufAlign       x (in.begin () + long (pos), in.begin () + long (pos) + n);
         _voice_uptr->process_block (o0.data (), o1.data (), x.data (), n);
         out [0].insert (out [0].end (), o0.begin (), o0.begin () + n);
         out [1].insert (out [1].end (), o1.begin (), o1.begin () + n);
      }
      return out;
   }

private:
   static constexpr int _max_blk = 64;

   // The voice is given this raw pointer, so the table is declared first and thus destroyed last.
   BufAlign       _table;
   std::unique_ptr <PhasedVoice>
                  _voice_uptr;
};

} // namespace velq_test
