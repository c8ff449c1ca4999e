#pragma once

#include <cstdint>
#include <string>

// The samples that the plug-in takes out of its input as silence, taken
// out so before the measure hears them: one that is not a finite number,
// or beyond 65536 (96 dB over full scale, which no recording holds), would
// stay in the band split's filters and followers for the rest of the file
// (TAVO_Engine_Block's input bound). Counted, with where the first and the
// last lie; and whether any sample kept is other than 0. The file mode
// counts them alone: the plug-in takes them out itself.
class Host_Sample_Guard
{
public:
   static constexpr float BOUND = 65536.0f;

   // The next n frames of the file, channels of them (the others unread).
   void clean (float *const *audio, int channels, int n);
   // The same, the samples left as they are (sounding is not told).
   void count (const float *const *audio, int channels, int n);

   std::uint64_t taken () const { return _taken; }
   bool sounding () const { return _sounding; }
   // How many there were and where, at the file's rate; empty when none.
   std::string found (double rate) const;
   // The measure's warning for the samples taken; empty when none were.
   std::string warning (double rate) const;

private:
   std::uint64_t _frames = 0;
   std::uint64_t _taken = 0;
   std::uint64_t _first = 0;   // frames
   std::uint64_t _last = 0;
   bool          _sounding = false;
};
