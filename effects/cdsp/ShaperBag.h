#pragma once

#include "mfx/dsp/shape/FncFiniteAsym.h"
#include "mfx/dsp/shape/FncLin0.h"
#include "mfx/dsp/shape/FncScale.h"
#include "mfx/dsp/shape/WsAsinh.h"
#include "mfx/dsp/shape/WsAsym2.h"
#include "mfx/dsp/shape/WsAtan.h"
#include "mfx/dsp/shape/WsBreakBase.h"
#include "mfx/dsp/shape/WsLopsided.h"
#include "mfx/dsp/shape/WsOvershootAsym.h"
#include "mfx/dsp/shape/WsProgClipper.h"
#include "mfx/dsp/shape/WsPuncherA.h"
#include "mfx/dsp/shape/WsPuncherB.h"
#include "mfx/dsp/shape/WsSmartE.h"
#include "mfx/dsp/shape/WsTanh.h"

#include <ratio>

namespace mfx
{
namespace pi
{
namespace cdsp
{

// The tabulated waveshapers shared by the distortion effects. One bag per
// process, built on the first use() and read-only afterwards, so the
// audio threads of every instance read the tables without locking.
class ShaperBag
{
public:
   typedef std::ratio <-86, 100> SmartEA;

   typedef dsp::shape::FncFiniteAsym <  -8,   8, dsp::shape::WsTanh, 4> Tanh;
   typedef dsp::shape::FncFiniteAsym < -20,  20, dsp::shape::WsAtan, 2> Atan;
   typedef dsp::shape::FncFiniteAsym <-256, 256, dsp::shape::WsAsinh, 1> Asinh;
   typedef dsp::shape::FncFiniteAsym < -20,  20, dsp::shape::FncScale <dsp::shape::WsAsinh, std::ratio <1, 4> >, 2> AsinhQuarter;
   typedef dsp::shape::FncFiniteAsym < -20,  20, dsp::shape::WsProgClipper <std::ratio <2, 4>, std::ratio <4>, std::ratio <2> >, 2> ProgClip1;
   typedef dsp::shape::FncFiniteAsym < -20,  20, dsp::shape::WsProgClipper <std::ratio <3, 4>, std::ratio <10>, std::ratio <0> >, 2> ProgClip2;
   typedef dsp::shape::FncFiniteAsym < -20,  20, dsp::shape::WsPuncherB <0>, 2> PuncherB0;
   typedef dsp::shape::FncFiniteAsym < -20,  20, dsp::shape::WsPuncherB <1>, 2> PuncherB1;
   typedef dsp::shape::FncFiniteAsym <  -8,   8, dsp::shape::WsPuncherA, 4> PuncherA;
   typedef dsp::shape::FncFiniteAsym <  -8,   8, dsp::shape::WsOvershootAsym, 4> OvershootAsym;
   typedef dsp::shape::FncFiniteAsym <  -8,   8, dsp::shape::WsLopsided, 4> Lopsided;
   typedef dsp::shape::FncFiniteAsym < -16,  16, dsp::shape::WsSmartE <SmartEA, std::ratio <1> >, 4> SmartE1;
   typedef dsp::shape::FncFiniteAsym <  -8,   8, dsp::shape::WsSmartE <SmartEA, std::ratio <2> >, 4> SmartE2;
   typedef dsp::shape::FncFiniteAsym <  -8,   8, dsp::shape::FncLin0 <dsp::shape::WsTanh, std::ratio <1, 2> >, 4> TanhLin;
   typedef dsp::shape::FncFiniteAsym <  -8,   8, dsp::shape::FncLin0 <dsp::shape::WsBreakBase, std::ratio <3, 4> >, 4> Break;
   typedef dsp::shape::FncFiniteAsym <-256,   8, dsp::shape::WsAsym2, 2> Asym2;

   // Member numbers, in the order of construction
   enum Member
   {
      Member_TANH = 0,
      Member_ATAN,
      Member_ASINH,
      Member_ASINH_QUARTER,
      Member_PROG_CLIP_1,
      Member_PROG_CLIP_2,
      Member_PUNCHER_B0,
      Member_PUNCHER_B1,
      Member_PUNCHER_A,
      Member_OVERSHOOT_ASYM,
      Member_LOPSIDED,
      Member_SMART_E1,
      Member_SMART_E2,
      Member_TANH_LIN,
      Member_BREAK,
      Member_ASYM_2,

      Member_NBR_ELT
   };

   // The bag of the process, built by the first call; concurrent first
   // calls wait for it.
   static const ShaperBag &
                  use ();

   virtual        ~ShaperBag () = default;
                  ShaperBag (const ShaperBag &other) = delete;
                  ShaperBag (ShaperBag &&other)      = delete;
   ShaperBag &    operator = (const ShaperBag &other) = delete;
   ShaperBag &    operator = (ShaperBag &&other)      = delete;

   // Runs one member over a block, reading its class-wide table. dst may
   // equal src. A member number outside the bag leaves dst unchanged.
   static void    process_block (int member, float dst [], const float src [], int nbr_spl);

   const Tanh     _tanh;
   const Atan     _atan;
   const Asinh    _asinh;
   const AsinhQuarter
                  _asinh_quarter;
   const ProgClip1
                  _prog_clip_1;
   const ProgClip2
                  _prog_clip_2;
   const PuncherB0
                  _puncher_b0;
   const PuncherB1
                  _puncher_b1;
   const PuncherA _puncher_a;
   const OvershootAsym
                  _overshoot_asym;
   const Lopsided _lopsided;
   const SmartE1  _smart_e1;
   const SmartE2  _smart_e2;
   const TanhLin  _tanh_lin;
   const Break    _break;
   const Asym2    _asym_2;

private:
                  ShaperBag () = default;

}; // class ShaperBag

} // namespace cdsp
} // namespace pi
} // namespace mfx
