#include "HostOptions.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace
{

// The whole text as a number, read in the C locale whatever the process's
// is; none for anything else. A number too large for a double is infinite.
std::optional<double> number_of (const juce::String &text)
{
   const std::string s = text.trim ().toStdString ();
   const char *first = s.data ();
   const char *last = first + s.size ();
   if (first != last && *first == '+' && last - first > 1 && first [1] != '-')
      ++first;
   double value = 0.0;
   const auto parsed = std::from_chars (first, last, value);
   if (first == last || parsed.ptr != last)
      return std::nullopt;
   if (parsed.ec == std::errc::result_out_of_range)
      return *first == '-' ? -HUGE_VAL : HUGE_VAL;
   if (parsed.ec != std::errc ())
      return std::nullopt;
   return value;
}

std::string number_text (double value)
{
   char text [32];
   const auto printed = std::to_chars (text, text + sizeof text, value);
   return std::string (text, printed.ptr);
}

// Reads "I=V": a parameter's index and its normalised value. Why not, or
// empty.
juce::String parse_assignment (const juce::String &text, int &index, float &value)
{
   const juce::String index_text = text.upToFirstOccurrenceOf ("=", false, false).trim ();
   const juce::String value_text = text.fromFirstOccurrenceOf ("=", false, false).trim ();
   if (index_text.isEmpty ())
      return "it gives no parameter index";
   const std::string digits = index_text.toStdString ();
   const auto parsed = std::from_chars (digits.data (), digits.data () + digits.size (), index);
   if (parsed.ec != std::errc () || parsed.ptr != digits.data () + digits.size () || index < 0)
      return index_text + " is not a parameter index: parameters are given by number (velq_host PLUGIN --info lists them)";
   if (value_text.isEmpty ())
      return "it gives no value";
   const auto number = number_of (value_text);
   if (! number || std::isnan (*number))
   {
      // A decimal comma, as a comma locale writes it.
      const auto with_point = number_of (value_text.replaceCharacter (',', '.'));
      if (with_point && *with_point >= 0.0 && *with_point <= 1.0)
         return "the value " + value_text + " is not a number: write its decimal point as a point, " + number_text (*with_point);
      return "the value " + value_text + " is not a number: values are 0 to 1, such as 0.3";
   }
   if (! (*number >= 0.0 && *number <= 1.0))
   {
      // Most likely a percentage.
      const juce::String hint = *number > 1.0 && *number <= 100.0
                                   ? ", for " + value_text + " % write " + juce::String (number_text (*number / 100.0))
                                   : juce::String ();
      return "the value " + value_text + " lies outside 0 to 1: values are 0 to 1" + hint;
   }
   value = float (*number);
   return {};
}

} // namespace

juce::String HostOptions::usage ()
{
   return "usage: velq_host PLUGIN.so [options]\n"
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
          "                         normalised value V, 0 to 1 (30 % is 0.3)\n"
          "  --set-at S:I=V         set parameter I to V when the audio reaches S seconds\n"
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
          "                         and read (default: the current folder; made when missing)\n";
}

juce::String HostOptions::parse (const juce::StringArray &args)
{
   for (int i = 0; i < args.size (); ++i)
   {
      const auto a = args [i];
      auto next = [&] () -> juce::String
      {
         return (i + 1 < args.size ()) ? args [++i] : juce::String ();
      };

      if (a == "--help")                help = true;
      else if (a == "--info")           info_only = true;
      else if (a == "--in")             input_wav = next ();
      else if (a == "--generate")       generate = next ();
      else if (a == "--seconds")        seconds = next ().getDoubleValue ();
      else if (a == "--rate")           sample_rate = next ().getDoubleValue ();
      else if (a == "--out")            output_wav = next ();
      else if (a == "--write-input")    input_copy_wav = next ();
      else if (a == "--block")          block_size = next ().getIntValue ();
      else if (a == "--random-blocks")  random_blocks_seed = next ().getIntValue ();
      else if (a == "--tempo")          tempo = next ().getDoubleValue ();
      else if (a == "--position")       start_ppq = next ().getDoubleValue ();
      else if (a == "--stopped")        playing = false;
      else if (a == "--midi-note")      midi_note = next ().getIntValue ();
      else if (a == "--state-roundtrip") state_roundtrip = true;
      else if (a == "--save-state")     save_state = next ();
      else if (a == "--load-state")     load_state = next ();
      else if (a == "--cycles")         cycles = next ().getIntValue ();
      else if (a == "--editor")         editor_seconds = next ().getDoubleValue ();
      else if (a == "--editor-cycles")  editor_cycles = next ().getIntValue ();
      else if (a == "--screenshot")     screenshot = next ();
      else if (a == "--script")         script = next ();
      else if (a == "--work")           work = next ();
      else if (a == "--measure-from")   measure_from = next ().getDoubleValue ();
      else if (a == "--timesig")
      {
         const auto t = next ();
         time_sig_num = t.upToFirstOccurrenceOf ("/", false, false).getIntValue ();
         time_sig_den = t.fromFirstOccurrenceOf ("/", false, false).getIntValue ();
      }
      else if (a == "--param")
      {
         const auto p = next ();
         if (! p.contains ("="))
            return "bad --param, expected I=V: " + p;
         int index = 0;
         float value = 0.0f;
         const auto why = parse_assignment (p, index, value);
         if (why.isNotEmpty ())
            return "--param " + p + ": " + why;
         params [index] = value;
      }
      else if (a == "--set-at")
      {
         const auto p = next ();
         if (! p.contains (":") || ! p.contains ("="))
            return "bad --set-at, expected S:I=V: " + p;
         const auto time_text = p.upToFirstOccurrenceOf (":", false, false).trim ();
         const auto seconds = number_of (time_text);
         if (! seconds || ! std::isfinite (*seconds) || *seconds < 0.0)
            return "--set-at " + p + ": the time " + time_text + " is not a number of seconds from 0 on";
         TimedParam timed { *seconds, 0, 0.0f };
         const auto why = parse_assignment (p.fromFirstOccurrenceOf (":", false, false), timed.index, timed.value);
         if (why.isNotEmpty ())
            return "--set-at " + p + ": " + why;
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
