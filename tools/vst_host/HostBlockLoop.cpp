#include "HostBlockLoop.h"

#include "HostAudioWatch.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

namespace
{

// Frames read, processed and written at once: few calls of the codec, in a
// buffer that stays in the cache's reach.
constexpr int CHUNK_FRAMES = 32768;

// Whole blocks of two channels.
struct Chunk
{
   explicit Chunk (int capacity) : audio (2, capacity) { blocks.reserve (size_t (capacity)); }
   juce::AudioBuffer<float> audio;
   std::vector<int>         blocks;
   int                      frames = 0;
   // The input's frames, once the input has ended: blocks from there on
   // are the silence fed after it.
   std::uint64_t            input_end = std::numeric_limits<std::uint64_t>::max ();
};

// Cuts the input into blocks and fills chunks with them, the silence after
// the input included.
class Feeder
{
public:
   Feeder (const HostOptions &opt, const Host_Block_Plan &plan, Host_Block_Source &source)
   :  _opt (opt), _plan (plan), _source (source), _rng (opt.random_blocks_seed)
   {
   }

   // False when the source failed.
   bool fill (Chunk &chunk)
   {
      chunk.blocks.clear ();
      chunk.frames = 0;
      if (_ended)
         chunk.input_end = _input;
      while (! (_ended && _fed >= _total))
      {
         if (_pending == 0)
            _pending = _opt.random_blocks_seed > 0 ? 1 + _rng.nextInt (_opt.block_size) : _opt.block_size;
         int n = _ended ? int (std::min<std::uint64_t> (std::uint64_t (_pending), _total - _fed)) : _pending;
         if (chunk.frames + n > chunk.audio.getNumSamples ())
            break;
         int got = 0;
         if (! _ended)
         {
            float *const into [2] = { chunk.audio.getWritePointer (0, chunk.frames), chunk.audio.getWritePointer (1, chunk.frames) };
            got = _source.pull (into, n);
            if (got < 0)
               return false;
            _input += std::uint64_t (got);
            if (got < n)
            {
               // Where the input ends is known now: its latency's worth of
               // silence follows.
               _ended = true;
               chunk.input_end = _input;
               _total = _fed + std::uint64_t (got) + std::uint64_t (_plan.fed_after);
               n = int (std::min<std::uint64_t> (std::uint64_t (n), _total - _fed));
            }
         }
         if (n == 0)
            break;
         for (int ch = 0; ch < 2; ++ch)
            chunk.audio.clear (ch, chunk.frames + got, n - got);
         chunk.blocks.push_back (n);
         chunk.frames += n;
         _fed += std::uint64_t (n);
         _pending = 0;
      }
      return true;
   }

   // The input's frames read so far.
   std::uint64_t input () const { return _input; }

private:
   const HostOptions     &_opt;
   const Host_Block_Plan &_plan;
   Host_Block_Source     &_source;
   juce::Random           _rng;
   int                    _pending = 0;   // the next block's size, once drawn
   bool                   _ended = false;
   std::uint64_t          _total = 0;     // known once the input ended
   std::uint64_t          _fed = 0;
   std::uint64_t          _input = 0;
};

// The largest magnitude (not a NaN's) and the count of samples that are not
// finite, in one pass over the bits: a float's magnitude orders as its bits
// without the sign do. Signed 32-bit lanes, which the vectoriser takes.
void measure (const juce::AudioBuffer<float> &audio, int frames, float &peak, long long &nonfinite)
{
   constexpr std::int32_t INFINITE = 0x7F800000;
   for (int ch = 0; ch < 2; ++ch)
   {
      const float *x = audio.getReadPointer (ch);
      std::int32_t top = 0;
      std::int32_t bad = 0;
      for (int i = 0; i < frames; ++i)
      {
         std::int32_t bits;
         std::memcpy (&bits, x + i, sizeof bits);
         const std::int32_t magnitude = bits & 0x7FFFFFFF;
         const std::int32_t counted = magnitude <= INFINITE ? magnitude : 0;
         top = top > counted ? top : counted;
         bad += magnitude >= INFINITE;
      }
      float largest;
      std::memcpy (&largest, &top, sizeof largest);
      peak = std::max (peak, largest);
      nonfinite += bad;
   }
}

// The blocks of each chunk through the plug-in, in place.
class Processor
{
public:
   Processor (juce::AudioPluginInstance &plugin, HostPlayHead &play_head, const HostOptions &opt,
              const Host_Block_Plan &plan)
   :  _plugin (plugin), _play_head (play_head), _opt (opt), _plan (plan),
      _block (plan.num_channels, opt.block_size), _applied (opt.timed_params.size (), false)
   {
   }

   void process (Chunk &chunk)
   {
      int at = 0;
      for (const int n : chunk.blocks)
      {
         // In the order of their times, so that of two changes of one
         // parameter that a block reaches the later holds; none on the
         // silence after the input, which is no longer its audio.
         for (size_t k = 0; k < _opt.timed_params.size () && _pos < chunk.input_end; ++k)
         {
            const auto &t = _opt.timed_params [k];
            if (! _applied [k] && double (_pos) >= t.seconds * _plan.sample_rate)
            {
               _applied [k] = true;
               _plugin.getParameters () [t.index]->setValueNotifyingHost (t.value);
            }
         }

         // A stereo plug-in works on the chunk itself; one with more
         // channels gets them silent around the two.
         juce::AudioBuffer<float> &buffer = _plan.num_channels == 2 ? _view : _block;
         if (_plan.num_channels == 2)
         {
            float *const channels [2] = { chunk.audio.getWritePointer (0, at), chunk.audio.getWritePointer (1, at) };
            _view.setDataToReferTo (channels, 2, n);
         }
         else
         {
            _block.setSize (_plan.num_channels, n, false, false, true);
            _block.clear ();
            for (int ch = 0; ch < 2; ++ch)
               _block.copyFrom (ch, 0, chunk.audio, ch, at, n);
         }

         _midi.clear ();
         if (_opt.midi_note >= 0)
         {
            if (_pos == 0)
               _midi.addEvent (juce::MidiMessage::noteOn (1, _opt.midi_note, (juce::uint8) 100), 0);
            if (_plan.note_off_at >= _pos && _plan.note_off_at < _pos + std::uint64_t (n))
               _midi.addEvent (juce::MidiMessage::noteOff (1, _opt.midi_note), int (_plan.note_off_at - _pos));
         }

         {
            const Host_Audio_Watch::Allocation_Scope counted (watch);
            _plugin.processBlock (buffer, _midi);
         }
         midi_out_events += _midi.getNumEvents ();
         // Measured while the block is at hand.
         measure (buffer, n, peak, nonfinite);

         if (_plan.num_channels != 2)
            for (int ch = 0; ch < 2; ++ch)
               chunk.audio.copyFrom (ch, at, _block, ch, 0, n);
         _play_head.advance (n);
         _pos += std::uint64_t (n);
         at += n;
         ++blocks;
      }
   }

   const std::vector<bool> &applied () const { return _applied; }

   Host_Audio_Watch watch;
   int              midi_out_events = 0;
   long long        blocks = 0;
   float            peak = 0.0f;
   long long        nonfinite = 0;

private:
   juce::AudioPluginInstance &_plugin;
   HostPlayHead              &_play_head;
   const HostOptions         &_opt;
   const Host_Block_Plan     &_plan;
   juce::AudioBuffer<float>   _block;
   juce::AudioBuffer<float>   _view;
   juce::MidiBuffer           _midi;
   std::vector<bool>          _applied;
   std::uint64_t              _pos = 0;
};

} // namespace

Host_Block_Result host_run_blocks (juce::AudioPluginInstance &plugin, HostPlayHead &play_head, const HostOptions &opt,
                                   const Host_Block_Plan &plan, Host_Block_Source &source, Host_Block_Sink &sink,
                                   Host_Progress &progress)
{
   Host_Block_Result result;
   Chunk chunk (std::max (CHUNK_FRAMES, opt.block_size));
   Feeder feeder (opt, plan, source);
   Processor processor (plugin, play_head, opt, plan);
   std::thread render ([&] {
      Host_Audio_Watch::enter_audio_thread ();
      for (;;)
      {
         if (! feeder.fill (chunk))
         {
            result.end = Host_Block_Result::End::source_failed;
            return;
         }
         if (chunk.frames == 0)
            return;
         processor.process (chunk);
         result.frames += std::uint64_t (chunk.frames);
         float *const out [2] = { chunk.audio.getWritePointer (0), chunk.audio.getWritePointer (1) };
         if (! sink.push (out, chunk.frames))
         {
            result.end = Host_Block_Result::End::sink_failed;
            return;
         }
         progress.update (std::min (result.frames, feeder.input ()));
      }
   });
   render.join ();
   result.blocks = processor.blocks;
   result.midi_out_events = processor.midi_out_events;
   result.applied = processor.applied ();
   result.peak = processor.peak;
   result.nonfinite = processor.nonfinite;
   result.allocations = processor.watch.allocations.load ();
   if (result.end == Host_Block_Result::End::done)
      progress.finish (feeder.input ());
   return result;
}
