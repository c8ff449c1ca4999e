#pragma once

#include "fxslot/QZ_Module.h"

// The noise-removal module as an effect-module slot (type 77). The module
// reads its control block from output entry 20, so the slot hands it 21
// entries: the two outputs, no removed part, scratch for the band taps it
// never asks for, and a control block of its own, refilled before every
// call because the module writes its gains and meters over it.
class QZ_NoiseVostane : public QZ_Module
{
public:
   static constexpr int NBR_OUT_ENTRIES = 21;
   static constexpr int CONTROL_LEN = 64;

   QZ_NoiseVostane (const FX_Module_Builders &builders, double sample_rate);

   // No matrix, bypass, solo or inversion, amount 1, no removed part, no tap.
   static const float NEUTRAL_CONTROL [CONTROL_LEN];

protected:
   void call_Module (mfx::piapi::ProcInfo &proc) override;

private:
   float _control [CONTROL_LEN] {};
   float _scratch [MAX_BLOCK] {};
};
