#pragma once

#include "HostSpectrum.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class Host_Gate_Ears;

// The lines of a sound: bins of its mean power spectrum that stand over
// the noise on both sides of them, as a tone, a hum's harmonic, a whine or
// a note's partial does wherever a noise lies under it; a noise's bins do
// so by chance less than once in a million. Neighbouring bins that stand
// out make one line.
struct Host_Line
{
   int first = 0;         // bins
   int last = 0;
   int peak = 0;
   double at = 0.0;       // its frequency, in bins, between them
   double excess = 0.0;   // its power over the noise beside it
   int band = 0;          // the gate's band of its peak
};

// The long spectra of stretches of a file, heard a second time: blocks of
// frames that lie whole in a stretch, their power spectra (the channels
// added) summed group by group, a group being the stretches of one pause.
// Four frames, 160 to 320 ms, tell lines 4 to 6 Hz apart, so that a 50 Hz
// hum's harmonics lie apart, with neighbours of noise between; where no
// stretch holds four frames, blocks of two are heard, so that short pauses
// tell their lines too.
class Host_Pause_Spectra
{
public:
   static constexpr int LONG_BLOCK = 4;
   static constexpr int SHORT_BLOCK = 2;
   // Lines above this many Hz of the file are not looked for.
   static constexpr double HIGHEST_HZ = 20000.0;

   struct Stretch
   {
      int first = 0;   // frames of the file
      int end = 0;
      int group = 0;
   };

   // A group heard whole: its blocks, their mean power spectrum, and the
   // least and most power in a block about each bin, within the width a
   // line may wander block by block (window_of), and that of its first and
   // last blocks; and whether it rose from one block to the next, beyond
   // what chance moves a line that holds.
   struct Group
   {
      int group = 0;
      int blocks = 0;
      std::vector<float> mean;
      std::vector<float> least;
      std::vector<float> most;
      std::vector<float> first;
      std::vector<float> last;
      std::vector<char> rose;
   };
   // Takes each group as its last stretch is heard (a group of no block
   // too), so that no more than one is held at a time.
   using Group_Heard = std::function<void (const Group &)>;

   // How far a line may wander from block to block of a group, against
   // its frequency: as within a pause (window_of), or as over a stretch a
   // user names, which may last a file, as far as a fan's or a power
   // supply's drifts from one pause to another; or, for each group, as
   // over a file where its stretches span longer than a pause lasts (runs
   // of a noise among parts that hardly stand out of it), else as within
   // a pause.
   enum class Wander
   {
      pause,
      file,
      span
   };
   // Longer than a pause lasts, in seconds.
   static constexpr double LONGEST_PAUSE_SECONDS = 4.0;

   // Stretches in order, none overlapping another, the stretches of a
   // group next to each other; blocks of the frames given, or where none
   // are, as above.
   Host_Pause_Spectra (const Host_Gate_Ears &ears, std::vector<Stretch> stretches, Group_Heard heard, int block_frames = 0,
                       Wander wander = Wander::pause);

   // The next n frames of the file, as the ears heard them.
   void hear (const float *const *audio, int n);
   // After the last: the groups not yet told.
   void finish ();

   int bins () const { return _bins; }
   // The width of a bin, in Hz of the file.
   double bin_hz () const { return _bin_hz; }
   int block_frames () const { return _block_frames; }
   // How many bins each side of bin k a line may wander within a pause, as
   // a motor's or a power supply's pitch wavers: a hundredth of its
   // frequency, a bin at least. A note a semitone away lies six
   // hundredths away.
   static int window_of (int k);
   // Whether a line of a group's mean comes and goes from one block to the
   // next, or holds (within the width it may wander, as the spectra were
   // made to hear it): of a line that stands far over the noise beside it
   // (16 dB, where the noise moves a held line's power by less than a
   // factor of four but about once in twenty thousand blocks), a block
   // that holds under a quarter of its power about it, or over four times
   // it, or a last block that holds four times its first or a quarter of
   // it (twice or half where the line stands 30 dB over the noise), as a
   // struck note dies away. Lines too faint to tell hold.
   bool comes_and_goes (const Group &group, const Host_Line &line) const;

   // The lines of a mean of that many blocks' spectra.
   std::vector<Host_Line> lines (const std::vector<float> &mean, int blocks) const;
   // Each band's power in a mean spectrum, over the bins looked at.
   std::vector<double> band_power (const std::vector<float> &mean) const;
   // Whether a line stands out of another mean, of that many blocks, at
   // its frequency (a test at a few bins: once in a thousand), within half
   // a bin or three hundredths of it, whichever is more: a hum's line lies
   // at the same frequency in every pause, a fan's or a power supply's
   // drifts with its speed in proportion to its frequency, by a few
   // hundredths over a file; a note a semitone away lies six hundredths
   // away.
   bool holds (const std::vector<float> &mean, int blocks, const Host_Line &line) const;
   // The power of a mean about a frequency (in bins), over the noise
   // beside it, within the width a line may waver there (window_of).
   double power_about (const std::vector<float> &mean, double at) const;
   // The least excess a line needs to stand out of such a mean at the
   // line's peak.
   double least_excess (const std::vector<float> &mean, int blocks, const Host_Line &line) const;

   // How far a bin of a mean of n blocks of noise stands over the lower
   // median of six of its neighbours on each side, both of them, but once
   // in odds (a million, a thousand): the bound a line passes.
   static double stands_over (int blocks, double odds);

private:
   // How far over the noise beside it a line must stand in another mean
   // to be held there (holds).
   double held_bound (int blocks, const Host_Line &line) const;
   // The noise beside bin k: the larger of the lower medians of the
   // bins three to eight away on each side, or the smaller; 0 where a side
   // lacks them.
   double beside (const std::vector<float> &mean, int k, bool quieter = false) const;
   // Where between bins a peak at bin k of a mean lies.
   double peak_at (const std::vector<float> &mean, int k) const;
   // Whether a line found, the noise beside it under, is too wide for one.
   bool a_hump (const std::vector<float> &mean, const Host_Line &line, double under) const;
   void run_block ();
   // The bins each side of bin k a line may wander block by block here.
   int wander_of (int k) const;
   // Tells the groups up to and including group.
   void tell (int group);

   int _frame_size;
   int _block_frames;
   int _size;
   Wander _wander;
   std::vector<char> _wide;   // by group, for Wander::span
   bool _wide_now = false;    // the group heard
   int _bins;
   double _bin_hz;
   int _channels;
   std::vector<int> _band_of;
   std::vector<Stretch> _stretches;
   size_t _next = 0;                 // the stretch heard now or next
   std::uint64_t _heard = 0;         // frames of the file
   int _block_first = 0;             // frame where the block held starts
   int _filled = 0;                  // its samples held
   Group _group;                     // the group heard now
   std::vector<double> _sum;
   std::vector<double> _prefix;      // of the block's powers, for the windows
   int _told = 0;                    // the groups told so far
   Group_Heard _heard_group;
   std::vector<float> _left;
   std::vector<float> _right;
   std::vector<float> _power;
   Host_Spectrum _spectrum;
};
