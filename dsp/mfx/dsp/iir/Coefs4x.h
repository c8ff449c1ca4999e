#pragma once

#include <array>

namespace mfx
{
namespace dsp
{
namespace iir
{

// Half-band coefficient sets of a 4x up/down-sampler pair: 3 for the stage
// between twice and four times the rate, 8 between the base rate and twice
// the rate. The common sets are designed once per process, thread-safely.
class Coefs4x
{
public:
   static constexpr int _nbr_coef_42 = 3;
   static constexpr int _nbr_coef_21 = 8;

   // Transition bandwidths 0.225513 and 0.0159287
   static const Coefs4x & use_std ();
   // Transition bandwidths 0.255 and 0.01 (ladder filter)
   static const Coefs4x & use_ladder ();

   Coefs4x (double tbw_42, double tbw_21);

   // Delay at 1 kHz of an up/down pair taken over the even chains, in
   // base-rate samples: 2 * (D42 / 4 + D21 / 2). Callers round it.
   double compute_delay_1k (double sample_freq) const;

   std::array <double, _nbr_coef_42> _coef_42;
   std::array <double, _nbr_coef_21> _coef_21;

private:
   // Group delay of one section (c + z^-2) / (1 + c z^-2) at w radians
   static double compute_group_delay (double c, double w);
};

} // namespace iir
} // namespace dsp
} // namespace mfx
