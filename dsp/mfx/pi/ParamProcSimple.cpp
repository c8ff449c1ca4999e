/*
 * Applies the events of a block to the parameter states and works out the block's two reset flags.
 * Requests made between blocks wait in the pending flags until the next handle_msg, which merges
 * them with the reset events it finds.
 */
#include "mfx/pi/ParamProcSimple.h"

#include "mfx/pi/ParamStateSet.h"

namespace mfx
{
namespace pi
{

ParamProcSimple::ParamProcSimple (ParamStateSet &state_set)
:  _state_set_ptr (&state_set)
{
}

void ParamProcSimple::handle_msg (const piapi::ProcInfo &proc)
{
   // Taking the pending flags and then lowering them makes a request last for one block. The
   // current flags are overwritten, so nothing is left from the previous block.
   _snap_params_cur  = _snap_params_pend;
   _clear_state_cur  = _clear_state_pend;
   _snap_params_pend = false;
   _clear_state_pend = false;

   const int nbr_param = _state_set_ptr->get_nbr_param ();
   for (int evt_cnt = 0; evt_cnt < proc.nbr_evt; ++ evt_cnt)
   {
      const piapi::EventTs &evt = *(proc.evt_arr [evt_cnt]);
      if (evt.type == piapi::EventType_PARAM)
      {
         // An index outside the set would write past the states.
         const int index = evt.evt.param.index;
         if (index >= 0 && index < nbr_param)
         {
            _state_set_ptr->set_val (index, double (evt.evt.param.val));
         }
      }
      else if (evt.type == piapi::EventType_RESET)
      {
         // Combined with OR, so a later reset event can't cancel a request or an earlier event.
         _snap_params_cur |= evt.evt.reset.snap_params;
         _clear_state_cur |= evt.evt.reset.clear_state;
      }
   }

   // Done after the whole event loop, so a value set in this block is snapped too, even if its
   // event follows the reset.
   if (_snap_params_cur)
   {
      for (int index = 0; index < nbr_param; ++ index)
      {
         ParamState &state = _state_set_ptr->use_state (index);
         auto &notif = state.use_notif ();
         if (state.get_val_beg () != state.get_val_end ())
         {
            notif.notify_observers ();
         }
         state.snap ();
         notif.notify_observers ();
      }
   }
}

bool ParamProcSimple::is_snap_params () const
{
   return _snap_params_cur;
}

bool ParamProcSimple::is_clear_state () const
{
   return _clear_state_cur;
}

void ParamProcSimple::req_snap_params ()
{
   _snap_params_pend = true;
}

void ParamProcSimple::req_clear_state ()
{
   _clear_state_pend = true;
}

} // namespace pi
} // namespace mfx
