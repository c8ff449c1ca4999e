#pragma once

#include "mfx/piapi/ProcInfo.h"

namespace mfx
{
namespace pi
{

class ParamStateSet;

// Takes a block's events and the pending reset requests into the module's
// parameter states. First step of every module's block processing.
class ParamProcSimple
{
public:
   explicit ParamProcSimple (ParamStateSet &state_set);

   void handle_msg (const piapi::ProcInfo &proc);

   // Flags of the block being processed, valid after handle_msg
   bool is_snap_params () const;
   bool is_clear_state () const;

   // Requests for the next block
   void req_snap_params ();
   void req_clear_state ();

private:
   ParamStateSet *_state_set_ptr;
   bool _snap_params_cur  = false;
   bool _clear_state_cur  = false;
   bool _snap_params_pend = false;
   bool _clear_state_pend = false;
};

} // namespace pi
} // namespace mfx
