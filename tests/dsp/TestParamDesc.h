/*
 * Provides a minimal parameter descriptor that maps a normalised value to a natural range and back
 * by a straight line, so tests can work out expected values by hand.
 */
#pragma once

#include "mfx/piapi/ParamDescInterface.h"

#include <string>

namespace velq_test
{

// Linear parameter for the tests of the parameter framework: natural =
// min + (max - min) * normalised.
class TestParamDesc : public mfx::piapi::ParamDescInterface
{
public:
   TestParamDesc (double nat_min, double nat_max) : _min (nat_min), _max (nat_max) {}

protected:
   std::string do_get_name (int) const override { return "Test"; }
   std::string do_get_unit (int) const override { return ""; }
   Range do_get_range () const override { return Range_CONTINUOUS; }
   int do_get_categ () const override { return 0; }
   int do_get_flags () const override { return 0; }
   double do_get_nat_min () const override { return _min; }
   double do_get_nat_max () const override { return _max; }
   std::string do_conv_nat_to_str (double nat, int) const override { return std::to_string (nat); }
   bool do_conv_str_to_nat (double &nat, const std::string &txt) const override
   {
      nat = std::stod (txt);
      return true;
   }
   // Values are not clamped: with a range of 10 to 20, 0.5 gives 15 and 1.5 would give 25.
   double do_conv_nrm_to_nat (double nrm) const override { return _min + (_max - _min) * nrm; }
   // Exact inverse of the mapping above in real arithmetic; the two bounds must differ, since
   // their difference is the divisor.
   double do_conv_nat_to_nrm (double nat) const override { return (nat - _min) / (_max - _min); }

private:
   double _min;
   double _max;
};

} // namespace velq_test
