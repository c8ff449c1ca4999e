#pragma once

#include "fstb/AllocAlign.h"
#include "fxslot/FX_Module_Registry.h"
#include "fxslot/FX_On_Fade.h"
#include "fxslot/FX_Param_Values.h"
#include "fxslot/FX_Slot_Engine.h"
#include "mfx/PluginPoolHostMini.h"
#include "mfx/piapi/EventTs.h"

#include <vector>

class fast_Bezier;

namespace mfx
{
namespace piapi
{
class ProcInfo;
}
}

// The wrapper through which a slot of types 60 .. 87 owns and runs its
// effect module. Per slice its forwarded parameters become parameter
// events, the module runs on the slice, and the slot's Dry/Wet and On fade
// are applied around it. Slot parameter i (i < F) feeds module parameter i;
// slot parameter F is "Dry/Wet" and F + 1 "On".
class QZ_Module : public FX_Slot_Engine
{
public:
   static constexpr int MAX_BLOCK = 64;
   static constexpr int MODULE_BUF_LEN = 1024;
   // The largest forwarded parameter count (type 75: 26) and the events of
   // one slice (type 76 sends one more).
   static constexpr int MAX_SOURCES = 26;
   static constexpr int MAX_EVENTS = MAX_SOURCES + 1;

   // The frame's factory: the wrapper of the slot's type, built with the
   // type's registered module; null for a type without one.
   static FX_Slot_Engine *create (Engine_FX &slot, double sample_rate, int latency, fast_Bezier *bezier);

   // nbr_sources: F, the forwarded slot parameters (at most MAX_SOURCES).
   QZ_Module (const FX_Module_Builders &builders, int nbr_sources, double sample_rate);
   ~QZ_Module () override;
   QZ_Module (const QZ_Module &) = delete;
   QZ_Module &operator = (const QZ_Module &) = delete;

   // Resets the module for the rate and blocks of 64; its latency is not
   // compensated. Fade, last-sent values and buffers keep their state.
   void set_Samplerate (double sample_rate, int latency) override;
   void process_Slice (Engine_FX &slot, const FX_Slice &slice) override;
   // The module clears its signal state at its next run.
   void Reset_DSP_State () override { _clear_pending = true; }
   // The module restarted, every parameter sent again at the next slice,
   // fade 0.
   void Reset_As_New () override;

   // One slice of n samples (at most 64) in place. params: the F forwarded
   // parameters in order, then "Dry/Wet".
   void filter_Module (float *left, float *right, const FX_Param_Values *params, bool on, int n);

   // The label of forwarded parameter index at norm in the module's own
   // units (value text and unit, within 127 bytes and a terminating zero).
   // False, text untouched, for an index that is not forwarded.
   bool get_String_from_Norm (int index, float norm, char *text) const;

   mfx::piapi::PluginInterface *get_Module () const { return _module; }
   float get_Fade () const { return _fade.get_fade (); }

protected:
   // On gate, Dry/Wet gate, dry and fade copies. False when the slice
   // passes unchanged.
   bool begin_Slice (float *left, float *right, const FX_Param_Values &dry_wet, bool on, int n);

   // An event at timestamp 0 unless the value is constant for the slice
   // and equal to the last one sent. Values are clamped to 0 .. 1 (NaN: 0).
   void send_If_Changed (int index, float value, int stride);
   void push_Event (int index, float value, int timestamp);
   void set_Last_Sent (int index, float value) { _last_sent [index] = value; }

   // Runs the module on the slice with the events made since begin_Slice.
   void run_Module (float *left, float *right, int n);

   // Dry/Wet mix, then the On fade.
   void end_Slice (float *left, float *right, const FX_Param_Values &dry_wet, bool on, int n);

   // Hands the filled record to the module; a type may add channels.
   virtual void call_Module (mfx::piapi::ProcInfo &proc);

private:
   typedef std::vector <float, fstb::AllocAlign <float, 16>> Buffer;

   mfx::PluginPoolHostMini _host;
   mfx::piapi::PluginInterface *_module = nullptr;
   mfx::piapi::PluginDescInterface *_desc = nullptr;
   const int _nbr_sources;

   FX_On_Fade _fade;
   float _dry_left [MAX_BLOCK] {};
   float _dry_right [MAX_BLOCK] {};
   Buffer _module_in_left;
   Buffer _module_in_right;
   Buffer _module_out_left;
   Buffer _module_out_right;

   float _last_sent [MAX_SOURCES];
   mfx::piapi::EventTs _events [MAX_EVENTS];
   // The events of the slice behind a request to clear the module.
   mfx::piapi::EventTs _clear_event;
   const mfx::piapi::EventTs *_event_list [1 + MAX_EVENTS] {};
   int _event_count = 0;
   bool _clear_pending = false;
};
