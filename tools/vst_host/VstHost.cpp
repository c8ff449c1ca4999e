// Headless VST 2.4 host: loads a plug-in .so through its VST entry, prints
// what a host sees of it, processes audio in host blocks with a transport and
// MIDI, writes the result, and round-trips the state chunk.

#include "HostAudioFile.h"
#include "HostAudioWatch.h"
#include "HostAudioWriter.h"
#include "HostBlockEnds.h"
#include "HostBlockLoop.h"
#include "HostEditor.h"
#include "HostLevels.h"
#include "HostMeasure.h"
#include "HostNamedFiles.h"
#include "HostNumber.h"
#include "HostOptions.h"
#include "HostOutputFile.h"
#include "HostPath.h"
#include "HostPlayHead.h"
#include "HostSignals.h"
#include "HostStopSignals.h"
#include "HostVst2.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Takes the highest byte first and shows unprintable ones as a question mark: 0x41426301 reads
// "ABc?".
juce::String four_cc (int32_t id)
{
   juce::String s;
   for (int shift = 24; shift >= 0; shift -= 8)
   {
      const char c = char ((id >> shift) & 0xFF);
      s += (c >= 32 && c < 127) ? juce::String::charToString (c) : juce::String ("?");
   }
   return s;
}

juce::String category_name (intptr_t c)
{
   switch (c)
   {
   case 1:  return "effect";
   case 2:  return "synth";
   case 3:  return "analysis";
   case 4:  return "mastering";
   case 5:  return "spacializer";
   case 6:  return "room effect";
   case 7:  return "surround";
   case 8:  return "restoration";
   case 9:  return "offline";
   case 10: return "shell";
   case 11: return "generator";
   default: return "unknown";
   }
}

// Only a positive answer counts as yes: 0 (don't know) and negative (no) both print as no.
bool can_do (vst2::AEffect *fx, const char *what)
{
   return fx->dispatcher (fx, vst2::effCanDo, 0, 0, const_cast<char *> (what), 0.0f) > 0;
}

juce::String effect_string (vst2::AEffect *fx, int opcode)
{
   // Zeroed first, so a plug-in that ignores the opcode yields an empty text instead of stray
   // bytes.
   char text [256] = {};
   fx->dispatcher (fx, opcode, 0, 0, text, 0.0f);
   return juce::String (juce::CharPointer_UTF8 (text));
}

// Prints one "key: value" line for each fact. The caller prepares the plug-in first, so the
// latency shown is the one it reports at the run's sample rate, and the parameter values include
// the loaded state and the options' changes.
void print_identity (juce::AudioPluginInstance &plugin)
{
   auto *fx = find_aeffect (plugin);
   std::cout << "name: " << plugin.getName () << "\n";
   // With no VST 2 effect structure behind the instance, only the name can be told.
   if (fx == nullptr)
      return;

   std::cout << "effect_name: " << effect_string (fx, vst2::effGetEffectName) << "\n"
             << "product: " << effect_string (fx, vst2::effGetProductString) << "\n"
             << "vendor: " << effect_string (fx, vst2::effGetVendorString) << "\n"
             << "unique_id: " << four_cc (fx->uniqueID) << "\n"
             << "version: 0x" << juce::String::toHexString (fx->version) << "\n"
             << "vendor_version: 0x"
             << juce::String::toHexString ((int) fx->dispatcher (fx, vst2::effGetVendorVersion, 0, 0, nullptr, 0.0f)) << "\n"
             << "vst_version: " << (int) fx->dispatcher (fx, vst2::effGetVstVersion, 0, 0, nullptr, 0.0f) << "\n";
   const auto categ = fx->dispatcher (fx, vst2::effGetPlugCategory, 0, 0, nullptr, 0.0f);
   std::cout << "category: " << category_name (categ) << "\n"
             << "synth: " << ((fx->flags & vst2::effFlagsIsSynth) ? "yes" : "no") << "\n"
             << "chunks: " << ((fx->flags & vst2::effFlagsProgramChunks) ? "yes" : "no") << "\n"
             << "replacing: " << ((fx->flags & vst2::effFlagsCanReplacing) ? "yes" : "no") << "\n"
             << "editor: " << ((fx->flags & vst2::effFlagsHasEditor) ? "yes" : "no") << "\n"
             << "midi_in: " << (can_do (fx, "receiveVstMidiEvent") ? "yes" : "no") << "\n"
             << "midi_out: " << (can_do (fx, "sendVstMidiEvent") ? "yes" : "no") << "\n"
             << "time_info: " << (can_do (fx, "receiveVstTimeInfo") ? "yes" : "no") << "\n"
             << "inputs: " << fx->numInputs << "\n"
             << "outputs: " << fx->numOutputs << "\n"
             << "latency: " << plugin.getLatencySamples () << "\n";

   for (int i = 0; i < fx->numInputs; ++i)
   {
      vst2::VstPinProperties pin {};
      // A return of 0 means the plug-in describes no such pin; its line is then left out.
      if (fx->dispatcher (fx, vst2::effGetInputProperties, i, 0, &pin, 0.0f) != 0)
         std::cout << "input_pin[" << i << "]: " << pin.label << "\n";
   }
   for (int i = 0; i < fx->numOutputs; ++i)
   {
      vst2::VstPinProperties pin {};
      if (fx->dispatcher (fx, vst2::effGetOutputProperties, i, 0, &pin, 0.0f) != 0)
         std::cout << "output_pin[" << i << "]: " << pin.label << "\n";
   }

   const auto &params = plugin.getParameters ();
   std::cout << "parameters: " << params.size () << "\n";
   for (int i = 0; i < params.size (); ++i)
   {
      auto *p = params [i];
      std::cout << "param[" << i << "]: " << p->getName (64) << " = "
                << p->getCurrentValueAsText () << "\n";
   }
}

// Asks each registered format that may know the file for the plug-ins in it and creates the first
// one found. On null, error holds the reason: set here when nothing was found, otherwise by
// createPluginInstance.
std::unique_ptr<juce::AudioPluginInstance> load_plugin (juce::AudioPluginFormatManager &formats,
   const juce::String &path, double sample_rate, int block_size, juce::String &error)
{
   juce::OwnedArray<juce::PluginDescription> found;
   for (auto *format : formats.getFormats ())
      if (format->fileMightContainThisPluginType (path))
         format->findAllTypesForFile (found, path);
   if (found.isEmpty ())
   {
      error = "no VST 2.4 plug-in found in " + path;
      return nullptr;
   }
   return formats.createPluginInstance (*found [0], sample_rate, block_size, error);
}

juce::MemoryBlock get_state (juce::AudioPluginInstance &plugin)
{
   // Goes through the framework's own call, whose bytes setStateInformation takes back in the
   // round trip. The state file is written from get_chunk instead, the counterpart of set_chunk.
   juce::MemoryBlock state;
   plugin.getStateInformation (state);
   return state;
}

// The first parameter whose normalised value differs between the two, or -1.
int first_parameter_difference (juce::AudioPluginInstance &a, juce::AudioPluginInstance &b)
{
   const auto &pa = a.getParameters ();
   const auto &pb = b.getParameters ();
   // With unequal counts no values are compared: the result is the index of the first parameter
   // only one of them has, so 10 against 12 gives 10.
   if (pa.size () != pb.size ())
      return std::min (pa.size (), pb.size ());
   for (int i = 0; i < pa.size (); ++i)
   {
      // The small tolerance lets a value pass that changed only by rounding on its way through the
      // state.
      if (std::abs (pa [i]->getValue () - pb [i]->getValue ()) > 1e-6f)
         return i;
   }
   return -1;
}

// Loads, prepares, runs a little audio through, saves the state of and
// unloads the plug-in, count times.
bool run_cycles (juce::AudioPluginFormatManager &formats, const juce::String &plugin_file, const HostOptions &opt, int count,
                 juce::String &error)
{
   // The signal is made once and shared by all cycles. It has the rate from the options, even when
   // the run itself takes its rate from an input file.
   const juce::AudioBuffer<float> signal = make_host_signal ("noisy", opt.sample_rate, 0.1);
   juce::AudioBuffer<float> block (2, opt.block_size);
   juce::MidiBuffer midi;
   for (int c = 0; c < count; ++c)
   {
      // Owned by the loop body, so each instance is destroyed before the next one loads.
      auto plugin = load_plugin (formats, plugin_file, opt.sample_rate, opt.block_size, error);
      if (plugin == nullptr)
         return false;
      plugin->setRateAndBufferSizeDetails (opt.sample_rate, opt.block_size);
      plugin->prepareToPlay (opt.sample_rate, opt.block_size);
      for (int pos = 0; pos < signal.getNumSamples (); pos += opt.block_size)
      {
         // The last block may be short: 4800 frames in blocks of 512 end with one of 192.
         const int n = std::min (opt.block_size, signal.getNumSamples () - pos);
         // The last argument keeps the memory already allocated, and n never exceeds the size the
         // block was made with, so no block allocates here.
         block.setSize (2, n, false, false, true);
         for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, signal, ch, pos, n);
         // Cleared before each block, since the plug-in may have left its own events in the
         // buffer.
         midi.clear ();
         plugin->processBlock (block, midi);
      }
      // The bytes are dropped on purpose: the cycle only makes the plug-in save its state.
      get_state (*plugin);
      plugin->releaseResources ();
   }
   return true;
}

// The state chunk in the file at path. False, with the reason in error.
bool read_state (const juce::String &path, juce::MemoryBlock &chunk, juce::String &error)
{
   // The caller passes error in empty: the code below uses it as the sign of failure, and an old
   // text would stop the read before its first byte.
   std::string full;
   if (! host_resolve_path (path, full, error))
      return false;
   // O_NONBLOCK keeps the open of a named pipe from waiting for a writer, and O_NOCTTY keeps a
   // terminal from becoming the controlling one. Both kinds of file are then refused by the type
   // check.
   const int fd = ::open (full.c_str (), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
   if (fd < 0)
   {
      error = std::strerror (errno);
      return false;
   }
   struct stat st {};
   // Checks the open descriptor and not the path, so the file checked is the very file read, even
   // if the name changes meanwhile.
   if (::fstat (fd, &st) != 0)
      error = std::strerror (errno);
   else if (S_ISDIR (st.st_mode))
      error = "it is a folder";
   else if (! S_ISREG (st.st_mode))
      error = "it is not a regular file";
   chunk.reset ();
   char piece [65536];
   // Reads until the end without relying on the size from fstat. A type or stat error set above
   // skips the loop, and the descriptor is still closed below.
   while (error.isEmpty ())
   {
      const ssize_t n = ::read (fd, piece, sizeof piece);
      // A signal that interrupts the read is no failure; the same read is tried again.
      if (n < 0 && errno == EINTR)
         continue;
      if (n < 0)
         error = std::strerror (errno);
      // 0 is the end of the file; a negative count leaves here too, with its reason already in
      // error.
      if (n <= 0)
         break;
      chunk.append (piece, size_t (n));
   }
   ::close (fd);
   return error.isEmpty ();
}

// A whole buffer of two channels through a writer opened for it, in
// pieces, and put in place.
bool write_whole (Host_Audio_Writer &writer, const juce::AudioBuffer<float> &buffer, juce::String &error)
{
   constexpr int PIECE = 65536;
   // 150000 frames go out as 65536, 65536 and 18928. An empty buffer writes no frames but is still
   // finished.
   for (int at = 0; at < buffer.getNumSamples (); at += PIECE)
   {
      const float *const from [2] = { buffer.getReadPointer (0, at), buffer.getReadPointer (1, at) };
      if (! writer.write (from, std::min (PIECE, buffer.getNumSamples () - at), error))
         return false;
   }
   return writer.finish (error);
}

// The whole run after the options are parsed: inputs are read and outputs opened, then the plug-in
// is loaded, set up and identified, then either the editor or the block loop runs, and results are
// reported last. Returns 0 on success, 1 for an error and 2 when the state round trip differs; an
// editor run returns the code of host_run_editor.
int run (const HostOptions &opt)
{
   juce::AudioPluginFormatManager formats;
   // The manager takes ownership of the format. It must outlive the loads below, the second
   // instance's included.
   formats.addFormat (new juce::VSTPluginFormat ());

   juce::String error;
   // Every path is taken before the plug-in loads: loading it sets the
   // working folder to the plug-in's own for a while.
   std::string plugin_path;
   if (! host_absolute_path (opt.plugin_path, plugin_path, error))
   {
      std::cerr << "error: cannot load " << opt.plugin_path << ": " << error << "\n";
      return 1;
   }
   const juce::String plugin_file (plugin_path);
   const bool from_file = opt.input_wav.isNotEmpty ();
   // A script needs the editor as well, even when no time is given for it.
   const bool with_editor = opt.editor_seconds > 0.0 || opt.script.isNotEmpty ();
   double sample_rate = opt.sample_rate;
   juce::AudioBuffer<float> input;
   Host_Audio_Reader reader;
   std::uint64_t input_frames = 0;
   if (! opt.info_only && from_file)
   {
      std::string input_path;
      // Prints the reason and returns the exit code, so that each refusal is a single return
      // statement.
      const auto refused = [&opt, &error] {
         std::cerr << "error: cannot read " << opt.input_wav << ": " << error << "\n";
         return 1;
      };
      if (! host_resolve_path (opt.input_wav, input_path, error))
         return refused ();
      if (with_editor)
      {
         // The editor plays the file in a loop: it is read whole.
         Host_Audio_File file;
         if (! read_host_audio (juce::String (input_path), file, error))
            return refused ();
         for (const auto &warning : file.warnings)
            std::cerr << "warning: " << opt.input_wav << ": " << warning << "\n";
         input = std::move (file.audio);
         sample_rate = file.sample_rate;
      }
      else
      {
         // Only opened here: the samples are streamed through File_Source in the block loop, so a
         // long file never lies in memory whole.
         if (! reader.open (juce::String (input_path), error))
            return refused ();
         // The file's own rate replaces the one from the options for everything that follows, the
         // output files and the plug-in included.
         sample_rate = reader.sample_rate ();
         // The note-off comes half way through the frames read. A file
         // streams, and its header may claim more than it holds, or no
         // length at all: the very file that plays is read once first to
         // count them, whatever its path names meanwhile.
         if (opt.midi_note >= 0 && ! count_host_audio_frames (reader, input_frames, error))
            return refused ();
      }
   }
   else if (! opt.info_only)
   {
      input = make_host_signal (opt.generate, sample_rate, opt.seconds);
      input_frames = std::uint64_t (input.getNumSamples ());
   }

   juce::MemoryBlock chunk;
   // Read before the plug-in loads, so an unreadable file ends the run early; the bytes are handed
   // over further down, once an instance exists.
   if (opt.load_state.isNotEmpty () && ! read_state (opt.load_state, chunk, error))
   {
      std::cerr << "error: cannot read " << opt.load_state << ": " << error << "\n";
      return 1;
   }

   // Every file the run writes is checked, and opened, before any audio
   // runs (the cycles' included): a refused one costs no processing.
   Host_Audio_Writer input_copy;
   // In a run without the editor these are filled by the block loop or by write_whole, and put in
   // place only by finish, or commit for the state, after processing has succeeded.
   Host_Audio_Writer output;
   Host_Output_File state_file;
   if (! opt.info_only)
   {
      const auto refused = [&error] (const juce::String &path) {
         std::cerr << "error: cannot write " << path << ": " << error << "\n";
         return 1;
      };
      // Needs the sample rate, so the input has to be open by now.
      if (opt.input_copy_wav.isNotEmpty () && ! input_copy.open (opt.input_copy_wav, 2, sample_rate, error))
         return refused (opt.input_copy_wav);
      if (opt.output_wav.isNotEmpty () && ! output.open (opt.output_wav, from_file ? reader.channels () : 2, sample_rate, error))
         return refused (opt.output_wav);
      if (opt.save_state.isNotEmpty () && ! state_file.open (opt.save_state, error))
         return refused (opt.save_state);
      // Only checked and not opened, as no writer in this function fills it.
      if (opt.screenshot.isNotEmpty () && ! Host_Output_File::check (opt.screenshot, error))
         return refused (opt.screenshot);
   }
   if (with_editor && ! opt.info_only && ! host_display_ready (error))
   {
      std::cerr << "error: " << error << "\n";
      return 1;
   }

   // Comes before the main instance is loaded, so that the cycles' instances are all gone by then.
   // It also runs when only the information is asked for.
   if (opt.cycles > 0)
   {
      if (! run_cycles (formats, plugin_file, opt, opt.cycles, error))
      {
         std::cerr << "error: cannot load " << opt.plugin_path << ": " << error << "\n";
         return 1;
      }
      std::cout << "cycles: " << opt.cycles << "\n";
   }

   auto plugin = load_plugin (formats, plugin_file, sample_rate, opt.block_size, error);
   if (plugin == nullptr)
   {
      std::cerr << "error: cannot load " << opt.plugin_path << ": " << error << "\n";
      return 1;
   }
   // The state goes in before the single parameters below, so a parameter named in the options
   // overrides the value the chunk brings.
   if (opt.load_state.isNotEmpty ())
   {
      const Chunk_Load load = set_chunk (*plugin, chunk);
      if (load == Chunk_Load::not_a_state)
      {
         std::cerr << "error: cannot read " << opt.load_state << ": " << NOT_A_STATE << " (--save-state writes one)\n";
         return 1;
      }
      if (load == Chunk_Load::no_entry)
      {
         std::cerr << "error: the plug-in takes no state chunk\n";
         return 1;
      }
   }

   for (const auto &p : opt.params)
   {
      // Checked before the index is used. The values handed to setValue are the normalised ones, 0
      // to 1.
      if (p.first < 0 || p.first >= plugin->getParameters ().size ())
      {
         std::cerr << "error: no parameter " << p.first << "\n";
         return 1;
      }
      plugin->getParameters () [p.first]->setValue (p.second);
   }

   // Records the rate and block size the processor reports before it is prepared with them.
   plugin->setRateAndBufferSizeDetails (sample_rate, opt.block_size);
   plugin->prepareToPlay (sample_rate, opt.block_size);
   // Comes after prepareToPlay, as a plug-in may know its latency only once it has the sample
   // rate.
   print_identity (*plugin);
   if (opt.info_only)
   {
      plugin->releaseResources ();
      return 0;
   }

   HostPlayHead play_head (sample_rate, opt.tempo, opt.time_sig_num, opt.time_sig_den, opt.start_ppq, opt.playing);
   plugin->setPlayHead (&play_head);
   // An editor run ends here: the block loop, the measures and the reports below belong to runs
   // without a window.
   if (with_editor)
   {
      const int code = host_run_editor (*plugin, input, sample_rate, play_head, opt);
      plugin->releaseResources ();
      return code;
   }

   // All indexes are checked before the first block, so a wrong one ends the run before processing
   // and not in the middle of the audio.
   for (const auto &t : opt.timed_params)
   {
      if (t.index < 0 || t.index >= plugin->getParameters ().size ())
      {
         std::cerr << "error: no parameter " << t.index << "\n";
         return 1;
      }
   }

   // A file is fed on for the plug-in's reported latency in silence, and its
   // output written from that far in: it lines up with the input and keeps
   // its end. A generated signal's output stays as the plug-in gives it, for
   // the measures below.
   Host_Block_Plan plan;
   plan.sample_rate = sample_rate;
   // At least two channels even for a mono plug-in; one with 2 inputs and 4 outputs gets 4.
   plan.num_channels = std::max ({ 2, plugin->getTotalNumInputChannels (), plugin->getTotalNumOutputChannels () });
   // A reported latency of 1024 makes 1024 frames of silence follow the file, and the sink is
   // given the same number to leave out at the start. A negative report counts as 0.
   plan.fed_after = from_file ? std::max (0, plugin->getLatencySamples ()) : 0;
   // For 480000 frames the note ends at frame 240000. A streamed file without a MIDI note was not
   // counted, so this is 0 there.
   plan.note_off_at = input_frames / 2;

   // A file's copy is written while it streams; a generated signal lies whole in memory and is
   // copied after the run.
   const bool copy_input = from_file && opt.input_copy_wav.isNotEmpty ();
   File_Source file_source (reader, copy_input ? &input_copy : nullptr);
   File_Sink file_sink (opt.output_wav.isNotEmpty () ? &output : nullptr, reader.channels (), plan.fed_after);
   // Both pairs are built, but only the one chosen below takes part. For a file, the buffer pair
   // stays empty.
   Buffer_Source buffer_source (input);
   Buffer_Sink buffer_sink (from_file ? 0 : input.getNumSamples ());
   // The cast gives both branches a common base type, which the conditional needs to yield a
   // reference to either.
   Host_Block_Source &source = from_file ? static_cast<Host_Block_Source &> (file_source) : buffer_source;
   Host_Block_Sink &sink = from_file ? static_cast<Host_Block_Sink &> (file_sink) : buffer_sink;
   Host_Block_Result result;
   {
      // The inner scope ends the progress display before any message or result below is printed.
      Host_Progress progress (sample_rate, from_file ? reader.claimed_frames () : std::uint64_t (input.getNumSamples ()));
      result = host_run_blocks (*plugin, play_head, opt, plan, source, sink, progress);
   }
   // Released before the result is looked at, so the error returns below need not do it.
   plugin->releaseResources ();
   if (result.end == Host_Block_Result::End::source_failed)
   {
      // The source both reads the input and writes its copy, and leaves either reason in the same
      // error text; this flag tells which file to name.
      if (file_source.copy_failed)
         std::cerr << "error: cannot write " << opt.input_copy_wav << ": " << source.error << "\n";
      else
         std::cerr << "error: cannot read " << opt.input_wav << ": " << source.error << "\n";
      return 1;
   }
   if (result.end == Host_Block_Result::End::sink_failed)
   {
      std::cerr << "error: cannot write " << opt.output_wav << ": " << sink.error << "\n";
      return 1;
   }
   if (from_file)
   {
      // Asked for only after the last block, when the whole file has been streamed.
      for (const auto &warning : reader.finish ())
         std::cerr << "warning: " << opt.input_wav << ": " << warning << "\n";
      const auto found = file_source.guard.found (sample_rate);
      if (! found.empty ())
         std::cerr << "warning: " << opt.input_wav << ": " << found << ": passed to the plug-in as "
                   << (file_source.guard.taken () == 1 ? "it is" : "they are") << "\n";
   }
   // A change is made at the first block of the audio from its time: one
   // whose time no such block reached was never made, past the audio's end
   // or inside its last block.
   const std::uint64_t audio_frames = from_file ? result.frames - std::uint64_t (plan.fed_after) : std::uint64_t (input.getNumSamples ());
   // result.applied runs parallel to opt.timed_params, so k names the same change in both.
   for (size_t k = 0; k < opt.timed_params.size (); ++k)
   {
      const auto &t = opt.timed_params [k];
      if (result.applied [k])
         continue;
      // At 48000 Hz with 96000 frames, a change at 2 s falls on frame 96000, past the end. One at
      // 1.999 s falls on frame 95952, inside the audio; with blocks of 512 the last starts at
      // 95744, so the second message applies.
      if (t.seconds * sample_rate >= double (audio_frames))
         std::cerr << "warning: --set-at " << t.text << ": the audio ends at " << host_seconds_text (double (audio_frames) / sample_rate)
                   << ", before that time: the change was never made\n";
      else
         std::cerr << "warning: --set-at " << t.text << ": no block starts at that time or after it before the audio ends at "
                   << host_seconds_text (double (audio_frames) / sample_rate) << ": the change was never made\n";
   }

   // The frame count includes the silence fed for the latency: a file of 48000 frames with a
   // compensation of 1024 prints 49024.
   std::cout << "processed: " << result.frames << " samples in " << result.blocks << " blocks at " << sample_rate << " Hz\n"
             << "compensated: " << plan.fed_after << "\n"
             << "midi_out_events: " << result.midi_out_events << "\n"
             << "output_peak: " << result.peak << "\n"
             << "nonfinite: " << result.nonfinite << "\n"
             << "process_allocations: "
             << (Host_Audio_Watch::counts_allocations () ? juce::String (result.allocations) : juce::String ("uncounted"))
             << "\n";
   // The buffered output still carries the plug-in's delay, as a generated signal is not
   // compensated. The output is therefore measured with the latency given and the input with 0, so
   // that both measures look at the same stretch of the signal.
   if (! from_file && opt.generate == "noisy")
   {
      const auto in = measure_noisy_levels (input, sample_rate, 0, opt.measure_from);
      const auto out = measure_noisy_levels (buffer_sink.output, sample_rate, plugin->getLatencySamples (), opt.measure_from);
      std::cout << "tone_in_db: " << juce::String (in.tone_db, 2) << "\n"
                << "pause_in_db: " << juce::String (in.pause_db, 2) << "\n"
                << "tone_out_db: " << juce::String (out.tone_db, 2) << "\n"
                << "pause_out_db: " << juce::String (out.pause_db, 2) << "\n";
   }
   // Found in the uncompensated output, so the position includes the delay of the plug-in.
   if (! from_file && opt.generate == "impulse")
      std::cout << "impulse_delay: " << peak_position (buffer_sink.output, int (sample_rate)) << "\n";

   if (opt.input_copy_wav.isNotEmpty ())
   {
      // A streamed copy already has its frames and only needs finishing; a generated one is
      // written whole now.
      const bool copied = copy_input ? input_copy.finish (error) : write_whole (input_copy, input, error);
      if (! copied)
      {
         std::cerr << "error: cannot write " << opt.input_copy_wav << ": " << error << "\n";
         return 1;
      }
   }
   if (opt.output_wav.isNotEmpty ())
   {
      // The same split as for the copy: the file sink wrote its frames during the loop, while the
      // buffer sink only kept them.
      const bool written = from_file ? output.finish (error) : write_whole (output, buffer_sink.output, error);
      if (! written)
      {
         std::cerr << "error: cannot write " << opt.output_wav << ": " << error << "\n";
         return 1;
      }
      std::string placed;
      host_resolve_path (opt.output_wav, placed, error);
      std::cout << "output: " << placed << "\n";
   }

   if (opt.save_state.isNotEmpty ())
   {
      // Taken after processing, so it holds the parameters as the timed changes left them.
      const auto state = get_chunk (*plugin);
      // A short write stops before commit, so an incomplete state is never put in place.
      if (state_file.write (state.getData (), std::int64_t (state.getSize ())) != std::int64_t (state.getSize ())
          || ! state_file.commit (error))
      {
         // commit gives its own reason, but a failed write leaves error empty; the reason is then
         // fetched before discard gives the file up.
         if (error.isEmpty ())
            error = state_file.reason (state_file.failure ());
         state_file.discard ();
         std::cerr << "error: cannot write " << opt.save_state << ": " << error << "\n";
         return 1;
      }
   }
   // Loads a second instance, gives it the first one's state and saves that again. The second is
   // never prepared and processes no audio, so only the saving and loading are compared.
   if (opt.state_roundtrip)
   {
      const auto state = get_state (*plugin);
      auto second = load_plugin (formats, plugin_file, sample_rate, opt.block_size, error);
      if (second == nullptr)
      {
         std::cerr << "error: cannot load a second instance: " << error << "\n";
         return 1;
      }
      second->setStateInformation (state.getData (), int (state.getSize ()));
      const auto restored = get_state (*second);
      const bool same = (restored == state);
      // Helps to find the cause and does not affect the exit code: only a difference in the bytes
      // returns 2.
      const int differs = first_parameter_difference (*plugin, *second);
      std::cout << "state_bytes: " << state.getSize () << "\n"
                << "state_roundtrip: " << (same ? "identical" : "different") << "\n"
                << "state_params: " << (differs < 0 ? juce::String ("same") : "parameter " + juce::String (differs) + " differs") << "\n";
      if (! same)
         return 2;
   }
   return 0;
}

} // namespace

// Parses the options and turns to the simplest task first: help and measuring return before the
// display and the framework are set up. Bad options and clashing files end with 1; otherwise the
// exit code comes from host_measure or run.
int main (int argc, char *argv[])
{
   host_take_working_folder ();
   host_catch_stop_signals ();
   // Past a file-size limit a write then fails with a reason the host
   // reports, instead of the signal ending it without a word.
   std::signal (SIGXFSZ, SIG_IGN);
   juce::StringArray args;
   // Starts at 1 to skip the program's name. The arguments are marked as UTF-8 because a plain
   // char pointer would be taken as ASCII, which breaks accented file names.
   for (int i = 1; i < argc; ++i)
      args.add (juce::String (juce::CharPointer_UTF8 (argv [i])));

   HostOptions opt;
   const auto error = opt.parse (args);
   if (error.isNotEmpty ())
   {
      std::cerr << "error: " << error << "\n" << HostOptions::usage ();
      return 1;
   }
   if (opt.help)
   {
      std::cout << HostOptions::usage ();
      return 0;
   }
   // Measuring loads no plug-in and opens no window.
   if (opt.measure_file.isNotEmpty ())
      return host_measure (opt);
   // Checked before run opens anything, so a clash is reported while all the files are still
   // untouched.
   const auto clash = host_files_apart (opt);
   if (clash.isNotEmpty ())
   {
      std::cerr << "error: " << clash << "\n";
      return 1;
   }

   // Precedes the framework's GUI start below, which may already connect to the display.
   host_prepare_display ();
   // This thread is the message thread: plug-in instances are created here.
   juce::ScopedJuceInitialiser_GUI juce_init;
   // All plug-in instances live inside run, so they are destroyed before juce_init shuts the
   // framework down.
   return run (opt);
}
