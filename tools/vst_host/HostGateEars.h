#pragma once

#include "HostFrameSpectra.h"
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
// mean of the linked follower over the frame; and the spectrum of one
// frame in four.
class Host_Gate_Ears
{
public:
   static constexpr int BANDS = mfx::pi::vstn::FilterBankSimd::_nbr_bands;
   // The plug-in's slice, the gate's envelope step.
   static constexpr int PIECE = mfx::pi::vstn::FilterBankSimd::_env_piece;
   // The plug-in's lowest running rate (TAVO_Engine_Lifecycle::MIN_SAMPLE_RATE).
   static constexpr double LOWEST_GATE_RATE = 44100.0;

   struct Frame
   {
      std::array<float, BANDS> level;   // power (the follower's square scale)
      bool padding;                     // holds a piece of padding, digital silence too
   };

   // What a piece of padding holds besides digital silence: an editor's
   // dither at a bit depth, or a constant offset.
   enum class Padding
   {
      none,
      silence,
      dither_16,
      dither_24,
      offset
   };

   // What a stretch given in advance holds.
   struct Stretch
   {
      std::array<double, BANDS> sum {};   // of the linked follower, piece by piece
      std::int64_t pieces = 0;
      // The same from where each band's follower has risen from the silence
      // before the file or the last digital silence (settled_sample).
      std::array<double, BANDS> settled_sum {};
      std::array<std::int64_t, BANDS> settled_pieces {};
      std::int64_t silent_pieces = 0;
      std::uint64_t first_silent = 0;     // frame of the file where the first starts
      std::int64_t padding_pieces = 0;    // dither or an offset alone
      std::uint64_t first_padding = 0;
      Padding padding = Padding::none;    // the first one's
   };

   Host_Gate_Ears (double sample_rate, int channels);

   double gate_rate () const { return _gate_rate; }
   int frame_size () const { return _frame_size; }
   double frame_seconds () const { return _frame_size / _sample_rate; }
   // The first sample and frame of the file from which band b's follower
   // has risen from the silence before the file: four of its attack times,
   // at the gate's rate.
   std::uint64_t settled_sample (int band) const;
   int settled_frame (int band) const;
   // Band b's release time, in seconds at the gate's rate.
   double release_seconds (int band) const;

   // Measures the frames first to end - 1 of the file besides, piece by
   // piece (the pieces that start there).
   void keep_stretch (std::uint64_t first, std::uint64_t end);

   // The next n frames of the file, in two channels (the second one unread
   // for a mono file).
   void hear (const float *const *audio, int n);
   // After the last: the samples short of a frame still count for the
   // stretch.
   void finish ();

   std::uint64_t heard () const { return _heard; }
   const std::vector<Frame> &frames () const { return _frames; }
   const Stretch &stretch () const { return _stretch; }
   // The pieces of each kind of padding heard.
   std::int64_t padding_pieces (Padding kind) const { return _padding_pieces [size_t (kind)]; }
   const Host_Frame_Spectra &spectra () const { return _spectra; }

   // What a piece of n samples of one or two channels is, when it holds
   // nothing of a recording: digital silence; the dither an editor adds at
   // 16 or 24 bits (samples on that grid, their power at most half a step
   // squared, a step each way of triangular dither being a quarter); or a
   // constant offset. Noise of a recording lies above its file's dither.
   static Padding padding_of (const float *const *channels, int count, int n);

   // A frame's score: the mean of its band levels in dB.
   static double score (const std::array<float, BANDS> &level);
   static double db (double power);

private:
   // Pieces first to end - 1 of the frame held so far.
   void run_pieces (int first, int end);
   void end_frame ();
   std::vector<int> bands_of_bins () const;

   double _sample_rate;
   double _gate_rate;
   int _channels;
   int _frame_size;
   std::array<mfx::pi::vstn::FilterBankSimd, 2> _bank;
   std::array<std::vector<float>, 2> _held;   // this frame's samples so far
   int _filled = 0;
   std::uint64_t _heard = 0;
   std::array<double, BANDS> _frame_sum {};
   bool _frame_padding = false;
   std::uint64_t _stretch_first = 0;
   std::uint64_t _stretch_end = 0;
   std::uint64_t _rise_from = 0;   // where the last padding, or the file, gives way
   Stretch _stretch;
   std::array<std::int64_t, 5> _padding_pieces {};
   std::vector<Frame> _frames;
   Host_Spectrum _spectrum;
   std::vector<float> _power;
   std::vector<float> _left;
   std::vector<float> _right;
   Host_Frame_Spectra _spectra;
};
