#pragma once

#include "effects/phase1/PhasedVoice.h"
#include "effects/phase1/PhaserDesc.h"
#include "fstb/AllocAlign.h"
#include "fstb/util/NotificationFlag.h"
#include "fstb/util/NotificationFlagCascadeSingle.h"
#include "mfx/pi/ParamProcSimple.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/piapi/HostInterface.h"
#include "mfx/piapi/PluginInterface.h"

#include <array>
#include <vector>

namespace mfx
{
namespace pi
{
namespace phase1
{

// Hilbert phaser: each voice shifts its input's spectrum by the Speed, in
// opposite directions on its two outputs, and the shifted signal is mixed
// with the dry one. One voice on the mono sum (Spat mix) or one per channel
// (Spat sep, Bi-mono).
class Phaser final
:  public piapi::PluginInterface
{
public:
   static constexpr int _nbr_voices  = 2;
   static constexpr int _sub_blk_len = 64;

   explicit       Phaser (piapi::HostInterface &host);
                  ~Phaser () override = default;
                  Phaser (const Phaser &other) = delete;
                  Phaser (Phaser &&other)      = delete;
   Phaser &       operator = (const Phaser &other) = delete;
   Phaser &       operator = (Phaser &&other)      = delete;

protected:
   // piapi::PluginInterface
   State          do_get_state () const override;
   double         do_get_param_val (piapi::ParamCateg categ, int index, int note_id) const override;
   int            do_reset (double sample_freq, int max_buf_len, int &latency) override;
   void           do_restart () override;
   void           do_process_block (piapi::ProcInfo &proc) override;

private:
   enum Group
   {
      Group_OSC = 0,
      Group_FDBK,
      Group_BPF,
      Group_MIX,
      Group_PHASE_SET,
      Group_ALLPASS,

      Group_NBR_ELT
   };

   typedef std::vector <float, fstb::AllocAlign <float, 16> > BufAlign;

   void           update_param ();
   double         get_choice (int index) const;
   int            get_choice_index (int index, int index_max) const;
   void           process_sub_block (const piapi::ProcInfo &proc, int pos, int nbr_spl);

   piapi::HostInterface &
                  _host;
   State          _state = State_CREATED;
   PhaserDesc     _desc;
   ParamStateSet  _state_set;
   ParamProcSimple
                  _param_proc;

   float          _sample_freq = 0;
   fstb::util::NotificationFlag
                  _param_change_flag;
   std::array <fstb::util::NotificationFlagCascadeSingle, Group_NBR_ELT>
                  _param_change_flag_grp;

   std::array <PhasedVoice, _nbr_voices>
                  _voice_arr;
   // Blocks of N4 floats: mono sum, then the first and second output of
   // voice 0 and of voice 1
   BufAlign       _buf_scratch;
   // 4 blocks of N4 floats per voice, so that both can run side by side
   BufAlign       _buf_table;
   int            _n4          = 0;
   int            _max_sub_len = _sub_blk_len;

   float          _wet         = 0.5f;
   float          _wet_old     = 0.5f;
   bool           _mixed_flag  = false;
   int            _stereo      = PhaserDesc::Stereo_SPAT_MIX;

}; // class Phaser

} // namespace phase1
} // namespace pi
} // namespace mfx
