#pragma once

#include "core/TAVO_Engine_Commands.h"
#include "core/TAVO_Engine_Exchange.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <vector>

class Engine_FX_Chain;
struct COMMAND_POST;
class SG;
class SG_Processor;
class TAVO_SHAPE_Store;
class fast_Bezier;
struct WTS_Structure;

namespace velq_test
{

// The curve table, filled once for the test program.
fast_Bezier *core_bezier ();

// The processor's 18 modulation nodes, shared by every tree of the program.
std::vector <SG_Processor *> *core_pool ();

// A root node (0, 0, -1) as the processor makes it.
Engine_FX_Chain *new_root ();

// Appends a child node (parent's ID_RK, -1, its index) to parent, holding a
// slot of the given effect type, or no slot when type is below 0.
Engine_FX_Chain *add_child (Engine_FX_Chain &parent, int type);

// Appends a structure generator (0, lv, 0, sg) of the given mode.
SG *add_generator (Engine_FX_Chain &node, int lv, int sg, int mode);

// A new shape that stays at level y, which tells shapes apart.
TAVO_SHAPE_Store *flat_shape (float y);
// The levels of the generator's shapes, in list order.
std::vector <float> shape_levels (const SG &g);

// Runs left and right through the roots in turn, slice by slice of 64
// samples, at 120 beats per minute in 4/4, playing; the heap allocations
// of the processing.
size_t process_slices (const std::vector <Engine_FX_Chain *> &roots, float *left, float *right, int slices,
                       std::vector <WTS_Structure *> *requests);

// A root that also frees the host parameters its first master rebuild
// made, as the processor would.
struct Root_Delete
{
   void operator () (Engine_FX_Chain *root) const;
};
using Root_Ptr = std::unique_ptr <Engine_FX_Chain, Root_Delete>;
Root_Ptr make_root ();

// A root prepared at 44100 Hz and filled from the built-in design document,
// not yet rebuilt.
Root_Ptr load_built_in ();

// The document a preset save writes of the tree as it stands: "PRESET"
// holding Preset_Data, without the editor values, made by the save's own
// copy of the tree.
std::unique_ptr <juce::XmlElement> preset_document (const Engine_FX_Chain &root);

// The processor's exchange side with the framework's answers played by
// flags: whether an editor exists and whether processing is suspended.
class Exchange_Stand_In : public TAVO_Engine_Exchange
{
public:
   std::atomic <bool> editor { true };
   std::atomic <bool> suspended { false };

protected:
   bool Exchange_Editor_Exists () override { return editor.load (); }
   bool Exchange_Is_Suspended () const override { return suspended.load (); }
};

// The processor's command side over a tree it owns, with the framework's
// answers played by flags.
class Commands_Stand_In : public TAVO_Engine_Commands
{
public:
   explicit Commands_Stand_In (Root_Ptr tree);
   ~Commands_Stand_In () override;

   Engine_FX_Chain &root () { return *_tree; }

   // Appends a pending editor record to the inbound list and returns it;
   // the list owns it.
   COMMAND_POST &inbound (int code, int a = -1, int b = -1, int c = -1, int d = -1);
   // Makes the pending records ready as the exchange does, then runs the
   // command phase, again after the preset writer's steps while a save or
   // a load waits for its file.
   void process ();
   // Appends the record, processes, and returns the record.
   COMMAND_POST &run (int code, int a = -1, int b = -1, int c = -1, int d = -1, int i1 = 0, int i2 = 0,
                      float f1 = 0.f, void *payload = nullptr, char *text = nullptr);
   // Discards everything posted so far for the editor, on every list.
   void drop_posts ();
   // The codes posted on the processor's list and on the root's.
   std::vector <int> own_codes () const;
   std::vector <int> root_codes () const;

   std::atomic <bool> editor { true };
   std::atomic <bool> suspended { false };
   // The test runs the command phase itself, as the blocks would.
   std::atomic <bool> block_coming { true };

protected:
   bool Exchange_Editor_Exists () override { return editor.load (); }
   bool Exchange_Is_Suspended () const override { return suspended.load (); }
   void State_Suspend_Processing (bool suspend) override { suspended.store (suspend); }
   bool Commands_Block_Coming () override { return block_coming.load (); }
   void Commands_Apply_Host_Values () override {}

private:
   Root_Ptr _tree;
};

} // namespace velq_test
