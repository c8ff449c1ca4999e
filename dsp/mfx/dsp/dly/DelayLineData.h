#pragma once

#include "fstb/AllocAlign.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <vector>

namespace mfx
{
namespace dsp
{
namespace dly
{

// The storage of a delay line: a power-of-two ring with margins before and
// after it. Writers keep the post margin equal to the ring's first samples,
// so that a reader may run up to post samples past the ring's end without
// wrapping. Only update_buffer_size allocates.
template <typename T, typename A = fstb::AllocAlign<T, 16> >
class DelayLineData
{
public:
   typedef T DataType;

   // Both must be above 0 for update_buffer_size to act.
   void set_sample_freq (double sample_freq) { _sample_freq = sample_freq; }
   void set_max_delay_time (double max_time) { _max_time = max_time; }
   // Samples kept before and after the ring
   void set_extra_len (int pre, int post)
   {
      assert (pre >= 0 && post >= 0);
      _pre = pre;
      _post = post;
   }
   // Room needed beyond the longest delay: an interpolator's length, or the
   // longest block that an owner writes before reading.
   void set_interp_len (int len)
   {
      assert (len >= 0);
      _interp_len = len;
   }
   // Forgets the ring until the next update_buffer_size.
   void reset_ring ()
   {
      _data_ptr = nullptr;
      _len = 0;
      _mask = 0;
   }

   // Sizes the ring for the maximum delay at the sample rate plus the
   // interpolation length: the smallest power of two above
   // ceil (max delay * rate) + interp len - 1. Kept samples keep their
   // values, new ones are 0.
   void update_buffer_size ()
   {
      if (_max_time <= 0 || _sample_freq <= 0)
      {
         return;
      }
      const int64_t n = int64_t (std::ceil (_max_time * _sample_freq));
      const int64_t v = n + _interp_len - 1;
      int64_t len = 1;
      while (len <= v)
      {
         len <<= 1;
      }
      assert (len <= (int64_t (1) << 30));
      const size_t total = size_t (_pre + len + _post);
      if (total != _buf.size ())
      {
         reset_ring ();
         _buf.resize (total, T (0));
      }
      _len = int32_t (len);
      _mask = _len - 1;
      _data_ptr = _buf.data () + _pre;
   }

   // Zeroes the ring and both margins
   void clear_buffers () { std::fill (_buf.begin (), _buf.end (), T (0)); }

   // Copies the ring's first post samples behind its end.
   void update_post ()
   {
      if (_data_ptr != nullptr)
      {
         std::copy (_data_ptr, _data_ptr + std::min (_post, _len), _data_ptr + _len);
      }
   }

   double get_sample_freq () const { return _sample_freq; }
   double get_max_delay_time () const { return _max_time; }
   int get_extra_len_pre () const { return _pre; }
   int get_extra_len_post () const { return _post; }
   int get_interp_len () const { return _interp_len; }
   int get_len () const { return _len; }
   int get_mask () const { return _mask; }
   // Index 0 of the ring; the margins lie before and after. Null until sized.
   T * get_buffer () { return _data_ptr; }
   const T * get_buffer () const { return _data_ptr; }

private:
   std::vector<T, A> _buf;
   T * _data_ptr = nullptr;
   double _sample_freq = 0;
   double _max_time = 0;            // s
   int32_t _pre = 0;
   int32_t _post = 0;
   int32_t _interp_len = 1;
   int32_t _len = 0;                // Power of two
   int32_t _mask = 0;
};

} // namespace dly
} // namespace dsp
} // namespace mfx
