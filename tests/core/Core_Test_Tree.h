#pragma once

#include "core/TAVO_Engine_Exchange.h"

#include <atomic>
#include <memory>
#include <vector>

class Engine_FX_Chain;
class SG;
class SG_Processor;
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

} // namespace velq_test
