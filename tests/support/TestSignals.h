#pragma once

#include <complex>
#include <cstdint>
#include <vector>

namespace velq_test
{

// Test signals, one channel each.
std::vector<float> make_sine (int length, double freq_hz, double sample_rate, double amplitude = 1.0, double phase = 0.0);
std::vector<float> make_impulse (int length, int position = 0, float amplitude = 1.0f);
// Uniform white noise in [-amplitude, amplitude], reproducible from the seed.
std::vector<float> make_noise (int length, uint32_t seed, float amplitude = 1.0f);

// Level and tone probes.
double rms (const float *data, int length);
double rms (const std::vector<float> &data);
double to_db (double linear);
double peak (const std::vector<float> &data);
// Lowest and highest RMS level of nbr_win consecutive windows of win
// samples from data: how steady a level holds.
struct Level_Range
{
   double lo;
   double hi;
   double spread_db () const;   // hi over lo in dB; huge when lo is 0
};
Level_Range window_levels (const float *data, int win, int nbr_win);
// Magnitude of one frequency (Goertzel), scaled so that a full-scale sine reads 1.
double goertzel (const float *data, int length, double freq_hz, double sample_rate);
double goertzel (const std::vector<float> &data, double freq_hz, double sample_rate);
// Level of a tone in out relative to in, in dB, both read from sample beg
// to the end of in (the settled part).
double tone_gain_db (const std::vector<float> &in, const std::vector<float> &out, double freq_hz, double sample_rate, int beg);
// Complex amplitude of one frequency, scaled like goertzel: a full-scale
// sine of phase p reads as magnitude 1 at angle p. Delays come from the
// angle difference of input and output.
std::complex<double> tone_bin (const float *data, int length, double freq_hz, double sample_rate);
// Frequency of a periodic signal from its rising zero crossings (linearly
// interpolated between samples); 0 with fewer than two crossings.
double zero_crossing_frequency (const float *data, int length, double sample_rate);
// Sum of a signal in the 2 half_width + 1 samples around sample t, and
// its centre of gravity in samples: where an echo of a click lies, with
// fractional delays read between samples.
struct Echo
{
   double sum;
   double centre;
};
Echo echo_at (const std::vector<float> &x, double t, int half_width = 10);
// Frequency of the largest response magnitude of an impulse response,
// searched from f_lo to f_hi in steps of step_hz.
double response_peak (const std::vector<float> &impulse_response, double sample_rate, double f_lo, double f_hi, double step_hz);

} // namespace velq_test
