#pragma once

#include "modulation/SG.h"
#include "modulation/SG_EDITOR_SGC_FOR_GUI_UPDATE.h"
#include "modulation/SG_Processor.h"
#include "modulation/WTS_Structure.h"
#include "modulation/fast_Bezier.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

namespace velq_test
{

// The curve table, filled once for the test program.
fast_Bezier *shared_bezier ();

// Sets control c of g to v in all three of its control arrays.
void set_control (SG *g, int c, float v);

// A slot as far as the modulation tree sees it: it creates one node per
// parameter generator, in parameter order, and reads their out and stride.
struct FakeSlot
{
   int ID_FX = 0;
   std::vector <SG *> params;
   std::vector <SG_Processor *> nodes;

   void SG_Process_Construct_LEVEL_FX (std::vector <SG_Processor *> *list, fast_Bezier *table);
   // Value of parameter p at sample k of the last slice.
   float value (int p, int k) const;
};

// Stand-in for the FX chain: owns the generators and every node, and calls
// the tree in the chain's order: rebuild, then per slice the bar length, the
// preparation of every root, the feed header, the processing of every root
// and the clearing of the clear flag.
class ModulationTestChain
{
public:
   ModulationTestChain ();
   ~ModulationTestChain ();
   ModulationTestChain (const ModulationTestChain &) = delete;
   ModulationTestChain &operator = (const ModulationTestChain &) = delete;

   // A generator with the given identity and mode; the chain owns it.
   SG *add_generator (int lv, int fx, int sg, int mode);
   // A parameter generator of slot fx (ID_LV -1), added to that slot.
   SG *add_param (int fx, int sg, int mode = SG_MODE_FLW);
   FakeSlot &slot (int fx);

   void rebuild ();
   // As the FX chain's restart: every node as the build left it, no
   // transport seen, the next slice clearing.
   void restart ();
   void delete_nodes ();
   void run_slice (int sample_count = SG_Processor::MAX_SLICE);
   void run_slices (int count, int sample_count = SG_Processor::MAX_SLICE);

   void open_editor (int rk, int lv, int sg);
   void close_editor ();

   SG_Processor *root_of (const SG *g) const;
   SG_Processor *pool_node_of (const SG *g) const;
   int pool_nodes_of (const SG *g) const;

   double sample_rate = 44100.0;
   juce::AudioPlayHead::CurrentPositionInfo position;
   std::vector <SG *> generators;
   std::vector <FakeSlot> slots;
   std::vector <SG_Processor *> roots;
   std::vector <SG_Processor *> pool;
   std::vector <SG_Processor *> editor_fakes;
   std::array <int, 512> level_colours {};
   SG_EDITOR_SGC_FOR_GUI_UPDATE feed;
   std::vector <WTS_Structure *> requests;
   std::array <int, SG_Processor::NBR_TRIG_WORDS> trigger_words {};
   std::array <float, SG_Processor::MAX_SLICE> left {};
   std::array <float, SG_Processor::MAX_SLICE> right {};
   bool clear = false;
   double bar_seconds = 4.0;
   bool editor_active = false;
   int editor_rk = -1;
   int editor_lv = -1;
   int editor_sg = -1;

   // Makes child follow parent (parent must have ID_FX 0).
   static void link_parent (SG *child, const SG *parent);
   // Makes feeder drive control c of g (same level and slot).
   static void link_control (SG *g, int c, const SG *feeder);

private:
   bool tempo_changed_ = false;
   double last_bpm = -1.0;
   int last_num = -1;
   int last_den = -1;
};

} // namespace velq_test
