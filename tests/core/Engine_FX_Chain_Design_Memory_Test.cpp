// The estimate that decides whether a design is loaded, against what a
// design's slots really hold once the engine is prepared at its highest rate.

#include "support/engine/Processor_Stand_In.h"

#include "core/Engine_FX_Chain.h"
#include "support/HeapBytes.h"
#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// The built-in design with extra slots of one effect type after its own.
std::unique_ptr <juce::XmlElement> design_with (int extra, int type)
{
   auto design = velq_test::built_in_design ();
   juce::XmlElement *chain = design->getFirstChildElement ()->getChildByName ("FXC")->getFirstChildElement ();
   chain->setAttribute ("A", 1 + extra);
   for (int i = 1; i <= extra; ++i)
   {
      juce::XmlElement *slot = chain->createNewChildElement ("FX" + juce::String (i));
      slot->setAttribute ("B", -1);
      slot->setAttribute ("C", i);
      slot->setAttribute ("D", type);
   }
   return design;
}

size_t estimate_of (const juce::XmlElement &design)
{
   return Engine_FX_Chain::estimate_XML_TAVO_FX_bytes (design.getFirstChildElement ());
}

// What an instance built from the design as an update holds once prepared
// at the highest rate, with the look-ahead on (the default).
size_t held_by (const juce::XmlElement &design, size_t slots)
{
   velq_test::write_update ("150", velq_test::design_text (design));
   const size_t before = velq_test::heap_bytes_in_use ();
   velq_test::Processor_Stand_In p;
   p.TAVO_prepareToPlay (TAVO_Engine_Lifecycle::MAX_SAMPLE_RATE);
   EXPECT_EQ (p.root_node->FX_CHAIN.size (), slots);
   return velq_test::heap_bytes_in_use () - before;
}

} // namespace

TEST (Design_Memory, TheEstimateCoversWhatEveryEffectTypeHolds)
{
   velq_test::TempUserFolder user;
   const auto built_in = velq_test::built_in_design ();
   // The first instance also makes what the process keeps for all of them.
   held_by (*built_in, 1);
   const size_t base = held_by (*built_in, 1);
   EXPECT_LT (base, Engine_FX_Chain::MAX_DESIGN_BYTES / 16);
   EXPECT_LT (estimate_of (*built_in), Engine_FX_Chain::MAX_DESIGN_BYTES / 16);

   std::vector <int> types;
   for (int type = 0; type <= 13; ++type)
      types.push_back (type);
   for (int type = 59; type <= 87; ++type)
      types.push_back (type);
   // Outside the catalogue: a slot without parameters.
   types.push_back (200);
   constexpr int EXTRA = 2;
   for (const int type : types)
   {
      SCOPED_TRACE (type);
      const auto design = design_with (EXTRA, type);
      const size_t measured = (held_by (*design, 1 + EXTRA) - base) / EXTRA;
      const size_t estimated = (estimate_of (*design) - estimate_of (*built_in)) / EXTRA;
      EXPECT_LE (measured, estimated);
      // Close enough that a design the engine could hold is not refused.
      EXPECT_LE (estimated, measured * 3 / 2 + 256 * 1024);
   }
}
