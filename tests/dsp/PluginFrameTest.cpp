/*
 * Runs a small gain and offset module through the plug-in interface, with a fixture acting as its
 * host. In each block the module applies the events, advances the parameter states, refreshes the
 * coefficients whose flags are raised, and then writes the audio. Parameter flags cascade from a
 * group flag to a main flag, so a quiet block costs one check. The tests compare output samples
 * with hand-computed values and use public counters to see which groups were recomputed. A reset
 * must come before the first block, as the fixture's helper does.
 */
#include "TestParamDesc.h"

#include "fstb/util/NotificationFlag.h"
#include "fstb/util/NotificationFlagCascadeSingle.h"
#include "mfx/PluginPoolHostMini.h"
#include "mfx/dsp/mix/Align.h"
#include "mfx/pi/ParamDescSet.h"
#include "mfx/pi/ParamProcSimple.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/piapi/PluginDescInterface.h"
#include "mfx/piapi/PluginInterface.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace
{

using namespace mfx;

// A module built on the common frame: a smoothed gain and an immediate
// offset, each in its own recomputation group.
class GainDesc : public piapi::PluginDescInterface
{
public:
   enum Param { Param_GAIN = 0, Param_OFFSET, Param_NBR_ELT };

   GainDesc ()
   :  _desc_set (Param_NBR_ELT, 0)
   {
      _info.unique_id = "testgain";
      _info.names     = "Test gain\nGain";
      _desc_set.add_glob (Param_GAIN, std::make_shared<velq_test::TestParamDesc> (0.0, 2.0));
      _desc_set.add_glob (Param_OFFSET, std::make_shared<velq_test::TestParamDesc> (-1.0, 1.0));
   }

   pi::ParamDescSet & use_desc_set () { return _desc_set; }

protected:
   piapi::PluginInfo do_get_info () const override { return _info; }
   // One input, one output and no third kind, whereas the tests feed two channels: the processing
   // takes its channel count from ProcInfo, not from here.
   void do_get_nbr_io (int &nbr_i, int &nbr_o, int &nbr_s) const override
   {
      nbr_i = 1;
      nbr_o = 1;
      nbr_s = 0;
   }
   int do_get_nbr_param (piapi::ParamCateg categ) const override
   {
      return _desc_set.get_nbr_param (categ);
   }
   const piapi::ParamDescInterface & do_get_param_info (piapi::ParamCateg categ, int index) const override
   {
      return _desc_set.use_param (categ, index);
   }

private:
   piapi::PluginInfo _info;
   pi::ParamDescSet _desc_set;
};

class Gain : public piapi::PluginInterface
{
public:
   explicit Gain (piapi::HostInterface &host)
   :  _host (host)
   {
      dsp::mix::Align::setup ();
      _state_set.init (piapi::ParamCateg_GLOBAL, _desc.use_desc_set ());
      // The initial values are set before the observers are attached, so no flag is raised for
      // them. The forced update in do_reset picks them up.
      _state_set.set_val_nat (_desc.use_desc_set (), GainDesc::Param_GAIN, 1.0);
      _state_set.set_val_nat (_desc.use_desc_set (), GainDesc::Param_OFFSET, 0.0);
      _state_set.add_observer (GainDesc::Param_GAIN, _change_gain);
      _state_set.add_observer (GainDesc::Param_OFFSET, _change_offset);
      // Only the gain gets a ramp time. The offset is read as one constant per block and takes its
      // new value in the block that receives the event.
      _state_set.set_ramp_time (GainDesc::Param_GAIN, 0.01);
      _change_gain.add_observer (_change_main);
      _change_offset.add_observer (_change_main);
   }

   // Number of coefficient updates per group, 0 for the gain and 1 for the offset. The counters
   // are public so that the tests can read them.
   std::array<int, 2> _recompute_count {};
   int _clear_count = 0;

protected:
   State do_get_state () const override { return _state; }

   double do_get_param_val (piapi::ParamCateg, int index, int) const override
   {
      // Returns the normalised target, not the current ramp position, so the host sees a new
      // setting while the sound is still gliding.
      return _state_set.get_val_tgt (index);
   }

   int do_reset (double sample_freq, int /*max_buf_len*/, int &latency) override
   {
      latency = 0;
      _state_set.set_sample_freq (sample_freq);
      _state_set.clear_buffers ();
      // Forced, because the coefficients must match the states even if no flag is raised.
      update_param (true);
      // The request stays pending until the next handle_msg, so events in the first block after a
      // reset jump to their values instead of ramping from the old ones.
      _param_proc.req_snap_params ();
      _state = State_ACTIVE;
      return 0;
   }

   void do_restart () override
   {
      _state_set.restore_first_values ();
      reset_as_before ();
   }

   // The order matters: events set the targets, process_block derives the start and end values
   // from them, and update_param copies these into the coefficients. Updating earlier would make
   // the audio lag one block behind the parameters.
   void do_process_block (piapi::ProcInfo &proc) override
   {
      const int nbr_chn = std::min (proc.nbr_chn_in, proc.nbr_chn_out);
      _param_proc.handle_msg (proc);
      _state_set.process_block (proc.nbr_spl);
      update_param (false);
      if (_param_proc.is_clear_state ())
      {
         ++ _clear_count;
      }
      for (int chn = 0; chn < nbr_chn; ++ chn)
      {
         // The gain runs from its start to its end value across the block, so successive blocks
         // join without a step.
         dsp::mix::Align::copy_1_1_vlrauto (
            proc.dst_arr [chn], proc.src_arr [chn], proc.nbr_spl, _gain_beg, _gain_end
         );
         dsp::mix::Align::add_cst_1_1 (proc.dst_arr [chn], proc.nbr_spl, _offset);
      }
      // Outputs beyond the processed channels repeat output 0, which already holds gain and
      // offset. With 2 inputs and 3 outputs, output 2 is the copy.
      for (int chn = nbr_chn; chn < proc.nbr_chn_out; ++ chn)
      {
         dsp::mix::Align::copy_1_1 (proc.dst_arr [chn], proc.dst_arr [0], proc.nbr_spl);
      }
   }

private:
   // Either group raises the main flag through the cascade, so one test skips everything when
   // nothing changed. Force bypasses the flags but still lowers them, which prevents a second
   // update for the same change.
   void update_param (bool force)
   {
      if (_change_main.get_state () || force)
      {
         _change_main.reset ();
         if (_change_gain.get_state () || force)
         {
            _change_gain.reset ();
            // Both ends are refreshed together. When a ramp finishes, the states notify once more
            // for the flat block, and start becomes equal to end; without that update the last
            // slope would be played again.
            _gain_beg = float (_state_set.get_val_beg_nat (GainDesc::Param_GAIN));
            _gain_end = float (_state_set.get_val_end_nat (GainDesc::Param_GAIN));
            ++ _recompute_count [0];
         }
         if (_change_offset.get_state () || force)
         {
            _change_offset.reset ();
            _offset = float (_state_set.get_val_end_nat (GainDesc::Param_OFFSET));
            ++ _recompute_count [1];
         }
      }
   }

   piapi::HostInterface &_host;
   State _state = State_CREATED;
   GainDesc _desc;
   pi::ParamStateSet _state_set;
   pi::ParamProcSimple _param_proc { _state_set };
   fstb::util::NotificationFlag _change_main;
   fstb::util::NotificationFlagCascadeSingle _change_gain;
   fstb::util::NotificationFlagCascadeSingle _change_offset;
   float _gain_beg = 1;
   float _gain_end = 1;
   float _offset = 0;
};

// A host that drives the module as the slot engine does.
class PluginFrame : public ::testing::Test
{
protected:
   void SetUp () override
   {
      _module = std::make_unique<Gain> (_host);
      for (auto &chn : _src) { chn.assign (64, 0.5f); }
      // The outputs start at -9, a value the tests' gains and offsets do not produce, so samples
      // left unwritten would show up in comparisons.
      for (auto &chn : _dst) { chn.assign (64, -9.f); }
   }

   void reset ()
   {
      // Starts from a nonzero value, so the check for 0 proves that the reset wrote the latency.
      int latency = 123;
      EXPECT_EQ (_module->reset (44100, 64, latency), 0);
      EXPECT_EQ (latency, 0);
   }

   // Three output buffers are available but two are used unless a test asks for more. The event
   // copies and their pointer array last for the whole call.
   void process (std::vector<piapi::EventTs> evt_list, int nbr_chn_out = 2)
   {
      std::vector<const piapi::EventTs *> evt_ptr;
      for (const auto &e : evt_list) { evt_ptr.push_back (&e); }
      float *dst_arr [3] = { _dst [0].data (), _dst [1].data (), _dst [2].data () };
      const float *src_arr [2] = { _src [0].data (), _src [1].data () };
      piapi::ProcInfo proc;
      proc.dst_arr = dst_arr;
      proc.src_arr = src_arr;
      proc.nbr_chn_in = 2;
      proc.nbr_chn_out = nbr_chn_out;
      proc.nbr_spl = 64;
      proc.evt_arr = evt_ptr.data ();
      proc.nbr_evt = int (evt_ptr.size ());
      _module->process_block (proc);
   }

   static piapi::EventTs param (int index, float val)
   {
      piapi::EventTs e;
      e.type = piapi::EventType_PARAM;
      e.evt.param = { piapi::ParamCateg_GLOBAL, 0, index, val };
      return e;
   }

   PluginPoolHostMini _host;
   std::unique_ptr<Gain> _module;
   std::array<std::vector<float>, 2> _src;
   std::array<std::vector<float>, 3> _dst;
};

TEST_F (PluginFrame, StateAndHost)
{
   EXPECT_EQ (_module->get_state (), piapi::PluginInterface::State_CREATED);
   reset ();
   EXPECT_EQ (_module->get_state (), piapi::PluginInterface::State_ACTIVE);
   reset ();
   EXPECT_EQ (_module->get_state (), piapi::PluginInterface::State_ACTIVE);

   EXPECT_EQ (_host.get_plugin_id (), -1);
   _host.set_plugin_id (7);
   EXPECT_EQ (_host.get_plugin_id (), 7);

   const GainDesc desc;
   // The last count starts at -1, so the sum of 2 below is reached only if it is overwritten with
   // 0.
   int nbr_i = 0, nbr_o = 0, nbr_s = -1;
   desc.get_nbr_io (nbr_i, nbr_o, nbr_s);
   EXPECT_EQ (nbr_i + nbr_o + nbr_s, 2);
   EXPECT_EQ (desc.get_nbr_param (piapi::ParamCateg_GLOBAL), 2);
   EXPECT_EQ (desc.get_nbr_param (piapi::ParamCateg_AUX), 0);
   // Index 1 is the offset: -1 + (1 - -1) * 1.0 = 1.0.
   EXPECT_EQ (desc.get_param_info (piapi::ParamCateg_GLOBAL, 1).conv_nrm_to_nat (1.0), 1.0);
   EXPECT_EQ (desc.get_info ().unique_id, "testgain");
}

TEST_F (PluginFrame, FirstBlockAfterResetAppliesEventsWithoutRamp)
{
   reset ();
   process ({ param (GainDesc::Param_GAIN, 0.25f) });   // Natural 0.5
   // The input of 0.5 times the natural gain of 0.5 gives 0.25. Checking all samples shows that
   // there was no glide from the initial gain of 1.
   for (float x : _dst [0]) { EXPECT_EQ (x, 0.25f); }

   // Later changes glide, and the target is reported at once.
   process ({ param (GainDesc::Param_GAIN, 1.f) });
   EXPECT_EQ (_module->get_param_val (piapi::ParamCateg_GLOBAL, GainDesc::Param_GAIN, 0), 1.0);
   // The glide starts at the previous output. The final level would be 0.5 * 2 = 1, but one block
   // covers only 64 of the 441 ramp samples and ends near 0.36.
   EXPECT_EQ (_dst [0] [0], 0.25f);
   EXPECT_GT (_dst [0] [63], _dst [0] [0]);
   EXPECT_LT (_dst [0] [63], 1.f);
}

TEST_F (PluginFrame, ExtraOutputsCopyChannelZero)
{
   reset ();
   // Channels 0 and 1 get different inputs, 0.75 and 0.5; otherwise the copy in output 2 could not
   // be told from either one.
   _src [0].assign (64, 0.75f);
   process ({}, 3);
   EXPECT_EQ (_dst [2], _dst [0]);
   EXPECT_NE (_dst [1], _dst [0]);
}

TEST_F (PluginFrame, ChangesRecomputeOnlyTheirGroup)
{
   reset ();
   process ({});
   EXPECT_EQ (_module->_recompute_count [0], 2);   // Force, then the snap block
   EXPECT_EQ (_module->_recompute_count [1], 2);
   process ({});
   EXPECT_EQ (_module->_recompute_count [1], 2);

   process ({ param (GainDesc::Param_OFFSET, 0.75f) });
   EXPECT_EQ (_module->_recompute_count [1], 3);
   EXPECT_EQ (_module->_recompute_count [0], 2);
   // Normalised 0.75 is a natural offset of -1 + 2 * 0.75 = 0.5, added to the input of 0.5 at gain
   // 1.
   EXPECT_EQ (_dst [0] [10], 1.f);

   // An unknown event type and an index outside the set change nothing.
   piapi::EventTs other = param (GainDesc::Param_GAIN, 0.f);
   other.type = piapi::EventType (3);
   // The first event has a valid index but a foreign type; the second has a valid type but an
   // index one past the last parameter.
   process ({ other, param (2, 0.f) });
   EXPECT_EQ (_module->_recompute_count [0], 2);
   EXPECT_EQ (_dst [0] [10], 1.f);
   EXPECT_EQ (_module->_clear_count, 0);
}

TEST_F (PluginFrame, BlocksDoNotAllocate)
{
   reset ();
   const std::vector<piapi::EventTs> evt { param (0, 0.3f), param (1, 0.6f) };
   // The block description is built by hand and reused, because the fixture's process helper
   // allocates its own vectors. The pointers refer into evt, which must stay alive through the
   // loop.
   const piapi::EventTs *evt_ptr [2] = { &evt [0], &evt [1] };
   float *dst_arr [2] = { _dst [0].data (), _dst [1].data () };
   const float *src_arr [2] = { _src [0].data (), _src [1].data () };
   piapi::ProcInfo proc;
   proc.dst_arr = dst_arr;
   proc.src_arr = src_arr;
   proc.nbr_chn_in = 2;
   proc.nbr_chn_out = 2;
   proc.nbr_spl = 64;
   proc.evt_arr = evt_ptr;
   proc.nbr_evt = 2;
   velq_test::AllocationCounter counter;
   for (int blk = 0; blk < 10; ++ blk)
   {
      _module->process_block (proc);
   }
   EXPECT_EQ (counter.count (), 0u);
}

} // namespace
