/*
 * Stores bits in a tree of 32-bit words so that a search can skip long empty runs. Level 0 holds
 * one bit per element, and a bit on a higher level tells whether the matching word just below is
 * non-zero. set_bit and clear_bit keep this rule by climbing only as far as needed, and
 * get_next_bit_set_from_rec relies on it to find the next filled word. set_nbr_elt must come
 * first, since it builds the levels.
 */
#include "fstb/BitFieldSparse.h"

#include <algorithm>
#include <cassert>

namespace fstb
{

void BitFieldSparse::set_nbr_elt (int nbr_elt)
{
   nbr_elt = std::max (nbr_elt, 0);

   // Smallest L >= 1 with 32^L >= nbr_elt
   int nbr_levels = 1;
   // 64 bits wide, because the capacity may pass INT_MAX before the loop ends.
   int64_t capacity = _word_bits;
   while (capacity < nbr_elt)
   {
      ++ nbr_levels;
      capacity <<= _word_bits_l2;
   }

   _level_arr.resize (nbr_levels);
   int level_elt = nbr_elt;
   for (Level &level : _level_arr)
   {
      // 1000 elements give 32 words on level 0, then 32 bits in one word on level 1. Bits set
      // before a resize are lost.
      level._nbr_elt = level_elt;
      const int nbr_words = (level_elt + _word_mask) >> _word_bits_l2;
      level._word_arr.assign (nbr_words, 0u);
      level_elt = nbr_words;
   }
}

int BitFieldSparse::get_nbr_elt () const
{
   return _level_arr.empty () ? 0 : _level_arr.front ()._nbr_elt;
}

int BitFieldSparse::get_nbr_levels () const
{
   return int (_level_arr.size ());
}

bool BitFieldSparse::get_bit (int index) const
{
   assert (index >= 0 && index < get_nbr_elt ());
   const uint32_t word = _level_arr.front ()._word_arr [index >> _word_bits_l2];
   return ((word >> (index & _word_mask)) & 1u) != 0;
}

void BitFieldSparse::set_bit (int index)
{
   assert (index >= 0 && index < get_nbr_elt ());
   for (Level &level : _level_arr)
   {
      uint32_t &word = level._word_arr [index >> _word_bits_l2];
      const bool was_empty = (word == 0);
      word |= uint32_t (1) << (index & _word_mask);
      // A word that already had a bit is already marked above.
      if (! was_empty)
      {
         break;
      }
      index >>= _word_bits_l2;
   }
}

void BitFieldSparse::clear_bit (int index)
{
   assert (index >= 0 && index < get_nbr_elt ());
   for (Level &level : _level_arr)
   {
      uint32_t &word = level._word_arr [index >> _word_bits_l2];
      word &= ~(uint32_t (1) << (index & _word_mask));
      // Other bits remain in the word, so its mark above must stay.
      if (word != 0)
      {
         break;
      }
      index >>= _word_bits_l2;
   }
}

void BitFieldSparse::set_all ()
{
   for (Level &level : _level_arr)
   {
      std::fill (level._word_arr.begin (), level._word_arr.end (), ~uint32_t (0));
      const int rem = level._nbr_elt & _word_mask;
      if (rem != 0)
      {
         // Bits past the count stay clear: 70 elements leave 0x3F in the last word.
         level._word_arr.back () = (uint32_t (1) << rem) - 1;
      }
   }
}

// Searches from up to but not including to. With 100 elements and bits 5 and 70 set, a search from
// 6 scans up to 31, asks level 1 for a word from index 1 on, gets 2 and finds bit 6 there, giving
// 70.
int BitFieldSparse::get_next_bit_set_from_rec (int level, int from, int to) const
{
   assert (level >= 0 && level < get_nbr_levels ());
   assert (from >= 0);
   assert (to <= _level_arr [level]._nbr_elt);

   const std::vector<uint32_t> &word_arr = _level_arr [level]._word_arr;
   int pos = from;

   if (level + 1 < get_nbr_levels ())
   {
      // Up to the end of the current word on this level
      const int bound = std::min ((pos + _word_mask) & ~_word_mask, to);
      for ( ; pos < bound; ++ pos)
      {
         if (((word_arr [pos >> _word_bits_l2] >> (pos & _word_mask)) & 1u) != 0)
         {
            return pos;
         }
      }
      if (pos >= to)
      {
         return _none;
      }

      // Let the level above find the next non-empty word
      const int word_idx = get_next_bit_set_from_rec (
         level + 1, pos >> _word_bits_l2, ((to - 1) >> _word_bits_l2) + 1
      );
      if (word_idx == _none)
      {
         return _none;
      }
      pos = word_idx << _word_bits_l2;
   }

   int word_idx = pos >> _word_bits_l2;
   const int last_word = (to - 1) >> _word_bits_l2;
   if (pos >= to)
   {
      return _none;
   }
   uint32_t word = word_arr [word_idx] & (~uint32_t (0) << (pos & _word_mask));
   while (word == 0 && word_idx < last_word)
   {
      ++ word_idx;
      word = word_arr [word_idx];
   }
   if (word == 0)
   {
      return _none;
   }
   const int found = (word_idx << _word_bits_l2) + find_first_bit (word);

   // The last word may also hold a set bit at or after to.
   return (found < to) ? found : _none;
}

int BitFieldSparse::find_first_bit (uint32_t word)
{
   assert (word != 0);
   return __builtin_ctz (word);
}

} // namespace fstb
