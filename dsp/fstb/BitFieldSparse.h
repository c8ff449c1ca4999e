#pragma once

#include <cstdint>
#include <vector>

namespace fstb
{

// A set of bits with summary levels above it: a bit of level k + 1 tells
// whether a word of level k holds any bit, so scans skip empty regions
// 32 elements at a time on every level.
class BitFieldSparse
{
public:
   static constexpr int _none = -9998;

   void set_nbr_elt (int nbr_elt);
   int get_nbr_elt () const;
   int get_nbr_levels () const;

   bool get_bit (int index) const;
   void set_bit (int index);
   void clear_bit (int index);
   void set_all ();

   // First set bit of the level in [from, to), or _none
   int get_next_bit_set_from_rec (int level, int from, int to) const;

private:
   static constexpr int _word_bits_l2 = 5;
   static constexpr int _word_bits    = 1 << _word_bits_l2;
   static constexpr int _word_mask    = _word_bits - 1;

   class Level
   {
   public:
      std::vector<uint32_t> _word_arr;
      int32_t _nbr_elt = 0;
   };

   static int find_first_bit (uint32_t word);

   std::vector<Level> _level_arr;
};

} // namespace fstb
