#pragma once

#include "fstb/util/NotificationFlagCascadeMulti.h"
#include "mfx/piapi/ParamDescInterface.h"

namespace mfx
{
namespace pi
{

// One parameter: a normalised target, a linear ramp towards it and the
// values at the start and at the end of the current block.
class ParamState
{
public:
   virtual ~ParamState () = default;

   void set_desc (const piapi::ParamDescInterface &desc);
   const piapi::ParamDescInterface & use_desc () const;

   void set_sample_freq (double sample_freq);
   // 0 s means immediate and must stay exactly 0. A running ramp keeps its step.
   void set_ramp_time (double t);

   // The caller notifies and marks the parameter as moving.
   void set_val (double val);
   // Ramp origin, current, block-start and block-end values take the target.
   void snap ();
   // Advances the ramp by one block. Returns true when observers must be
   // notified.
   bool process_block (int nbr_spl);

   // Read at every block: inline.
   double get_val_tgt () const { return _val_tgt; }
   double get_val_beg () const { return _val_beg; }
   double get_val_end () const { return _val_end; }
   double get_val_beg_nat () const;
   double get_val_end_nat () const;

   // Its observers hear of every change of the value. Its own flag is unused.
   fstb::util::NotificationFlagCascadeMulti & use_notif () { return _notif; }

private:
   double _val_beg = 0;
   double _val_end = 0;
   double _ramp_time = 0;                    // s
   double _sample_freq = 44100;              // Hz
   double _ramp_step_mul = compute_ramp_step_mul (0, 44100);
   double _ramp_org = 0;
   double _val_tgt = 0;
   double _val_cur = 0;
   double _step = 0;                         // Per sample, 0 when still
   fstb::util::NotificationFlagCascadeMulti _notif;
   const piapi::ParamDescInterface *_desc_ptr = nullptr;

   static double compute_ramp_step_mul (double ramp_time, double sample_freq);
};

} // namespace pi
} // namespace mfx
