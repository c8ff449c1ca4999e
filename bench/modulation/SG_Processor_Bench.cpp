// Cost of the modulation tree per 64-sample slice, and of closing a recording.

#include "modulation/SG.h"
#include "modulation/SG_EDITOR_SGC_FOR_GUI_UPDATE.h"
#include "modulation/SG_Processor.h"
#include "modulation/TAVO_SHAPE_Store.h"
#include "modulation/WTS_Structure.h"
#include "modulation/fast_Bezier.h"

#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <vector>

namespace
{

// Times the modulation tree without the rest of the engine. A fixture wires generator and
// parameter nodes together, runs one clearing slice during construction, and then each timed
// iteration runs one further 64-sample slice, so the setup is left out of the result. Three
// benchmarks vary only what the generators do: LFOs, LFOs that also write trigger bits, and
// followers that stay still. The last benchmark builds a single LFO node by hand and times just
// the processing call that turns recorded cells into a shape, resetting the recording state before
// every pass.
constexpr int SLICE = 64;

// The FX chain's calling order over a slot of parameters, each following a
// generator of its own.
class Tree
{
public:
   // Pair i is a generator with ID_LV 0 and ID_SG i + 1, and a parameter with ID_LV -1 that names
   // that same pair of IDs as its parent. Only the parameters become roots, so 40 pairs give 80
   // entries in generators and 40 roots.
   Tree (int nbr, int mode)
   {
      for (int i = 0; i < nbr; ++i)
      {
         SG *g = new SG;
         g->data->ID_LV = 0;
         g->data->ID_SG = i + 1;
         g->data->SG_MODE = mode;
         g->data->SG_GUI_POS_CURRENT_IN = 0.3f;
         g->data->SG_GUI_POS_CURRENT_OUT = 0.3f;
         g->data->SG_GUI_POS_FOLLOW_OUT = 0.3f;
         generators.push_back (g);

         SG *p = new SG;
         p->data->ID_LV = -1;
         p->data->ID_SG = i;
         p->data->SG_MODE = SG_MODE_FLW;
         p->data->CONNECTED_TO_PARENT_LV = 0;
         p->data->CONNECTED_TO_PARENT_SG = i + 1;
         generators.push_back (p);
         roots.push_back (SG_Processor::create_for (p, &bezier));
      }
      // Construction waits for a loop of its own because each node receives the whole generator
      // list, which is complete only now.
      for (SG_Processor *n : roots)
      {
         n->SG_Process_node_construct (&generators, -1, -1, -1, &editor_fakes, &pool, colours.data ());
      }
      position.bpm = 120.0;
      position.timeSigNumerator = 4;
      position.isPlaying = true;
      // The clearing slice runs here, so the timed slices, which pass clear as false, continue
      // from a started state.
      run_slice (true);
   }

   // The nodes go before the SG records they were created from.
   ~Tree ()
   {
      for (SG_Processor *n : roots) { delete n; }
      for (SG_Processor *n : pool)  { delete n; }
      for (SG *g : generators)      { delete g; }
   }

   // Every root is initialised before any root is processed; keep the two passes apart.
   void run_slice (bool clear = false)
   {
      for (SG_Processor *n : roots)
      {
         n->SG_Process_node_Pre_Process_Init (44100.0, clear, true, 2.0, false);
      }
      for (SG_Processor *n : roots)
      {
         n->SG_Process_node_Process (&position, &generators, left.data (), right.data (), trig.data (), SLICE, &feed, clear, true, 2.0, false, &requests);
      }
      // At 120 bpm two quarter notes pass per second, so a slice moves the position by 64 / 44100
      // * 2, about 0.0029 quarter notes.
      position.ppqPosition += SLICE / 44100.0 * 2.0;
   }

   fast_Bezier bezier;
   std::vector <SG *> generators;
   std::vector <SG_Processor *> roots;
   std::vector <SG_Processor *> pool;
   std::vector <SG_Processor *> editor_fakes = std::vector <SG_Processor *> (18, nullptr);
   std::vector <WTS_Structure *> requests;
   std::array <int, 512> colours {};
   std::array <float, SLICE> left {};
   std::array <float, SLICE> right {};
   std::array <int, SG_Processor::NBR_TRIG_WORDS> trig {};
   SG_EDITOR_SGC_FOR_GUI_UPDATE feed;
   juce::AudioPlayHead::CurrentPositionInfo position;
};

void report_per_frame (benchmark::State &state)
{
   state.SetItemsProcessed (int64_t (state.iterations ()) * SLICE);
   // The inverted rate is time divided by frames, in seconds: a slice of 6.4 microseconds gives
   // 1e-7, which the console shows as 100n.
   state.counters ["ns_per_frame"] = benchmark::Counter (double (state.iterations ()) * SLICE, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// 40 LFO nodes, each driving a parameter with one value per sample.
void BM_Tree40_LFO_Stride1 (benchmark::State &state)
{
   Tree tree (40, SG_MODE_LFO);
   for (auto _ : state)
   {
      tree.run_slice ();
      benchmark::DoNotOptimize (tree.roots [0]->out [0]);
   }
   report_per_frame (state);
}
BENCHMARK (BM_Tree40_LFO_Stride1);

// The same with generating trigger bits (segment-wise evaluation).
void BM_Tree40_LFO_Triggers_Stride1 (benchmark::State &state)
{
   Tree tree (40, SG_MODE_LFO);
   for (SG *g : tree.generators)
   {
      // The list holds parameters too; ID_LV 0 selects the generators alone.
      g->data->SG_GENERATES_TAVO_TRIGS = (g->data->ID_LV == 0);
   }
   for (auto _ : state)
   {
      // Each slice starts with no bits left from the one before; the clearing is part of the
      // measured time.
      tree.trig.fill (0);
      tree.run_slice ();
      benchmark::DoNotOptimize (tree.roots [0]->out [0]);
   }
   report_per_frame (state);
}
BENCHMARK (BM_Tree40_LFO_Triggers_Stride1);

// 40 followers at rest: every parameter holds one value for the slice.
void BM_Tree40_AtRest_Stride0 (benchmark::State &state)
{
   Tree tree (40, SG_MODE_FLW);
   for (auto _ : state)
   {
      tree.run_slice ();
      benchmark::DoNotOptimize (tree.roots [0]->out [0]);
   }
   // A stride of 0 means one value stands for the slice. Otherwise the figure would describe a
   // different case, so the run is reported as an error.
   if (tree.roots [0]->stride != 0)
   {
      state.SkipWithError ("the parameters are not at rest");
   }
   report_per_frame (state);
}
BENCHMARK (BM_Tree40_AtRest_Stride0);

// Closing a recording: the slice in which the cells become a shape. Worst
// case: five smoothing passes, cells full of noise, and (arg 1) every other
// stretch left unrecorded so that the old shape is stitched in.
void BM_CloseRecording (benchmark::State &state)
{
   const bool with_gaps = state.range (0) != 0;
   fast_Bezier bezier;
   std::vector <SG *> generators;
   SG *lfo = new SG;
   lfo->data->ID_SG = 1;
   lfo->data->SG_MODE = SG_MODE_LFO;
   lfo->data->SGC_P [SGC_REC] = 2;
   lfo->data->SG_PHASE_STEP = 1e-4;
   SG *source = new SG;
   source->data->ID_SG = 2;
   source->data->SG_MODE = SG_MODE_FLW;
   generators = { lfo, source };

   // An old shape with many break points.
   lfo->clear_SG_LFO_SHAPE ();
   TAVO_SHAPE_Store *old = new TAVO_SHAPE_Store;
   old->clear_segments ();
   // The fixed seed repeats the same noise sequence from run to run.
   std::mt19937 rng (7);
   std::uniform_real_distribution <float> uni (0.f, 1.f);
   for (int i = 0; i < 64; ++i)
   {
      // The 64 segments join end to end in x, from 0 to 1, with random heights at both ends of
      // each.
      old->add_segment (i / 64.f, uni (rng), 0.3f, 0.7f, (i + 1) / 64.f, uni (rng));
   }
   lfo->SG_LFO_SHAPE.push_back (old);
   lfo->Update_Morph ();

   SG_Processor *node = SG_Processor::create_for (lfo, &bezier);
   std::vector <SG_Processor *> pool;
   std::vector <SG_Processor *> fakes (18, nullptr);
   std::array <int, 512> colours {};
   node->SG_Process_node_construct (&generators, -1, -1, -1, &fakes, &pool, colours.data ());
   juce::AudioPlayHead::CurrentPositionInfo position;
   position.isPlaying = true;
   SG_EDITOR_SGC_FOR_GUI_UPDATE feed;
   std::array <float, SLICE> audio {};
   std::array <int, SG_Processor::NBR_TRIG_WORDS> trig {};
   node->SG_Process_node_Pre_Process_Init (44100.0, true, true, 2.0, false);
   node->SG_Process_node_Process (&position, &generators, audio.data (), audio.data (), trig.data (), SLICE, &feed, true, true, 2.0, false, nullptr);
   if (node->rec_cells == nullptr)
   {
      node->rec_cells = new float [SG_Processor::NBR_REC_CELLS];
   }

   for (auto _ : state)
   {
      state.PauseTiming ();
      for (int i = 0; i < SG_Processor::NBR_REC_CELLS; ++i)
      {
         // A cell of -1 counts as unrecorded. With gaps, cells 0 to 15 hold noise, 16 to 31 hold
         // -1, 32 to 47 noise again.
         node->rec_cells [i] = (with_gaps && (i / 16) % 2 == 1) ? -1.f : uni (rng);
      }
      // A countdown of 0 makes the next processing call close the recording, which leaves it at
      // -1, so it has to be set again for every iteration.
      node->rec_countdown  = 0;
      node->rec_first_cell = 0;
      node->rec_last_cell  = 511;
      node->rec_from_consumer = false;
      // Initialisation stays in the paused part, so only the processing call is timed.
      node->SG_Process_node_Pre_Process_Init (44100.0, false, true, 2.0, false);
      state.ResumeTiming ();
      node->SG_Process_node_Process (&position, &generators, audio.data (), audio.data (), trig.data (), SLICE, &feed, false, true, 2.0, false, nullptr);
   }
   if (node->rec_countdown != -1)
   {
      state.SkipWithError ("the recording did not close");
   }
   delete node;
   for (SG_Processor *n : pool) { delete n; }
   for (SG *g : generators)     { delete g; }
}
BENCHMARK (BM_CloseRecording)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

} // namespace
