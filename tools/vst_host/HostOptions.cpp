#include "HostOptions.h"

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
          "  --param I=V            set parameter I to the normalised value V\n"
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
         params [p.upToFirstOccurrenceOf ("=", false, false).getIntValue ()]
            = p.fromFirstOccurrenceOf ("=", false, false).getFloatValue ();
      }
      else if (a == "--set-at")
      {
         const auto p = next ();
         if (! p.contains (":") || ! p.contains ("="))
            return "bad --set-at, expected S:I=V: " + p;
         const auto assignment = p.fromFirstOccurrenceOf (":", false, false);
         timed_params.push_back ({ p.upToFirstOccurrenceOf (":", false, false).getDoubleValue (),
                                   assignment.upToFirstOccurrenceOf ("=", false, false).getIntValue (),
                                   assignment.fromFirstOccurrenceOf ("=", false, false).getFloatValue () });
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
