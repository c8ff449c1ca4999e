#include "HostMeasure.h"

#include "HostAudioFile.h"
#include "HostGateEars.h"
#include "HostNoiseFinder.h"
#include "HostNumber.h"
#include "HostPath.h"
#include "HostSampleGuard.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>
#include <string>

namespace
{

constexpr int BANDS = Host_Gate_Ears::BANDS;
// Above this rate the plug-in passes the audio untouched
// (TAVO_Engine_Lifecycle::MAX_SAMPLE_RATE).
constexpr double HIGHEST_GATE_RATE = 768000.0;
constexpr int READ_FRAMES = 16384;

const char *const BAND_NAMES [BANDS] = { "SUB", "LOW", "LOW MID", "MID LOW", "MID", "MID HIGH", "HIGH", "HIGHER" };

// Numbers as C writes them, whatever the locale: fixed with the given
// decimals, or with six significant digits as %g does.
std::string fixed (double v, int decimals)
{
   char text [64];
   const auto end = std::to_chars (text, text + sizeof text, v, std::chars_format::fixed, decimals).ptr;
   return std::string (text, end);
}

std::string general (double v, int digits = 6)
{
   char text [64];
   const auto end = std::to_chars (text, text + sizeof text, v, std::chars_format::general, digits).ptr;
   return std::string (text, end);
}

std::string general3 (double v)
{
   return general (v, 3);
}

// The fewest digits that read back as the number: 99.99999, not 100.
std::string shortest (double v)
{
   char text [64];
   const auto end = std::to_chars (text, text + sizeof text, v).ptr;
   return std::string (text, end);
}

std::string padded (const std::string &s, size_t width, bool left)
{
   if (s.size () >= width)
      return s;
   return left ? s + std::string (width - s.size (), ' ') : std::string (width - s.size (), ' ') + s;
}

std::string band_list (const std::vector<int> &bands)
{
   std::string text;
   for (size_t i = 0; i < bands.size (); ++i)
      text += (i == 0 ? "" : (i + 1 == bands.size () ? " and " : ", ")) + std::string (BAND_NAMES [bands [i]]);
   return text;
}

// Why a stretch from first to end (frames) is no stretch of a file of
// frames frames. Ends that the millisecond does not tell apart are given
// in frames too.
std::string past_the_end (const std::string &name, std::uint64_t first, std::uint64_t end, std::uint64_t frames,
                          double rate)
{
   const std::string file_end = host_seconds_text (double (frames) / rate);
   const std::string stretch_end = host_seconds_text (double (end) / rate);
   const bool alike = file_end == stretch_end;
   return std::string (first >= frames ? "the stretch starts" : "the stretch runs") + " past the end of " + name
          + ", which ends at " + file_end + (alike && first < frames ? " (" + std::to_string (frames) + " frames)" : "")
          + (first >= frames ? "" : ", before " + stretch_end + (alike ? " (" + std::to_string (end) + " frames)" : ""));
}

// What padding other than digital silence holds.
std::string padding_text (Host_Gate_Ears::Padding padding)
{
   switch (padding)
   {
   case Host_Gate_Ears::Padding::dither_16:
      return "the dither of 16-bit samples";
   case Host_Gate_Ears::Padding::dither_24:
      return "the dither of 24-bit samples";
   case Host_Gate_Ears::Padding::offset:
      return "a constant offset";
   default:
      return "digital silence";
   }
}

const char *const WAY_OUT = "name a stretch that holds only the noise with --stretch START,LENGTH, or give the thresholds "
                            "with --param";

} // namespace

double host_threshold_setting (double power)
{
   const double a = std::sqrt (power);
   if (! (a > 0.0))
      return 0.0;
   if (a <= 1.0 / 256.0)
      return 64.0 * a;
   return std::min (1.0, 0.25 + 0.75 * std::log (256.0 * a) / std::log (4096.0));
}

int host_measure (const HostOptions &opt)
{
   const std::string name = opt.measure_file.toStdString ();
   std::string path;
   juce::String error;
   Host_Audio_Reader reader;
   if (! host_resolve_path (opt.measure_file, path, error) || ! reader.open (juce::String (path), error))
   {
      std::cerr << "error: cannot read " << name << ": " << error << "\n";
      return 1;
   }
   const double rate = reader.sample_rate ();
   if (rate > HIGHEST_GATE_RATE)
   {
      std::cerr << "error: " << name << " runs at " << general (rate) << " Hz: above " << general (HIGHEST_GATE_RATE)
                << " Hz the plug-in passes the audio untouched, and there is no noise to measure for it\n";
      return 1;
   }
   const std::string stretch = "--stretch " + opt.stretch_text.toStdString () + ": ";
   const std::uint64_t first = std::uint64_t (std::llround (opt.stretch_start * rate));
   const std::uint64_t end = std::uint64_t (std::llround ((opt.stretch_start + opt.stretch_length) * rate));
   // Refused before reading where the header says so; a file that holds
   // less than it claims is found out at its end.
   if (opt.stretch_given && reader.claimed_frames () > 0 && end > reader.claimed_frames ())
   {
      std::cerr << "error: " << stretch << past_the_end (name, first, end, reader.claimed_frames (), rate) << "\n";
      return 1;
   }

   Host_Gate_Ears ears (rate, reader.channels ());
   if (opt.stretch_given)
      ears.keep_stretch (first, end);
   Host_Sample_Guard guard;
   std::vector<float> left (READ_FRAMES);
   std::vector<float> right (READ_FRAMES);
   float *const into [2] = { left.data (), right.data () };
   for (;;)
   {
      const int got = reader.read (into, READ_FRAMES, error);
      if (got < 0)
      {
         std::cerr << "error: cannot read " << name << ": " << error << "\n";
         return 1;
      }
      guard.clean (into, reader.channels (), got);
      ears.hear (into, got);
      if (got < READ_FRAMES)
         break;
   }
   ears.finish ();
   for (const auto &warning : reader.finish ())
      std::cerr << "warning: " << name << ": " << warning << "\n";
   if (guard.taken () > 0)
      std::cerr << "warning: " << name << ": " << guard.warning (rate) << "\n";
   if (ears.heard () == 0)
   {
      std::cerr << "error: " << name << " holds no audio (0 frames): no noise to measure; give the thresholds with --param\n";
      return 1;
   }
   const double seconds = double (ears.heard ()) / rate;

   std::array<double, BANDS> level {};
   std::string noise_line;
   std::string stretch_line;
   std::string padding_line;
   if (opt.stretch_given)
   {
      const auto &s = ears.stretch ();
      if (end > ears.heard ())
      {
         std::cerr << "error: " << stretch << past_the_end (name, first, end, ears.heard (), rate) << "\n";
         return 1;
      }
      if (s.silent_pieces > 0)
      {
         std::cerr << "error: " << stretch << name << " holds digital silence from "
                   << fixed (double (s.first_silent) / rate, 3) << " s on: no noise to measure; " << WAY_OUT << "\n";
         return 1;
      }
      if (s.padding_pieces > 0)
      {
         std::cerr << "error: " << stretch << name << " holds nothing but " << padding_text (s.padding) << " from "
                   << fixed (double (s.first_padding) / rate, 3) << " s on, padding that is no part of the recording: "
                   << "no noise to measure; " << WAY_OUT << "\n";
         return 1;
      }
      if (s.pieces == 0)
      {
         std::cerr << "error: " << stretch << "shorter than the gate's step of " << Host_Gate_Ears::PIECE
                   << " samples: no level to read\n";
         return 1;
      }
      // Where a band's follower still rises from the silence before the
      // file, it is left out, unless that is all the stretch holds.
      for (int b = 0; b < BANDS; ++b)
         level [size_t (b)] = s.settled_pieces [size_t (b)] > 0
                                 ? s.settled_sum [size_t (b)] / double (s.settled_pieces [size_t (b)])
                                 : s.sum [size_t (b)] / double (s.pieces);
      noise_line = "noise: from " + shortest (opt.stretch_start) + " s for " + shortest (opt.stretch_length) + " s, as given";
      stretch_line = "stretch: " + shortest (opt.stretch_start) + " " + shortest (opt.stretch_length);
   }
   else
   {
      // Too short a file, or too little of it free of padding, holds no
      // noise to find; one of nothing but padding is told so below.
      const int least = host_least_noise_frames (ears);
      const auto sounding = std::count_if (ears.frames ().begin (), ears.frames ().end (),
                                           [] (const Host_Gate_Ears::Frame &f) { return ! f.padding; });
      using Padding = Host_Gate_Ears::Padding;
      const bool more_than_silence = ears.padding_pieces (Padding::dither_16) + ears.padding_pieces (Padding::dither_24)
                                     + ears.padding_pieces (Padding::offset) > 0;
      const std::uint64_t least_frames = std::uint64_t (least) * std::uint64_t (ears.frame_size ());
      const std::string least_text = std::to_string (least_frames) + " frames (" + fixed (double (least_frames) / rate, 3) + " s)";
      if (guard.sounding () && ears.heard () < least_frames)
      {
         std::cerr << "error: " << name << " holds " << ears.heard () << (ears.heard () == 1 ? " frame" : " frames")
                   << ", too short to measure: a noise is measured over " << least_text
                   << " or more; give the thresholds with --param\n";
         return 1;
      }
      if (guard.sounding () && sounding < least && (sounding > 0 || ! more_than_silence))
      {
         std::cerr << "error: " << name << " holds " << sounding << " of its frames of " << ears.frame_size () << " ("
                   << fixed (ears.frame_seconds (), 3) << " s) free of "
                   << (more_than_silence ? "padding (digital silence, dither or a constant offset)" : "digital silence")
                   << ", too few to measure: a noise is "
                   << "measured over " << least << " of them, " << least_text << ", or more; give the thresholds with --param\n";
         return 1;
      }
      const Host_Noise found = host_find_noise (ears);
      const std::string from = host_seconds_text (found.longest_start);
      switch (found.kind)
      {
      case Host_Noise::Kind::silence:
         std::cerr << "error: " << name << " holds nothing but digital silence: no noise to measure; give the thresholds with --param\n";
         return 1;
      case Host_Noise::Kind::padding:
         std::cerr << "error: " << name << " holds nothing but padding, "
                   << (ears.padding_pieces (Host_Gate_Ears::Padding::silence) > 0 ? "digital silence and " : "")
                   << padding_text (found.padding) << ": no noise to measure; give the thresholds with --param\n";
         return 1;
      case Host_Noise::Kind::unsteady:
         std::cerr << "error: no stretch of " << name << " holds a steady sound for a quarter of a second, as a noise "
                   << "does: no noise to measure; " << WAY_OUT << "\n";
         return 1;
      case Host_Noise::Kind::held_notes:
         std::cerr << "error: no stretch of " << name << " holds the noise alone: its quietest steady sound, "
                   << fixed (found.seconds, 2) << " s in all between " << fixed (found.first_start, 3) << " s and "
                   << fixed (found.last_end, 3) << " s, holds tones in " << band_list (found.tonal_bands) << " and "
                   << (found.pauses >= Host_Noise::HUM_PAUSES ? "they change from one pause to the next, not as a hum's"
                                                                : found.pauses < 2 ? "lies in one stretch of the recording"
                                                                                   : "lies in two stretches of the recording")
                   << ", as the notes of a soft passage do (music without a pause), and thresholds at its level would "
                   << "take it; " << WAY_OUT << "\n";
         return 1;
      case Host_Noise::Kind::steady_tones:
         std::cerr << "error: " << name << " is one steady sound throughout, with tones in " << band_list (found.tonal_bands)
                   << ": a hum or a held chord, which no measure tells from a noise; " << WAY_OUT << "\n";
         return 1;
      case Host_Noise::Kind::noise_alone:
         std::cerr << "warning: " << name << " holds nothing but a steady noise (no part of it stands 10 dB out of it "
                   << "for a quarter of a second): thresholds at its level take all of it\n";
         noise_line = "noise: the whole file, " + fixed (found.seconds, 2) + " s of it steady: noise alone";
         break;
      case Host_Noise::Kind::noise:
         noise_line = "noise: " + std::to_string (found.stretches) + (found.stretches == 1 ? " stretch" : " stretches")
                      + " of it alone, " + fixed (found.seconds, 2) + " s in all, the longest from " + from + " for "
                      + host_seconds_text (found.longest_seconds);
         break;
      }
      level = found.level;
      stretch_line = "stretch: " + fixed (found.longest_start, 3) + " " + fixed (found.longest_seconds, 3);
      if (found.padding_seconds > 0.0 || found.fade_seconds > 0.0)
      {
         padding_line = "padding: left out as no part of the recording: ";
         if (found.padding_seconds > 0.0)
            padding_line += fixed (found.padding_seconds, 2) + " s of " + padding_text (found.padding);
         if (found.fade_seconds > 0.0)
            padding_line += (found.padding_seconds > 0.0 ? " and " : "") + fixed (found.fade_seconds, 2)
                            + " s of fades from " + (found.padding_seconds > 0.0 ? "it" : "silence");
         padding_line += "\n";
      }
      for (const auto &change : found.changes)
      {
         // What the gate leaves of the louder noise, at thresholds moved
         // by the offset.
         const double above = change.above_db - opt.offset_db;
         const double keeps = host_gate_loss_db (above);
         if (keeps >= 40.0)
            continue;
         const std::string by = fixed (change.above_db, 1) + " dB";
         const std::string falls = "will fall about " + fixed (keeps, 0) + " dB only";
         std::cerr << "warning: " << name << ": the noise changes: ";
         switch (change.kind)
         {
         case Host_Noise::Change::Kind::louder:
            std::cerr << "in the pauses from " << fixed (change.start, 3) << " s to " << fixed (change.end, 3)
                      << " s it lies " << by << " above the level measured, and they " << falls << "; clean that "
                      << "part apart, with the noise of its own pauses (--stretch), or raise every threshold with "
                      << "--offset ";
            break;
         case Host_Noise::Change::Kind::moves:
            std::cerr << "its level moves by " << fixed (change.above_db + change.below_db, 1) << " dB over the file, "
                      << "up to " << by << " above the level measured (in the pause from " << fixed (change.start, 3)
                      << " s to " << fixed (change.end, 3) << " s), and the pauses where it is loudest " << falls
                      << "; clean the parts apart, each with the noise of its own pauses (--stretch), or raise every "
                      << "threshold with --offset ";
            break;
         case Host_Noise::Change::Kind::pumps:
            std::cerr << "it rises by " << by << " within most pauses, as a recorder's automatic gain raises it, and "
                      << "the pauses' ends " << falls << "; raise every threshold with --offset ";
            break;
         }
         std::cerr << fixed (change.above_db, 0) << ", which takes as much more of what lies near the noise\n";
      }
   }

   // A follower that held a number other than a finite power would give
   // thresholds that clean nothing.
   for (int b = 0; b < BANDS; ++b)
      if (! std::isfinite (level [size_t (b)]) || level [size_t (b)] < 0.0)
      {
         std::cerr << "error: cannot measure " << name << ": the gate's follower gave no level in " << BAND_NAMES [b]
                   << "; give the thresholds with --param\n";
         return 1;
      }
   if (std::all_of (level.begin (), level.end (), [] (double p) { return p == 0.0; }))
   {
      std::cerr << "error: the gate's followers hear nothing of " << name << "'s noise in any band: it lies below the "
                << "least power they hold, as silence does to the plug-in; no noise to measure; give the thresholds with --param\n";
      return 1;
   }

   // The gate's crossovers, as frequencies of the file.
   const double scale = rate / ears.gate_rate ();
   std::cout << "measured: " << name << ", " << general (rate) << " Hz, " << reader.channels ()
             << (reader.channels () == 1 ? " channel, " : " channels, ") << fixed (seconds, 3) << " s\n"
             << "gate: " << (rate < ears.gate_rate () ? "as at " + general (ears.gate_rate ()) + " Hz, as the plug-in runs it"
                                                     : "at " + general (rate) + " Hz")
             << ": its crossovers at " << general (125.0 * scale) << " to " << general (8000.0 * scale) << " Hz of the file\n"
             << noise_line << "\n"
             << padding_line
             << stretch_line << "\n";
   if (opt.offset_db != 0.0)
      std::cout << "offset: " << (opt.offset_db > 0.0 ? "+" : "") << shortest (opt.offset_db) << " dB: every threshold "
                << (opt.params.empty () ? "" : "not given ") << "that far from the noise's level\n";
   std::string options;
   const double shift = std::pow (10.0, opt.offset_db / 10.0);
   for (int b = 0; b < BANDS; ++b)
   {
      const double p = level [size_t (b)];
      // A threshold given takes the place of the measured one, so that the
      // rows and the options say what runs.
      const auto given = opt.params.find (2 * b);
      const bool is_given = given != opt.params.end ();
      const double setting = is_given ? double (given->second) : host_threshold_setting (p * shift);
      // A band the follower hears nothing in is silent to the gate: no
      // level in dB.
      const std::string db = p > 0.0 ? padded (fixed (10.0 * std::log10 (p), 2), 8, false) + " dBFS" : padded ("silent", 13, false);
      // A percentage under 0.1 with three digits of its own, not as 0.00.
      const double percent = 100.0 * setting;
      const std::string shown = percent > 0.0 && percent < 0.1 ? general3 (percent) : fixed (percent, 2);
      std::cout << "param " << padded (std::to_string (2 * b), 2, true) << " " << padded (BAND_NAMES [b], 8, true) << " "
                << db << "  threshold " << padded (shown, 6, false) << " %  "
                << general (setting) << (is_given ? "  as given" : "") << "\n";
      options += (b == 0 ? "" : " ") + std::string ("--param ") + std::to_string (2 * b) + "=" + general (setting);
   }
   std::cout << options << "\n";
   return 0;
}
