/*
 * Runs a registered module as the engine of a slot: the slot's parameters are read, turned into
 * events, and the slice goes through the module and comes back in place. The steps share the event
 * list and the dry copy, so begin_Slice, the events, run_Module and end_Slice must follow in that
 * order. Values last sent are remembered across slices to avoid repeated events, and a request to
 * clear the module waits until it next runs.
 */
#include "fxslot/QZ_Module.h"

#include "fstb/txt/utf8/fnc.h"
#include "fxslot/Engine_FX.h"
#include "fxslot/FX_Dry_Wet.h"
#include "fxslot/QZ_MoogLpf.h"
#include "fxslot/QZ_NoiseVostane.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInterface.h"
#include "mfx/piapi/ProcInfo.h"

#include <algorithm>
#include <string>

namespace
{

constexpr int TYPE_MOOG_LPF = 76;
constexpr int TYPE_NOISE_VOSTANE = 77;

// Lengths the module may use for its value and unit texts.
constexpr int TEXT_MAX_LEN = 512;
// The caller's label buffer, terminating zero included.
constexpr size_t LABEL_SIZE = 128;

} // namespace

FX_Slot_Engine *QZ_Module::create (Engine_FX &slot, double sample_rate, int /* latency */, fast_Bezier * /* bezier */)
{
   const int type = slot.get_Effect_Type ();
   const FX_Module_Builders builders = FX_get_Module_Builders (type);
   if (builders.module == nullptr)
   {
      return nullptr;
   }
   switch (type)
   {
   case TYPE_MOOG_LPF:
      return new QZ_MoogLpf (builders, sample_rate);
   case TYPE_NOISE_VOSTANE:
      return new QZ_NoiseVostane (builders, sample_rate);
   default:
      // The last two slot parameters, Dry/Wet and On, are not forwarded: a slot with 12 parameters
      // feeds 10 to the module.
      return new QZ_Module (builders, slot.get_Param_Count () - 2, sample_rate);
   }
}

QZ_Module::QZ_Module (const FX_Module_Builders &builders, int nbr_sources, double sample_rate)
: _nbr_sources (std::min (nbr_sources, MAX_SOURCES))
, _module_in_left (MODULE_BUF_LEN, 0.0f)
, _module_in_right (MODULE_BUF_LEN, 0.0f)
, _module_out_left (MODULE_BUF_LEN, 0.0f)
, _module_out_right (MODULE_BUF_LEN, 0.0f)
{
   // Below any normalised value, so that the first slice sends everything.
   std::fill (_last_sent, _last_sent + MAX_SOURCES, -1.0f);
   _module = builders.module (_host);
   // Kept for the value texts, which the editor asks for off the audio thread.
   if (builders.desc != nullptr)
   {
      _desc = builders.desc ();
   }
   // Called from a constructor, this is QZ_Module's own version even if a derived class overrides
   // it.
   set_Samplerate (sample_rate, 0);
}

QZ_Module::~QZ_Module ()
{
   // _host, which the module was built with, is a member and so still exists here; members are
   // destroyed only after this body.
   delete _module;
   delete _desc;
}

void QZ_Module::set_Samplerate (double sample_rate, int /* latency */)
{
   // Modules always run without look-ahead; what they report is dropped.
   int latency = 0;
   _module->reset (sample_rate, MAX_BLOCK, latency);
}

void QZ_Module::Reset_As_New ()
{
   _module->restart ();
   _fade = FX_On_Fade ();
   std::fill (_last_sent, _last_sent + MAX_SOURCES, -1.0f);
   _clear_pending = false;
}

void QZ_Module::process_Slice (Engine_FX &slot, const FX_Slice &slice)
{
   FX_Param_Values params [MAX_SOURCES + 1];
   // The bound is inclusive to take Dry/Wet along, hence the extra array entry: with 26 sources
   // the indices run from 0 to 26.
   for (int i = 0; i <= _nbr_sources; ++i)
   {
      params [i] = slot.get_Param (i);
   }
   const bool on = slot.get_Param (_nbr_sources + 1).is_on ();
   filter_Module (slice.left, slice.right, params, on, slice.n);
}

void QZ_Module::filter_Module (float *left, float *right, const FX_Param_Values *params, bool on, int n)
{
   if (n <= 0)
   {
      return;
   }
   const FX_Param_Values &dry_wet = params [_nbr_sources];
   if (! begin_Slice (left, right, dry_wet, on, n))
   {
      // Nothing was sent, so _last_sent still tells what the module knows, and changes made
      // meanwhile go out with the next processed slice.
      return;
   }
   for (int i = 0; i < _nbr_sources; ++i)
   {
      send_If_Changed (i, params [i].first (), params [i].stride);
   }
   run_Module (left, right, n);
   end_Slice (left, right, dry_wet, on, n);
}

bool QZ_Module::begin_Slice (float *left, float *right, const FX_Param_Values &dry_wet, bool on, int n)
{
   _event_count = 0;
   // The fade stands first in the condition, so it is told the On state in a fully dry slice too.
   if (! _fade.begin (on) || FX_Dry_Wet::is_bypass (dry_wet.values, dry_wet.stride))
   {
      return false;
   }
   // The module's output replaces the slice in place, so the input is kept for the mix. These
   // buffers hold MAX_BLOCK samples, which n must not exceed.
   std::copy (left, left + n, _dry_left);
   std::copy (right, right + n, _dry_right);
   _fade.keep_input (left, right, n, on);
   return true;
}

void QZ_Module::send_If_Changed (int index, float value, int stride)
{
   // Cleaned before the comparison: 1.2 followed by 1.5 is 1 both times and sends one event, and a
   // NaN, which never equals itself, does not cause an event per slice.
   const float v = FX_Param_Values::sanitize_01 (value);
   if (stride == 0 && v == _last_sent [index])
   {
      return;
   }
   push_Event (index, v, 0);
   _last_sent [index] = v;
}

// Does not check for room: MAX_EVENTS allows one event per source and one more. Callers must push
// in ascending timestamp order. The list points into _events and leaves its entry 0 free for the
// clear request.
void QZ_Module::push_Event (int index, float value, int timestamp)
{
   mfx::piapi::EventTs &e = _events [_event_count];
   e.timestamp = timestamp;
   e.type = mfx::piapi::EventType_PARAM;
   e.evt.param.categ = mfx::piapi::ParamCateg_GLOBAL;
   e.evt.param.index = index;
   e.evt.param.val = value;
   _event_list [1 + _event_count] = &e;
   ++_event_count;
}

void QZ_Module::run_Module (float *left, float *right, int n)
{
   float *dst [2] = { _module_out_left.data (), _module_out_right.data () };
   const float *src [2] = { _module_in_left.data (), _module_in_right.data () };
   mfx::piapi::ProcInfo proc;
   proc.dst_arr = dst;
   proc.src_arr = src;
   proc.nbr_chn_in = 2;
   proc.nbr_chn_out = 2;
   proc.nbr_spl = n;
   // Events are made in ascending timestamp order, so the list is sorted;
   // a clear request goes first, at 0.
   proc.evt_arr = _event_list + 1;
   proc.nbr_evt = _event_count;
   // With three parameter events the list now starts at entry 0 and has four. The flag drops only
   // when the module really runs, so a request made while slices pass unchanged is not lost.
   if (_clear_pending)
   {
      _clear_event.timestamp = 0;
      _clear_event.type = mfx::piapi::EventType_RESET;
      _clear_event.evt.reset.snap_params = false;
      _clear_event.evt.reset.clear_state = true;
      _event_list [0] = &_clear_event;
      proc.evt_arr = _event_list;
      ++proc.nbr_evt;
      _clear_pending = false;
   }

   std::copy (left, left + n, _module_in_left.begin ());
   std::copy (right, right + n, _module_in_right.begin ());
   call_Module (proc);
   std::copy (_module_out_left.begin (), _module_out_left.begin () + n, left);
   std::copy (_module_out_right.begin (), _module_out_right.begin () + n, right);
}

void QZ_Module::end_Slice (float *left, float *right, const FX_Param_Values &dry_wet, bool on, int n)
{
   // Within 0 .. 1 like the classic types: beyond, the mix would scale the
   // signal or lose it.
   float dw [MAX_BLOCK];
   dry_wet.copy_01 (dw, n);
   FX_Dry_Wet::mix (left, right, _dry_left, _dry_right, dw, dry_wet.stride, n);
   // Last, so that it acts on the finished mix; before the mix, the dry share would be added
   // unfaded.
   _fade.apply (left, right, n, on);
}

// QZ_NoiseVostane overrides this to pass a longer output list and then calls this version.
// run_Module reads the result from its own two buffers, so an override has to keep them as the
// first two outputs.
void QZ_Module::call_Module (mfx::piapi::ProcInfo &proc)
{
   _module->process_block (proc);
}

bool QZ_Module::get_String_from_Norm (int index, float norm, char *text) const
{
   // The index must be both forwarded by the slot and known to the module's description, which is
   // absent when the type registers none.
   if (_desc == nullptr || index < 0 || index >= _nbr_sources
       || index >= _desc->get_nbr_param (mfx::piapi::ParamCateg_GLOBAL))
   {
      return false;
   }
   const mfx::piapi::ParamDescInterface &param = _desc->get_param_info (mfx::piapi::ParamCateg_GLOBAL, index);
   // A list parameter must never be asked for an entry outside its list.
   const double nat = param.conv_nrm_to_nat (static_cast <double> (FX_Param_Values::sanitize_01 (norm)));
   const std::string label = param.conv_nat_to_str (nat, TEXT_MAX_LEN) + param.get_unit (TEXT_MAX_LEN);
   // Value and unit may each be longer than the label, so the joined text is cut here; text must
   // have room for LABEL_SIZE bytes.
   fstb::txt::utf8::strncpy_0 (text, label.c_str (), LABEL_SIZE);
   return true;
}
