#pragma once

#include <vector>

// The power spectrum of a frame of one or two channels: a Hann window and
// a radix-2 transform of the channels packed as one complex signal, so that
// a stereo frame costs one transform. Real and imaginary parts are kept
// apart, each stage's twiddles in a row, four butterflies at a time.
class Host_Spectrum
{
public:
   // size: a power of two, 8 or more.
   explicit Host_Spectrum (int size);

   int size () const { return _size; }
   int bins () const { return _size / 2 + 1; }

   // The frame's power in bins 0 to size / 2, the sum over its channels;
   // right is null for one channel.
   void power (const float *left, const float *right, float *into);
   // After power of two channels: each one's power apart.
   void channel_power (float *left, float *right) const;

private:
   int _size;
   std::vector<float> _window;
   // e^(-i pi j / half) for j < half, stage after stage (half = 1, 2, 4...).
   std::vector<float> _twiddle_re;
   std::vector<float> _twiddle_im;
   std::vector<int> _reversed;   // bit-reversed order
   std::vector<float> _re;
   std::vector<float> _im;
};
