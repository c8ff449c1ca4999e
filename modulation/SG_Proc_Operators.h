#pragma once

// The operators a modulation node applies to its output through its "Proc"
// control, as functions of one sample. The node supplies the operands and
// decides per slice or per sample.

enum SG_PROC
{
   SG_PROC_THRU       = 0,
   SG_PROC_ADD        = 1,
   SG_PROC_ADD05      = 2,
   SG_PROC_SUB        = 3,
   SG_PROC_SUB05      = 4,
   SG_PROC_MULT       = 5,
   SG_PROC_MULTBI     = 6,
   SG_PROC_MULTTOP    = 7,
   SG_PROC_MIN        = 8,
   SG_PROC_MAX        = 9,
   SG_PROC_INPUT      = 10,
   SG_PROC_INLVL      = 11,
   SG_PROC_SUBIN      = 12,
   SG_PROC_SUBLVL     = 13,
   SG_PROC_CROSSFADE  = 14,
   SG_PROC_CRFDSQR    = 15,
   SG_PROC_DRYWET     = 16,
   SG_PROC_VARIZ      = 17,
   SG_PROC_MULT100    = 18,
   SG_PROC_MULT10     = 19,
   SG_PROC_DERIVE     = 20,
   SG_PROC_RETIME     = 21,
   SG_PROC_INVERT     = 22,
   SG_PROC_PLAYSTOP   = 23,
   SG_PROC_DIV16      = 24
};

// Limits to 0..1; a NaN gives 0, so a broken operand never leaks out.
// Written as the processor's own maximum then minimum (each gives its
// second operand unless the first is greater or smaller), so that loops of
// it run four at a time; the results are those of the two tests.
inline float _SG_Clamp01 (float v)
{
   const float above = (v > 0.0f) ? v : 0.0f;
   return (above < 1.0f) ? above : 1.0f;
}

// The operators of output o and Other value x (1..9, 18, 19, 22, 24).
bool  _Proc_Is_Binary (int P);
float _Proc_Binary (int P, float o, float x);

// "CrossFade", "CrFdSqr" and "DryWet" with Mixer value m.
bool  _Proc_Is_Mix (int P);
float _Proc_Mix (int P, float o, float x, float m);

// The audio itself ("Input", "SubIn") and its level ("InLvl", "SubLvl").
float _Proc_Input (float left, float right);
float _Proc_InLvl (float left, float right);

// Slope of the output blended in by x; prev holds the previous output.
float _Proc_Derive (float o, float &prev, float x);

// Noise around 0.5 of depth a from a uniform number u in [0, 1).
float _Proc_Variz (float u, float a);
