#pragma once

#include "fstb/BitFieldSparse.h"
#include "fstb/util/ObserverInterface.h"
#include "mfx/pi/ParamState.h"
#include "mfx/piapi/ParamCateg.h"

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
   int get_nbr_param () const;

   // Every parameter jumps to its target, notifies and is marked as moving.
   void set_sample_freq (double sample_freq);
   void clear_buffers ();

   void set_ramp_time (int index, double t);
   void set_val (int index, double val);
   void set_val_nat (const ParamDescSet &desc_set, int index, double nat);
   void add_observer (int index, fstb::util::ObserverInterface &observer);

   // nbr_spl > 0
   void process_block (int nbr_spl);

   double get_val_tgt (int index) const;
   double get_val_beg (int index) const;
   double get_val_end (int index) const;
   double get_val_beg_nat (int index) const;
   double get_val_end_nat (int index) const;
   bool is_moving (int index) const;

   ParamState & use_state (int index);
   const ParamState & use_state (int index) const;

private:
   piapi::ParamCateg _categ = piapi::ParamCateg (-1);
   std::vector<ParamState> _state_arr;
   fstb::BitFieldSparse _moving;
};

} // namespace pi
} // namespace mfx
