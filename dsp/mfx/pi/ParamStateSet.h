#pragma once

#include "fstb/BitFieldSparse.h"
#include "fstb/util/ObserverInterface.h"
#include "mfx/pi/ParamState.h"
#include "mfx/piapi/ParamCateg.h"

#include <cassert>
#include <vector>

namespace mfx
{
namespace pi
{

class ParamDescSet;

// The smoothed states of a module's parameters. Only the parameters that
// moved since their last still block are visited by process_block.
class ParamStateSet
{
public:
   void init (piapi::ParamCateg categ, const ParamDescSet &desc_set);
   int get_nbr_param () const { return int (_state_arr.size ()); }

   // Every parameter jumps to its target, notifies and is marked as moving.
   // The first call keeps the targets as the construction values.
   void set_sample_freq (double sample_freq);
   // Every target back to its construction value; allocates nothing.
   void restore_first_values ();
   void clear_buffers ();

   void set_ramp_time (int index, double t);
   void set_val (int index, double val);
   void set_val_nat (const ParamDescSet &desc_set, int index, double nat);
   void add_observer (int index, fstb::util::ObserverInterface &observer);

   // nbr_spl > 0
   void process_block (int nbr_spl);

   // Read at every block: inline.
   double get_val_tgt (int index) const { return use_state (index).get_val_tgt (); }
   double get_val_beg (int index) const { return use_state (index).get_val_beg (); }
   double get_val_end (int index) const { return use_state (index).get_val_end (); }
   double get_val_beg_nat (int index) const;
   double get_val_end_nat (int index) const;
   bool is_moving (int index) const;

   ParamState & use_state (int index)
   {
      assert (index >= 0 && index < get_nbr_param ());
      return _state_arr [index];
   }
   const ParamState & use_state (int index) const
   {
      assert (index >= 0 && index < get_nbr_param ());
      return _state_arr [index];
   }

private:
   piapi::ParamCateg _categ = piapi::ParamCateg (-1);
   std::vector<ParamState> _state_arr;
   std::vector<double> _val_first;
   bool _first_kept = false;
   fstb::BitFieldSparse _moving;
};

} // namespace pi
} // namespace mfx
