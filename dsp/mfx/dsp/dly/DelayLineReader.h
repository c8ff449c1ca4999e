#pragma once

#include <cstdint>

namespace mfx
{
namespace dsp
{
namespace dly
{

class DelayLineReadInterface;

// Reads blocks from a delay line and moves between delay times, either by
// gliding the delay (a pitch bend) when the read speed stays within limits,
// or by a crossfade between a read at the old and one at the new delay.
// Times are in seconds. Nothing here allocates.
class DelayLineReader
{
public:
   // The line is not owned and must outlive its use here.
   void set_delay_line (const DelayLineReadInterface &delay_line);
   // A glide whose read speed (1 = normal) would leave [rate_min, rate_max]
   // becomes a crossfade.
   void set_resampling_range (double rate_min, double rate_max);
   // nbr_spl: crossfade length (at least 1). shape_ptr: null for a linear
   // crossfade, else nbr_spl gains of the new read, rising from 0 to 1.
   void set_crossfade (int nbr_spl, const float shape_ptr []);
   // Holds the old read during crossfades; a crossfade is worked in pieces
   // of at most len samples. Without one, a crossfade becomes a cut.
   void set_tmp_buf (float *buf_ptr, int len);

   // Asks for the delay dly, reached countdown samples after the next piece
   // read: the transition starts once the running one, if any, has ended,
   // with the rest of the countdown as its length.
   void request_delay_time (double dly, int countdown);
   // Moves to dly over nbr_spl samples. Starts at once unless a crossfade
   // has gone past its first sample; then dly waits as a request and
   // replaces any earlier one.
   void set_delay_time (double dly, int nbr_spl);
   // Jumps to the final delay (the requested one if any), limited to the
   // line's minimum and maximum, with no transition or request left.
   void clear_buffers ();
   // Limits every stored delay to the line's minimum and maximum.
   void clip_times ();

   // Reads nbr_spl samples, the first one at the line's write position
   // minus the delay: a block is read before it is written into the line.
   // The last argument has no effect.
   void read_data (float dst [], int nbr_spl, int src_pos = 0);

   double get_delay_time () const { return _dly_cur; }
   bool is_in_transition () const { return _trans_pos >= 0; }
   bool is_crossfading () const { return _trans_pos >= 0 && _xfade_flag; }
   bool is_request_pending () const { return _req_countdown >= 0; }

private:
   void start_transition (double dly, int nbr_spl);
   void mix_crossfade (float dst [], int len) const;

   const DelayLineReadInterface * _delay_line_ptr = nullptr;
   const float * _xfade_shape_ptr = nullptr;
   float * _tmp_buf_ptr = nullptr;
   int32_t _tmp_buf_len = 0;
   double _rate_min = -2;
   double _rate_max = 2;
   double _dly_cur = 0;
   double _dly_beg = 0;             // Transition start
   double _dly_end = 0;             // Transition end
   double _dly_req = 0;
   int32_t _trans_len = 0;
   int32_t _trans_pos = -1;         // -1: no transition
   int32_t _req_countdown = -1;     // -1: no request
   int32_t _xfade_len = 64;
   bool _xfade_flag = false;        // The transition is a crossfade
};

} // namespace dly
} // namespace dsp
} // namespace mfx
