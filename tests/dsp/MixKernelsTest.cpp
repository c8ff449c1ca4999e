/*
 * Checks the sample-mixing kernels in three stages. The Generic ones are compared with a formula
 * per sample from use_rows (), the SIMD ones with their scalar Fpu twins, and the Align table with
 * the set it should point to. A Ctx holds the buffers and arguments, the call () overloads hand
 * them to a kernel according to its signature, and expect_same () compares the destinations of two
 * contexts. The tables are shared static state: setup () must run before they are read, and a test
 * that forces the scalar set has to leave them restored. The remaining tests work through small
 * numeric cases and check the aligned storage and the inverse table.
 */
#include "fstb/AllocAlign.h"
#include "fstb/CpuId.h"
#include "fstb/DataAlign.h"
#include "fstb/SingleObj.h"
#include "fstb/ToolsSimd.h"
#include "mfx/dsp/mix/Align.h"
#include "mfx/dsp/mix/Fpu.h"
#include "mfx/dsp/mix/Generic.h"
#include "mfx/dsp/mix/Simd.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{

using namespace mfx::dsp;
using namespace mfx::dsp::mix;

// SimdA declares its data aligned, so the buffers handed to it must start on 16-byte boundaries. A
// plain vector of floats does not promise that.
typedef std::vector<float, fstb::AllocAlign<float, 16> > BufAlign;
typedef Simd<fstb::DataAlign<true>, fstb::DataAlign<true> > SimdA;

// Four is the most that a signature takes on either side, as in the forms with four destinations
// or four sources.
constexpr int _nbr_buf = 4;
// Room for the widest layout: 4-lane interleaving or 5-float frames
constexpr int _buf_mul = 6;

// Every buffer and argument a kernel may take. A kernel is called with the
// members its signature asks for, always in the same order. Buffers are
// allocated once and reused: the tests run thousands of blocks.
class Ctx
{
public:
   // The 8 extra floats stay behind the longest block as a guard area. A size of 70 gives 70 * 6 +
   // 8 = 428 floats in each buffer.
   explicit Ctx (int max_len)
   {
      for (int b = 0; b < _nbr_buf; ++ b)
      {
         _dst [b].resize (size_t (max_len) * _buf_mul + 8);
         _src [b].resize (size_t (max_len) * _buf_mul + 8);
         _src_ptr_arr [b] = _src [b].data ();
      }
   }

   // Destinations and sources get different stretches of one random pool.
   void init (int nbr_spl, uint32_t seed, int buf_mul = _buf_mul)
   {
      // Built once from a fixed seed, so every run sees the same data and a failure can be
      // repeated.
      static const std::vector<float> pool = []
      {
         std::mt19937 gen (12345);
         std::uniform_real_distribution<float> dist (-1.f, 1.f);
         std::vector<float> p (1 << 16);
         for (float &x : p) { x = dist (gen); }
         return p;
      } ();
      _nbr_spl = nbr_spl;
      // Only this stretch is filled, copied and compared. With 1100 samples and a multiplier of 2
      // it is 2208 floats, guard included. It must not exceed the size chosen in the constructor.
      _len = size_t (nbr_spl) * buf_mul + 8;
      assert (_len <= _dst [0].size ());
      for (int b = 0; b < _nbr_buf; ++ b)
      {
         // The modulo keeps the whole stretch inside the pool. For seed 1 and a length of 14,
         // destination 0 starts at 131, destination 1 at 1108 and source 0 at 288, so the buffers
         // differ from one another.
         const size_t off_d = (seed * 131u + b * 977u) % (pool.size () - _len);
         const size_t off_s = (seed * 257u + b * 1499u + 31u) % (pool.size () - _len);
         std::memcpy (_dst [b].data (), pool.data () + off_d, _len * sizeof (float));
         std::memcpy (_src [b].data (), pool.data () + off_s, _len * sizeof (float));
         // Points back to the context's own sources, since an earlier copy_from () may have left
         // the pointers on another context.
         _src_ptr_arr [b] = _src [b].data ();
      }
   }

   // Same arguments and destinations as other, reading other's sources
   void copy_from (const Ctx &other)
   {
      // _init is not carried over: both contexts hold its default. A test that changes it has to
      // do so on both sides.
      _nbr_spl = other._nbr_spl;
      _len     = other._len;
      _vol     = other._vol;
      _s_vol   = other._s_vol;
      _e_vol   = other._e_vol;
      _s_vol_r = other._s_vol_r;
      _e_vol_r = other._e_vol_r;
      _lvl     = other._lvl;
      _s_lvl   = other._s_lvl;
      _e_lvl   = other._e_lvl;
      _nbr_src = other._nbr_src;
      for (int b = 0; b < _nbr_buf; ++ b)
      {
         // The context must have been built at least as large as other, because nothing is resized
         // here.
         std::memcpy (_dst [b].data (), other._dst [b].data (), _len * sizeof (float));
         // Only the pointer is taken, so other must stay alive and must not be filled again before
         // this context has been used.
         _src_ptr_arr [b] = other._src_ptr_arr [b];
      }
   }

   float * d (int b) { return _dst [b].data (); }
   const float * s (int b) const { return _src_ptr_arr [b]; }

   int _nbr_spl = 0;
   size_t _len = 0;   // Floats in use in each buffer
   // The values within each group differ, so a kernel that swaps two gains or two matrix
   // coefficients gives a different result.
   float _vol = 0.75f;
   float _s_vol = 0.3f;
   float _e_vol = 1.7f;
   float _s_vol_r = -0.4f;
   float _e_vol_r = 0.9f;
   StereoLevel _lvl { 0.9f, -0.2f, 0.35f, 1.1f };
   StereoLevel _s_lvl { 0.1f, 0.6f, -0.5f, 0.25f };
   StereoLevel _e_lvl { 1.3f, -0.3f, 0.45f, 0.8f };
   // Fixed for all contexts, which is why copy_from () need not copy them. With the padding they
   // give frames of 3 + 2 = 5 floats, within the room of 6 per sample.
   static constexpr int _i1 = 3;   // Stride, channel count
   static constexpr int _i2 = 2;   // Padding
   static constexpr int _i3 = 2;   // Channel count
   float _init = 0.125f;
   int _nbr_src = 3;
   BufAlign _dst [_nbr_buf];
   BufAlign _src [_nbr_buf];
   // An array of pointers, because the sum of squares kernels take their sources in that form.
   const float * _src_ptr_arr [_nbr_buf] = {};
};

// One call form per kernel signature
typedef void (*FncD_F) (float *, int, float);
typedef void (*FncD_FF) (float *, int, float, float);
typedef void (*FncDD_F) (float *, float *, int, float);
typedef void (*FncDD_FF) (float *, float *, int, float, float);
typedef void (*FncDS) (float *, const float *, int);
typedef void (*FncDS_F) (float *, const float *, int, float);
typedef void (*FncDS_FF) (float *, const float *, int, float, float);
typedef void (*FncDDS) (float *, float *, const float *, int);
typedef void (*FncDDS_F) (float *, float *, const float *, int, float);
typedef void (*FncDDS_FF) (float *, float *, const float *, int, float, float);
typedef void (*FncDDS_FFFF) (float *, float *, const float *, int, float, float, float, float);
typedef void (*FncDSS) (float *, const float *, const float *, int);
typedef void (*FncDSS_F) (float *, const float *, const float *, int, float);
typedef void (*FncDSS_FF) (float *, const float *, const float *, int, float, float);
typedef void (*FncDDSS) (float *, float *, const float *, const float *, int);
typedef void (*FncDDSS_F) (float *, float *, const float *, const float *, int, float);
typedef void (*FncDDSS_FF) (float *, float *, const float *, const float *, int, float, float);
typedef void (*FncDDSS_L) (float *, float *, const float *, const float *, int, const StereoLevel &);
typedef void (*FncDDSS_LL) (float *, float *, const float *, const float *, int, const StereoLevel &, const StereoLevel &);
typedef void (*FncDSSS) (float *, const float *, const float *, const float *, int);
typedef void (*FncDSSSS) (float *, const float *, const float *, const float *, const float *, int);
typedef void (*FncDS_I) (float *, const float *, int, int);
typedef void (*FncDDDDS) (float *, float *, float *, float *, const float *, int);
typedef void (*FncDS_III) (float *, const float *, int, int, int, int);
typedef void (*FncD) (float *, int);
typedef void (*FncD_II) (float *, int, int, int);
typedef void (*FncDD) (float *, float *, int);
typedef void (*FncSq) (float *, const float * const [], int, int, float);
typedef void (*FncSq_F) (float *, const float * const [], int, int, float, float);

// The compiler picks the overload from the kernel's pointer type, so kernels with one signature
// receive the same members whatever they mean to them. copy_spread_1_2_v, for instance, gets
// _s_vol and _e_vol as its two channel gains, and its reference row uses them that way.
void call (Ctx &c, FncD_F f) { f (c.d (0), c._nbr_spl, c._vol); }
void call (Ctx &c, FncD_FF f) { f (c.d (0), c._nbr_spl, c._s_vol, c._e_vol); }
void call (Ctx &c, FncDD_F f) { f (c.d (0), c.d (1), c._nbr_spl, c._vol); }
void call (Ctx &c, FncDD_FF f) { f (c.d (0), c.d (1), c._nbr_spl, c._s_vol, c._e_vol); }
void call (Ctx &c, FncDS f) { f (c.d (0), c.s (0), c._nbr_spl); }
void call (Ctx &c, FncDS_F f) { f (c.d (0), c.s (0), c._nbr_spl, c._vol); }
void call (Ctx &c, FncDS_FF f) { f (c.d (0), c.s (0), c._nbr_spl, c._s_vol, c._e_vol); }
void call (Ctx &c, FncDDS f) { f (c.d (0), c.d (1), c.s (0), c._nbr_spl); }
void call (Ctx &c, FncDDS_F f) { f (c.d (0), c.d (1), c.s (0), c._nbr_spl, c._vol); }
void call (Ctx &c, FncDDS_FF f) { f (c.d (0), c.d (1), c.s (0), c._nbr_spl, c._s_vol, c._e_vol); }
// Both start gains come first, then both end gains. Grouping them by channel would compile just as
// well but ramp between the wrong values.
void call (Ctx &c, FncDDS_FFFF f) { f (c.d (0), c.d (1), c.s (0), c._nbr_spl, c._s_vol, c._s_vol_r, c._e_vol, c._e_vol_r); }
void call (Ctx &c, FncDSS f) { f (c.d (0), c.s (0), c.s (1), c._nbr_spl); }
void call (Ctx &c, FncDSS_F f) { f (c.d (0), c.s (0), c.s (1), c._nbr_spl, c._vol); }
void call (Ctx &c, FncDSS_FF f) { f (c.d (0), c.s (0), c.s (1), c._nbr_spl, c._s_vol, c._e_vol); }
void call (Ctx &c, FncDDSS f) { f (c.d (0), c.d (1), c.s (0), c.s (1), c._nbr_spl); }
void call (Ctx &c, FncDDSS_F f) { f (c.d (0), c.d (1), c.s (0), c.s (1), c._nbr_spl, c._vol); }
void call (Ctx &c, FncDDSS_FF f) { f (c.d (0), c.d (1), c.s (0), c.s (1), c._nbr_spl, c._s_vol, c._e_vol); }
void call (Ctx &c, FncDDSS_L f) { f (c.d (0), c.d (1), c.s (0), c.s (1), c._nbr_spl, c._lvl); }
void call (Ctx &c, FncDDSS_LL f) { f (c.d (0), c.d (1), c.s (0), c.s (1), c._nbr_spl, c._s_lvl, c._e_lvl); }
void call (Ctx &c, FncDSSS f) { f (c.d (0), c.s (0), c.s (1), c.s (2), c._nbr_spl); }
void call (Ctx &c, FncDSSSS f) { f (c.d (0), c.s (0), c.s (1), c.s (2), c.s (3), c._nbr_spl); }
void call (Ctx &c, FncDS_I f) { f (c.d (0), c.s (0), c._nbr_spl, c._i1); }
void call (Ctx &c, FncDDDDS f) { f (c.d (0), c.d (1), c.d (2), c.d (3), c.s (0), c._nbr_spl); }
// The destination stride comes before the source stride: frames of 5 floats are written from
// frames of 3, and 2 channels of each are copied.
void call (Ctx &c, FncDS_III f) { f (c.d (0), c.s (0), c._nbr_spl, c._i1 + 2, c._i1, c._i3); }
void call (Ctx &c, FncD f) { f (c.d (0), c._nbr_spl); }
void call (Ctx &c, FncD_II f) { f (c.d (0), c._nbr_spl, c._i1, c._i2); }
void call (Ctx &c, FncDD f) { f (c.d (0), c.d (1), c._nbr_spl); }
void call (Ctx &c, FncSq f) { f (c.d (0), c._src_ptr_arr, c._nbr_spl, c._nbr_src, c._init); }
void call (Ctx &c, FncSq_F f) { f (c.d (0), c._src_ptr_arr, c._nbr_spl, c._nbr_src, c._init, c._vol); }

// Gain forms of the reference
enum class Form { NONE, V, VLR, VLRAUTO };

// Gain of sample i, computed directly instead of by repeated addition
double ref_gain (Form form, double vol, double s_vol, double e_vol, int i, int nbr_spl)
{
   // A gain of 1 lets the plain variant of a kernel share its formula with the scaled ones.
   if (form == Form::NONE)
   {
      return 1;
   }
   // An automatic ramp with equal ends counts as a constant gain and takes the start value.
   if (form == Form::V || (form == Form::VLRAUTO && s_vol == e_vol))
   {
      return (form == Form::V) ? vol : s_vol;
   }
   // The end gain is where the next block starts, so the last sample stops one step short of it.
   // From 0.3 to 1.7 over 4 samples the gains are 0.3, 0.65, 1.0 and 1.35.
   return s_vol + i * (e_vol - s_vol) / nbr_spl;
}

// Per-sample definition: (context, sample index, gain, right gain, level)
typedef std::function<void (Ctx &, int, float, float, const StereoLevel &)> RefOp;

// Ties a Generic kernel to the formula that defines it. The form tells run_ref () which gain to
// compute before each call of the formula.
class Row
{
public:
   std::string _name;
   std::function<void (Ctx &)> _generic;
   Form _form;
   RefOp _op;
};

// Applies the formula of a row to one sample after another. The context must hold the same
// destinations as the kernel had before it ran, since the mix and in-place formulas read them.
void run_ref (const Row &row, Ctx &c)
{
   const int n = c._nbr_spl;
   for (int i = 0; i < n; ++ i)
   {
      const float g = float (ref_gain (row._form, c._vol, c._s_vol, c._e_vol, i, n));
      // The right gain is computed for every row, but only the spread formulas with a ramp use it.
      const float g_r = float (ref_gain (row._form, c._vol, c._s_vol_r, c._e_vol_r, i, n));
      StereoLevel lvl = c._lvl;
      if (row._form == Form::VLR || row._form == Form::VLRAUTO)
      {
         // Works in double and rounds once per coefficient, so no error builds up along the block.
         // The end level is not reached within it, as with the plain gains.
         auto lerp = [=] (float a, float b) { return float (a + i * (double (b) - a) / n); };
         lvl = StereoLevel (
            lerp (c._s_lvl.l2l, c._e_lvl.l2l), lerp (c._s_lvl.l2r, c._e_lvl.l2r),
            lerp (c._s_lvl.r2l, c._e_lvl.r2l), lerp (c._s_lvl.r2r, c._e_lvl.r2r)
         );
      }
      row._op (c, i, g, g_r, lvl);
   }
}

// The kernel pointer is read when the lambda runs, not when the table is built. A body may hold
// several statements, but a comma outside parentheses would split it into extra macro arguments.
#define ROW(name, form, body) \
   Row { #name, [] (Ctx &c) { call (c, Generic::name); }, Form::form, \
      [] (Ctx &c, int i, float g, float g_r, const StereoLevel &lv) \
      { (void) g; (void) g_r; (void) lv; body; } }

// One body serves all four variants, because only g changes: 1 for the plain kernel, then
// constant, ramp and automatic ramp.
#define ROW4(base, body) \
   ROW (base, NONE, body), ROW (base##_v, V, body), \
   ROW (base##_vlr, VLR, body), ROW (base##_vlrauto, VLRAUTO, body)

// For kernels that have no variant without gain.
#define ROW3(base, body) \
   ROW (base##_v, V, body), ROW (base##_vlr, VLR, body), ROW (base##_vlrauto, VLRAUTO, body)

// Shorthand for the formulas below, resolved against the context c that the ROW lambda receives.
// Both are undefined again after the table.
#define D(b) c.d (b)
#define S(b) c.s (b)

const std::vector<Row> & use_rows ()
{
   // Built at the first call and kept. The spread kernels ending in _vlrauto use the VLR form:
   // each channel has its own pair of ends, and the ramp formula gives the constant by itself when
   // the two are equal.
   static const std::vector<Row> rows {
      ROW3 (scale_1, D(0) [i] *= g),
      ROW3 (scale_2, D(0) [i] *= g; D(1) [i] *= g),
      ROW4 (copy_1_1, D(0) [i] = S(0) [i] * g),
      ROW4 (copy_1_2, D(0) [i] = S(0) [i] * g; D(1) [i] = S(0) [i] * g),
      ROW4 (copy_2_1, D(0) [i] = (S(0) [i] + S(1) [i]) * g),
      ROW4 (copy_2_2, D(0) [i] = S(0) [i] * g; D(1) [i] = S(1) [i] * g),
      ROW (copy_spread_1_2_v, NONE, D(0) [i] = S(0) [i] * c._s_vol; D(1) [i] = S(0) [i] * c._e_vol),
      ROW (copy_spread_1_2_vlr, VLR, D(0) [i] = S(0) [i] * g; D(1) [i] = S(0) [i] * g_r),
      ROW (copy_spread_1_2_vlrauto, VLR, D(0) [i] = S(0) [i] * g; D(1) [i] = S(0) [i] * g_r),
      ROW3 (copy_xfade_2_1, D(0) [i] = S(0) [i] + (S(1) [i] - S(0) [i]) * g),
      ROW (copy_xfade_3_1, NONE, D(0) [i] = S(0) [i] + (S(1) [i] - S(0) [i]) * S(2) [i]),
      ROW (copy_mat_2_2_v, V,
         D(0) [i] = lv.l2l * S(0) [i] + lv.r2l * S(1) [i];
         D(1) [i] = lv.l2r * S(0) [i] + lv.r2r * S(1) [i]),
      ROW (copy_mat_2_2_vlr, VLR,
         D(0) [i] = lv.l2l * S(0) [i] + lv.r2l * S(1) [i];
         D(1) [i] = lv.l2r * S(0) [i] + lv.r2r * S(1) [i]),
      ROW (copy_mat_2_2_vlrauto, VLRAUTO,
         D(0) [i] = lv.l2l * S(0) [i] + lv.r2l * S(1) [i];
         D(1) [i] = lv.l2r * S(0) [i] + lv.r2r * S(1) [i]),
      ROW4 (copy_1_2i, D(0) [2 * i] = S(0) [i] * g; D(0) [2 * i + 1] = S(0) [i] * g),
      ROW4 (copy_2_2i, D(0) [2 * i] = S(0) [i] * g; D(0) [2 * i + 1] = S(1) [i] * g),
      ROW (copy_4_4i, NONE,
         D(0) [4 * i] = S(0) [i]; D(0) [4 * i + 1] = S(1) [i];
         D(0) [4 * i + 2] = S(2) [i]; D(0) [4 * i + 3] = S(3) [i]),
      ROW (copy_2_4i2, NONE, D(0) [4 * i] = S(0) [i]; D(0) [4 * i + 1] = S(1) [i]),
      ROW (copy_1_ni1, NONE, D(0) [i * c._i1] = S(0) [i]),
      ROW4 (copy_2i_1, D(0) [i] = (S(0) [2 * i] + S(0) [2 * i + 1]) * g),
      ROW4 (copy_2i_2, D(0) [i] = S(0) [2 * i] * g; D(1) [i] = S(0) [2 * i + 1] * g),
      ROW (copy_4i_1, NONE, D(0) [i] = S(0) [4 * i] + S(0) [4 * i + 1] + S(0) [4 * i + 2] + S(0) [4 * i + 3]),
      ROW (copy_4i_4, NONE,
         D(0) [i] = S(0) [4 * i]; D(1) [i] = S(0) [4 * i + 1];
         D(2) [i] = S(0) [4 * i + 2]; D(3) [i] = S(0) [4 * i + 3]),
      ROW (copy_4i2_2, NONE, D(0) [i] = S(0) [4 * i]; D(1) [i] = S(0) [4 * i + 1]),
      ROW (copy_ni1_1, NONE, D(0) [i] = S(0) [i * c._i1]),
      ROW (copy_nip_mip, NONE,
         for (int k = 0; k < c._i3; ++ k) { D(0) [i * (c._i1 + 2) + k] = S(0) [i * c._i1 + k]; }),
      ROW4 (mix_1_1, D(0) [i] += S(0) [i] * g),
      ROW4 (mix_1_2, D(0) [i] += S(0) [i] * g; D(1) [i] += S(0) [i] * g),
      ROW4 (mix_2_1, D(0) [i] += (S(0) [i] + S(1) [i]) * g),
      ROW4 (mix_2_2, D(0) [i] += S(0) [i] * g; D(1) [i] += S(1) [i] * g),
      ROW (mix_spread_1_2_v, NONE, D(0) [i] += S(0) [i] * c._s_vol; D(1) [i] += S(0) [i] * c._e_vol),
      ROW (mix_spread_1_2_vlr, VLR, D(0) [i] += S(0) [i] * g; D(1) [i] += S(0) [i] * g_r),
      ROW (mix_spread_1_2_vlrauto, VLR, D(0) [i] += S(0) [i] * g; D(1) [i] += S(0) [i] * g_r),
      ROW (mix_mat_2_2_v, V,
         D(0) [i] += lv.l2l * S(0) [i] + lv.r2l * S(1) [i];
         D(1) [i] += lv.l2r * S(0) [i] + lv.r2r * S(1) [i]),
      ROW (mix_mat_2_2_vlr, VLR,
         D(0) [i] += lv.l2l * S(0) [i] + lv.r2l * S(1) [i];
         D(1) [i] += lv.l2r * S(0) [i] + lv.r2r * S(1) [i]),
      ROW (mix_mat_2_2_vlrauto, VLRAUTO,
         D(0) [i] += lv.l2l * S(0) [i] + lv.r2l * S(1) [i];
         D(1) [i] += lv.l2r * S(0) [i] + lv.r2r * S(1) [i]),
      ROW4 (mix_1_2i, D(0) [2 * i] += S(0) [i] * g; D(0) [2 * i + 1] += S(0) [i] * g),
      ROW4 (mix_2_2i, D(0) [2 * i] += S(0) [i] * g; D(0) [2 * i + 1] += S(1) [i] * g),
      ROW4 (mix_2i_1, D(0) [i] += (S(0) [2 * i] + S(0) [2 * i + 1]) * g),
      ROW4 (mix_2i_2, D(0) [i] += S(0) [2 * i] * g; D(1) [i] += S(0) [2 * i + 1] * g),
      ROW (mix_ni1_1, NONE, D(0) [i] += S(0) [i * c._i1]),
      ROW (mult_1_1, NONE, D(0) [i] = S(0) [i] * S(1) [i]),
      ROW (mult_ip_1_1, NONE, D(0) [i] *= S(0) [i]),
      ROW (mult_ip_1_2, NONE, D(0) [i] *= S(0) [i]; D(1) [i] *= S(0) [i]),
      ROW (mult_ip_2_2, NONE, D(0) [i] *= S(0) [i]; D(1) [i] *= S(1) [i]),
      ROW (clear, NONE, D(0) [i] = 0),
      ROW (clear_nim, NONE,
         for (int k = 0; k < c._i1; ++ k) { D(0) [i * (c._i1 + c._i2) + k] = 0; }),
      ROW (fill, V, D(0) [i] = g),
      ROW (fill_lr, VLR, D(0) [i] = g),
      ROW (fill_lrauto, VLRAUTO, D(0) [i] = g),
      ROW (add_cst_1_1, NONE, D(0) [i] += c._vol),
      ROW (add_cst_1_2, NONE, D(0) [i] += c._vol; D(1) [i] += c._vol),
      ROW (linop_cst_1_1, NONE, D(0) [i] = S(0) [i] * c._s_vol + c._e_vol),
      ROW (linop_cst_ip_1, NONE, D(0) [i] = D(0) [i] * c._s_vol + c._e_vol),
      ROW (add_sub_ip_2_2, NONE,
         const float a = D(0) [i]; const float b = D(1) [i];
         D(0) [i] = a + b; D(1) [i] = a - b),
      ROW (sum_square_n_1, NONE,
         float sum = c._init;
         for (int k = 0; k < c._nbr_src; ++ k) { sum += S(k) [i] * S(k) [i]; }
         D(0) [i] = sum),
      ROW (sum_square_n_1_v, NONE,
         float sum = c._init;
         for (int k = 0; k < c._nbr_src; ++ k) { sum += S(k) [i] * S(k) [i]; }
         D(0) [i] = sum * c._vol),
   };
   return rows;
}

#undef D
#undef S

// Whole buffers are compared, so writes past the block or into padding show.
void expect_same (Ctx &a, Ctx &b, float tol, const std::string &what)
{
   for (int k = 0; k < _nbr_buf; ++ k)
   {
      const BufAlign &x = a._dst [k];
      const BufAlign &y = b._dst [k];
      // Identical bits pass at once. This is also the only way for matching NaNs to pass, as the
      // test on the error below rejects them.
      if (std::memcmp (x.data (), y.data (), a._len * sizeof (float)) == 0)
      {
         continue;
      }
      for (size_t i = 0; i < a._len; ++ i)
      {
         const float err = std::fabs (x [i] - y [i]);
         // Written as a negated comparison so that a NaN error counts as a failure. The margin is
         // absolute near zero and relative for large values: with a tol of 1e-5 it is 1e-5 around
         // 0 and 4e-5 around 3.
         if (! (err <= tol * (1 + std::fabs (y [i]))))
         {
            ADD_FAILURE () << what << ": buffer " << k << " [" << i << "] "
               << x [i] << " != " << y [i];
            // Leaves after the first difference, which keeps one bad kernel from reporting a whole
            // buffer.
            return;
         }
      }
   }
}

class MixKernels : public ::testing::Test
{
protected:
   // Fills both tables once for the suite, before a test reads a kernel pointer from them.
   static void SetUpTestSuite ()
   {
      Align::setup ();
      Generic::setup ();
   }
   void TearDown () override
   {
      // Puts the SIMD choice back after tests that forced the scalar one, as the table outlives
      // the fixture.
      Align::force_fpu (false);
   }
};

// Compares the names both ways: a kernel added to the list without a formula fails, and so does a
// formula whose kernel has left the list.
TEST_F (MixKernels, EveryGenericEntryHasAReference)
{
   std::set<std::string> names;
#define ADD_NAME(name) names.insert (#name); EXPECT_NE (Generic::name, nullptr) << #name;
   mfx_dsp_mix_KERNEL_LIST (ADD_NAME)
#undef ADD_NAME
   std::set<std::string> row_names;
   for (const Row &row : use_rows ())
   {
      row_names.insert (row._name);
   }
   EXPECT_EQ (names, row_names);
}

TEST_F (MixKernels, GenericMatchesPerSampleDefinition)
{
   Ctx out (70);
   Ctx ref (70);
   for (const Row &row : use_rows ())
   {
      // Each length up to 70 is tried, so blocks of fewer than four samples and each remainder
      // after groups of four come up.
      for (int n = 1; n <= 70; ++ n)
      {
         out.init (n, uint32_t (n));
         // Must come before the kernel runs: afterwards the destinations would already hold its
         // output, and the mix formulas would add to that.
         ref.copy_from (out);
         row._generic (out);
         run_ref (row, ref);
         expect_same (out, ref, 1e-5f, row._name + " n=" + std::to_string (n));
      }
   }
}

TEST_F (MixKernels, ZeroLengthTouchesNothing)
{
   for (const Row &row : use_rows ())
   {
      Ctx c (4);
      c.init (4, 1);
      Ctx before (4);
      before.copy_from (c);
      // Only the sample count drops to zero. _len still covers all 32 filled floats, so a write
      // anywhere among them shows.
      c._nbr_spl = 0;
      row._generic (c);
      for (int b = 0; b < _nbr_buf; ++ b)
      {
         EXPECT_EQ (0, std::memcmp (c._dst [b].data (), before._dst [b].data (), c._len * sizeof (float)))
            << row._name;
      }
   }
   // The SIMD entries too
   Ctx c (4);
   c.init (4, 1);
   Ctx before (4);
   before.copy_from (c);
   c._nbr_spl = 0;
// The kernels share one context without a refill, since none of them may change it. The comparison
// after the list covers them together.
#define CALL_SIMD(name) call (c, SimdA::name);
   mfx_dsp_mix_KERNEL_LIST_SIMD (CALL_SIMD)
#undef CALL_SIMD
   for (int b = 0; b < _nbr_buf; ++ b)
   {
      EXPECT_EQ (0, std::memcmp (c._dst [b].data (), before._dst [b].data (), c._len * sizeof (float)));
   }
}

TEST_F (MixKernels, NoKernelAllocates)
{
   Ctx c (70);
   c.init (70, 5);
   // Fetched before the counter starts, because building the table allocates. The context is
   // created and filled ahead of it for the same reason.
   const std::vector<Row> &rows = use_rows ();
   velq_test::AllocationCounter counter;
   for (const Row &row : rows)
   {
      row._generic (c);
   }
#define CALL_SIMD(name) call (c, SimdA::name);
   mfx_dsp_mix_KERNEL_LIST_SIMD (CALL_SIMD)
#undef CALL_SIMD
   EXPECT_EQ (counter.count (), 0u);
}

// Gains that reach every path: plain, ramps, exact 0 and 1, equal ends
struct GainSet { float _vol; float _s_vol; float _e_vol; };
// The first set must stay first: kernels without a gain run with that one only. The last set fades
// from 1 to 0, so a ramp also starts or ends on the special values.
const GainSet _gain_set_arr [] = {
   { 0.75f, 0.3f, 1.7f }, { 0.0f, 0.0f, 0.0f }, { 1.0f, 1.0f, 1.0f },
   { -0.6f, -0.6f, -0.6f }, { 1.0f, 1.0f, 0.0f }
};

TEST_F (MixKernels, SimdMatchesScalarTwin)
{
   // The two functions take the same arguments, so one context layout serves both twins.
   struct SimdRow
   {
      const char *_name;
      std::function<void (Ctx &)> _simd;
      std::function<void (Ctx &)> _fpu;
   };
   const std::vector<SimdRow> rows {
#define SIMD_ROW(name) SimdRow { #name, [] (Ctx &c) { call (c, SimdA::name); }, [] (Ctx &c) { call (c, Fpu::name); } },
      mfx_dsp_mix_KERNEL_LIST_SIMD (SIMD_ROW)
#undef SIMD_ROW
   };
   Ctx simd (1100);
   Ctx fpu (1100);
   // Never modified, it keeps the default end levels at hand for the gain sets that need them
   // back.
   const Ctx fresh (0);
   for (const SimdRow &row : rows)
   {
      for (const GainSet &gs : _gain_set_arr)
      {
         const bool sum_flag = (std::string (row._name).find ("sum_square") == 0);
         // Matches the suffixes _v, _vlr and _vlrauto alike, as all three contain this text.
         const bool gain_flag = (std::string (row._name).find ("_v") != std::string::npos);
         // Without a gain the remaining sets would only repeat the same run, so they are skipped
         // by comparing addresses with the first entry.
         if (! gain_flag && &gs != &_gain_set_arr [0])
         {
            continue;
         }
         for (int nbr_src : { 1, 2, 4 })
         {
            // The source count matters to the sum of squares kernels alone. The others run once,
            // with the count of 1.
            if (! sum_flag && nbr_src != 1)
            {
               continue;
            }
            // Goes past 1024, the last length for which the inverse table holds a quotient, so
            // longer ramps are compared too.
            for (int n = 1; n <= 1100; ++ n)
            {
               // Interleaved SIMD kernels need at most twice the length.
               simd.init (n, uint32_t (n * 7 + nbr_src), 2);
               // Set before copy_from (), which then hands the same gains to the scalar context.
               simd._vol   = gs._vol;
               simd._s_vol = gs._s_vol;
               simd._e_vol = gs._e_vol;
               simd._nbr_src = nbr_src;
               // With equal gains the matrix ends are made equal as well, so the automatic matrix
               // kernels meet their constant case too. Otherwise the default ends return, because
               // an earlier gain set may have overwritten them.
               simd._e_lvl = (gs._s_vol == gs._e_vol) ? simd._s_lvl : fresh._e_lvl;
               fpu.copy_from (simd);
               row._simd (simd);
               row._fpu (fpu);
               // The scalar ramps add their step once per sample, the SIMD
               // ones once per four: rounding grows with the length.
               expect_same (simd, fpu, 1e-5f * (1 + n / 256.f),
                  std::string (row._name) + " n=" + std::to_string (n)
                  + " vol=" + std::to_string (gs._vol) + " src=" + std::to_string (nbr_src));
               // Stops the whole test at the first mismatch, since a faulty kernel would likely
               // fail again at many of the following lengths.
               if (::testing::Test::HasFailure ())
               {
                  return;
               }
            }
         }
      }
   }
}

TEST_F (MixKernels, AlignDispatch)
{
   // Decides what the table should hold: without SSE the checks for the SIMD entries are skipped.
   const bool sse = fstb::CpuId ()._sse_flag;
#if defined (__x86_64__)
   // SSE is part of the base x86-64 instruction set, so the flag must be set there.
   EXPECT_TRUE (sse);
#endif
   std::set<std::string> simd_names;
// Does two jobs for each name: it records it for the check of the remaining kernels, and with SSE
// present it expects the table to point to the SIMD version.
#define ADD_SIMD(name) simd_names.insert (#name); \
   if (sse) { EXPECT_EQ (Align::name, &SimdA::name) << #name; }
   mfx_dsp_mix_KERNEL_LIST_SIMD (ADD_SIMD)
#undef ADD_SIMD
#define CHECK_OTHER(name) if (simd_names.count (#name) == 0) { EXPECT_EQ (Align::name, Generic::name) << #name; }
   mfx_dsp_mix_KERNEL_LIST (CHECK_OTHER)
#undef CHECK_OTHER

   // With SSE forced off, Align is Generic.
   Align::force_fpu (true);
#define CHECK_FPU(name) EXPECT_EQ (Align::name, Generic::name) << #name;
   mfx_dsp_mix_KERNEL_LIST (CHECK_FPU)
#undef CHECK_FPU
   Align::setup ();
   // The scalar choice is still in force here, so a second setup () must not switch the table back
   // to SIMD.
   EXPECT_EQ (Align::clear, Generic::clear) << "setup () again changes nothing";
}

// Both kernel sets, through the aligned table
class MixWorkedCases : public MixKernels, public ::testing::WithParamInterface<bool>
{
protected:
   void SetUp () override
   {
      // True selects the scalar kernels. The tables are already filled by the suite setup, and the
      // inherited TearDown () undoes the choice.
      Align::force_fpu (GetParam ());
   }
};

TEST_P (MixWorkedCases, ZeroGainBlocksNonFiniteSources)
{
   // NaN or infinity times 0 gives NaN, so a kernel that really multiplied would let the bad
   // samples through. A gain of exactly 0 has to write zeros instead.
   BufAlign src (64, std::nanf (""));
   src [5] = INFINITY;
   BufAlign dst (64, -3.f);
   Align::copy_1_1_v (dst.data (), src.data (), 64, 0.f);
   for (float x : dst)
   {
      EXPECT_EQ (x, 0.f);
      // Negative zero compares equal to 0, so the sign needs its own check.
      EXPECT_FALSE (std::signbit (x));
   }

   BufAlign mix (64, -3.f);
   // Adding +0 to -0 gives +0. The byte comparison below therefore fails even if the kernel adds
   // clean zeros instead of leaving the buffer alone.
   mix [7] = -0.f;
   const BufAlign mix_before = mix;
   Align::mix_1_1_v (mix.data (), src.data (), 64, 0.f);
   EXPECT_EQ (0, std::memcmp (mix.data (), mix_before.data (), 64 * sizeof (float)));
}

TEST_P (MixWorkedCases, AutoRampWithEqualEndsIsConstant)
{
   // Holds one NaN, which never equals itself. That is why the results are compared as bytes and
   // not as floats.
   const auto sig = [] { BufAlign b (64); for (int i = 0; i < 64; ++ i) { b [i] = float (i) * 0.37f - 9.f; } b [3] = std::nanf (""); return b; };
   BufAlign a = sig ();
   BufAlign b = sig ();
   Align::scale_1_vlrauto (a.data (), 64, 0.5f, 0.5f);
   Align::scale_1_v (b.data (), 64, 0.5f);
   // Equal ends must give the very bits of the constant kernel, not just values close to them.
   EXPECT_EQ (0, std::memcmp (a.data (), b.data (), 64 * sizeof (float)));

   BufAlign c = sig ();
   const BufAlign orig = sig ();
   // A gain of exactly 1 has to leave the buffer as it was, the NaN included.
   Align::scale_1_vlrauto (c.data (), 64, 1.f, 1.f);
   EXPECT_EQ (0, std::memcmp (c.data (), orig.data (), 64 * sizeof (float)));
}

TEST_P (MixWorkedCases, RampSeamHasNoRepeatedGain)
{
   BufAlign ones (128, 1.f);
   BufAlign out (128);
   // With a source of ones the output is the gain itself, i / 64 for sample i.
   Align::copy_1_1_vlrauto (out.data (), ones.data (), 64, 0.f, 1.f);
   // The offset of 64 floats is 256 bytes, so both pointers stay aligned.
   Align::copy_1_1_vlrauto (out.data () + 64, ones.data () + 64, 64, 1.f, 1.f);
   EXPECT_EQ (out [0], 0.f);
   // Runs one sample into the second block. out [63] is 63/64 and out [64] is 1, so the step
   // across the seam equals the others; a ramp that reached 1 at the end of its block would show a
   // step of 0 there.
   for (int i = 1; i < 65; ++ i)
   {
      EXPECT_NEAR (out [i] - out [i - 1], 1.f / 64, 1e-6f) << i;
   }
   EXPECT_LT (out [63], 1.f);
   EXPECT_EQ (out [64], 1.f);

   BufAlign fill (4);
   // The steps are (1 - 0) / 4, and the end value 1 is left to the following block.
   Generic::fill_lr (fill.data (), 4, 0.f, 1.f);
   EXPECT_EQ (fill, (BufAlign { 0.f, 0.25f, 0.5f, 0.75f }));
}

TEST_P (MixWorkedCases, AddSubTwiceDoublesTheInput)
{
   // 37 is nine groups of four and one sample more, so the remainder is exercised as well.
   BufAlign a (37);
   BufAlign b (37);
   // Small multiples of one half, for which sums and differences are exact in float. This allows
   // the strict comparison below.
   for (int i = 0; i < 37; ++ i) { a [i] = float (i) * 0.5f; b [i] = 3.f - float (i); }
   BufAlign a2 = a;
   BufAlign b2 = b;
   Align::add_sub_ip_2_2 (a2.data (), b2.data (), 37);
   // The second pass adds and subtracts the first results: (a + b) + (a - b) = 2a and (a + b) - (a
   // - b) = 2b. For i = 5, 2.5 and -2 become 0.5 and 4.5, then 5 and -4.
   Align::add_sub_ip_2_2 (a2.data (), b2.data (), 37);
   for (int i = 0; i < 37; ++ i)
   {
      EXPECT_EQ (a2 [i], 2 * a [i]);
      EXPECT_EQ (b2 [i], 2 * b [i]);
   }
}

TEST_P (MixWorkedCases, MatrixAndCrossfadeWorkInPlace)
{
   BufAlign l (19);
   BufAlign r (19);
   for (int i = 0; i < 19; ++ i) { l [i] = float (i); r [i] = 100.f - float (i); }
   const BufAlign l0 = l;
   const BufAlign r0 = r;
   // The levels are in the order l2l, l2r, r2l, r2r, so each output takes the opposite input in
   // full.
   const StereoLevel swap (0, 1, 1, 0);
   // Sources and destinations are the same buffers, so both inputs of a sample must be read before
   // either output is written. Otherwise one channel would be copied over the other and lost.
   Align::copy_mat_2_2_vlrauto (l.data (), r.data (), l.data (), r.data (), 19, swap, swap);
   EXPECT_EQ (l, r0);
   EXPECT_EQ (r, l0);

   // The swap left the original left channel in r. A crossfade gain of 1 selects the second
   // source, so l gets its first content back.
   Align::copy_xfade_2_1_vlrauto (l.data (), l.data (), r.data (), 19, 1.f, 1.f);
   EXPECT_EQ (l, l0);
}

// Runs each worked case once per kernel set, with the set's name in the test name.
INSTANTIATE_TEST_SUITE_P (FpuAndSimd, MixWorkedCases, ::testing::Values (true, false),
   [] (const ::testing::TestParamInfo<bool> &info) { return info.param ? "Fpu" : "Simd"; });

TEST (MixSupport, InverseTable)
{
   // Entry i is 4 / i, the amount a ramp of height 1 over i samples rises in four samples. A block
   // of 1024 gives 1 / 256.
   const auto &t = fstb::ToolsSimd::_inv_table_4;
   ASSERT_EQ (t.size (), 1028u);
   // Index 0 has no quotient, so a plain 4 stands there.
   EXPECT_EQ (t [0], 4.f);
   for (int i = 1; i <= 1024; ++ i)
   {
      // Divided in double and rounded once, and the table must hold exactly that float.
      EXPECT_EQ (t [i], float (4.0 / i)) << i;
   }
   EXPECT_EQ (t [3], 4.f / 3.f);
   EXPECT_EQ (t [1024], 1.f / 256);
   // The three zeros fill the table up to 1028 entries, a multiple of four.
   EXPECT_EQ (t [1025], 0.f);
   EXPECT_EQ (t [1026], 0.f);
   EXPECT_EQ (t [1027], 0.f);
}

// Counts its living instances, so the test can tell whether SingleObj constructs and destroys its
// content exactly once.
struct alignas (16) Aligned16
{
   Aligned16 () { ++ _count; }
   ~Aligned16 () { -- _count; }
   float _v [4] {};
   static int _count;
};
int Aligned16::_count = 0;

TEST (MixSupport, AlignedStorage)
{
   for (int n : { 1, 3, 7, 64, 1001 })
   {
      BufAlign v (n, 1.f);
      EXPECT_EQ (reinterpret_cast<uintptr_t> (v.data ()) % 16, 0u) << n;
      // The vector may move to new storage when it grows, for example from 1001 to 3004 floats,
      // and that block has to be aligned too.
      v.resize (n * 3 + 1);
      EXPECT_EQ (reinterpret_cast<uintptr_t> (v.data ()) % 16, 0u) << n;
   }
   {
      // The inner scope ends the object's life before the count is checked for 0.
      fstb::SingleObj<Aligned16> obj;
      EXPECT_EQ (reinterpret_cast<uintptr_t> (obj.get ()) % 16, 0u);
      EXPECT_EQ (Aligned16::_count, 1);
      EXPECT_EQ (obj->_v [3], 0.f);
   }
   EXPECT_EQ (Aligned16::_count, 0);
}

TEST (MixSupport, ClearNimKeepsPadding)
{
   std::vector<float> d (12, 7.f);
   // Called here because this test does not use the fixture that fills the table.
   Generic::setup ();
   // Three frames of 2 channels and 2 floats of padding: frame i starts at 4 * i, and only its
   // first two floats are cleared.
   Generic::clear_nim (d.data (), 3, 2, 2);
   EXPECT_EQ (d, (std::vector<float> { 0, 0, 7, 7, 0, 0, 7, 7, 0, 0, 7, 7 }));
}

} // namespace
