/*
 * Sweeps each kind of parameter descriptor over its positions and checks that a value survives the
 * way there and back. make_continuous () builds the list of continuous kinds, which serves both
 * the numerical round trip and the one through text. The discrete kinds are walked from both
 * sides, by natural value and by position, so that a value which can't be reached is found. The
 * methods under test are called through ParamDescInterface, so one loop handles unlike classes.
 */
#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/MapPiecewiseLinLog.h"
#include "mfx/pi/param/MapPseudoLog.h"
#include "mfx/pi/param/MapRatio.h"
#include "mfx/pi/param/MapS.h"
#include "mfx/pi/param/MapSat.h"
#include "mfx/pi/param/MapSatBipolar.h"
#include "mfx/pi/param/MapSq.h"
#include "mfx/pi/param/Simple.h"
#include "mfx/pi/param/TplEnum.h"
#include "mfx/pi/param/TplEnumEvol.h"
#include "mfx/pi/param/TplInt.h"
#include "mfx/pi/param/TplLin.h"
#include "mfx/pi/param/TplMapped.h"
#include "mfx/pi/param/TplPan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ratio>
#include <string>
#include <vector>

namespace
{

using namespace mfx::pi::param;
using mfx::piapi::ParamDescInterface;

// Shared ownership is needed because a vector filled from a braced list copies its elements, which
// a unique pointer doesn't allow.
typedef std::shared_ptr <ParamDescInterface> DescSPtr;

struct Named
{
   std::string _label;
   DescSPtr    _desc;
};

// Makes new objects at each call, so a test may add to its list or change it without effect on the
// others. The ranges of Sat and SatBi have to match their 0.995 limit, otherwise construction
// throws.
std::vector <Named> make_continuous ()
{
   typedef MapSat <std::ratio <995, 1000>, std::ratio <1, 2> >        Sat;
   typedef MapSatBipolar <std::ratio <995, 1000>, std::ratio <1, 2> > SatBi;
   typedef HelperDispNum H;

   // The two piecewise descriptors are made before the list because their segments are added
   // through the concrete type. Once they are held as ParamDescInterface, use_mapper () is out of
   // reach.
   auto shift = std::make_shared <TplMapped <MapPiecewiseLinLog> > (-5000, 5000, "Freq", "Hz", H::Preset_FLOAT_STD, 0, "%+7.1f");
   shift->use_mapper ().set_first_value (-5000);
   shift->use_mapper ().add_segment (0.4, -20, true);
   shift->use_mapper ().add_segment (0.6, 20, false);
   shift->use_mapper ().add_segment (1, 5000, true);
   // 20480 / 20 = 1024, which is ten octaves cut into eight equal parts, so the joints don't fall
   // on whole octaves.
   auto cutoff = std::make_shared <TplMapped <MapPiecewiseLinLog> > (20, 20480, "Cutoff", "Hz", H::Preset_FLOAT_STD, 0, "%7.1f");
   cutoff->use_mapper ().gen_log (8, 0);

   return std::vector <Named>
   {
      { "TplLin",        std::make_shared <TplLin> (-1, 1, "Lin", "%", 0, "%+5.2f") },
      { "Simple",        std::make_shared <Simple> ("Simple") },
      { "TplPan",        std::make_shared <TplPan> ("Pan", 0) },
      { "MapLog",        std::make_shared <TplMapped <MapLog> > (20, 20480, "F", "Hz", H::Preset_FLOAT_STD, 0, "%7.1f") },
      { "MapRatio",      std::make_shared <TplMapped <MapRatio> > (0.0625, 4, "R", "", H::Preset_RATIO_INV, 0, "%.3f") },
      { "MapPwLinLog",   shift },
      { "MapPwGenLog",   cutoff },
      { "MapS",          std::make_shared <TplMapped <MapS <false> > > (0, 1, "S", "%", H::Preset_FLOAT_PERCENT, 0, "%5.1f") },
      { "MapPseudoLog",  std::make_shared <TplMapped <MapPseudoLog> > (0, 4, "P", "", H::Preset_FLOAT_STD, 0, "%f") },
      { "MapSq",         std::make_shared <TplMapped <MapSq <false> > > (0, 10, "Q", "s", H::Preset_FLOAT_MILLI, 0, "%.1f") },
      { "MapSat",        std::make_shared <TplMapped <Sat> > (0, 0.995, "Fb", "%", H::Preset_FLOAT_PERCENT, 0, "%5.1f") },
      { "MapSatBipolar", std::make_shared <TplMapped <SatBi> > (-0.995, 0.995, "Fb", "%", H::Preset_FLOAT_PERCENT, 0, "%+5.1f") }
   };
}

// Every continuous kind returns to the normalised value it came from, and
// the natural value stays within its range.
TEST (ParamDescRoundTrip, ContinuousKinds)
{
   for (const auto &n : make_continuous ())
   {
      SCOPED_TRACE (n._label);
      const ParamDescInterface &desc = *n._desc;
      // Both ends are included. The step of 0.0005 also lands on the joints at 0.4 and 0.6 of the
      // piecewise map, where the formula changes.
      constexpr int nbr_steps = 2000;
      for (int k = 0; k <= nbr_steps; ++k)
      {
         const double nrm = double (k) / nbr_steps;
         const double nat = desc.conv_nrm_to_nat (nrm);
         // The limits are compared without tolerance: a result that passes an end of the range by
         // a rounding error is a failure.
         ASSERT_GE (nat, desc.get_nat_min ()) << nrm;
         ASSERT_LE (nat, desc.get_nat_max ()) << nrm;
         // This also demands a strictly rising or falling curve, since a flat stretch would give
         // the same value for several positions and lose the way back.
         ASSERT_NEAR (desc.conv_nat_to_nrm (nat), nrm, 1e-9) << nrm;
      }
   }
}

// Discrete kinds: every natural value returns to itself through its
// normalised position, and every normalised value lands on one of them.
TEST (ParamDescRoundTrip, DiscreteKinds)
{
   // The negative minimum shows that an offset is handled, as positions start at 0 while the
   // values start at -3.
   std::vector <Named> list
   {
      { "TplInt",   std::make_shared <TplInt> (-3, 12, "I", "", 0, "%.0f") },
      { "TplEnum",  std::make_shared <TplEnum> ("LP4\nLP2\nBP4\nBP2\nHP4\nHP2\nN4\nN2\nN2X\nPK", "Mode", "", 0, "%s") }
   };
   std::string labels = "L0";
   // One label is added at each pass. The sizes from 2 to 40 include lists that leave the finest
   // subdivision of the positions partly filled, where labels lie at unequal distances.
   for (int nbr = 2; nbr <= 40; ++nbr)
   {
      labels += "\nL" + std::to_string (nbr - 1);
      list.push_back ({ "TplEnumEvol " + std::to_string (nbr), std::make_shared <TplEnumEvol> (0, labels.c_str (), "E", "", 0, "%s") });
   }

   for (const auto &n : list)
   {
      SCOPED_TRACE (n._label);
      const ParamDescInterface &desc = *n._desc;
      EXPECT_EQ (desc.get_range (), ParamDescInterface::Range_DISCRETE);
      const int v_min = int (desc.get_nat_min ());
      const int v_max = int (desc.get_nat_max ());
      // Indexed from the minimum: -3 to 12 gives 12 + 3 + 1 = 16 entries, and value -3 is entry 0.
      std::vector <bool> reached (size_t (v_max - v_min + 1), false);
      for (int v = v_min; v <= v_max; ++v)
      {
         const double nrm = desc.conv_nat_to_nrm (v);
         ASSERT_GE (nrm, 0) << v;
         ASSERT_LE (nrm, 1) << v;
         ASSERT_EQ (desc.conv_nrm_to_nat (nrm), v) << v;
      }
      for (int k = 0; k <= 1000; ++k)
      {
         const double nat = desc.conv_nrm_to_nat (k / 1000.0);
         // These three checks must come before the result is used as an index. They end the test
         // on a fraction or a value out of range, which would otherwise write to the wrong entry
         // or outside the vector.
         ASSERT_EQ (nat, std::floor (nat));
         ASSERT_GE (nat, v_min);
         ASSERT_LE (nat, v_max);
         reached [size_t (nat - v_min)] = true;
      }
      for (size_t i = 0; i < reached.size (); ++i)
      {
         // A value can return to itself from its exact position and still get no share of the
         // sweep, which would make it hard to select. This catches that case.
         EXPECT_TRUE (reached [i]) << "value " << v_min + int (i) << " never reached";
      }
   }
}

// What is displayed reads back as a value that shows the same text.
TEST (ParamDescRoundTrip, DisplayedTextReadsBack)
{
   std::vector <Named> list = make_continuous ();
   list.push_back ({ "TplInt", std::make_shared <TplInt> (-3, 12, "I", "", 0, "%.0f") });
   list.push_back ({ "TplEnum", std::make_shared <TplEnum> ("Hard\nSoft\nNone", "F", "", 0, "%s") });
   list.push_back ({ "Note", std::make_shared <TplMapped <MapLog> > (20, 20000, "N", "", HelperDispNum::Preset_FREQ_NOTE, 0, "%f") });
   list.push_back ({ "dB", std::make_shared <TplMapped <MapLog> > (0.001, 10, "G", "dB", HelperDispNum::Preset_DB, 0, "%+5.1f") });
   list.push_back ({ "Frac", std::make_shared <TplLin> (0, 4, "Fr", "", 0, "%f") });
   // The cast is valid only because the last element is the TplLin just added, so this line has to
   // stay directly after that one. The display mode is set through the concrete type.
   std::static_pointer_cast <TplLin> (list.back ()._desc)->use_disp_num ().set_display_mode (HelperDispNum::DispMode_FRAC);

   for (const auto &n : list)
   {
      SCOPED_TRACE (n._label);
      const ParamDescInterface &desc = *n._desc;
      for (int k = 0; k <= 200; ++k)
      {
         const double      nat  = desc.conv_nrm_to_nat (k / 200.0);
         const std::string txt  = desc.conv_nat_to_str (nat, 0);
         double            back = 0;
         ASSERT_TRUE (desc.conv_str_to_nat (back, txt)) << txt;
         // The texts are compared and not the values, because the display rounds. At k = 1 MapLog
         // gives about 20.705, shown as 20.7; it reads back as 20.7, a different number with the
         // same text.
         ASSERT_EQ (desc.conv_nat_to_str (back, 0), txt) << nat;
      }
   }
}

} // namespace
