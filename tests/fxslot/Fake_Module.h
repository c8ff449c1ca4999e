#pragma once

#include "fxslot/FX_Module_Registry.h"
#include "mfx/pi/ParamDescSet.h"
#include "mfx/pi/param/TplEnum.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInterface.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

namespace velq_test
{

// A stand-in effect module: output = gain x input on two channels. It keeps
// what its last reset and its last block were given, and writes over the
// first 24 entries of a control block at output entry 20, as the noise
// module does.
class Fake_Module : public mfx::piapi::PluginInterface
{
public:
   static constexpr int MAX_EVENTS = 64;
   static constexpr int MAX_BLOCK = 64;
   static constexpr int CONTROL_ENTRY = 20;
   static constexpr int CONTROL_LEN = 64;

   struct Event
   {
      int timestamp;
      int index;
      float value;
   };

   explicit Fake_Module (mfx::piapi::HostInterface &) {}

   static mfx::piapi::PluginInterface *build (mfx::piapi::HostInterface &host) { return new Fake_Module (host); }

   float gain = 1.0f;
   // What every reset reports; the slot must not use it.
   int reported_latency = 37;

   int resets = 0;
   int restarts = 0;
   double reset_rate = 0.0;
   int reset_max_block = 0;
   int reset_latency_in = -1;

   int calls = 0;
   int nbr_chn_in = 0;
   int nbr_chn_out = 0;
   int nbr_spl = 0;
   float input [2] [MAX_BLOCK] {};
   int nbr_events = 0;
   Event events [MAX_EVENTS] {};
   // Output entries 2 .. 19 as given: removed part null, taps present.
   bool removed_null = false;
   bool taps_given = false;
   float control [CONTROL_LEN] {};

protected:
   State do_get_state () const override { return (resets > 0) ? State_ACTIVE : State_CREATED; }
   double do_get_param_val (mfx::piapi::ParamCateg, int, int) const override { return 0.0; }

   int do_reset (double sample_freq, int max_buf_len, int &latency) override
   {
      ++resets;
      reset_rate = sample_freq;
      reset_max_block = max_buf_len;
      reset_latency_in = latency;
      latency = reported_latency;
      return 0;
   }

   void do_restart () override
   {
      ++restarts;
   }

   void do_process_block (mfx::piapi::ProcInfo &proc) override
   {
      ++calls;
      nbr_chn_in = proc.nbr_chn_in;
      nbr_chn_out = proc.nbr_chn_out;
      nbr_spl = proc.nbr_spl;
      nbr_events = std::min (proc.nbr_evt, MAX_EVENTS);
      for (int i = 0; i < nbr_events; ++i)
      {
         const mfx::piapi::EventTs &e = *proc.evt_arr [i];
         events [i] = Event { e.timestamp, e.evt.param.index, e.evt.param.val };
      }
      for (int c = 0; c < 2; ++c)
      {
         for (int k = 0; k < proc.nbr_spl; ++k)
         {
            input [c] [k] = proc.src_arr [c] [k];
            proc.dst_arr [c] [k] = gain * proc.src_arr [c] [k];
         }
      }
      if (proc.nbr_chn_out > CONTROL_ENTRY)
      {
         removed_null = proc.dst_arr [2] == nullptr && proc.dst_arr [3] == nullptr;
         taps_given = std::all_of (proc.dst_arr + 4, proc.dst_arr + CONTROL_ENTRY, [] (float *p) { return p != nullptr; });
         float *block = proc.dst_arr [CONTROL_ENTRY];
         std::copy (block, block + CONTROL_LEN, control);
         std::fill (block, block + 24, 0.75f);
      }
   }
};

// A parameter description with a fixed value text and unit.
class Fake_Param_Desc : public mfx::piapi::ParamDescInterface
{
public:
   Fake_Param_Desc (std::string value_text, std::string unit) : _text (std::move (value_text)), _unit (std::move (unit)) {}

protected:
   std::string do_get_name (int) const override { return "Fake"; }
   std::string do_get_unit (int) const override { return _unit; }
   Range do_get_range () const override { return Range_CONTINUOUS; }
   int do_get_categ () const override { return 0; }
   int do_get_flags () const override { return 0; }
   double do_get_nat_min () const override { return 0.0; }
   double do_get_nat_max () const override { return 1.0; }
   std::string do_conv_nat_to_str (double, int) const override { return _text; }
   bool do_conv_str_to_nat (double &, const std::string &) const override { return false; }
   double do_conv_nrm_to_nat (double nrm) const override { return nrm; }
   double do_conv_nat_to_nrm (double nat) const override { return nat; }

private:
   std::string _text;
   std::string _unit;
};

// The description of the stand-in: as many parameters as the largest
// module has (46). Parameter 0 prints "-12.0" with the unit "dB", 1 is a
// list "First", "Middle", "Last", 2 has a 200-byte unit of two-byte
// characters, the others print "0.5" without unit.
class Fake_Module_Desc : public mfx::piapi::PluginDescInterface
{
public:
   static constexpr int NBR_PARAMS = 46;
   static constexpr int LONG_UNIT_CHARS = 100;

   Fake_Module_Desc ()
   : _set (NBR_PARAMS, 0)
   {
      std::string long_unit;
      for (int i = 0; i < LONG_UNIT_CHARS; ++i)
      {
         long_unit += "\xC3\xA9";   // e acute
      }
      _set.add_glob (0, std::make_shared <Fake_Param_Desc> ("-12.0", "dB"));
      _set.add_glob (1, std::make_shared <mfx::pi::param::TplEnum> ("First\nMiddle\nLast", "List", ""));
      _set.add_glob (2, std::make_shared <Fake_Param_Desc> ("-100.0", long_unit));
      for (int i = 3; i < NBR_PARAMS; ++i)
      {
         _set.add_glob (i, std::make_shared <Fake_Param_Desc> ("0.5", ""));
      }
   }

   static mfx::piapi::PluginDescInterface *build () { return new Fake_Module_Desc (); }

protected:
   mfx::piapi::PluginInfo do_get_info () const override { return {}; }
   void do_get_nbr_io (int &nbr_i, int &nbr_o, int &nbr_s) const override
   {
      nbr_i = 1;
      nbr_o = 1;
      nbr_s = 0;
   }
   int do_get_nbr_param (mfx::piapi::ParamCateg categ) const override { return _set.get_nbr_param (categ); }
   const mfx::piapi::ParamDescInterface &do_get_param_info (mfx::piapi::ParamCateg categ, int index) const override
   {
      return _set.use_param (categ, index);
   }

private:
   mfx::pi::ParamDescSet _set;
};

// Registers other builders for a type while it lives (the stand-in by
// default), then puts the previous ones back.
class Scoped_Module
{
public:
   explicit Scoped_Module (int type, const FX_Module_Builders &builders = { &Fake_Module::build, &Fake_Module_Desc::build })
   : _type (type)
   , _previous (FX_set_Module_Builders (type, builders))
   {
   }
   ~Scoped_Module () { FX_set_Module_Builders (_type, _previous); }
   Scoped_Module (const Scoped_Module &) = delete;
   Scoped_Module &operator = (const Scoped_Module &) = delete;

private:
   int _type;
   FX_Module_Builders _previous;
};

} // namespace velq_test
