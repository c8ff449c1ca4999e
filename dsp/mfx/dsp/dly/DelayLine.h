#pragma once

#include "fstb/FixedPoint.h"
#include "mfx/dsp/dly/DelayLineData.h"
#include "mfx/dsp/dly/DelayLineReadInterface.h"

#include <cstdint>

namespace mfx
{
namespace dsp
{
namespace rspl
{
class InterpolatorInterface;
}

namespace dly
{

// A delay line read at fractional delays through an interpolator. The ring
// is written at the base rate and read at 2^ovrspl_l2 times that rate.
// Setting the rate, the maximum delay or the interpolator allocates;
// writing and reading do not.
class DelayLine : public DelayLineReadInterface
{
public:
   DelayLine ();

   // The interpolator is not owned and must outlive its use here.
   void set_interpolator (rspl::InterpolatorInterface &interp);
   const rspl::InterpolatorInterface * get_interpolator () const { return _interp_ptr; }
   void set_sample_freq (double sample_freq, int ovrspl_l2);
   void set_max_delay_time (double max_time);

   // Writes nbr_spl samples at the write position and advances it, keeping
   // the ring's first samples mirrored behind its end.
   void write_block (const float src [], int nbr_spl);
   // Silences the ring; the write position returns to 0.
   void clear_buffers ();

   int get_write_pos () const { return _write_pos; }
   int get_len () const { return _line_data.get_len (); }
   int get_extra_len_post () const { return _line_data.get_extra_len_post (); }

protected:
   double do_get_sample_freq () const override;
   int do_get_ovrspl_l2 () const override;
   double do_get_min_delay_time () const override;
   double do_get_max_delay_time () const override;
   int do_estimate_max_one_shot_proc_w_feedback (double dly) const override;
   void do_read_block (float dst [], int nbr_spl, double dly_beg, double dly_end, int pos_in_block) const override;
   float do_read_sample (float dly) const override;

private:
   bool is_valid () const;
   void update_min_delay ();
   void mask_write_pos_if_valid ();

   rspl::InterpolatorInterface * _interp_ptr = nullptr;
   int32_t _imp_len = 0;
   fstb::FixedPoint _group_dly;
   DelayLineData<float> _line_data;
   int32_t _write_pos = 0;
   int32_t _ovrspl_l2 = 0;
   double _sample_freq = 44100;
   double _min_dly_time = 0;       // s
   double _max_dly_time = 0;       // s
};

} // namespace dly
} // namespace dsp
} // namespace mfx
