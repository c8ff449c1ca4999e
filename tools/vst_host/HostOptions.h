#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

// Command line of the headless host.
struct HostOptions
{
   bool         help             = false;
   juce::String plugin_path;
   bool         info_only        = false;
   juce::String input_wav;                  // empty: generate a signal
   juce::String generate           = "noisy"; // sine, noise, impulse, ramp, noisy, silence
   double       seconds          = 4.0;
   double       sample_rate      = 44100.0;
   juce::String output_wav;
   juce::String input_copy_wav;             // the exact input that was fed, for comparisons
   int          block_size       = 512;
   int          random_blocks_seed = 0;     // > 0: random block sizes from 1 to block_size
   double       tempo            = 120.0;
   int          time_sig_num     = 4;
   int          time_sig_den     = 4;
   double       start_ppq        = 0.0;
   bool         playing          = true;
   int          midi_note        = -1;      // >= 0: one note-on at the start, note-off half way
   bool         state_roundtrip  = false;
   juce::String save_state;
   juce::String load_state;
   int          cycles           = 0;       // load and unload the plug-in this often first
   double       measure_from     = 0.0;     // seconds of audio before the levels are measured
   double       editor_seconds   = 0.0;     // > 0: show the editor this long per opening, audio running
   int          editor_cycles    = 1;       // openings of the editor
   juce::String screenshot;                 // PNG of the editor's window at the end of the last opening
   juce::String script;                     // actions played into the editor's window, audio running
   juce::String work;                       // the folder of the files a script names; empty: the working folder
   std::map<int, float> params;
   // --measure: the noise of this file as the gate hears it; no plug-in.
   juce::String measure_file;
   juce::String padding_of;                   // the file it was resampled from, whose padding is its own
   bool         stretch_given    = false;   // a stretch to measure instead of finding one
   juce::String stretch_text;               // as the line gave it
   double       stretch_start    = 0.0;     // seconds
   double       stretch_length   = 0.0;
   double       offset_db        = 0.0;     // every threshold this far from the noise's level
   // With --in: hear the result beside the input as it is written, and say
   // how far the noise fell in the pauses and the parts moved.
   bool         check            = false;

   // A parameter change when the host's audio reaches a time.
   struct TimedParam
   {
      double seconds;
      int    index;
      float  value;
      juce::String text;   // as the line gave it
   };
   std::vector<TimedParam> timed_params;   // in the order of their times

   // Returns an error text, or an empty string when the line was understood.
   // Every number is read by the one rule of HostNumber.h.
   juce::String parse (const juce::StringArray &args);
   static juce::String usage ();
};
