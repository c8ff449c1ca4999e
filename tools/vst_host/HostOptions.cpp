/*
 * Turns the command line into the fields of a HostOptions, or into one text that says why it was
 * refused; an empty text means success. parse walks the arguments once: plain numbers go through a
 * range rule, "I=V" through parse_assignment and "START,LENGTH" through parse_stretch. Only then,
 * with all options known, does it check which of them go together in the chosen mode. The fields'
 * defaults also mean "not asked for", so several checks look at the options seen instead. usage
 * repeats the ranges and signal kinds by hand, so a change to a rule needs the same change there.
 */
#include "HostOptions.h"

#include "HostNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <type_traits>

namespace
{

// A number's text divided by 100, exactly as written ("1.0000001" gives
// "0.010000001"): the double's own digits would add a rounding's tail. The
// text is one that host_number read, of a value from 1 to 100.
juce::String hundredth_of (const juce::String &text)
{
   const std::string s = host_number_body (text);
   const size_t e = s.find_first_of ("eE");
   // Without an exponent e is npos, and substr then takes the whole text as the mantissa.
   const std::string mantissa = s.substr (0, e);
   int exponent = 0;
   // std::from_chars reads a minus but no leading plus, so a plus after the e is stepped over:
   // "3e+1" is read from its "1". With no exponent the 0 set above stands.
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
         // Only digits before the point count, so "12.5" gives the digits "125" with point 2.
         // Leading zeros count too for now and are taken off again below.
         point += seen_point ? 0 : 1;
      }
   }
   // Dividing by 100 moves the point two places left, and the exponent moves it right. "30" has
   // point 2 and ends at 0, and "3e1" has point 1, plus 1, minus 2, also 0: both give "0.3".
   point += exponent - 2;
   // The value is at least 1, so a digit other than 0 exists and the search finds one; for a zero
   // it would return npos and substr would throw. Each leading zero dropped moves the point one
   // place: "0.5e2" has the digits "05" and point 1, which become "5" and point 0, written "0.5".
   const size_t first = digits.find_first_not_of ('0');
   point -= int (first);
   digits = digits.substr (first);
   // Trailing zeros go whether they stood before or after the point, since point already holds the
   // magnitude. "100" becomes the digit "1" with point 1.
   digits.erase (digits.find_last_not_of ('0') + 1);
   std::string result;
   // With point at 0 or below, the result needs zeros after "0.": "1.5" has point -1 and gives
   // "0.015". When point reaches the digits' end, zeros fill up a whole number, as "100" gives
   // "1". The last case puts the point inside the digits; it takes a text a hair above 100 whose
   // double still rounds to 100.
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
   // Splits at the first "=", with blanks around either part ignored. Both callers have made sure
   // that an "=" is there; without one the whole text would count as the index.
   const juce::String index_text = text.upToFirstOccurrenceOf ("=", false, false).trim ();
   const juce::String value_text = text.fromFirstOccurrenceOf ("=", false, false).trim ();
   if (index_text.isEmpty ())
      return "it gives no parameter index";
   const std::string digits = host_number_body (index_text);
   // index is written here, before the value is looked at, so a refused assignment can leave it
   // changed. Callers use index and value only when the returned text is empty.
   const auto parsed = std::from_chars (digits.data (), digits.data () + digits.size (), index);
   // The minus is tested by itself because from_chars reads "-0" as a plain 0. The error code
   // catches a number too large for int, and the end pointer catches a tail, as in "3x" or "3.5".
   if (digits [0] == '-' || parsed.ec != std::errc () || parsed.ptr != digits.data () + digits.size ())
      return index_text + " is not a parameter index: parameters are given by number (velq_host PLUGIN --info lists them)";
   if (value_text.isEmpty ())
      return "it gives no value";
   const auto number = host_number (value_text);
   // NaN is turned away here because it would fail the range test below and be reported as outside
   // 0 to 1, which does not describe it.
   if (! number || std::isnan (*number))
   {
      // A decimal comma, as a comma locale writes it.
      const juce::String point_text = value_text.replaceCharacter (',', '.');
      // The comma is only blamed when the repaired text would be accepted: "0,3" is answered with
      // "0.3", while "30,5" becomes 30.5, lies out of range and gets the general message.
      const auto with_point = host_number (point_text);
      if (with_point && *with_point >= 0.0 && *with_point <= 1.0)
         return "the value " + value_text + " is not a number: write its decimal point as a point, " + point_text;
      return "the value " + value_text + " is not a number: values are 0 to 1, such as 0.3";
   }
   // An infinite value also ends up here. The hint is built only above 1 and up to 100, which is
   // the range hundredth_of needs: 30 is answered with "for 30 % write 0.3", while 150 and -0.5
   // get the range alone.
   if (! (*number >= 0.0 && *number <= 1.0))
   {
      // Most likely a percentage.
      const juce::String hint = *number > 1.0 && *number <= 100.0
                                   ? ", for " + value_text + " % write " + hundredth_of (value_text)
                                   : juce::String ();
      return "the value " + value_text + " lies outside 0 to 1: values are 0 to 1" + hint;
   }
   // Narrowing cannot leave the range: 0 and 1 are exact in a float, and a value between them
   // rounds to one between them or to one of the two.
   value = float (*number);
   return {};
}

} // namespace

juce::String HostOptions::usage ()
{
   // The adjacent literals join into one string. The ranges and defaults in it are typed out, not
   // taken from the rules below or from the fields' initial values, so they have to be kept in
   // step by hand.
   return "usage: velq_host PLUGIN.so [options]\n"
          "       velq_host --measure FILE [--stretch START,LENGTH] [--offset DB] [--param I=V...]\n"
          "                 [--padding-of ORIGINAL]\n"
          "  --help                 print this text\n"
          "  --info                 print the plug-in's identity and exit: its latency at --rate,\n"
          "                         its parameters with --param and --load-state, after --cycles\n"
          "  --in FILE.wav          process this mono or stereo audio file, known by its content\n"
          "                         (WAV, RF64, AIFF, FLAC...; default: a generated signal)\n"
          "  --generate KIND        sine | noise | impulse | ramp | noisy | silence (default noisy)\n"
          "  --seconds S            length of a generated signal, more than 0 up to 3600 (default 4)\n"
          "  --rate HZ              sample rate of a generated signal, 8000 to 768000 (default 44100)\n"
          "  --out FILE.wav         write the processed audio (32-bit float WAV), whole or not at\n"
          "                         all; from --in, with its channels, fed on through the\n"
          "                         plug-in's latency and lined up with the input\n"
          "  --write-input FILE.wav write the audio that was fed in (32-bit float)\n"
          "  --block N              host block size, 1 to 65536 (default 512)\n"
          "  --random-blocks SEED   random block sizes from 1 to the block size; SEED from 1 on\n"
          "  --tempo BPM            host tempo, 1 to 1000 (default 120)\n"
          "  --timesig N/D          host time signature, N and D 1 to 64 (default 4/4)\n"
          "  --position PPQ         start position in quarter notes (default 0)\n"
          "  --stopped              transport not playing\n"
          "  --midi-note N          send note N (0 to 127) at the start, released half way\n"
          "  --param I=V            set parameter I (its number, as --info lists it) to the\n"
          "                         normalised value V, 0 to 1 (30 % is 0.3); once each\n"
          "  --set-at S:I=V         set parameter I to V at the first block from S seconds on;\n"
          "                         the changes of a parameter in the order of their times; a time\n"
          "                         no block of the audio reaches is warned of and changes nothing\n"
          "  --measure-from S       measure the noisy signal's levels from S seconds on (default 0)\n"
          "  --check                with --in: hear the result beside the input as it is written\n"
          "                         and say in one line how far the noise fell in the pauses\n"
          "                         between the parts (those at the thresholds and those where\n"
          "                         it lies higher) and how far the loudest and the quietest\n"
          "                         part moved: \"result: ...\" on stdout, or a \"warning: ...\"\n"
          "                         line on stderr, with the way out, where the pauses fell less\n"
          "                         than the thresholds promise or a part lost more than 3 dB\n"
          "  --state-roundtrip      restore the state into a second instance and compare\n"
          "  --save-state FILE      write the plug-in's state chunk to FILE\n"
          "  --load-state FILE      hand FILE to the plug-in as its state chunk before processing\n"
          "  --cycles N             first load, run and unload the plug-in N times (up to 100000)\n"
          "  --editor S             open the editor for S seconds while audio runs in real time\n"
          "                         (needs a display; under xvfb-run on a headless machine)\n"
          "  --editor-cycles N      open and close the editor N times, 1 to 10000 (default 1)\n"
          "  --screenshot FILE.png  save the editor's window at the end of the last opening\n"
          "  --script FILE          open the editor and play the pointer and key actions in FILE\n"
          "                         into its window while audio runs (needs a display)\n"
          "  --work FOLDER          where the script's screenshots, states and audio are written\n"
          "                         and read (default: the current folder; made when missing)\n"
          "  --measure FILE         load no plug-in: hear the file's noise with the gate's own\n"
          "                         band split and level followers, at the rate the plug-in\n"
          "                         runs (below 44100 Hz as at 44100 Hz), the channels linked\n"
          "                         as the gate links them, in one pass, then its quiet\n"
          "                         stretches again for their spectra; print each band's\n"
          "                         level and the threshold setting at it, then the --param\n"
          "                         options that set the eight thresholds there. Padding is\n"
          "                         left out: digital silence, a constant offset, an editor's\n"
          "                         dither of any word length, plain or shaped, scaled by a\n"
          "                         gain since, dither that lies only where the recording is\n"
          "                         not, far under its noise, any sound that lies only\n"
          "                         before the first part, after the last and in gaps with\n"
          "                         the noise on each side, under it by 6 dB in some band,\n"
          "                         and a fade from them. The noise is\n"
          "                         the quiet, steady cluster of the rest, frames of about\n"
          "                         46 ms: from the quietest 3 dB of frames that hold a\n"
          "                         quarter second, those whose mean band level lies within\n"
          "                         three spreads (2 to 8 dB) of the cluster's and whose bands\n"
          "                         lie, against it, within three spreads (2 to 4 dB) of the\n"
          "                         cluster's, in runs of three frames or more, in pauses\n"
          "                         apart by louder parts. Lines in the pauses' spectra that\n"
          "                         hold and keep their frequencies from pause to pause are a\n"
          "                         hum or a whine, and noise; lines that come and go, change\n"
          "                         or lie in one stretch are notes, left out, and a file of\n"
          "                         nothing else is refused: nothing is printed but the\n"
          "                         reason, exit 1. A band's level is the mean of the gate's\n"
          "                         follower over the pauses kept, whole but for what stands\n"
          "                         out of the noise and a follower's fall after it. A file of\n"
          "                         steady noise alone is measured whole and warned of; so is\n"
          "                         a noise that changes over the file, as a whole or in a\n"
          "                         band; one with less than a quarter second of frames free\n"
          "                         of padding is refused. A sample that is no number or\n"
          "                         beyond 65536 is heard as silence, as the plug-in takes it,\n"
          "                         and warned of\n"
          "  --stretch START,LENGTH with --measure: measure these seconds as the noise instead,\n"
          "                         a quarter of a second or more\n"
          "                         (less where a follower still rises from the silence before\n"
          "                         the file: SUB's first 0.34 s at 44100 Hz), leaving out a\n"
          "                         follower still falling from a sound before it, and saying\n"
          "                         so, and the tones it holds; a stretch past the end, holding\n"
          "                         padding, or tones that come and go in it, is refused\n"
          "  --offset DB            with --measure: every threshold DB from the noise's level\n"
          "                         (-100 to 100; up when positive)\n"
          "  --param I=V            with --measure: threshold I (0, 2, ... 14) at V in place of\n"
          "                         the measured one, in its row and in the --param options\n"
          "  --padding-of ORIGINAL  with --measure: FILE was brought to another rate from\n"
          "                         ORIGINAL; the padding found there (dither on its grid,\n"
          "                         which no grid shows after resampling) is left out of FILE\n"
          "Every option's value is given, and not empty. An option is given once (--param\n"
          "and --set-at once for each parameter and time), and only where its mode uses it.\n"
          "No two files written are one file, and none is a file read, by any path.\n"
          "Every number is written as in C, the whole value a number: a point for the\n"
          "decimal point, an exponent if wanted (3e-1), a sign if wanted (+0.3); a value too\n"
          "small to hold (1e-400) is 0. N, I, SEED and HZ are whole numbers in digits. A\n"
          "number outside its range is refused.\n"
          "Paths are taken from the folder the host was started in; every file named is\n"
          "checked before any audio runs.\n";
}

namespace
{

// The options' numbers, each by the one rule and its range.
const Host_Number_Rule SECONDS_RULE { "the length", 0.0, 3600.0, false, true, " seconds" };
const Host_Number_Rule RATE_RULE { "the sample rate", 8000.0, 768000.0, true, false, " Hz" };
const Host_Number_Rule BLOCK_RULE { "the block size", 1.0, 65536.0, true };
// The seed starts at 1 because random_blocks_seed uses 0 for "fixed block size". The upper end is
// the largest 32-bit int, the field's type, so the cast in parse cannot overflow.
const Host_Number_Rule SEED_RULE { "the seed", 1.0, 2147483647.0, true };
const Host_Number_Rule TEMPO_RULE { "the tempo", 1.0, 1000.0, false, false, " BPM" };
const Host_Number_Rule TIME_SIG_RULE { "each part of the time signature", 1.0, 64.0, true };
const Host_Number_Rule POSITION_RULE { "the position", -1e9, 1e9, false, false, " quarter notes" };
// Note 0 is a real note, which is why midi_note uses -1, outside this range, for "no note".
const Host_Number_Rule NOTE_RULE { "the MIDI note", 0.0, 127.0, true };
const Host_Number_Rule MEASURE_RULE { "the time", 0.0, 3600.0, false, false, " seconds" };
const Host_Number_Rule CYCLES_RULE { "the number of cycles", 0.0, 100000.0, true };
// A time of 0 is excluded because the checks at the end of parse read editor_seconds at 0 as "no
// editor asked for".
const Host_Number_Rule EDITOR_RULE { "the editor's time", 0.0, 3600.0, false, true, " seconds" };
const Host_Number_Rule EDITOR_CYCLES_RULE { "the number of openings", 1.0, 10000.0, true };

const Host_Number_Rule OFFSET_RULE { "the offset", -100.0, 100.0, false, false, " dB" };
const Host_Number_Rule START_RULE { "the start", 0.0, 1e9, false, false, " seconds" };
const Host_Number_Rule LENGTH_RULE { "the length", 0.0, 1e9, false, true, " seconds" };
// The least a noise holds where the measure looks for it itself: a
// shorter stretch gives a level no steadier than a noise it would refuse.
constexpr double LEAST_STRETCH_SECONDS = 0.25;

// Reads "START,LENGTH" in seconds; why not, or empty.
juce::String parse_stretch (const juce::String &text, double &start, double &length)
{
   if (! text.containsChar (','))
      return "expected START,LENGTH in seconds, such as 12.5,2";
   // The split is at the first comma, so "12.5,2" gives start 12.5 and length 2, and anything
   // after a second comma stays in the length's text. The length is read only when the start was
   // good, so the first fault is the one reported. start may already be set when the length is
   // refused.
   auto why = host_read_number (text.upToFirstOccurrenceOf (",", false, false), START_RULE, start);
   if (why.isEmpty ())
      why = host_read_number (text.fromFirstOccurrenceOf (",", false, false), LENGTH_RULE, length);
   // Exactly 0.25 passes and 0.2 does not. This comes on top of the rule's own range, whose lower
   // end is 0.
   if (why.isEmpty () && length < LEAST_STRETCH_SECONDS)
      why = "shorter than the quarter of a second the measure takes a noise from: name 0.25 seconds or more";
   return why;
}

// The list decides what --generate accepts and is also printed in its refusal. The comparison is
// case-sensitive, so "Sine" is refused.
const juce::StringArray SIGNAL_KINDS { "sine", "noise", "impulse", "ramp", "noisy", "silence" };

} // namespace

// Returns the first fault met, in the order of the line and then of the mode checks. Fields set
// before a fault keep their new values, so the object is of use only after an empty return. It
// expects a freshly made object: defaults are not restored, and params and timed_params keep what
// an earlier call put there.
juce::String HostOptions::parse (const juce::StringArray &args)
{
   // An empty value is most often a variable that a script left unset: taken
   // as no option at all, "--in" would process the test signal.
   static const juce::StringArray with_value { "--in", "--generate", "--seconds", "--rate", "--out", "--write-input",
                                               "--block", "--random-blocks", "--tempo", "--timesig", "--position",
                                               "--midi-note", "--param", "--set-at", "--measure-from", "--save-state",
                                               "--load-state", "--cycles", "--editor", "--editor-cycles",
                                               "--screenshot", "--script", "--work", "--measure", "--stretch",
                                               "--offset", "--padding-of" };
   // What --measure takes besides its file.
   static const juce::StringArray with_measure { "--measure", "--stretch", "--offset", "--param", "--padding-of", "--help" };
   // Which of two values would hold is a guess the line should not leave;
   // these two are given once for each parameter and time.
   static const juce::StringArray repeatable { "--param", "--set-at" };
   // A switch given twice is a slip too: the line meant something else.
   static const juce::StringArray switches { "--info", "--stopped", "--state-roundtrip", "--check" };
   // Holds every option as typed. The mode checks need it because a field cannot show that its
   // default was asked for: "--tempo 120" leaves tempo as it was, yet has to be refused with
   // --info.
   juce::StringArray given;
   juce::StringPairArray first_values;
   for (int i = 0; i < args.size (); ++i)
   {
      const auto a = args [i];
      juce::String value;
      if (with_value.contains (a))
      {
         // Has to come before the read below: a StringArray gives an empty string past its end, so
         // a missing value would be reported as an empty one.
         if (i + 1 >= args.size ())
            return a + " needs a value after it";
         // Stepping i here keeps the value from being read as an argument of its own. It is taken
         // whatever it starts with, which lets a negative number through, as in "--position -8".
         value = args [++i];
         if (value.isEmpty ())
            return a + " is given an empty value";
         if (! repeatable.contains (a) && given.contains (a))
            return a + " is given twice (" + first_values [a] + " and " + value + "): give it once";
         // Kept for the message about an option given twice, which quotes both values. Repeatable
         // options overwrite their entry, but that message is not reached for them.
         first_values.set (a, value);
      }
      else if (switches.contains (a) && given.contains (a))
         return a + " is given twice: give it once";
      // The option's value read by its rule; why not, or empty.
      const auto number = [&a, &value] (const Host_Number_Rule &rule, auto &into) -> juce::String {
         // Every number is read as a double and then cast to the field's type. The rules used for
         // int fields have limits that fit an int. On a refusal the lambda returns before the
         // cast, so the field keeps its old value.
         double read = 0.0;
         const auto why = host_read_number (value, rule, read);
         if (why.isNotEmpty ())
            return a + " " + value + ": " + why;
         into = static_cast<std::remove_reference_t<decltype (into)>> (read);
         return {};
      };
      juce::String why;

      // Added only after the repeat checks above, otherwise an option would count as its own
      // repetition. Unknown options are added too, but the end of the chain below refuses them.
      if (a.startsWith ("--"))
         given.add (a);
      // --help only sets a flag and the loop goes on, so a fault elsewhere on the line is still
      // reported. Branches that read a plain number leave their reason in why for the shared test
      // after the chain; the others return at once with their option named.
      if (a == "--help")                help = true;
      else if (a == "--info")           info_only = true;
      else if (a == "--in")             input_wav = value;
      else if (a == "--generate")
      {
         if (! SIGNAL_KINDS.contains (value))
            return "--generate " + value + ": no such signal; the kinds are " + SIGNAL_KINDS.joinIntoString (", ");
         generate = value;
      }
      else if (a == "--seconds")        why = number (SECONDS_RULE, seconds);
      else if (a == "--rate")           why = number (RATE_RULE, sample_rate);
      else if (a == "--out")            output_wav = value;
      else if (a == "--write-input")    input_copy_wav = value;
      else if (a == "--block")          why = number (BLOCK_RULE, block_size);
      else if (a == "--random-blocks")  why = number (SEED_RULE, random_blocks_seed);
      else if (a == "--tempo")          why = number (TEMPO_RULE, tempo);
      else if (a == "--position")       why = number (POSITION_RULE, start_ppq);
      else if (a == "--stopped")        playing = false;
      else if (a == "--midi-note")      why = number (NOTE_RULE, midi_note);
      else if (a == "--state-roundtrip") state_roundtrip = true;
      else if (a == "--check")          check = true;
      else if (a == "--save-state")     save_state = value;
      else if (a == "--load-state")     load_state = value;
      else if (a == "--cycles")         why = number (CYCLES_RULE, cycles);
      else if (a == "--editor")         why = number (EDITOR_RULE, editor_seconds);
      else if (a == "--editor-cycles")  why = number (EDITOR_CYCLES_RULE, editor_cycles);
      else if (a == "--screenshot")     screenshot = value;
      else if (a == "--script")         script = value;
      else if (a == "--work")           work = value;
      else if (a == "--measure-from")   why = number (MEASURE_RULE, measure_from);
      else if (a == "--measure")        measure_file = value;
      else if (a == "--padding-of")     padding_of = value;
      else if (a == "--stretch")
      {
         why = parse_stretch (value, stretch_start, stretch_length);
         if (why.isNotEmpty ())
            return "--stretch " + value + ": " + why;
         // A flag of its own is needed because a stretch may start at 0, the same as the field's
         // default.
         stretch_given = true;
         stretch_text = value;
      }
      else if (a == "--offset")         why = number (OFFSET_RULE, offset_db);
      else if (a == "--timesig")
      {
         const juce::String num = value.upToFirstOccurrenceOf ("/", false, false);
         const juce::String den = value.fromFirstOccurrenceOf ("/", false, false);
         // Tests for the slash as well as for both parts: "4" has no slash, "4/" no denominator
         // and "/4" no numerator. In "4/4/4" the denominator's text is "4/4", which is left to the
         // number rule.
         if (! value.containsChar ('/') || num.trim ().isEmpty () || den.trim ().isEmpty ())
            return "--timesig " + value + ": expected N/D, such as 4/4";
         double n = 0.0;
         double d = 0.0;
         why = host_read_number (num, TIME_SIG_RULE, n);
         if (why.isEmpty ())
            why = host_read_number (den, TIME_SIG_RULE, d);
         if (why.isNotEmpty ())
            return "--timesig " + value + ": " + why;
         // Both are stored only after both were read, so a bad denominator leaves the old pair
         // whole. The denominator need not be a power of two: 7/3 is taken.
         time_sig_num = int (n);
         time_sig_den = int (d);
      }
      else if (a == "--param")
      {
         if (! value.contains ("="))
            return "bad --param, expected I=V: " + value;
         int index = 0;
         float setting = 0.0f;
         why = parse_assignment (value, index, setting);
         if (why.isNotEmpty ())
            return "--param " + value + ": " + why;
         // Which of two would hold is a guess the line should not leave.
         if (params.count (index) != 0)
            return "--param " + value + ": parameter " + juce::String (index) + " is set twice";
         // The map is keyed by the number read, not by its text, and operator[] would replace an
         // earlier setting without a word; the count above prevents that.
         params [index] = setting;
      }
      else if (a == "--set-at")
      {
         if (! value.contains (":") || ! value.contains ("="))
            return "bad --set-at, expected S:I=V: " + value;
         const auto time_text = value.upToFirstOccurrenceOf (":", false, false).trim ();
         const auto at = host_number (time_text);
         // Infinity is tested by itself since it is not below 0, and NaN since it fails every
         // comparison. There is no upper limit here, because the length of the audio is not known
         // yet.
         if (! at || ! std::isfinite (*at) || *at < 0.0)
            return "--set-at " + value + ": the time " + time_text + " is not a number of seconds from 0 on";
         // The index and value are placeholders that parse_assignment fills in. The text keeps the
         // whole "S:I=V" for later messages: "1.5:3=0.5" becomes 1.5 seconds, parameter 3, value
         // 0.5.
         TimedParam timed { *at, 0, 0.0f, value };
         why = parse_assignment (value.fromFirstOccurrenceOf (":", false, false), timed.index, timed.value);
         if (why.isNotEmpty ())
            return "--set-at " + value + ": " + why;
         // Times are compared as numbers, so "1:3=0" and "1.0:3=1" clash. The same parameter at
         // another time, or another parameter at the same time, is allowed.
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
      if (why.isNotEmpty ())
         return why;
   }

   // A parameter's changes take effect in the order of their times, however
   // the line gives them; changes at one time keep the line's order.
   std::stable_sort (timed_params.begin (), timed_params.end (),
                     [] (const TimedParam &x, const TimedParam &y) { return x.seconds < y.seconds; });

   // Comes before the mode checks so that --help works without a plug-in or with options that do
   // not go together.
   if (help)
      return {};
   if (measure_file.isNotEmpty ())
   {
      if (plugin_path.isNotEmpty ())
         return "--measure loads no plug-in: give it the file alone, not " + plugin_path;
      // Works from the options typed, so a switch or a value equal to its default is refused as
      // well. What passes is then narrowed further: of the parameters only the even ones from 0 to
      // 14 remain, and a negative index was already refused when it was read.
      for (const auto &option : given)
         if (! with_measure.contains (option))
            return "--measure takes no " + option + ": only --stretch, --offset, --param and --padding-of";
      // The measure sets the eight thresholds alone.
      for (const auto &[index, value] : params)
         if (index > 14 || index % 2 != 0)
            return "--measure takes thresholds alone with --param (0, 2, ... 14): parameter " + juce::String (index)
                   + " goes to the plug-in's run";
      // The measure mode ends here, ahead of the checks below, which would ask for a plug-in.
      return {};
   }
   // An offset of 0 dB is both valid and the default, so only the list of options can tell that it
   // was given.
   if (stretch_given || given.contains ("--offset") || given.contains ("--padding-of"))
      return "--stretch, --offset and --padding-of go with --measure";
   if (plugin_path.isEmpty ())
      return "no plug-in given";
   // An option that the mode does not use is refused: taken, it would
   // change nothing without a word. --info prints the latency at --rate and
   // the parameters as --param and --load-state set them, after --cycles,
   // whose runs alone take --block.
   if (info_only)
   {
      // --script and --check are not in this list because their own checks further down refuse
      // them with --info. --rate, --param, --load-state and --cycles are left out because this
      // mode uses them.
      for (const auto &option : { "--in", "--generate", "--seconds", "--out", "--write-input", "--save-state", "--random-blocks",
                                  "--tempo", "--timesig", "--position", "--stopped", "--midi-note", "--set-at", "--measure-from",
                                  "--state-roundtrip", "--editor", "--editor-cycles", "--screenshot", "--work" })
         if (given.contains (option))
            return juce::String ("--info prints the plug-in's identity and exits: it uses no ") + option;
      // "--cycles 0" counts as no cycles, so --block is refused with it too.
      if (given.contains ("--block") && cycles == 0)
         return "--info prints the plug-in's identity and exits: it uses no --block, which only the runs of --cycles take";
   }
   // Each pair holds an option and the words that end its message. The test is on the option being
   // typed, so "--rate 44100" is refused beside --in although it changes nothing.
   if (input_wav.isNotEmpty ())
      for (const auto &[option, what] : { std::pair<const char *, const char *> { "--generate", "chooses the signal played without --in" },
                                          { "--seconds", "gives the length of a generated signal" },
                                          { "--rate", "gives the rate of a generated signal; a file plays at its own" },
                                          { "--measure-from", "measures the levels of the generated noisy signal" } })
         if (given.contains (option))
            return juce::String (option) + " is not used with --in: it " + what;
   // The default kind is "noisy", so --measure-from passes when --generate is left out.
   if (input_wav.isEmpty () && generate != "noisy" && given.contains ("--measure-from"))
      return "--measure-from is not used with --generate " + generate + ": it measures the levels of the generated noisy signal";
   if (given.contains ("--editor-cycles") && editor_seconds <= 0.0)
      return "--editor-cycles opens the editor of --editor that often: it needs --editor";
   // A generated signal is made whole in memory before it plays.
   if (input_wav.isEmpty () && ! info_only && seconds * sample_rate > 3600.0 * 48000.0)
      return "a generated signal is made whole in memory: at most an hour at 48000 Hz (172800000 frames)";
   // As --script cannot go with --editor, this also refuses --screenshot together with --script.
   if (screenshot.isNotEmpty () && editor_seconds <= 0.0)
      return "a screenshot needs --editor";
   // After this check at most one of --editor and --script is in force, and neither comes with
   // --info.
   if (script.isNotEmpty () && (editor_seconds > 0.0 || info_only))
      return "--script opens the editor itself: no --editor or --info with it";
   // The editor plays its audio in a loop and writes none of it, nor a
   // state: a file asked for would silently not be there.
   if (editor_seconds > 0.0 || script.isNotEmpty ())
   {
      // These three are tested by their paths, which works because an empty value was refused
      // while reading: a path that is not empty means the option was given.
      for (const auto &[option, path] : { std::pair<const char *, juce::String> { "--out", output_wav },
                                          { "--write-input", input_copy_wav }, { "--save-state", save_state } })
         if (path.isNotEmpty ())
            return juce::String (option) + " is not written while the editor runs (it plays the audio in a loop): "
                   "run the file mode without --editor or --script for it";
      // Tested by the option list instead, since these have defaults or are kept elsewhere.
      // --tempo, --timesig, --position and --stopped are not listed and stay allowed with the
      // editor.
      for (const auto &option : { "--midi-note", "--set-at", "--random-blocks", "--measure-from", "--state-roundtrip" })
         if (given.contains (option))
            return juce::String (option) + " is not used while the editor runs (it plays the audio in a loop): "
                   "run the file mode without --editor or --script for it";
   }
   if (work.isNotEmpty () && script.isEmpty ())
      return "--work names the folder of a script's files: it needs --script";
   // The check hears a file's result as it is written, by the thresholds
   // it runs with throughout.
   if (check && (input_wav.isEmpty () || info_only || editor_seconds > 0.0 || script.isNotEmpty ()))
      return "--check judges the result of a file: it goes with --in, without --info, --editor or --script";
   // --param stays allowed with --check, because it holds from the start and the thresholds then
   // do not move during the run.
   if (check && ! timed_params.empty ())
      return "--check judges the result by the parameters it runs with from its start: it goes with no --set-at";
   return {};
}
