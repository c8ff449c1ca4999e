#pragma once

namespace hiir
{

// Coefficients of half-band filters made of two parallel chains of
// first-order all-pass sections in z^2 (elliptic design). Even indices go
// to one chain, odd indices to the other.
class PolyphaseIir2Designer
{
public:
   // Writes nbr_coefs coefficients, nothing when nbr_coefs < 1.
   // transition: normalised transition bandwidth, 0 < transition < 0.5.
   static void compute_coefs_spec_order_tbw (double coef_arr [], int nbr_coefs, double transition);

private:
   static double compute_coef (int index, double k2, double q, int order);
   static double ipowp (double x, long n);
};

} // namespace hiir
