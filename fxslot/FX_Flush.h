#pragma once

// Adding and removing a tiny constant turns a denormal into zero without
// touching the processor's control register; larger values pass unchanged.
inline float FX_Flush (float x)
{
   return x + 1e-18f - 1e-18f;
}

inline double FX_Flush (double x)
{
   return x + 1e-18 - 1e-18;
}
