/*
 * Keeps the ramps of a module's parameters and tells their observers about changes. init binds the
 * states to their descriptors, then set_sample_freq records the first targets and settles the
 * values. Later, set_val marks a parameter in _moving, and process_block advances the marked ones
 * and unmarks those that have come to rest.
 */
#include "mfx/pi/ParamStateSet.h"

#include "mfx/pi/ParamDescSet.h"

#include <cassert>

namespace mfx
{
namespace pi
{

void ParamStateSet::init (piapi::ParamCateg categ, const ParamDescSet &desc_set)
{
   _categ = categ;
   const int nbr_param = desc_set.get_nbr_param (categ);
   _state_arr.clear ();
   _state_arr.resize (nbr_param);
   _val_first.assign (size_t (nbr_param), 0.0);
   // Makes the next set_sample_freq record the targets afresh.
   _first_kept = false;
   _moving.set_nbr_elt (nbr_param);
   for (int index = 0; index < nbr_param; ++ index)
   {
      // The state keeps only the address, so the descriptors must outlive this set.
      _state_arr [index].set_desc (desc_set.use_param (categ, index));
   }
}

void ParamStateSet::set_sample_freq (double sample_freq)
{
   // A module is reset before it gets any event: the targets are still
   // those its constructor set.
   if (! _first_kept)
   {
      for (size_t index = 0; index < _state_arr.size (); ++ index)
      {
         _val_first [index] = _state_arr [index].get_val_tgt ();
      }
      _first_kept = true;
   }
   for (ParamState &state : _state_arr)
   {
      state.set_sample_freq (sample_freq);
      state.snap ();
      state.use_notif ().notify_observers ();
   }
   // The next process_block visits every parameter and drops the marks of the still ones.
   _moving.set_all ();
}

void ParamStateSet::restore_first_values ()
{
   for (int index = 0; index < get_nbr_param (); ++ index)
   {
      // Goes through set_val, so parameters with a ramp time glide back instead of jumping, and
      // observers are notified.
      set_val (index, _val_first [size_t (index)]);
   }
}

void ParamStateSet::clear_buffers ()
{
   for (ParamState &state : _state_arr)
   {
      state.snap ();
      state.use_notif ().notify_observers ();
   }
   _moving.set_all ();
}

void ParamStateSet::set_ramp_time (int index, double t)
{
   use_state (index).set_ramp_time (t);
}

void ParamStateSet::set_val (int index, double val)
{
   ParamState &state = use_state (index);
   state.set_val (val);
   // Also when val equals the old target: the module may rely on it.
   state.use_notif ().notify_observers ();
   // Without the mark, process_block would skip this state and the new target would never reach
   // the block values.
   _moving.set_bit (index);
}

void ParamStateSet::set_val_nat (const ParamDescSet &desc_set, int index, double nat)
{
   // Uses the category given to init, so desc_set has to be laid out like the one passed there.
   const double nrm = desc_set.use_param (_categ, index).conv_nat_to_nrm (nat);
   set_val (index, nrm);
}

void ParamStateSet::add_observer (int index, fstb::util::ObserverInterface &observer)
{
   use_state (index).use_notif ().add_observer (observer);
}

void ParamStateSet::process_block (int nbr_spl)
{
   assert (nbr_spl > 0);

   const int nbr_elt = _moving.get_nbr_elt ();
   if (nbr_elt <= 0)
   {
      return;
   }

   int index = _moving.get_next_bit_set_from_rec (0, 0, nbr_elt);
   while (index >= 0)
   {
      ParamState &state = _state_arr [index];
      if (state.process_block (nbr_spl))
      {
         state.use_notif ().notify_observers ();
      }
      // A ramp's last block, say 0.9 to 1.0, keeps its mark because the ends differ. The next one
      // goes from 1.0 to 1.0, notifies and is unmarked; clearing earlier would leave the start
      // value at 0.9.
      if (state.get_val_end () == state.get_val_beg ())
      {
         _moving.clear_bit (index);
      }

      // Keeps the search from starting past the last element.
      if (index + 1 >= nbr_elt)
      {
         break;
      }
      index = _moving.get_next_bit_set_from_rec (0, index + 1, nbr_elt);
   }
}

double ParamStateSet::get_val_beg_nat (int index) const
{
   return use_state (index).get_val_beg_nat ();
}

double ParamStateSet::get_val_end_nat (int index) const
{
   return use_state (index).get_val_end_nat ();
}

bool ParamStateSet::is_moving (int index) const
{
   assert (index >= 0 && index < get_nbr_param ());
   // Right after process_block, true means that the value changed within that block.
   return _moving.get_bit (index);
}

} // namespace pi
} // namespace mfx
