#include "HostOptions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <optional>
#include <string>

namespace
{

// The rule for every number of the line: written as in C, with a point for
// the decimal point and an optional exponent, and an optional sign in front;
// nothing else around it but blanks. The value in the C locale whatever the
// process's is; none for anything else.
std::string number_body (const juce::String &text)
{
   std::string s = text.trim ().toStdString ();
   // from_chars takes no "+", which a user may well write.
   if (s.size () > 1 && s [0] == '+' && s [1] != '-')
      s.erase (0, 1);
   return s;
}

std::optional<double> number_of (const juce::String &text)
{
   const std::string s = number_body (text);
   const char *first = s.data ();
   const char *last = first + s.size ();
   double value = 0.0;
   const auto parsed = std::from_chars (first, last, value);
   if (first == last || parsed.ptr != last)
      return std::nullopt;
   if (parsed.ec == std::errc::result_out_of_range)
   {
      // Too large is infinite; too small to hold (1e-400) is 0 or the
      // nearest that a double holds, as C's reading gives it.
      static const locale_t c_locale = ::newlocale (LC_ALL_MASK, "C", locale_t (0));
      return ::strtod_l (s.c_str (), nullptr, c_locale);
   }
   if (parsed.ec != std::errc ())
      return std::nullopt;
   return value;
}

// A number's text divided by 100, exactly as written ("1.0000001" gives
// "0.010000001"): the double's own digits would add a rounding's tail. The
// text is one that number_of read, of a value from 1 to 100.
juce::String hundredth_of (const juce::String &text)
{
   const std::string s = number_body (text);
   const size_t e = s.find_first_of ("eE");
   const std::string mantissa = s.substr (0, e);
   int exponent = 0;
   if (e != std::string::npos)
      std::from_chars (s.data () + e + 1 + (s [e + 1] == '+'), s.data () + s.size (), exponent);
   std::string digits;
   int point = 0;   // digits before the decimal point
   bool seen_point = false;
   for (const char c : mantissa)
   {
      if (c == '.')
         seen_point = true;
      else
      {
         digits += c;
         point += seen_point ? 0 : 1;
      }
   }
   point += exponent - 2;
   const size_t first = digits.find_first_not_of ('0');
   point -= int (first);
   digits = digits.substr (first);
   digits.erase (digits.find_last_not_of ('0') + 1);
   std::string result;
   if (point <= 0)
      result = "0." + std::string (size_t (-point), '0') + digits;
   else if (size_t (point) >= digits.size ())
      result = digits + std::string (size_t (point) - digits.size (), '0');
   else
      result = digits.substr (0, size_t (point)) + "." + digits.substr (size_t (point));
   return juce::String (result);
}

// Reads "I=V": a parameter's index and its normalised value. Why not, or
// empty.
juce::String parse_assignment (const juce::String &text, int &index, float &value)
{
   const juce::String index_text = text.upToFirstOccurrenceOf ("=", false, false).trim ();
   const juce::String value_text = text.fromFirstOccurrenceOf ("=", false, false).trim ();
   if (index_text.isEmpty ())
      return "it gives no parameter index";
   const std::string digits = number_body (index_text);
   const auto parsed = std::from_chars (digits.data (), digits.data () + digits.size (), index);
   if (digits [0] == '-' || parsed.ec != std::errc () || parsed.ptr != digits.data () + digits.size ())
      return index_text + " is not a parameter index: parameters are given by number (velq_host PLUGIN --info lists them)";
   if (value_text.isEmpty ())
      return "it gives no value";
   const auto number = number_of (value_text);
   if (! number || std::isnan (*number))
   {
      // A decimal comma, as a comma locale writes it.
      const juce::String point_text = value_text.replaceCharacter (',', '.');
      const auto with_point = number_of (point_text);
      if (with_point && *with_point >= 0.0 && *with_point <= 1.0)
         return "the value " + value_text + " is not a number: write its decimal point as a point, " + point_text;
      return "the value " + value_text + " is not a number: values are 0 to 1, such as 0.3";
   }
   if (! (*number >= 0.0 && *number <= 1.0))
   {
      // Most likely a percentage.
      const juce::String hint = *number > 1.0 && *number <= 100.0
                                   ? ", for " + value_text + " % write " + hundredth_of (value_text)
                                   : juce::String ();
      return "the value " + value_text + " lies outside 0 to 1: values are 0 to 1" + hint;
   }
   value = float (*number);
   return {};
}

// A number of the line within -limit to limit, a whole number; why not,
// or empty.
juce::String number_within (const juce::String &text, int limit, double &value)
{
   const auto number = number_of (text);
   if (! number || ! (*number >= -limit && *number <= limit))
      return text + " is not a number from -" + juce::String (limit) + " to " + juce::String (limit);
   value = *number;
   return {};
}

// Reads "START,LENGTH" in seconds; why not, or empty.
juce::String parse_stretch (const juce::String &text, double &start, double &length)
{
   if (! text.containsChar (','))
      return "expected START,LENGTH in seconds, such as 12.5,2";
   const auto start_text = text.upToFirstOccurrenceOf (",", false, false).trim ();
   const auto length_text = text.fromFirstOccurrenceOf (",", false, false).trim ();
   const auto number = number_of (start_text);
   if (! number || ! std::isfinite (*number) || *number < 0.0)
      return "the start " + start_text + " is not a number of seconds from 0 on";
   const auto span = number_of (length_text);
   if (! span || ! std::isfinite (*span) || *span <= 0.0)
      return "the length " + length_text + " is not a number of seconds above 0";
   start = *number;
   length = *span;
   return {};
}

} // namespace

juce::String HostOptions::usage ()
{
   return "usage: velq_host PLUGIN.so [options]\n"
          "       velq_host --measure FILE [--stretch START,LENGTH] [--offset DB]\n"
          "  --help                 print this text\n"
          "  --info                 print the plug-in's identity and exit\n"
          "  --in FILE.wav          process this mono or stereo audio file, known by its content\n"
          "                         (WAV, RF64, AIFF, FLAC...; default: a generated signal)\n"
          "  --generate KIND        sine | noise | impulse | ramp | noisy | silence (default noisy)\n"
          "  --seconds S            length of a generated signal (default 4)\n"
          "  --rate HZ              sample rate of a generated signal (default 44100)\n"
          "  --out FILE.wav         write the processed audio (32-bit float WAV), whole or not at\n"
          "                         all; from --in, with its channels, fed on through the\n"
          "                         plug-in's latency and lined up with the input\n"
          "  --write-input FILE.wav write the audio that was fed in (32-bit float)\n"
          "  --block N              host block size (default 512)\n"
          "  --random-blocks SEED   random block sizes from 1 to the block size\n"
          "  --tempo BPM            host tempo (default 120)\n"
          "  --timesig N/D          host time signature (default 4/4)\n"
          "  --position PPQ         start position in quarter notes (default 0)\n"
          "  --stopped              transport not playing\n"
          "  --midi-note N          send note N at the start, released half way\n"
          "  --param I=V            set parameter I (its number, as --info lists it) to the\n"
          "                         normalised value V, 0 to 1 (30 % is 0.3); once each\n"
          "  --set-at S:I=V         set parameter I to V at the first block from S seconds on;\n"
          "                         a time no block reaches is warned of at the end\n"
          "  --measure-from S       measure the noisy signal's levels from S seconds on (default 0)\n"
          "  --state-roundtrip      restore the state into a second instance and compare\n"
          "  --save-state FILE      write the plug-in's state chunk to FILE\n"
          "  --load-state FILE      hand FILE to the plug-in as its state chunk before processing\n"
          "  --cycles N             first load, run and unload the plug-in N times\n"
          "  --editor S             open the editor for S seconds while audio runs in real time\n"
          "                         (needs a display; under xvfb-run on a headless machine)\n"
          "  --editor-cycles N      open and close the editor N times (default 1)\n"
          "  --screenshot FILE.png  save the editor's window at the end of the last opening\n"
          "  --script FILE          open the editor and play the pointer and key actions in FILE\n"
          "                         into its window while audio runs (needs a display)\n"
          "  --work FOLDER          where the script's screenshots, states and audio are written\n"
          "                         and read (default: the current folder; made when missing)\n"
          "  --measure FILE         load no plug-in: hear the file's noise with the gate's own\n"
          "                         band split and level followers, at the rate the plug-in\n"
          "                         runs (below 44100 Hz as at 44100 Hz), the channels linked\n"
          "                         as the gate links them, in one pass; print each band's\n"
          "                         level and the threshold setting at it, then the --param\n"
          "                         options that set the eight thresholds there. The noise-only\n"
          "                         frames (about 46 ms) are the quiet, steady cluster: from\n"
          "                         the quietest 3 dB of frames that hold a quarter second,\n"
          "                         each band keeps those within three spreads (2 to 4 dB) of\n"
          "                         the cluster's median, in runs of three frames or more. A\n"
          "                         band's level is the mean of the gate's follower over all of\n"
          "                         them. A cluster whose spectrum lies above the floor the\n"
          "                         file keeps under everything (held notes) is no noise: then\n"
          "                         nothing is printed but the reason, exit 1. A file of\n"
          "                         steady noise alone is measured whole and warned of\n"
          "  --stretch START,LENGTH with --measure: measure these seconds as the noise instead\n"
          "                         (less where a follower still rises from the silence before\n"
          "                         the file: SUB's first 0.34 s at 44100 Hz); a stretch past\n"
          "                         the end or holding digital silence is refused\n"
          "  --offset DB            with --measure: every threshold DB from the noise's level\n"
          "                         (-100 to 100; up when positive)\n"
          "Every option's value is given, and not empty. I is a whole number, V and S are\n"
          "written as in C: a point for the decimal point, an exponent if wanted (3e-1), a\n"
          "sign if wanted (+0.3); a value too small to hold (1e-400) is 0.\n";
}

juce::String HostOptions::parse (const juce::StringArray &args)
{
   // An empty value is most often a variable that a script left unset: taken
   // as no option at all, "--in" would process the test signal.
   static const juce::StringArray with_value { "--in", "--generate", "--seconds", "--rate", "--out", "--write-input",
                                               "--block", "--random-blocks", "--tempo", "--timesig", "--position",
                                               "--midi-note", "--param", "--set-at", "--measure-from", "--save-state",
                                               "--load-state", "--cycles", "--editor", "--editor-cycles",
                                               "--screenshot", "--script", "--work", "--measure", "--stretch",
                                               "--offset" };
   // What --measure takes besides its file.
   static const juce::StringArray with_measure { "--measure", "--stretch", "--offset", "--help" };
   juce::StringArray given;
   for (int i = 0; i < args.size (); ++i)
   {
      const auto a = args [i];
      juce::String value;
      if (with_value.contains (a))
      {
         if (i + 1 >= args.size ())
            return a + " needs a value after it";
         value = args [++i];
         if (value.isEmpty ())
            return a + " is given an empty value";
      }

      if (a.startsWith ("--"))
         given.add (a);
      if (a == "--help")                help = true;
      else if (a == "--info")           info_only = true;
      else if (a == "--in")             input_wav = value;
      else if (a == "--generate")       generate = value;
      else if (a == "--seconds")        seconds = value.getDoubleValue ();
      else if (a == "--rate")           sample_rate = value.getDoubleValue ();
      else if (a == "--out")            output_wav = value;
      else if (a == "--write-input")    input_copy_wav = value;
      else if (a == "--block")          block_size = value.getIntValue ();
      else if (a == "--random-blocks")  random_blocks_seed = value.getIntValue ();
      else if (a == "--tempo")          tempo = value.getDoubleValue ();
      else if (a == "--position")       start_ppq = value.getDoubleValue ();
      else if (a == "--stopped")        playing = false;
      else if (a == "--midi-note")      midi_note = value.getIntValue ();
      else if (a == "--state-roundtrip") state_roundtrip = true;
      else if (a == "--save-state")     save_state = value;
      else if (a == "--load-state")     load_state = value;
      else if (a == "--cycles")         cycles = value.getIntValue ();
      else if (a == "--editor")         editor_seconds = value.getDoubleValue ();
      else if (a == "--editor-cycles")  editor_cycles = value.getIntValue ();
      else if (a == "--screenshot")     screenshot = value;
      else if (a == "--script")         script = value;
      else if (a == "--work")           work = value;
      else if (a == "--measure-from")   measure_from = value.getDoubleValue ();
      else if (a == "--measure")        measure_file = value;
      else if (a == "--stretch")
      {
         const auto why = parse_stretch (value, stretch_start, stretch_length);
         if (why.isNotEmpty ())
            return "--stretch " + value + ": " + why;
         stretch_given = true;
         stretch_text = value;
      }
      else if (a == "--offset")
      {
         const auto why = number_within (value, 100, offset_db);
         if (why.isNotEmpty ())
            return "--offset " + value + ": " + why + " (dB)";
      }
      else if (a == "--timesig")
      {
         time_sig_num = value.upToFirstOccurrenceOf ("/", false, false).getIntValue ();
         time_sig_den = value.fromFirstOccurrenceOf ("/", false, false).getIntValue ();
      }
      else if (a == "--param")
      {
         if (! value.contains ("="))
            return "bad --param, expected I=V: " + value;
         int index = 0;
         float setting = 0.0f;
         const auto why = parse_assignment (value, index, setting);
         if (why.isNotEmpty ())
            return "--param " + value + ": " + why;
         // Which of two would hold is a guess the line should not leave.
         if (params.count (index) != 0)
            return "--param " + value + ": parameter " + juce::String (index) + " is set twice";
         params [index] = setting;
      }
      else if (a == "--set-at")
      {
         if (! value.contains (":") || ! value.contains ("="))
            return "bad --set-at, expected S:I=V: " + value;
         const auto time_text = value.upToFirstOccurrenceOf (":", false, false).trim ();
         const auto at = number_of (time_text);
         if (! at || ! std::isfinite (*at) || *at < 0.0)
            return "--set-at " + value + ": the time " + time_text + " is not a number of seconds from 0 on";
         TimedParam timed { *at, 0, 0.0f, value };
         const auto why = parse_assignment (value.fromFirstOccurrenceOf (":", false, false), timed.index, timed.value);
         if (why.isNotEmpty ())
            return "--set-at " + value + ": " + why;
         for (const auto &t : timed_params)
            if (t.index == timed.index && t.seconds == timed.seconds)
               return "--set-at " + value + ": parameter " + juce::String (timed.index) + " is set twice at "
                      + time_text + " seconds";
         timed_params.push_back (timed);
      }
      else if (a.startsWith ("--"))
         return "unknown option " + a;
      else if (plugin_path.isEmpty ())
         plugin_path = a;
      else
         return "unexpected argument " + a;
   }

   if (help)
      return {};
   if (measure_file.isNotEmpty ())
   {
      if (plugin_path.isNotEmpty ())
         return "--measure loads no plug-in: give it the file alone, not " + plugin_path;
      for (const auto &option : given)
         if (! with_measure.contains (option))
            return "--measure takes no " + option + ": only --stretch and --offset";
      return {};
   }
   if (stretch_given || given.contains ("--offset"))
      return "--stretch and --offset go with --measure";
   if (plugin_path.isEmpty ())
      return "no plug-in given";
   if (block_size < 1 || block_size > 65536)
      return "block size must lie between 1 and 65536";
   if (! (sample_rate >= 8000.0 && sample_rate <= 768000.0))
      return "sample rate must lie between 8000 and 768000 Hz";
   if (! (seconds > 0.0 && seconds <= 3600.0))
      return "length must lie between 0 and 3600 seconds";
   // A generated signal is made whole in memory before it plays.
   if (input_wav.isEmpty () && ! info_only && seconds * sample_rate > 3600.0 * 48000.0)
      return "a generated signal is made whole in memory: at most an hour at 48000 Hz (172800000 frames)";
   if (time_sig_num < 1 || time_sig_den < 1)
      return "bad time signature";
   if (midi_note > 127)
      return "MIDI note must lie between 0 and 127";
   if (cycles < 0 || cycles > 100000)
      return "cycles must lie between 0 and 100000";
   if (! (editor_seconds >= 0.0 && editor_seconds <= 3600.0))
      return "editor time must lie between 0 and 3600 seconds";
   if (editor_cycles < 1 || editor_cycles > 10000)
      return "editor cycles must lie between 1 and 10000";
   if (screenshot.isNotEmpty () && editor_seconds <= 0.0)
      return "a screenshot needs --editor";
   if (script.isNotEmpty () && (editor_seconds > 0.0 || info_only))
      return "--script opens the editor itself: no --editor or --info with it";
   if (work.isNotEmpty () && script.isEmpty ())
      return "--work names the folder of a script's files: it needs --script";
   return {};
}
