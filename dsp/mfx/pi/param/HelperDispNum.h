#pragma once

#include <string>

namespace mfx
{
namespace pi
{
namespace param
{

// Turns natural values into display text and back: scale and offset, an
// optional logarithm, a printf format and a display mode.
class HelperDispNum
{
public:
   enum DispMode : int
   {
      DispMode_FLOAT = 0,
      DispMode_INT,
      DispMode_NOTE,
      DispMode_FRAC,
      DispMode_RATIO,
      DispMode_RATIO_INV,

      DispMode_NBR_ELT
   };

   enum Preset : int
   {
      Preset_FLOAT_STD = 0,   // Plain value
      Preset_FLOAT_PERCENT,   // x 100
      Preset_FLOAT_MILLI,     // x 1000 (seconds shown in ms)
      Preset_FLOAT_MICRO,     // x 1000000
      Preset_DB,              // Gain factor shown in dB
      Preset_DB_FROM_LOG2,    // log2 of a gain shown in dB
      Preset_INT_BASE_0,
      Preset_INT_BASE_1,      // Integer counted from 1
      Preset_MIDI_NOTE,       // Note number shown as a note name
      Preset_RATIO_SEMITONES, // Ratio shown in semitones
      Preset_RATIO_CENTS,     // Ratio shown in cents
      Preset_FREQ_NOTE,       // Frequency in Hz shown as a note name
      Preset_FRAC,
      Preset_RATIO,
      Preset_RATIO_INV,

      Preset_NBR_ELT
   };

   static constexpr int _err_conv = -1000;

   static const char * const
                  _note_0_list [12];
   static const char * const
                  _inf_0_list [2];
   static const int
                  den_list [21];

   void           set_preset (Preset preset) noexcept;
   void           set_scale (double scale) noexcept;
   void           set_offset (double offset) noexcept;
   void           set_range (double val_min, double val_max) noexcept;
   void           set_print_format (const char *format_0);
   void           set_display_mode (DispMode mode) noexcept;
   void           set_log (bool log_flag) noexcept;

   double         get_val_min () const noexcept;
   double         get_val_max () const noexcept;

   // txt_0 holds at least max_len + 1 bytes.
   void           conv_to_str (double val, char *txt_0, long max_len) const;
   // 0 on success, _err_conv on failure (val is then left unchanged).
   int            conv_from_str (const char *txt_0, double &val) const;

   static void    find_frac (long &num, long &den, double frac, long max_len) noexcept;

private:
   void           conv_to_str_ratio (std::string &txt, double disp) const;
   void           conv_to_str_note (std::string &txt, double disp) const;
   void           conv_to_str_frac (std::string &txt, double disp, long max_len) const;
   std::string    print (double x) const;

   int            conv_from_str_note (const char *txt_0, double &disp) const;
   int            conv_from_str_frac (const char *txt_0, double &disp) const;
   int            conv_from_str_ratio (const char *txt_0, double &disp) const;

   static bool    has_inf (const char *txt_0) noexcept;

   double         _scale   = 1;
   double         _offset  = 0;
   double         _val_max = 1;
   double         _val_min = 0;
   std::string    _format  = "%f";
   DispMode       _mode    = DispMode_FLOAT;
   bool           _log_flag = false;
};

} // namespace param
} // namespace pi
} // namespace mfx
