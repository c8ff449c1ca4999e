#pragma once

#include <cassert>
#include <cstddef>
#include <vector>

namespace mfx
{
namespace dsp
{
namespace iir
{

// A chain of first-order all-pass sections (c + z^-1) / (1 + c z^-1).
// The phasers write the coefficients and run the chain sample by sample.
class AllPass1pChain
{
public:
   class Stage
   {
   public:
      float _coef = 0;
      float _mem  = 0;   // Last output
   };

   // Storage reserved here is reused by set_length.
   void reserve (int nbr_stages);
   // New stages are (0, 0); removed stages are dropped.
   void set_length (int nbr_stages);
   int get_length () const { return int (_stage_arr.size ()); }

   void set_coef (int stage, float coef);
   void set_coef_all (float coef);
   float get_coef (int stage) const;
   Stage & use_stage (int stage);
   float & use_mem_x () { return _mem_x; }
   void clear_buffers ();

   inline float process_sample (float x);
   // One sample through each of two chains of the same length, stage by
   // stage side by side: the same results as two process_sample calls, with
   // the two chains' dependencies overlapping.
   static inline void process_sample_pair (AllPass1pChain &chain_a, float &x_a, AllPass1pChain &chain_b, float &x_b);

private:
   std::vector <Stage> _stage_arr;
   float _mem_x = 0;   // Last input of the chain
};

float AllPass1pChain::process_sample (float x)
{
   float x_prev = _mem_x;
   _mem_x = x;
   for (auto &stage : _stage_arr)
   {
      const float y = stage._coef * (x - stage._mem) + x_prev;
      x_prev      = stage._mem;
      stage._mem  = y;
      x           = y;
   }

   return x;
}

void AllPass1pChain::process_sample_pair (AllPass1pChain &chain_a, float &x_a, AllPass1pChain &chain_b, float &x_b)
{
   const size_t len = chain_a._stage_arr.size ();
   assert (chain_b._stage_arr.size () == len);

   float xa = x_a;
   float xb = x_b;
   float xa_prev = chain_a._mem_x;
   float xb_prev = chain_b._mem_x;
   chain_a._mem_x = xa;
   chain_b._mem_x = xb;
   Stage *sa = chain_a._stage_arr.data ();
   Stage *sb = chain_b._stage_arr.data ();
   for (size_t k = 0; k < len; ++ k)
   {
      const float ya = sa [k]._coef * (xa - sa [k]._mem) + xa_prev;
      const float yb = sb [k]._coef * (xb - sb [k]._mem) + xb_prev;
      xa_prev    = sa [k]._mem;
      xb_prev    = sb [k]._mem;
      sa [k]._mem = ya;
      sb [k]._mem = yb;
      xa         = ya;
      xb         = yb;
   }
   x_a = xa;
   x_b = xb;
}

} // namespace iir
} // namespace dsp
} // namespace mfx
