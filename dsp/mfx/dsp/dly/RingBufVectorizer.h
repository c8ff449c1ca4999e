#pragma once

#include <array>
#include <cstdint>

namespace mfx
{
namespace dsp
{
namespace dly
{

// Cuts an access of several positions into a ring into runs during which
// no position wraps. Usage:
//    for (vect.start (len, pos_a, pos_b); vect.is_rem_elt (); vect.next ())
//    {
//       ... vect.get_seg_len () samples at vect.get_curs_pos (0) and (1)
//    }
class RingBufVectorizer
{
public:
   static constexpr int MAX_NBR_POS = 16;

   explicit RingBufVectorizer (int size = 0);
   virtual ~RingBufVectorizer () = default;

   void set_size (int size);
   int get_size () const { return _size; }

   // Positions lie in [0, size).
   void start (int nbr_spl, int pos_0);
   void start (int nbr_spl, int pos_0, int pos_1);
   void start (int nbr_spl, const int pos_arr [], int nbr_pos);
   // True while samples remain to be processed
   bool is_rem_elt () const { return _rem_len > 0; }
   int get_seg_len () const { return _seg_len; }
   int get_curs_pos (int index) const;
   // Call after the current run is processed.
   void next ();

private:
   void compute_seg_len ();

   int32_t _size = 0;
   std::array<int32_t, MAX_NBR_POS> _pos_arr {};
   int32_t _rem_len = 0;
   int32_t _seg_len = 0;
   int32_t _nbr_pos = 0;
};

} // namespace dly
} // namespace dsp
} // namespace mfx
