#include "HostMeasure.h"

#include "HostAudioFile.h"
#include "HostGateEars.h"
#include "HostNoiseFinder.h"
#include "HostNumber.h"
#include "HostPaddingFinder.h"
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

// What padding other than digital silence holds: dither on a grid of its
// own named by the word length whose step lies nearest and the gain
// between them (value: the step), dither that only where it lies tells by
// its level (value: its power).
std::string padding_text (Host_Gate_Ears::Padding padding, double value)
{
   switch (padding)
   {
   case Host_Gate_Ears::Padding::dither_16:
      return "the dither of 16-bit samples";
   case Host_Gate_Ears::Padding::dither_24:
      return "the dither of 24-bit samples";
   case Host_Gate_Ears::Padding::dither_scaled:
   {
      const int bits = int (std::lround (-std::log2 (value))) + 1;
      const double gain = 20.0 * std::log10 (value * std::ldexp (1.0, bits - 1));
      const std::string by = fixed (std::fabs (gain), 1);
      return "the dither of " + std::to_string (bits) + "-bit samples"
             + (by == "0.0" ? std::string () : ", scaled by " + std::string (gain > 0.0 ? "+" : "-") + by + " dB");
   }
   case Host_Gate_Ears::Padding::dither_placed:
      return "dither at " + fixed (10.0 * std::log10 (value), 1) + " dBFS";
   case Host_Gate_Ears::Padding::quiet_placed:
      return "a sound at " + fixed (10.0 * std::log10 (value), 1) + " dBFS that lies only where the recording is not, under its noise";
   case Host_Gate_Ears::Padding::offset:
      return "a constant offset";
   default:
      return "digital silence";
   }
}

// The padding of a kind that the noise found left out, named: the median
// step of the frames of a grid of their own.
std::string found_padding_text (const Host_Gate_Ears &ears, const Host_Noise &found, Host_Gate_Ears::Padding padding)
{
   if (padding == Host_Gate_Ears::Padding::dither_placed || padding == Host_Gate_Ears::Padding::quiet_placed)
      return padding_text (padding, found.placed.power);
   std::vector<float> steps;
   for (const auto &f : ears.frames ())
      if (f.padding == padding)
         steps.push_back (f.step);
   std::nth_element (steps.begin (), steps.begin () + std::ptrdiff_t (steps.size () / 2), steps.end ());
   return padding_text (padding, steps.empty () ? 0.0 : steps [steps.size () / 2]);
}

std::string found_padding_text (const Host_Gate_Ears &ears, const Host_Noise &found)
{
   return found_padding_text (ears, found, found.padding);
}

// The padding of the file that the one measured was brought to another
// rate from: dither on its grid, which the resampling turned into a float
// noise that no grid shows, found there (where a steady sound is found
// too) and marked on the frames of the file measured (those that lie in it half or
// more), with what it is.
struct Padding_Of
{
   std::vector<char> frames;
   std::string text;
   std::string error;
};

// The padding the noise found left out, named; where only the file it
// was brought from holds any, as found there.
std::string padding_name (const Host_Gate_Ears &ears, const Host_Noise &found, const Padding_Of &given)
{
   return found.padding == Host_Gate_Ears::Padding::none && ! given.text.empty () ? given.text : found_padding_text (ears, found);
}

// The runs of padding that a stretch given may not hold: a sound placed
// by where it lies alone yields to the user's word that it is the noise.
const std::vector<std::pair<int, int>> &user_word_runs (const Host_Noise &found)
{
   static const std::vector<std::pair<int, int>> none;
   return found.padding == Host_Gate_Ears::Padding::quiet_placed ? none : found.placed.runs;
}

// The padding a stretch given holds, and where: each run of its frames,
// or the first and how many more up to where the last ends; empty where
// it holds none.
std::string stretch_padding_text (const Host_Gate_Ears &ears, const Host_Noise &found, const Padding_Of &given,
                                  const HostOptions &opt)
{
   using Padding = Host_Gate_Ears::Padding;
   const auto &frames = ears.frames ();
   std::vector<char> placed (frames.size (), 0);
   for (const auto &r : user_word_runs (found))
      std::fill (placed.begin () + r.first, placed.begin () + r.second, 1);
   std::vector<std::pair<int, int>> runs;
   Padding padding = Padding::none;
   bool of_given = false;   // the padding is the original file's
   for (const auto &f : ears.stretch ().frames)
   {
      if (f.frame >= int (frames.size ()))
         continue;
      const bool in_given = ! given.frames.empty () && given.frames [size_t (f.frame)];
      const Padding p = frames [size_t (f.frame)].padding != Padding::none ? frames [size_t (f.frame)].padding
                        : placed [size_t (f.frame)] || in_given        ? Padding::dither_placed
                                                                       : Padding::none;
      if (p == Padding::none)
         continue;
      of_given = padding == Padding::none ? in_given && ! placed [size_t (f.frame)] && frames [size_t (f.frame)].padding == Padding::none : of_given;
      padding = padding == Padding::none ? p : padding;
      if (! runs.empty () && runs.back ().second == f.frame)
         ++runs.back ().second;
      else
         runs.emplace_back (f.frame, f.frame + 1);
   }
   if (runs.empty ())
      return {};
   const double frame_s = ears.frame_seconds ();
   const double end = opt.stretch_start + opt.stretch_length;
   auto to = [&] (int frame) { return fixed (std::min (end, frame * frame_s), 3) + " s"; };
   auto span = [&] (const std::pair<int, int> &r)
   { return "from " + fixed (std::max (opt.stretch_start, r.first * frame_s), 3) + " s to " + to (r.second); };
   std::string text = (of_given ? given.text : found_padding_text (ears, found, padding)) + " " + span (runs.front ());
   if (runs.size () == 2)
      text += " and " + span (runs.back ());
   else if (runs.size () > 2)
      text += " and in " + std::to_string (runs.size () - 1) + " more stretches up to " + to (runs.back ().second);
   return text;
}

// How far a noise the gate's thresholds lie under will fall.
std::string falls_text (double keeps_db)
{
   return keeps_db < 0.5 ? "will not fall at all" : "will fall about " + fixed (keeps_db, 0) + " dB only";
}

// Why the quietest steady sound found is no noise: where its tones lie.
std::string notes_text (const Host_Noise &found)
{
   const std::string tones = "holds tones in " + band_list (found.tonal_bands);
   const std::string where = fixed (found.seconds, 2) + " s in all ";
   const std::string span = "between " + fixed (found.first_start, 3) + " s and " + fixed (found.last_end, 3) + " s";
   const std::string stretches = "in " + std::to_string (found.pauses) + " stretches " + span;
   if (found.pauses <= 1)
      return "its quietest steady sound, " + where + span + ", " + tones
             + " and lies in one stretch of the recording, as the notes of a soft passage do (music without a pause), and "
               "thresholds at its level would take it";
   if (found.lined_pauses >= 2)
      return "its quietest steady sound, " + where + stretches + ", " + tones
             + " and they change from one stretch to the next, as notes do where a hum's keep their frequencies, and "
               "thresholds at its level would take them";
   return "its quietest steady sound, " + where + stretches + ", " + tones
          + ", and only one of the stretches is long enough to show them: in one stretch the notes of a soft passage "
            "(music without a pause) and a hum's lines are alike, and thresholds at its level would take either";
}

const char *const WAY_OUT = "name a stretch that holds only the noise with --stretch START,LENGTH, or give the thresholds "
                            "with --param";


// A band whose noise changes on its own: where, by how much, what the
// gate leaves of it there, and the thresholds at its level there; where
// the thresholds given take it, a line that says so.
std::string band_change_warning (const std::string &name, const Host_Noise::Change &change,
                                 const std::array<double, BANDS> &level, const HostOptions &opt)
{
   std::string by;
   std::string falls;
   std::string params;
   bool any = false;
   bool given = false;
   const double shift = std::pow (10.0, opt.offset_db / 10.0);
   for (size_t i = 0; i < change.bands.size (); ++i)
   {
      const int b = change.bands [i];
      const double above = change.band_above [i];
      // Against the threshold that runs: the one given, or the level
      // measured moved by the offset.
      const auto setting = opt.params.find (2 * b);
      given = given || setting != opt.params.end ();
      const double runs = setting != opt.params.end () ? host_threshold_power (setting->second) : level [size_t (b)] * shift;
      const double keeps = host_gate_loss_db (above + Host_Gate_Ears::db (level [size_t (b)]) - Host_Gate_Ears::db (runs));
      any = any || keeps < 40.0;
      const std::string sep = i == 0 ? "" : (i + 1 == change.bands.size () ? " and " : ", ");
      by += sep + fixed (above, 1) + " dB in " + BAND_NAMES [b];
      falls += sep + BAND_NAMES [b] + " " + falls_text (keeps);
      params += std::string (i == 0 ? "" : " ") + "--param " + std::to_string (2 * b) + "="
                + general (host_threshold_setting (level [size_t (b)] * std::pow (10.0, above / 10.0) * shift));
   }
   const std::string where = change.moves ? "in the pause from " + fixed (change.start, 3) + " s to " + fixed (change.end, 3) + " s"
                                          : "in the pauses from " + fixed (change.start, 3) + " s to " + fixed (change.end, 3) + " s";
   if (! any)
      return given ? "change: " + where + " the noise lies above the level measured by " + by
                        + ": the thresholds given take it there\n"
                   : std::string ();
   std::cerr << "warning: " << name << ": the noise changes: "
             << (change.moves ? "its level moves from one pause to another, up to " + by + " above the level measured (" + where
                                   + "), and where it is loudest "
                              : where + " it lies above the level measured by " + by + ", and there ")
             << falls << (change.moves ? "; clean the parts apart, each with the noise of its own pauses (--stretch), or give "
                                       : "; clean that part apart, with the noise of its own pauses (--stretch), or give ")
             << (change.bands.size () == 1 ? "that band's threshold" : "those bands' thresholds") << " at its level there, "
             << params << ", which takes as much more of what lies near the noise\n";
   return std::string ();
}
// The warnings of a noise that changes, against the level measured: where,
// by how much, how far its pauses will fall, and the way out; where the
// thresholds given take it, the lines that say so.
std::string tell_changes (const std::string &name, const std::vector<Host_Noise::Change> &changes,
                          const std::array<double, BANDS> &level, const HostOptions &opt)
{
   std::string notes;
   for (const auto &change : changes)
   {
      // What the gate leaves of the louder noise, at thresholds moved
      // by the offset.
      if (change.kind == Host_Noise::Change::Kind::bands)
      {
         notes += band_change_warning (name, change, level, opt);
         continue;
      }
      if (change.kind == Host_Noise::Change::Kind::quieter)
      {
         std::cerr << "warning: " << name << ": the noise changes: in the pauses from " << fixed (change.start, 3) << " s to "
                   << fixed (change.end, 3) << " s it lies " << fixed (change.below_db, 1)
                   << " dB under the noise measured, in its samples' power or in a band, the noise measured being "
                   << "louder where it lies; there "
                   << "the thresholds take as much more of what lies near the noise; clean that part apart, with the noise "
                   << "of its own pauses (--stretch)\n";
         continue;
      }
      const double keeps = host_gate_loss_db (change.above_db - opt.offset_db);
      if (keeps >= 40.0)
         continue;
      const std::string by = fixed (change.above_db, 1) + " dB";
      const std::string falls = falls_text (keeps);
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
      case Host_Noise::Change::Kind::bands:
      case Host_Noise::Change::Kind::quieter:
         break;
      }
      std::cerr << fixed (change.above_db, 0) << ", which takes as much more of what lies near the noise\n";
   }
   return notes;
}

// A stretch given, as the gate hears the noise alone in it: from where a
// follower falling from a sound before the stretch has settled on the
// stretch's own level.
// A frame 4 dB over the noise in a band holds a sound besides it.
constexpr double LOUDER = 2.5;
// An abrupt start clicks, and the click rings in the bands this many
// frames.
constexpr int START_CLICK_FRAMES = 2;

struct Stretch_Level
{
   std::array<double, BANDS> level {};
   std::string note;    // what was left out
   std::string error;   // why nothing is left
};

Stretch_Level stretch_level (const Host_Gate_Ears &ears, const std::vector<char> &padded, const HostOptions &opt, double rate)
{
   Stretch_Level out;
   const auto &frames = ears.stretch ().frames;
   // Padding in the stretch is no part of its noise.
   auto is_padding = [&padded] (const Host_Gate_Ears::Stretch_Frame &f)
   { return f.frame < int (padded.size ()) && padded [size_t (f.frame)]; };
   auto level_from = [&frames, &is_padding] (size_t from)
   {
      std::array<double, BANDS> sum {};
      std::array<double, BANDS> settled {};
      std::array<std::int64_t, BANDS> settled_pieces {};
      std::int64_t pieces = 0;
      for (size_t i = from; i < frames.size (); ++i)
      {
         if (is_padding (frames [i]))
            continue;
         pieces += frames [i].pieces;
         for (int b = 0; b < BANDS; ++b)
         {
            sum [size_t (b)] += frames [i].sum [size_t (b)];
            settled [size_t (b)] += frames [i].settled_sum [size_t (b)];
            settled_pieces [size_t (b)] += frames [i].settled_pieces [size_t (b)];
         }
      }
      // Where a band's follower still rises from the silence before the
      // file, it is left out, unless that is all the stretch holds.
      std::array<double, BANDS> level {};
      for (int b = 0; b < BANDS; ++b)
         level [size_t (b)] = settled_pieces [size_t (b)] > 0 ? settled [size_t (b)] / double (settled_pieces [size_t (b)])
                                                              : sum [size_t (b)] / double (std::max<std::int64_t> (pieces, 1));
      return level;
   };
   // The noise's level and where the fall to it ends, each from the
   // other, from the stretch's median frame on.
   std::array<double, BANDS> noise {};
   std::vector<double> v;
   for (int b = 0; b < BANDS; ++b)
   {
      v.clear ();
      for (const auto &f : frames)
         if (! is_padding (f))
            v.push_back (f.sum [size_t (b)] / f.pieces);
      if (v.empty ())
         for (const auto &f : frames)
            v.push_back (f.sum [size_t (b)] / f.pieces);
      std::nth_element (v.begin (), v.begin () + std::ptrdiff_t (v.size () / 2), v.end ());
      noise [size_t (b)] = v [v.size () / 2];
   }
   // Only after a sound that stands out of the noise, 4 dB over it in a
   // band, in the frame where the stretch starts or the one before: the
   // follower's own swings over a noise are no fall.
   const auto &heard = ears.frames ();
   auto louder = [&heard, &noise] (int f)
   {
      if (f < 0 || f >= int (heard.size ()))
         return false;
      for (int b = 0; b < BANDS; ++b)
         if (heard [size_t (f)].level [size_t (b)] > LOUDER * noise [size_t (b)])
            return true;
      return false;
   };
   const int first_frame = frames.front ().frame;
   const bool after_sound = louder (first_frame) || louder (first_frame - 1);
   // A sound before it, or only the click of the file's abrupt start (or
   // of the padding's end) ringing in its first frames, with nothing but
   // the noise between.
   int audio_from = 0;
   for (int f = std::min (first_frame, int (heard.size ())) - 1; f >= 0 && audio_from == 0; --f)
      audio_from = heard [size_t (f)].padding != Host_Gate_Ears::Padding::none ? f + 1 : 0;
   bool click = true;
   for (int f = audio_from + START_CLICK_FRAMES; f <= first_frame && click; ++f)
      click = ! louder (f);
   const std::string before = click ? (audio_from == 0 ? "the click where the file starts" : "the click where the padding ends")
                                    : "the sound before it";
   size_t from = 0;
   double settle = 0.0;
   for (int round = 0; round < 4 && after_sound; ++round)
   {
      settle = host_settle_seconds (ears, ears.stretch ().start_level, noise);
      const std::int64_t skip = std::int64_t (std::ceil (settle * rate / Host_Gate_Ears::PIECE));
      std::int64_t passed = 0;
      from = 0;
      while (from < frames.size () && passed < skip)
         passed += frames [from++].pieces;
      if (from == frames.size ())
         break;
      noise = level_from (from);
   }
   std::int64_t left = 0;
   for (size_t i = from; i < frames.size (); ++i)
      left += is_padding (frames [i]) ? 0 : frames [i].pieces;
   const double least = host_least_noise_frames (ears) * ears.frame_seconds ();
   const double noise_from = opt.stretch_start + settle;
   if (double (left) * Host_Gate_Ears::PIECE / rate < std::min (least, 0.5 * opt.stretch_length))
   {
      out.error = "the gate's follower still falls from " + before + " until about " + fixed (noise_from, 3)
                  + " s, where the noise alone starts: name a stretch from there on";
      return out;
   }
   out.level = level_from (from);
   if (from > 0)
      out.note = " (its first " + fixed (noise_from - opt.stretch_start, 3)
                 + " s left out, where the gate's follower still falls from " + before + ")";
   return out;
}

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

double host_threshold_power (double setting)
{
   const double a = setting <= 0.25 ? setting / 64.0 : std::exp ((setting - 0.25) / 0.75 * std::log (4096.0)) / 256.0;
   return a * a;
}

namespace
{

// Reads a file whole into take (the frames of each read, two channels),
// its hostile samples heard as silence; false with the reason where it
// cannot.
template <typename Take>
bool read_whole (Host_Audio_Reader &reader, Host_Sample_Guard &guard, juce::String &error, Take take)
{
   std::vector<float> left (READ_FRAMES);
   std::vector<float> right (READ_FRAMES);
   float *const into [2] = { left.data (), right.data () };
   for (;;)
   {
      const int got = reader.read (into, READ_FRAMES, error);
      if (got < 0)
         return false;
      guard.clean (into, reader.channels (), got);
      take (into, got);
      if (got < READ_FRAMES)
         return true;
   }
}

bool hear_file (Host_Audio_Reader &reader, Host_Gate_Ears &ears, Host_Sample_Guard &guard, juce::String &error)
{
   if (! read_whole (reader, guard, error, [&ears] (const float *const *audio, int n) { ears.hear (audio, n); }))
      return false;
   ears.finish ();
   return true;
}

// The file heard again, from its start, for the spectra of the stretches
// where the noise may lie.
Host_Hear_Again hear_again_of (const Host_Audio_Reader &reader, juce::String &error)
{
   return [&reader, &error] (Host_Pause_Spectra &spectra)
   {
      Host_Audio_Reader again;
      Host_Sample_Guard quiet;
      if (! again.open_again (reader, error)
          || ! read_whole (again, quiet, error, [&spectra] (const float *const *audio, int n) { spectra.hear (audio, n); }))
         return false;
      spectra.finish ();
      return true;
   };
}

Padding_Of padding_of (const HostOptions &opt, const Host_Gate_Ears &ears)
{
   Padding_Of out;
   out.frames.assign (ears.frames ().size (), 0);
   const std::string name = opt.padding_of.toStdString ();
   std::string path;
   juce::String error;
   Host_Audio_Reader reader;
   if (! host_resolve_path (opt.padding_of, path, error) || ! reader.open (juce::String (path), error))
   {
      out.error = "cannot read " + name + ": " + error.toStdString ();
      return out;
   }
   Host_Gate_Ears original (reader.sample_rate (), reader.channels ());
   Host_Sample_Guard guard;
   if (! hear_file (reader, original, guard, error))
   {
      out.error = "cannot read " + name + ": " + error.toStdString ();
      return out;
   }
   juce::String again_error;
   const Host_Hear_Again again = hear_again_of (reader, again_error);
   Host_Noise its = host_find_noise (original, again);
   // As the copy is measured: where the followers hear no steady sound, or
   // notes alone, by the bands' own levels; but not past dither on a grid
   // coarser than the file's own (a coarse export's), which the copy's
   // pauses hold as the floor its noise lies over.
   if (its.kind == Host_Noise::Kind::unsteady || its.kind == Host_Noise::Kind::held_notes)
   {
      const Host_Noise own = host_find_noise_by_own_levels (original, again);
      if (own.kind == Host_Noise::Kind::unread
          || ((own.kind == Host_Noise::Kind::noise || own.kind == Host_Noise::Kind::noise_alone)
              && own.padding != Host_Gate_Ears::Padding::dither_scaled))
         its = own;
   }
   if (its.kind == Host_Noise::Kind::noise)
      its = host_find_past_quiet_ends (original, again, {}, its);
   if (its.kind == Host_Noise::Kind::unread)
   {
      out.error = "cannot read " + name + " again: " + again_error.toStdString ();
      return out;
   }
   // Where the original holds no noise but its padding (a recording's
   // noise under the dither of its depth), the dither is the floor that
   // the copy's pauses hold: the copy is measured as it is.
   if (its.kind == Host_Noise::Kind::padding || its.kind == Host_Noise::Kind::silence || its.kind == Host_Noise::Kind::unsteady)
      return out;
   // Besides, the dither-like runs far under the recording's own noise
   // that the copy may take for its noise: those whose followers still
   // fall into them from the noise too.
   const Host_Placed_Padding under = host_placed_padding_under (original, its);
   Host_Noise with = its;
   if (with.placed.runs.empty () && ! under.runs.empty ())
   {
      with.placed = under;
      if (with.padding == Host_Gate_Ears::Padding::none)
         with.padding = Host_Gate_Ears::Padding::dither_placed;
   }
   std::vector<char> placed (original.frames ().size (), 0);
   for (const auto *runs : { opt.stretch_given ? &user_word_runs (its) : &its.placed.runs, &under.runs })
      for (const auto &r : *runs)
         std::fill (placed.begin () + r.first, placed.begin () + r.second, 1);
   // With the frames among the padding that its dither strays from, as
   // the original is measured: left in, the copy would find them its
   // quietest frames.
   const std::vector<char> padded = host_padding_closed (original, placed);
   const double from_s = original.frame_seconds ();
   const double to_s = ears.frame_seconds ();
   for (size_t g = 0; g < out.frames.size (); ++g)
   {
      // The original's frames under this one, and how much of it they pad.
      const double start = double (g) * to_s;
      const double end = start + to_s;
      double covered = 0.0;
      for (size_t f = size_t (start / from_s); f < padded.size () && double (f) * from_s < end; ++f)
         if (padded [f])
            covered += std::min (end, double (f + 1) * from_s) - std::max (start, double (f) * from_s);
      out.frames [g] = covered >= 0.5 * to_s ? 1 : 0;
   }
   if (std::find (padded.begin (), padded.end (), 1) != padded.end ())
      out.text = found_padding_text (original, with) + " in " + name;
   return out;
}

} // namespace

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
   if (! hear_file (reader, ears, guard, error))
   {
      std::cerr << "error: cannot read " << name << ": " << error << "\n";
      return 1;
   }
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
   std::string change_lines;
   juce::String again_error;
   const Host_Hear_Again hear_again = hear_again_of (reader, again_error);
   const Padding_Of original = opt.padding_of.isNotEmpty () ? padding_of (opt, ears) : Padding_Of {};
   if (! original.error.empty ())
   {
      std::cerr << "error: --padding-of " << opt.padding_of << ": " << original.error << "\n";
      return 1;
   }
   // The noise, the original's padding left out; where that leaves no
   // steady sound, the copy as it is (its pauses at the original's dither).
   // A recording exported whole to a coarse depth holds the dither alone
   // in its pauses and gaps, which the search leaves out as padding: where
   // that leaves no steady sound, one with tones, notes alone, or a noise
   // at the dither's power, or where it fills the quieter pauses of a noise
   // that changed, the noise is sought with the dither heard.
   auto by_followers = [&] ()
   {
      if (original.frames.empty ())
      {
         const Host_Noise found = host_find_noise (ears, hear_again);
         using Kind = Host_Noise::Kind;
         if (found.kind != Kind::unsteady && found.kind != Kind::steady_tones && found.kind != Kind::held_notes)
            return host_find_quieter_by_own_levels (
               ears, hear_again, host_find_quieter_in_dither (ears, hear_again, host_find_noise_at_coarse_dither (ears, hear_again, found)));
         const Host_Noise in_dither = host_find_noise_in_dither (ears, hear_again);
         return in_dither.kind == Host_Noise::Kind::noise || in_dither.kind == Host_Noise::Kind::unread ? in_dither : found;
      }
      const Host_Noise past = host_find_noise (ears, hear_again, original.frames);
      const bool none = past.kind == Host_Noise::Kind::padding || past.kind == Host_Noise::Kind::silence
                        || past.kind == Host_Noise::Kind::unsteady;
      return none ? host_find_noise (ears, hear_again) : past;
   };
   // Pauses too short for the followers to fall to the noise hold no
   // steady sound as they hear it: by the bands' own levels they may.
   auto find = [&] ()
   {
      const Host_Noise heard = by_followers ();
      if (heard.kind != Host_Noise::Kind::unsteady && heard.kind != Host_Noise::Kind::held_notes)
         return host_find_past_quiet_ends (ears, hear_again, original.frames, heard);
      const Host_Noise own = host_find_noise_by_own_levels (ears, hear_again, original.frames);
      if (own.kind == Host_Noise::Kind::noise)
         return host_find_past_quiet_ends (ears, hear_again, original.frames, own);
      return own.kind == Host_Noise::Kind::noise_alone || own.kind == Host_Noise::Kind::unread ? own : heard;
   };
   auto unread = [&name, &again_error] ()
   {
      std::cerr << "error: cannot read " << name << " again: " << again_error << "\n";
      return 1;
   };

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
      std::int64_t pieces = 0;
      for (const auto &f : s.frames)
         pieces += f.pieces;
      if (pieces == 0)
      {
         std::cerr << "error: " << stretch << "shorter than the gate's step of " << Host_Gate_Ears::PIECE
                   << " samples: no level to read\n";
         return 1;
      }
      // The file's own noise tells of the stretch: the notes the file is
      // refused for, and a noise that changes.
      const Host_Noise found = find ();
      if (found.kind == Host_Noise::Kind::unread)
         return unread ();
      // Padding in it, where it lies: left out, and the stretch refused
      // where too little else is left.
      const std::string padded = stretch_padding_text (ears, found, original, opt);
      std::vector<char> padding (ears.frames ().size (), 0);
      for (size_t f = 0; f < padding.size (); ++f)
         padding [f] = ears.frames () [f].padding != Host_Gate_Ears::Padding::none
                       || (! original.frames.empty () && original.frames [f]) ? 1 : 0;
      for (const auto &r : user_word_runs (found))
         std::fill (padding.begin () + r.first, padding.begin () + r.second, 1);
      // The stretch is the user's word: taken with the tones it holds,
      // but where they come and go within it, as notes do, or where it is
      // too short to tell in a file refused for its notes.
      const int frame_size = ears.frame_size ();
      const int from = int ((first + std::uint64_t (frame_size) - 1) / std::uint64_t (frame_size));
      const int to = int (end / std::uint64_t (frame_size));
      Host_Tones tones;
      // Over a pause of a few seconds a fan's or a power supply's pitch
      // moves by less than a line wavers; over a longer stretch, as from
      // one pause to another.
      const auto wander = opt.stretch_length > Host_Pause_Spectra::LONGEST_PAUSE_SECONDS ? Host_Pause_Spectra::Wander::file : Host_Pause_Spectra::Wander::pause;
      Host_Pause_Spectra spectra (
         ears, { { from, std::max (from, to), 0 } },
         [&spectra, &tones] (const Host_Pause_Spectra::Group &g) { tones = host_tones (spectra, g); }, 0, wander);
      if (! hear_again (spectra))
         return unread ();
      if (! tones.bands.empty () && tones.change)
      {
         std::cerr << "error: " << stretch << "the stretch holds tones in " << band_list (tones.bands)
                   << " that come and go within it, as notes do: no noise alone there; " << WAY_OUT << "\n";
         return 1;
      }
      if (found.kind == Host_Noise::Kind::held_notes && tones.blocks == 0)
      {
         std::cerr << "error: " << stretch << "the stretch holds too little to show whether it holds tones, and " << name
                   << " holds no noise alone: " << notes_text (found) << "; " << WAY_OUT << "\n";
         return 1;
      }
      const auto measured = stretch_level (ears, padding, opt, rate);
      if (! measured.error.empty ())
      {
         if (! padded.empty ())
            std::cerr << "error: " << stretch << name << " holds " << padded
                      << ", padding that is no part of the recording: no noise to measure there; " << WAY_OUT << "\n";
         else
            std::cerr << "error: " << stretch << measured.error << "\n";
         return 1;
      }
      level = measured.level;
      noise_line = "noise: from " + shortest (opt.stretch_start) + " s for " + shortest (opt.stretch_length) + " s, as given"
                   + measured.note;
      if (! padded.empty ())
         noise_line += "; left out, " + padded + ", padding that is no part of the recording";
      if (! tones.bands.empty ())
         noise_line += "; it holds tones in " + band_list (tones.bands) + ", taken with the noise, as a hum's or a whine's are";
      if (found.kind == Host_Noise::Kind::noise)
         change_lines = tell_changes (name, host_changes_against (found, level), level, opt);
      stretch_line = "stretch: " + shortest (opt.stretch_start) + " " + shortest (opt.stretch_length);
   }
   else
   {
      // Too short a file, or too little of it free of padding, holds no
      // noise to find; one of nothing but padding is told so below.
      const int least = host_least_noise_frames (ears);
      const auto sounding = std::count_if (ears.frames ().begin (), ears.frames ().end (),
                                           [] (const Host_Gate_Ears::Frame &f) { return f.padding == Host_Gate_Ears::Padding::none; });
      using Padding = Host_Gate_Ears::Padding;
      const bool more_than_silence = ears.padding_frames (Padding::dither_16) + ears.padding_frames (Padding::dither_24)
                                     + ears.padding_frames (Padding::offset) + ears.padding_frames (Padding::dither_scaled) > 0;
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
      const Host_Noise found = find ();
      const std::string from = host_seconds_text (found.longest_start);
      const std::string but_padding = found.padding_seconds > 0.0 ? ", but for its padding (" + fixed (found.padding_seconds, 2)
                                                                       + " s of " + padding_name (ears, found, original) + "),"
                                                                 : std::string ();
      switch (found.kind)
      {
      case Host_Noise::Kind::silence:
         std::cerr << "error: " << name << " holds nothing but digital silence: no noise to measure; give the thresholds with --param\n";
         return 1;
      case Host_Noise::Kind::padding:
         std::cerr << "error: " << name << " holds nothing but padding, "
                   << (ears.padding_frames (Host_Gate_Ears::Padding::silence) > 0 ? "digital silence and " : "")
                   << padding_name (ears, found, original) << ": no noise to measure; give the thresholds with --param\n";
         return 1;
      case Host_Noise::Kind::unread:
         return unread ();
      case Host_Noise::Kind::unsteady:
         std::cerr << "error: no stretch of " << name << " holds a steady sound for a quarter of a second, as a noise "
                   << "does";
         if (found.padding_seconds > 0.0)
            std::cerr << ", but its padding (" << fixed (found.padding_seconds, 2) << " s of " << padding_name (ears, found, original)
                      << "), which is no part of the recording: the recording's " << fixed (found.heard_seconds, 2)
                      << " s hold no noise over it";
         std::cerr << ": no noise to measure; " << WAY_OUT << "\n";
         return 1;
      case Host_Noise::Kind::held_notes:
         std::cerr << "error: no stretch of " << name << " holds the noise alone: " << notes_text (found) << "; " << WAY_OUT
                   << "\n";
         return 1;
      case Host_Noise::Kind::unsettled:
         std::cerr << "error: no stretch of " << name << " holds the noise alone for a quarter of a second: its quietest "
                   << "steady sound, " << fixed (found.seconds, 2) << " s in all, lies where the gate's followers still fall "
                   << "from the sound before it, the parts coming too close together; no noise to measure; " << WAY_OUT << "\n";
         return 1;
      case Host_Noise::Kind::steady_tones:
         std::cerr << "error: " << name << " is" << but_padding << " one steady sound throughout, with tones in "
                   << band_list (found.tonal_bands) << ": a hum or a held chord, which no measure tells from a noise; "
                   << WAY_OUT << "\n";
         return 1;
      case Host_Noise::Kind::noise_alone:
         std::cerr << "warning: " << name << " holds" << but_padding << " nothing but a steady noise (no part of it stands "
                   << "10 dB out of it for a quarter of a second): thresholds at its level take all of it\n";
         noise_line = "noise: the whole file, " + fixed (found.seconds, 2) + " s of it steady: noise alone";
         break;
      case Host_Noise::Kind::noise:
         noise_line = "noise: " + std::to_string (found.stretches) + (found.stretches == 1 ? " stretch" : " stretches")
                      + " of it alone, " + fixed (found.seconds, 2) + " s in all, the longest from " + from + " for "
                      + host_seconds_text (found.longest_seconds);
         if (found.left_out_pauses > 0)
            noise_line += "; left out, " + std::to_string (found.left_out_pauses)
                          + (found.left_out_pauses == 1 ? " quiet stretch" : " quiet stretches")
                          + " of notes that no other stretch holds";
         for (size_t i = 0; i < found.unsettled_bands.size (); ++i)
            noise_line += std::string ("\nsettling: ") + BAND_NAMES [found.unsettled_bands [i]]
                          + "'s follower is still falling from the parts at the end of every pause: measured where it lies "
                            "lowest, it may read up to " + fixed (found.unsettled_high_db [i], 1) + " dB high";
         if (found.own_levels)
            noise_line += "\nsettling: the pauses it was measured in are too short for the gate's followers to fall to it: "
                          "measured by each band's own level there, where the gate closes only as far as its followers fall";
         break;
      }
      level = found.level;
      stretch_line = "stretch: " + fixed (found.longest_start, 3) + " " + fixed (found.longest_seconds, 3);
      if (found.padding_seconds > 0.0 || found.fade_seconds > 0.0)
      {
         padding_line = "padding: left out as no part of the recording: ";
         if (found.padding_seconds > 0.0)
            padding_line += fixed (found.padding_seconds, 2) + " s of " + padding_name (ears, found, original);
         if (found.fade_seconds > 0.0)
            padding_line += (found.padding_seconds > 0.0 ? " and " : "") + fixed (found.fade_seconds, 2)
                            + " s of fades from " + (found.padding_seconds > 0.0 ? "it" : "silence");
         padding_line += "\n";
      }
      change_lines = tell_changes (name, found.changes, level, opt);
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
             << change_lines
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

