/*
 * Evaluates the Proc operators one sample at a time, on values that mostly stay within 0..1. The
 * two _Is_ tests tell which evaluator takes an index; an index outside the family returns o
 * unchanged. Nothing is stored here: only _Proc_Derive remembers a value, through the caller's
 * prev.
 */
#include "modulation/SG_Proc_Operators.h"

#include <algorithm>
#include <cmath>

bool _Proc_Is_Binary (int P)
{
   // Relies on SG_PROC_ADD to SG_PROC_MAX being consecutive (1..9).
   return (P >= SG_PROC_ADD && P <= SG_PROC_MAX)
       || P == SG_PROC_MULT100 || P == SG_PROC_MULT10
       || P == SG_PROC_INVERT || P == SG_PROC_DIV16;
}

float _Proc_Binary (int P, float o, float x)
{
   switch (P)
   {
   case SG_PROC_ADD:     return _SG_Clamp01 (o + x);
   case SG_PROC_ADD05:   return _SG_Clamp01 (o + x - 0.5f);
   case SG_PROC_SUB:     return _SG_Clamp01 (o - x);
   case SG_PROC_SUB05:   return _SG_Clamp01 (o - x + 0.5f);
   case SG_PROC_MULT:    return _SG_Clamp01 (o * x);
   case SG_PROC_MULTBI:  return _SG_Clamp01 ((o - 0.5f) * x + 0.5f);
   case SG_PROC_MULTTOP: return _SG_Clamp01 ((o - 1.0f) * x + 1.0f);
   case SG_PROC_MIN:     return _SG_Clamp01 (std::min (o, x));
   case SG_PROC_MAX:     return _SG_Clamp01 (std::max (o, x));
   case SG_PROC_MULT100: return _SG_Clamp01 (o * (99.0f * x + 1.0f));
   case SG_PROC_MULT10:  return _SG_Clamp01 (o * x * 10.0f);
   // The factor runs from 1 to -1 around the centre: x 0 leaves o, 0.5 gives 0.5, 1 gives 1 - o.
   case SG_PROC_INVERT:  return _SG_Clamp01 ((o - 0.5f) * (2.0f * (0.5f - x)) + 0.5f);
   case SG_PROC_DIV16:   return _SG_Clamp01 (o / (15.0f * x + 1.0f));
   default:              return o;
   }
}

bool _Proc_Is_Mix (int P)
{
   return P == SG_PROC_CROSSFADE || P == SG_PROC_CRFDSQR || P == SG_PROC_DRYWET;
}

float _Proc_Mix (int P, float o, float x, float m)
{
   switch (P)
   {
   case SG_PROC_CROSSFADE:
      return m * x + (1.0f - m) * o;
   case SG_PROC_CRFDSQR:
   {
      // The root favours x early: m 0.25 already gives it half the weight.
      const float s = std::sqrt (m);
      return s * x + (1.0f - s) * o;
   }
   case SG_PROC_DRYWET:
      // At m 0.5 both operands have full weight, so 0.4 and 0.3 give 0.7.
      return _SG_Clamp01 (x * std::min (1.0f, 2.0f * m) + o * std::min (1.0f, 2.0f - 2.0f * m));
   default:
      return o;
   }
}

float _Proc_Input (float left, float right)
{
   return _SG_Clamp01 ((left + right) * 0.25f + 0.5f);
}

float _Proc_InLvl (float left, float right)
{
   return _SG_Clamp01 ((std::abs (left) + std::abs (right)) * 0.5f);
}

float _Proc_Derive (float o, float &prev, float x)
{
   // A rise of 0.001 per sample reaches 1; a still output gives 0.5.
   const float d = _SG_Clamp01 ((o - prev) * 1000.0f * 0.5f + 0.5f);
   prev = o;
   return _SG_Clamp01 (d * x + (1.0f - x) * o);
}

float _Proc_Variz (float u, float a)
{
   return _SG_Clamp01 ((u - 0.5f) * a + 0.5f);
}
