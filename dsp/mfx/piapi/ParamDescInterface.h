#pragma once

#include <string>

namespace mfx
{
namespace piapi
{

// Describes one parameter: names, unit, natural range, the mapping between
// normalised (0 to 1) and natural values, and the display text.
class ParamDescInterface
{
public:
   enum Range : int
   {
      Range_CONTINUOUS = 0,
      Range_DISCRETE   = 1
   };

   ParamDescInterface () = default;
   ParamDescInterface (const ParamDescInterface &other) = default;
   ParamDescInterface (ParamDescInterface &&other) = default;
   virtual ~ParamDescInterface () = default;
   virtual ParamDescInterface & operator = (const ParamDescInterface &other) = default;
   virtual ParamDescInterface & operator = (ParamDescInterface &&other) = default;

   // len: maximum length; 0 gives the whole string with all its variants
   std::string get_name (int len) const;
   std::string get_unit (int len) const;
   Range get_range () const;
   int get_categ () const;
   int get_flags () const;
   double get_nat_min () const;
   double get_nat_max () const;
   std::string conv_nat_to_str (double nat, int len) const;
   bool conv_str_to_nat (double &nat, const std::string &txt) const;
   double conv_nrm_to_nat (double nrm) const;
   double conv_nat_to_nrm (double nat) const;

protected:
   virtual std::string do_get_name (int len) const = 0;
   virtual std::string do_get_unit (int len) const = 0;
   virtual Range do_get_range () const = 0;
   virtual int do_get_categ () const = 0;
   virtual int do_get_flags () const = 0;
   virtual double do_get_nat_min () const = 0;
   virtual double do_get_nat_max () const = 0;
   virtual std::string do_conv_nat_to_str (double nat, int len) const = 0;
   virtual bool do_conv_str_to_nat (double &nat, const std::string &txt) const = 0;
   virtual double do_conv_nrm_to_nat (double nrm) const = 0;
   virtual double do_conv_nat_to_nrm (double nat) const = 0;
};

} // namespace piapi
} // namespace mfx
