/*
 * Drives an eight-band noise module one slice at a time and collects its band readings for the
 * display. filter opens the slice in _mix, sends changed thresholds, fills the control block, runs
 * the module, captures the display band, analyses thresholds when a switch is pressed, closes the
 * mix and then serves display requests. The control block carries settings in and comes back with
 * gains and meter readings. Curves, meters and update flags stay in the object until a request
 * takes them.
 */
#include "fxslot/Rurode_FX_Noise_Vostane.h"

#include "fxslot/Noise_Band_Shape.h"
#include "fstb/fnc.h"
#include "modulation/TAVO_SHAPE_Store.h"
#include "modulation/WTS_Structure.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr int NBR_BANDS = Rurode_FX_Noise_Vostane::NBR_BANDS;
constexpr int MAX_BLOCK = Rurode_FX_Noise_Vostane::MAX_BLOCK;

// Destinations handed to the module: audio, removed part (2, 3: none), band
// taps of channel 0 then channel 1, control block.
constexpr int DST_TAP = 4;
// Two channels of eight taps fill 4 to 19, which puts the control block in the last of the 21
// places.
constexpr int DST_CONTROL = 20;
constexpr int NBR_DST = 21;

// Control block positions.
constexpr int CB_SOURCE = 0;
// Each per-band group takes eight positions, so the bypass of band 3 is at 16 + 3 = 19. Single
// settings start at 48.
constexpr int CB_BLEND = 8;
constexpr int CB_BYPASS = 16;
constexpr int CB_ROW_4 = 24;
constexpr int CB_ROW_5 = 32;
constexpr int CB_SOLO = 40;
constexpr int CB_INVERT = 48;
constexpr int CB_AMOUNT = 49;
constexpr int CB_REMOVED = 50;
constexpr int CB_TAP_BAND = 51;
constexpr int CB_TAP_ON = 52;
// Results are written over the source, blend and bypass positions, so a block cannot be used for a
// second run without being refilled.
constexpr int CB_OUT_FINAL = 0;
constexpr int CB_OUT_PRE = 8;
constexpr int CB_OUT_METER = 16;

} // namespace

Rurode_FX_Noise_Vostane::Rurode_FX_Noise_Vostane (double sample_rate)
: _sample_rate (sample_rate)
, _inverse_rate (static_cast <float> (1.0 / sample_rate))
, _module (nullptr)
, _module_in_left (MODULE_BUF_LEN, 0.0f)
, _module_in_right (MODULE_BUF_LEN, 0.0f)
, _module_out_left (MODULE_BUF_LEN, 0.0f)
, _module_out_right (MODULE_BUF_LEN, 0.0f)
{
   std::fill (_band_source, _band_source + NBR_BANDS, -1);
   std::fill (_band_blend, _band_blend + NBR_BANDS, 1.0f);
   std::fill (_band_bypass, _band_bypass + NBR_BANDS, false);
   std::fill (_matrix_row_4, _matrix_row_4 + NBR_BANDS, -1);
   std::fill (_matrix_row_5, _matrix_row_5 + NBR_BANDS, 0.0f);
   // No level counts as sent yet, so the first processed slice sends the global level of 1 and any
   // threshold other than -1.
   std::fill (_last_sent, _last_sent + NBR_MODULE_PARAMS, -1.0f);

   // The build stops if the module's number of outputs changes, because _dst would no longer match
   // it.
   static_assert (NBR_DST == mfx::pi::vstn::NoiseVostane::Out_NBR_ELT, "");
   _dst [0] = _module_out_left.data ();
   _dst [1] = _module_out_right.data ();
   for (int t = 0; t < 2 * NBR_BANDS; ++t)
   {
      // Tap 10, for example, is band 2 of channel 1 and goes to _dst [14].
      _dst [DST_TAP + t] = _taps [t];
   }

   // These settings are turned into floats here once. fill_control_block copies them and lays each
   // slice's own values on top.
   std::fill (_control_base, _control_base + CONTROL_LEN, 0.0f);
   for (int b = 0; b < NBR_BANDS; ++b)
   {
      _control_base [CB_SOURCE + b] = static_cast <float> (_band_source [b]);
      _control_base [CB_BLEND + b] = _band_blend [b];
      _control_base [CB_BYPASS + b] = _band_bypass [b] ? 1.0f : 0.0f;
      _control_base [CB_ROW_4 + b] = static_cast <float> (_matrix_row_4 [b]);
      _control_base [CB_ROW_5 + b] = _matrix_row_5 [b];
   }

   _module = new mfx::pi::vstn::NoiseVostane (_host);
   // Built with the look-ahead; the slot re-rates right after with its own
   // latency.
   reset_module (sample_rate, 1);
}

Rurode_FX_Noise_Vostane::~Rurode_FX_Noise_Vostane ()
{
   delete _module;
   _module = nullptr;
}

void Rurode_FX_Noise_Vostane::set_Samplerate (double sample_rate, int latency)
{
   _sample_rate = sample_rate;
   _inverse_rate = static_cast <float> (1.0 / sample_rate);
   reset_module (sample_rate, latency);
}

void Rurode_FX_Noise_Vostane::reset_module (double sample_rate, int latency)
{
   int module_latency = latency;
   _module->reset (sample_rate, MAX_BLOCK, module_latency);
   // The module's answer is its filter delay, which the plug-in does not
   // report; only the look-ahead is aligned.
   const int look_ahead = _module->get_lookahead_len ();
   if (look_ahead != _mix.get_delay ())
   {
      _mix.set_delay (look_ahead);
   }
}

// Clears signal memory but keeps the sent levels and the switch states, so unchanged levels are
// not sent again and a switch still held does not start a new analysis.
void Rurode_FX_Noise_Vostane::Reset_DSP_State ()
{
   _module->clear_signal_state ();
   _mix.clear_buffers ();
   band_reset ();
}

void Rurode_FX_Noise_Vostane::Reset_As_New ()
{
   _module->restart ();
   _mix.Reset_As_New ();
   _stats.Reset_As_New ();
   band_reset ();
   // This must follow band_reset, which marks all bands as updated.
   std::fill (std::begin (_band_updated), std::end (_band_updated), false);
   _last_gate = false;
   _last_clean = false;
   _last_vostane = false;
   _analysis_ready = false;
   std::fill (std::begin (_analysis), std::end (_analysis), 0.0f);
   std::fill (&_taps [0] [0], &_taps [0] [0] + 2 * NBR_BANDS * MAX_BLOCK, 0.0f);
   // The restarted module needs its levels again, so all are treated as unsent.
   std::fill (_last_sent, _last_sent + NBR_MODULE_PARAMS, -1.0f);
   _last_event_count = 0;
}

void Rurode_FX_Noise_Vostane::filter (float *left, float *right, const Slice_Params &p, int n, const Display_Target &display)
{
   _compute_waveforms = display.compute_waveforms;
   _last_event_count = 0;
   if (n <= 0)
   {
      band_reset ();
      fill_display_data (n, display);
      return;
   }

   const bool processing = _mix.begin_slice (left, right, n, p.dry_wet, p.dry_wet_stride, p.on);
   if (! processing)
   {
      // A slice that passes shows flat curves and zero readings instead of the last processed
      // ones.
      band_reset ();
   }

   // With the look-ahead the module also runs while processed samples are
   // still on their way out, though the slice itself passes.
   if (_mix.needs_engine ())
   {
      // Skipping the events also leaves _last_sent alone, so a threshold moved meanwhile is sent
      // with the next processed slice.
      const int nbr_events = processing ? make_events (p) : 0;
      float block [CONTROL_LEN];
      fill_control_block (p, block);

      bool gate_rising = false;
      bool clean_rising = false;
      bool vostane_rising = false;
      if (processing)
      {
         // The switch states are remembered only while processing, so one pressed during a pause
         // still counts as a rising edge when processing resumes.
         gate_rising = p.gate && ! _last_gate;
         clean_rising = p.clean && ! _last_clean;
         vostane_rising = p.vostane && ! _last_vostane;
         _last_gate = p.gate;
         _last_clean = p.clean;
         _last_vostane = p.vostane;
      }

      // Only the display band is tapped and read back, in both channels.
      // With the tap on, the module writes both; a probe may not.
      const int d = _stats.get_display_band ();
      if (! _compute_waveforms || _probe != nullptr)
      {
         // Zeroing keeps capture_band from averaging the taps of an earlier slice.
         std::fill (_taps [d], _taps [d] + n, 0.0f);
         std::fill (_taps [NBR_BANDS + d], _taps [NBR_BANDS + d] + n, 0.0f);
      }
      run_module (left, right, n, nbr_events, block);

      if (processing)
      {
         // The capture has to come first, as it takes the meter reading out of the block for the
         // peak holds and the analysis.
         capture_band (block, n);
         _stats.update_peak_holds (_meter, n, _inverse_rate);
         if (gate_rising || clean_rising || vostane_rising)
         {
            // If several switches rise in one slice a single rule runs: transient first, then
            // cleaning, then noise gate.
            const Noise_Band_Statistics::Rule rule =
                 vostane_rising ? Noise_Band_Statistics::Rule::transient
               : clean_rising   ? Noise_Band_Statistics::Rule::cleaning
               :                  Noise_Band_Statistics::Rule::noise_gate;
            if (_stats.analyse (rule, p.solo, _analysis))
            {
               _analysis_ready = true;
            }
         }
      }
   }

   _mix.end_slice (left, right, n);
   fill_display_data (n, display);
}

void Rurode_FX_Noise_Vostane::band_reset ()
{
   for (int b = 0; b < NBR_BANDS; ++b)
   {
      // Marking the bands as updated lets the display fetch the zeros and redraw.
      _band_updated [b] = true;
      _final_gain [b] = 0.0f;
      _pre_gain [b] = 0.0f;
      _meter [b] = 0.0f;
      std::fill (_band_curve [b], _band_curve [b] + MAX_BLOCK, 0.0f);
   }
   _stats.clear_peak_holds ();
}

int Rurode_FX_Noise_Vostane::make_events (const Slice_Params &p)
{
   // The global level always stands at 1; the band levels follow the
   // thresholds, once per slice with the slice's first value.
   static const float global_level = 1.0f;
   int count = 0;
   for (int i = 0; i < NBR_MODULE_PARAMS; ++i)
   {
      const float *values = (i == 0) ? &global_level : p.threshold [i - 1];
      const int stride = (i == 0) ? 0 : p.threshold_stride [i - 1];
      // A constant level is sent only when it changes, while a modulated one goes out every slice,
      // even if its first value is the same.
      if (stride == 0 && values [0] == _last_sent [i])
      {
         continue;
      }
      mfx::piapi::EventTs &e = _events [count];
      e.timestamp = 0;
      e.type = mfx::piapi::EventType_PARAM;
      e.evt.param.categ = mfx::piapi::ParamCateg_GLOBAL;
      e.evt.param.index = i;
      e.evt.param.val = values [0];
      // The list points into _events, a member, so the entries are still valid when run_module
      // hands them over.
      _event_list [count] = &e;
      ++count;
      _last_sent [i] = values [0];
   }
   // Every timestamp is 0: the list is already in order.
   _last_event_count = count;
   return count;
}

void Rurode_FX_Noise_Vostane::fill_control_block (const Slice_Params &p, float block [CONTROL_LEN]) const
{
   fstb::copy_short (block, _control_base, CONTROL_LEN);
   for (int b = 0; b < NBR_BANDS; ++b)
   {
      block [CB_SOLO + b] = p.solo [b] ? 1.0f : 0.0f;
   }
   block [CB_INVERT] = p.lr_link ? 1.0f : 0.0f;
   block [CB_AMOUNT] = p.general;
   block [CB_REMOVED] = 0.0f;
   block [CB_TAP_BAND] = static_cast <float> (_stats.get_display_band ());
   block [CB_TAP_ON] = _compute_waveforms ? 1.0f : 0.0f;
}

void Rurode_FX_Noise_Vostane::run_module (float *left, float *right, int n, int nbr_events, float block [CONTROL_LEN])
{
   // The block is a local of filter, so its address is set again before each run.
   _dst [DST_CONTROL] = block;
   const float *src [2] = { _module_in_left.data (), _module_in_right.data () };

   mfx::piapi::ProcInfo proc;
   proc.dst_arr = _dst;
   proc.src_arr = src;
   proc.nbr_chn_in = 2;
   proc.nbr_chn_out = NBR_DST;
   proc.nbr_spl = n;
   proc.evt_arr = _event_list;
   proc.nbr_evt = nbr_events;

   fstb::copy_short (_module_in_left.data (), left, n);
   fstb::copy_short (_module_in_right.data (), right, n);
   // A probe takes over the call and receives the module with the same buffers and events.
   if (_probe != nullptr)
   {
      _probe->process (*_module, proc);
   }
   else
   {
      _module->process_block (proc);
   }
   fstb::copy_short (left, _module_out_left.data (), n);
   fstb::copy_short (right, _module_out_right.data (), n);
}

void Rurode_FX_Noise_Vostane::capture_band (const float block [CONTROL_LEN], int n)
{
   const int d = _stats.get_display_band ();
   for (int k = 0; k < n; ++k)
   {
      // The curve is the mean of both channels: taps of 0.6 and 0.2 give 0.4.
      float v = (_taps [d] [k] + _taps [NBR_BANDS + d] [k]) * 0.5f;
      // The clamp below would turn a NaN into -1 and an infinity into full scale, so both become 0
      // first.
      if (! std::isfinite (v))
      {
         v = 0.0f;
      }
      _band_curve [d] [k] = std::min (1.0f, std::max (-1.0f, v));
   }

   // A reading that is no number would end in the analysed thresholds.
   const float m = std::isfinite (block [CB_OUT_METER + d]) ? block [CB_OUT_METER + d] : 0.0f;
   _pre_gain [d] = block [CB_OUT_PRE + d];
   _final_gain [d] = block [CB_OUT_FINAL + d];
   _meter [d] = m;
   _band_updated [d] = true;
   _stats.record_reading (m);
}

void Rurode_FX_Noise_Vostane::fill_display_data (int n, const Display_Target &display)
{
   // The counter runs from 0 to 7, so requests wait until it comes round to 0. It also advances
   // when there are none.
   if (display.requests != nullptr && display.display_counter == 0)
   {
      const size_t count = std::min <size_t> (display.requests->size (), NBR_BANDS);
      for (size_t i = 0; i < count; ++i)
      {
         WTS_Structure *request = (*display.requests) [i];
         if (request == nullptr || request->target_fx != display.id_fx)
         {
            continue;
         }
         const int k = request->target_sg;
         // Only even targets from 0 to 14 name a band, at half their value: 6 is band 3. Others
         // get no curve but can still receive an analysis.
         if (k >= 0 && k <= 14 && k % 2 == 0 && _band_updated [k / 2])
         {
            const int b = k / 2;
            // The first matching request uses up the update, so a second one for the same band in
            // this pass gets no samples.
            _band_updated [b] = false;
            const float band_values [3] = { _final_gain [b], _pre_gain [b], _stats.get_peak_hold (b) };
            for (int s = 0; s < n; ++s)
            {
               // Samples gather over several served slices: with n = 16 a window of 64 needs four.
               // Any left over after a full window start the next one.
               request->values [request->value_count] = _band_curve [b] [s];
               ++request->value_count;
               if (request->value_count >= MAX_BLOCK)
               {
                  std::copy (band_values, band_values + 3, request->band_values);
                  // A window completed while the previous shape waits is dropped.
                  if (request->shape == nullptr)
                  {
                     if (display.compute_waveforms)
                        Noise_Band_Shape::build_Waveform (request->values, request->display);
                     else
                        Noise_Band_Shape::build_Flat (request->display);
                     std::copy (band_values, band_values + 3, request->display.shape.values);
                     // The pointer is set last, once shape and values are complete. While it is
                     // not null, request->display is left untouched.
                     request->shape = &request->display.shape;
                  }
                  request->value_count = 0;
               }
            }
         }
         // The analysis goes to the first request of this effect, whatever its band, and is
         // delivered once.
         if (_analysis_ready)
         {
            request->analysis_present = true;
            std::copy (_analysis, _analysis + NBR_BANDS, request->analysis_values);
            _analysis_ready = false;
         }
      }
   }
   display.display_counter = (display.display_counter + 1) % 8;
}
