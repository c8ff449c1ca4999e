#pragma once

#include "HostSpectrum.h"

#include "effects/vstn/FilterBankSimd.h"

#include <array>
#include <cstdint>
#include <vector>

// A file heard as the gate hears it: its channels through the gate's own
// band split and level followers, run at the rate the plug-in runs the
// gate (below 44.1 kHz as at 44.1 kHz), in the plug-in's slices, the
// channels linked as the gate links them (a mono file's channel is fed on
// both, as the host feeds it). Kept frame by frame: each band's level, the
// mean of the linked follower over the frame, and what padding it holds.
class Host_Gate_Ears
{
public:
   static constexpr int BANDS = mfx::pi::vstn::FilterBankSimd::_nbr_bands;
   // The plug-in's slice, the gate's envelope step.
   static constexpr int PIECE = mfx::pi::vstn::FilterBankSimd::_env_piece;
   // The plug-in's lowest running rate (TAVO_Engine_Lifecycle::MIN_SAMPLE_RATE).
   static constexpr double LOWEST_GATE_RATE = 44100.0;

   // What a piece of a file holds when it holds nothing of a recording:
   // digital silence, a constant offset, or the dither of a bit depth: of
   // the file's own 16 or 24 bits, or of any word length scaled by a gain,
   // on a grid of its own step. Dither that a save after a gain dithered
   // again lies on no grid coarser than the file's: only where it lies
   // tells it (dither_placed, told by the noise finder, never by a frame).
   // So does a sound far under the noise before the first part, after the
   // last and in gaps with the noise on each side alone (quiet_placed),
   // padding however it strays from dither's level.
   enum class Padding
   {
      none,
      silence,
      dither_16,
      dither_24,
      offset,
      dither_scaled,
      dither_placed,
      quiet_placed
   };

   struct Frame
   {
      std::array<float, BANDS> level;   // power (the follower's square scale)
      // Each band's level from the frame's own sound alone: where a
      // follower settles on it (no fall from a louder sound before).
      std::array<float, BANDS> band_power;
      // Padding in it: digital silence or an offset in any of its pieces,
      // or the whole frame the dither of its bit depth.
      Padding padding;
      // The whole frame on a grid, at the level and spectrum of dither on
      // it or up to 12 dB over (Host_Gate_Ears::LIKE_DITHER), or of dither
      // of some shape: padding where it lies where the recording is not,
      // as the noise finder tells.
      bool dither_like;
      // Of a shaped dither's log spectrum, its profile no white noise's,
      // at the grid's dither or, where the file's own grid hides a gain,
      // up to 12 dB over it: a shaped dither, not a faint hiss.
      bool shaped;
      float step;    // the grid's step, where dither or dither-like
      float power;   // of its samples, the loudest channel's, its mean left out
   };

   // What a stretch given in advance holds, frame by frame (the pieces of
   // each frame that start in it).
   struct Stretch_Frame
   {
      int frame = 0;
      int pieces = 0;
      std::array<double, BANDS> sum {};       // of the linked follower, piece by piece
      // The same from where each band's follower has risen from the
      // silence before the file or the last padding (settled_sample).
      std::array<double, BANDS> settled_sum {};
      std::array<int, BANDS> settled_pieces {};
   };
   struct Stretch
   {
      std::vector<Stretch_Frame> frames;
      // The linked follower where the stretch starts.
      std::array<float, BANDS> start_level {};
      std::int64_t silent_pieces = 0;
      std::uint64_t first_silent = 0;     // frame of the file where the first starts
   };

   Host_Gate_Ears (double sample_rate, int channels);

   double sample_rate () const { return _sample_rate; }
   int channels () const { return _channels; }
   double gate_rate () const { return _gate_rate; }
   int frame_size () const { return _frame_size; }
   double frame_seconds () const { return _frame_size / _sample_rate; }
   // The first sample and frame of the file from which band b's follower
   // has risen from the silence before the file: four of its attack times,
   // at the gate's rate.
   std::uint64_t settled_sample (int band) const;
   int settled_frame (int band) const;
   // Band b's attack and release time constants, in seconds of the file.
   double attack_seconds (int band) const;
   double release_seconds (int band) const;
   // The gate's band that a bin of a spectrum of size samples of the file
   // lies in (its frequency as the gate hears it).
   int band_of_bin (int bin, int size) const;

   // Measures the frames first to end - 1 of the file besides, piece by
   // piece (the pieces that start there).
   void keep_stretch (std::uint64_t first, std::uint64_t end);

   // The next n frames of the file, in two channels (the second one unread
   // for a mono file).
   void hear (const float *const *audio, int n);
   // After the last: the samples short of a frame still count for the
   // stretch.
   void finish ();

   // The same ears, each frame's levels its bands' own (band_power): as
   // followers that never fall from a louder sound before.
   Host_Gate_Ears with_own_levels () const;

   std::uint64_t heard () const { return _heard; }
   const std::vector<Frame> &frames () const { return _frames; }
   const Stretch &stretch () const { return _stretch; }
   // The frames that hold padding of each kind.
   std::int64_t padding_frames (Padding kind) const { return _padding_frames [size_t (kind)]; }

   // What a piece of n samples of one or two channels is when it holds
   // nothing but digital silence or a constant offset.
   static Padding padding_of (const float *const *channels, int count, int n);

   static double db (double power);

   // Dither-like frames lie up to this far over the plain dither of their
   // grid (12 dB): a gain of up to 12 dB before a save at the same depth
   // dithered again.
   static constexpr double LIKE_DITHER = 16.0;

private:
   // Pieces first to end - 1 of the frame held so far.
   void run_pieces (int first, int end);
   void end_frame ();
   // Each band's follower on this frame's pieces alone, run over them
   // twice from their mean power, its mean the second time: the
   // asymmetric follower rides over the power of a noise that swings.
   std::array<double, BANDS> settled_on_frame () const;
   // Whether the frame held is the dither of a bit depth, or like it:
   // see the .cpp.
   void dither_of_frame (Frame &frame);
   // How far the mean of the log of the spectrum just taken lies over that
   // of plain dither of a step whose power is scale times 16-bit dither's
   // (a natural log of power): dither of any shape lies near 0.
   double shape_over (double scale) const;

   double _sample_rate;
   double _gate_rate;
   int _channels;
   int _frame_size;
   std::array<mfx::pi::vstn::FilterBankSimd, 2> _bank;
   std::array<std::vector<float>, 2> _held;   // this frame's samples so far
   int _filled = 0;
   std::uint64_t _heard = 0;
   std::array<double, BANDS> _frame_sum {};
   // This frame's pieces: each band's mean square, by channel.
   using Piece_Power = std::array<std::array<float, BANDS>, 2>;
   std::vector<Piece_Power> _piece_power;
   std::array<double, BANDS> _step_atk {};
   std::array<double, BANDS> _step_rls {};
   Padding _frame_padding = Padding::none;
   std::uint64_t _stretch_first = 0;
   std::uint64_t _stretch_end = 0;
   std::uint64_t _rise_from = 0;   // where the last padding, or the file, gives way
   Stretch _stretch;
   Stretch_Frame _stretch_frame;
   std::array<std::int64_t, 8> _padding_frames {};
   std::vector<Frame> _frames;
   // The dither test: a frame's spectrum, and in each band but the top
   // one its first and end bins and the most power the dither of 16 bits
   // gives there; and that dither's power in a bin.
   Host_Spectrum _spectrum;
   std::vector<float> _power;
   std::array<int, BANDS> _band_first {};
   std::array<int, BANDS> _band_end {};
   std::array<double, BANDS> _dither_bound {};
   double _dither_per_bin = 0.0;
};
