#pragma once

#include <array>

namespace mfx
{
namespace pi
{
namespace vstn
{

// The host's 64-float control block of the matrix gate, read at the start
// of a block. Band-selecting values are range-checked before they become
// indices.
class ControlBlock
{
public:
   static constexpr int _len       = 64;
   static constexpr int _nbr_bands = 8;

   // Input positions
   enum In
   {
      In_SRC_BAND = 0,     // 8 entries: source band of band b
      In_BLEND    = 8,     // 8 entries: blend position of band b
      In_BYPASS   = 16,    // 8 entries
      In_SOLO     = 40,    // 8 entries
      In_INVERT   = 48,
      In_AMOUNT   = 49,
      In_REMOVED  = 50,
      In_TAP_BAND = 51,
      In_TAP_ON   = 52
   };

   // Output positions, written over the inputs at the end of the block
   enum Out
   {
      Out_GAIN_FINAL = 0,  // 8 entries
      Out_GAIN_PRE   = 8,  // 8 entries
      Out_METER      = 16, // 8 entries

      Out_NBR_ELT    = 24
   };

   static constexpr int _src_none = -1;

   // No matrix, no bypass, no solo, no inversion, amount 1, nothing
   // removed, no tap.
   void           set_neutral ();
   // Band inputs bit for bit the same as at the last read are not parsed
   // again.
   void           read (const float blk_ptr [_len]);

   std::array <int, _nbr_bands>     // _src_none or 0 to 7
                  _src_band;
   std::array <float, _nbr_bands>
                  _blend;
   std::array <bool, _nbr_bands>
                  _bypass;
   std::array <bool, _nbr_bands>
                  _solo;
   bool           _solo_any = false;
   // Some band blends with a source band
   bool           _matrix_any = false;
   bool           _bypass_any = false;
   bool           _invert   = false;
   float          _amount   = 1;
   bool           _removed  = false;
   int            _tap_band = _src_none; // _src_none when the tap is off

private:
   // The band inputs: source, blend and bypass, then solo
   static constexpr int _nbr_in_lo = In_BYPASS + _nbr_bands;
   static constexpr int _nbr_in_hi = _nbr_bands;

   static int     conv_band (float val);
   bool           is_same_band_input (const float blk_ptr [_len]) const;

   // The band inputs of the last read, valid when _last_flag is set
   std::array <float, _nbr_in_lo + _nbr_in_hi>
                  _last_in {};
   bool           _last_flag = false;

}; // class ControlBlock

} // namespace vstn
} // namespace pi
} // namespace mfx
