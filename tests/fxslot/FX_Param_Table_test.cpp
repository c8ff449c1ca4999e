/*
 * Compares the whole parameter table with a listing written out by hand as text. The text is
 * parsed into types and parameters, then each type is checked twice: against the catalogue and row
 * table, and against the generators that a freshly built slot of that type fills in. The order of
 * the listing matters, since a parameter's place in it is its index. Changing a name, default,
 * kind, unit or position in the table therefore needs the same change in the listing and, if
 * counts change, in the totals.
 */
#include "Chain_Stand_In.h"

#include "fxslot/Engine_FX.h"
#include "fxslot/FX_Param_Table.h"
#include "fxslot/FX_Type_Catalogue.h"
#include "modulation/SG.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// The parameter list of every type with an engine: a header line
// "<type> <name>", then the parameters in index order as "name=default",
// separated by "; ". Display kind and unit are 0 and 7 (Dry/Wet: 0 and 12,
// On: 3 and 11) unless "kind/unit" follows the default.
const char *const expected_table = R"TABLE(
0 Delay
  Time=0.1 0/0; Feedback=0.2; Dry/Wet=1; Send=1 0/14; L/R=0.5 1/10; On=1
1 Filter
  Cutoff=0.8 0/19; Resonance=0.4; Type=0; L/R=0.5 1/10; Dry/Wet=1; On=1
2 Distortion
  Gain=0.2; Level=0.2 0/14; Color=0; Dry/Wet=1; On=1
3 Flanger/Chorus
  Position=0.2 0/20; Feedback=0.2; Invert=0 3/11; L/R=0.5 1/10; Dry/Wet=1; On=1
4 Phaser
  Position=0.2 0/21; Feedback=0.2; L/R=0.5 1/10; Dry/Wet=1; On=1
5 Reverb
  Size=0.7; Color=0.5; Dry/Wet=0.3; On=1
6 Volume
  Level=1 0/14; Pan=0.5 1/10; Main D/W=0 3/11; Dry/Wet=1; On=1; SYNC=0 3/11
7 Ring/Amp Mod
  Note=0.1 0/3; Pitch=0.5 1/49; OSC=0 0/15; Variz=0; L/R=0.5 1/10; Modulation=0 0/53; Dry/Wet=0.3
  On=1; Scale=0 0/50; Flux=0; Volume=1 0/14
8 Bit/Samplerate
  Bit=0.5; Sample=0.5; WS=0 0/17; Level=0.1 0/14; Dry/Wet=0.1; On=1
9 Live Control
  Reset=0 2/11; Song=0 0/61; Marker=0 0/62; Rec=0 3/11; Undo=0 2/11; Clear=0 2/11; Level=0.8538
  Looper=0; Play=0 3/11; Stop=0 3/11; Dry/Wet=1; On=1
10 ZuviVove
  Size=0.5; Send=1; Color=0.5; L Rnd 1=0.5; L Rnd 2=0.5; R_Rnd 1=0.5; R_Rnd 2=0.5; Dry/Wet=1; On=1
11 Flux
  Note=0.1 0/3; Pitch=0.5 1/49; OSC=0 0/15; Variz=0; L/R=0.5 1/10; Trigs=0 0/57; Scale=0 0/50
  Flux=0; Volume=1 0/14; Dry/Wet=0.3; On=1
12 Variz Vostane
  0 SUB=1 0/14; 0 SOLO=0 3/11; 1 SUB=1 0/14; 1 SOLO=0 3/11; 2 SUB=1 0/14; 2 SOLO=0 3/11
  3 SUB=1 0/14; 3 SOLO=0 3/11; 4 SUB=1 0/14; 4 SOLO=0 3/11; 5 SUB=1 0/14; 5 SOLO=0 3/11
  6 SUB=1 0/14; 6 SOLO=0 3/11; 7 SUB=1 0/14; 7 SOLO=0 3/11; LR Link=0 3/11; GATE=0 2/11
  CLEAN=0 2/11; VOSTANE=0 2/11; GENERAL=1; FUTUR1=0; FUTUR2=0; FUTUR3=0; META 1=0 11/11
  META 2=0 11/11; META 3=0 11/11; META 4=0 11/11; META 5=0 11/11; META 6=0 11/11; META 7=0 11/11
  META 8=0 11/11; Dry/Wet=1; On=1
60 Quenzel Color Me
  Morph=0; Reso=0.7; Q=0.7; Transp=0.5 1/13; N.Form=0 0/22; N.Wow=1; Type 1=0 0/23; Set 1=0 0/24
  Type 2=0.2 0/23; Set 2=0 0/24; Type 3=0.4 0/23; Set 3=0 0/24; Type 4=0.6 0/23; Set 4=0 0/24
  Dry/Wet=1; On=1
61 Quenzel Compex
  Ratio H=0.5; Ratio L=0.5; Knee=0.5; Attack=0.25; Release=0.25; Gain=0.5; Knee Shape=0.25
  Dry/Wet=1; On=1
62 Quenzel Delay
  In=0.67; Out=0.67; L Time=0.5; L Feedback=0.5; L Filter=0.5 1/7; Link=1; R Time=0.5
  R Feedback=0.5; R Filter=0; X Fdbk=0; Dry/Wet=1; On=1
63 Quenzel Diode Clipper
  Gain=0.2; Cutoff=1; Shape=0; Pre Clip=0; Dry/Wet=1; On=1
64 Quenzel Dist 3
  HPF Pre=0; Gain=0.1; SRL Pre=1; Class=0; Bias S=0.5; Bias D=0.5; Bias LPF=0.5; Bias Src=0; Type=0
  SRL Post=0; PSUOvrl=0; PSULoad=0; PSUFreq=0; LPF Post=1; Dry/Wet=1; On=1
65 Quenzel Dist APF
  Gain=0.1; Slewrate=0 0/19; OverSmp=0; Dry/Wet=1; On=1
66 Quenzel Disto 2X
  X-Over=0; Pre LPF=0; Dyn.Att.=0; Dyn.Rel.=0; S1 HPF Pre=0; S1 Bias=0; S1 Type=0; S1 Gain=0
  S1 LPF Post=0; S2 HPF Pre=0; S2 Bias=0; S2 Type=0; S2 Gain=0; S2 LPF Post=0; S12 Mix=0; LB Mix=0
  Density=0; Thresh=0; Dry/Wet=1; On=1
67 Quenzel Disto PWM
  PW=0; Dry/Wet=1; On=1
68 Quenzel Disto PWM 2
  Pulse=0; Lvl=0; PF=0; Dry/Wet=1; On=1
69 Quenzel Disto Simple
  Gain=0.15; HPF Freq=0; Bias=0; Dry/Wet=1; On=1
70 Quenzel Dist Tone
  Tone=0; Mid=0.5 1/7; Center=0; Dry/Wet=1; On=1
71 Quenzel Flancho
  Speed=0; Depth=0; Delay=0.3; Fdbk=0.7 1/7; WF Type=0; WF Shape=0.5 1/7; Nbr.Voices=0.5
  Phase Set=0; Mix=0.5; Negative=0; OverSmpl=0; Dry/Wet=1; On=1
72 Quenzel Freeverb
  Room Size=0.8; Damp=0; Wet=0.8; Dry=1; Width=0.5; Mode=0; Low Cut=0; High Cut=1; Dry/Wet=1; On=1
73 Quenzel Frequency Shifter
  Frequency=0.5 1/7; Dry/Wet=1; On=1
74 Quenzel Harmonic Tremolo
  Speed=0; Amount=0; Low=0; High=0; Freq=0; GSAT=0; Bias=0; Tone=0; Stereo=0; Waveform=0; SNH=0
  Smooth=0; Chaos=0; Dist Amt=0; Dist Ofs=0; Sign=0; Polarity=0; Var 1=0; Var 2=0; Phase Set=0
  Dry/Wet=1; On=1
75 Quenzel Hyper Comb
  Tune=0.5; Time=0.5; Volume=1; Flt.Freq=0.2; Flt.Reso=0.4; Flt.Damp=0; 0_POLARITY=0; 0_NOTE=0.2
  0_FINETUNE=0; 0_TIME_MULT=1; 0_GAIN=0.5; 1_POLARITY=0; 1_NOTE=0.3; 1_FINETUNE=0; 1_TIME_MULT=1
  1_GAIN=0.5; 2_POLARITY=0; 2_NOTE=0.4; 2_FINETUNE=0; 2_TIME_MULT=1; 2_GAIN=0.5; 3_POLARITY=0
  3_NOTE=0.5; 3_FINETUNE=0; 3_TIME_MULT=1; 3_GAIN=0.5; Dry/Wet=1; On=1
76 Quenzel Moog LPF
  Mode=0 0/25; Variant=0; Cutoff=0.8; Reso=0.2; GComp=0; SideCH ENA=0; SideCH AMP=0; Self ENA=0 3/7
  Self AMP=0.5 1/7; Self LPF=0; Dry/Wet=0; On=1
77 Quenzel Variz Vostane
  Level=0.5; B1 Level=0.7; B2 Level=0.7; B3 Level=0.7; B4 Level=0.7; B5 Level=0.7; B6 Level=0.7
  B7 Level=0.7; B8 Level=0.7; Dry/Wet=1; On=1
78 Quenzel Variz Tessaline
  Level=0; B1 Freq=0.1; B1 Q=0.2; B1 Lvl=0.5; B2 Freq=0.2; B2 Q=0.2; B2 Lvl=0.5; B3 Freq=0.3
  B3 Q=0.2; B3 Lvl=0.5; B4 Freq=0.4; B4 Q=0.2; B4 Lvl=0.5; B5 Freq=0.5; B5 Q=0.2; B5 Lvl=0.5
  B6 Freq=0.6; B6 Q=0.2; B6 Lvl=0.5; B7 Freq=0.7; B7 Q=0.2; B7 Lvl=0.5; B8 Freq=0.8; B8 Q=0.2
  B8 Lvl=0.5; Dry/Wet=1; On=1
79 Quenzel Phaser
  Speed=0; Depth=0.5; Fdbk Level=0.5; Fdbk Color=0.5; Phase Mix=0.5; Manual=0.5 1/7; Phase Set=0
  Hold=0; BPF Cutoff=0; BPF Q=0; Dir=0; OP Mono=0; OP Stereo=0; AP Delay=0; AP Coef=0; Dry/Wet=1
  On=1
80 Quenzel Phaser 2
  Speed=0; Mix=0.5; Feedback=0; Nbr.Stages=0.2; Freq.Min=0.6; Freq.Max=0.4; Fdbk Pos=0; Waveform=0
  SNH=0; Smooth=0; Chaos=0; PH Dist Amt=0; PH Dist Ofs=0; Sign=0; Polarity=0; Var 1=0; Var 2=0
  Phase Set=0.5 1/7; Dry/Wet=1; On=1
81 Quenzel Pitch Shifter
  Pitch=0.5 1/7; Win.Dur=0; Dry/Wet=1; On=1
82 Quenzel Skool Mood
  Speed=0; Width=0; Deph=0; Mix=0; Feedback=0; STDIF=0; Ch.Cross=0; Pan=0; Waveform=0; SNH=0
  Smooth=0; Chaos=0; Dist.Amt=0; Dist.Ofs=0; Sign=0; Polarity=0; Var 1=0; Var 2=0; Phase Set=0
  Dry/Wet=1; On=1
83 Quenzel Speaker Emulator
  Type=0; Mid Lvl=0; Mid Freq=0; Treble Lvl=0; Treble Freq=0; Comb Level=0; Channels=0; Dry/Wet=1
  On=1
84 Quenzel Squeezer
  Freq=0.7; Reso=0.5; Color=0; Drive=0.5; Type=0.5; Dry/Wet=1; On=1
85 Quenzel Tremolo
  Freq=0.5; Amount=1; WF=0; GSAT=0; Bias=0.5 1/7; Dry/Wet=1; On=1
86 Quenzel Wah
  Freq=0; Q=0.4; Dry/Wet=1; On=1
87 Quenzel Wah 2
  Pos=0.5; Type=0; Dry/Wet=1; On=1
)TABLE";

// One parameter as the listing gives it, with the implied kind and unit already filled in.
struct Expected_Param
{
   std::string name;
   int kind;
   int unit;
   float def;
};

// One type of the listing; a position in params is the parameter index.
struct Expected_Type
{
   int type;
   std::string name;
   std::vector <Expected_Param> params;
};

// Parses one item such as "L/R=0.5 1/10" into name "L/R", default 0.5, kind 1 and unit 10. The
// name is cut at the equals sign first, so spaces and slashes in it do no harm.
Expected_Param parse_param (const std::string &item)
{
   const size_t eq = item.find ('=');
   Expected_Param p { item.substr (0, eq), 0, 7, 0.0f };
   // The implied kind and unit depend on the exact name: "Dry/Wet=0.3" gives 0 and 12, "On=1"
   // gives 3 and 11, while "Main D/W" is an ordinary name and needs its pair written out.
   if (p.name == "Dry/Wet")
   {
      p.unit = 12;
   }
   else if (p.name == "On")
   {
      p.kind = 3;
      p.unit = 11;
   }
   // Reading by whitespace splits the default from the optional pair; without a pair kind_unit
   // stays empty and the implied values hold.
   std::istringstream rest (item.substr (eq + 1));
   std::string def, kind_unit;
   rest >> def >> kind_unit;
   // Parsed straight to float, so that it can be compared exactly with the float in the table.
   p.def = std::strtof (def.c_str (), nullptr);
   // A written pair replaces both implied values, also for the two special names.
   if (! kind_unit.empty ())
   {
      const size_t slash = kind_unit.find ('/');
      p.kind = std::atoi (kind_unit.substr (0, slash).c_str ());
      p.unit = std::atoi (kind_unit.substr (slash + 1).c_str ());
   }
   return p;
}

// Builds the list of types from the text. The first character of a line decides its role: a space
// marks parameters of the latest type, anything else opens a new type. A header must therefore
// come before its parameters.
std::vector <Expected_Type> parse_expected ()
{
   std::vector <Expected_Type> types;
   std::istringstream in (expected_table);
   std::string line;
   while (std::getline (in, line))
   {
      // The raw string starts with a line break, which gives an empty first line.
      if (line.empty ())
      {
         continue;
      }
      if (line [0] != ' ')
      {
         // Only the first space splits the header, so "12 Variz Vostane" gives 12 and the full
         // name "Variz Vostane".
         const size_t space = line.find (' ');
         types.push_back ({ std::atoi (line.substr (0, space).c_str ()), line.substr (space + 1), {} });
         continue;
      }
      std::istringstream items (line);
      std::string item;
      // The end of a line closes an item just as a semicolon does, which is why wrapped lines
      // carry no trailing one. Skipping whitespace first removes the indent and the space after
      // each semicolon.
      while (std::getline (items >> std::ws, item, ';'))
      {
         // Appending to the latest type lets a long list run over several lines with its indices
         // counting on.
         types.back ().params.push_back (parse_param (item));
      }
   }
   return types;
}

} // namespace

TEST (FX_Param_Table, every_parameter_of_every_engine_type_matches_its_listing)
{
   const std::vector <Expected_Type> types = parse_expected ();
   // 13 types from 0 to 12 and 28 from 60 to 87. A wrong number here means that the listing itself
   // was misread, and the loop below would prove little.
   ASSERT_EQ (types.size (), 41u);

   int total = 0;
   for (const Expected_Type &t : types)
   {
      SCOPED_TRACE ("type " + std::to_string (t.type));
      const FX_Type_Info *info = FX_get_Type_Info (t.type);
      // Fatal, because info is dereferenced from here on.
      ASSERT_NE (info, nullptr);
      EXPECT_EQ (std::string (info->name), t.name);
      EXPECT_FALSE (info->placeholder);
      ASSERT_EQ (FX_get_Param_Row_Count (t.type), static_cast <int> (t.params.size ()));
      // No row may exist at the catalogue's own count, so a count that is too small shows up here
      // as a row that is still found.
      EXPECT_EQ (FX_get_Param_Row (t.type, info->param_count), nullptr);
      total += info->param_count;

      // What a slot of the type writes into its parameters' generators.
      juce::XmlElement element ("FX");
      // The element carries just the type number and no stored parameter values, so the slot has
      // to start from its defaults.
      element.setAttribute ("ID_SG", t.type);
      Engine_FX slot (&element, 44100.0, 0, false, velq_test::Chain_Stand_In::bezier ());
      // Fatal, as the loop below indexes the slot's list by the length of the listing.
      ASSERT_EQ (slot.get_SG_List ().size (), t.params.size ());
      for (size_t i = 0; i < t.params.size (); ++i)
      {
         SCOPED_TRACE ("index " + std::to_string (i));
         const Expected_Param &e = t.params [i];
         const SG_DATA &d = *slot.get_SG_List () [i]->data;
         // The generator's name joins both parts, as in "Time:Delay" for type 0, index 0.
         EXPECT_EQ (std::string (d.SG_NAME), e.name + ":" + t.name);
         // The kind is stored in two fields, and both must agree with the listing.
         EXPECT_EQ (d.SG_GUI_SHOWS_AS, e.kind);
         EXPECT_EQ (d.SG_GUI_SHOWS_IS, e.kind);
         EXPECT_EQ (d.SG_UNIT, e.unit);
         // The mode follows from the kind: 6 for kind 11, which in the listing only the META
         // parameters have, and 0 for the others.
         EXPECT_EQ (d.SG_MODE, (e.kind == 11) ? 6 : 0);
         // The default is also the starting value of the current and following positions, so a new
         // slot is at rest on its defaults.
         EXPECT_EQ (d.SG_GUI_POS_DEFAULT, e.def);
         EXPECT_EQ (d.SG_GUI_POS_CURRENT_IN, e.def);
         EXPECT_EQ (d.SG_GUI_POS_CURRENT_OUT, e.def);
         EXPECT_EQ (d.SG_GUI_POS_FOLLOW_OUT, e.def);
         // The flags go by the full name, not by kind or unit: "Invert" has the same 3/11 as "On"
         // but must not be flagged.
         EXPECT_EQ (d.SG_IS_ON_PARAM, e.name == "On");
         EXPECT_EQ (d.SG_IS_DRYWET_PARAM, e.name == "Dry/Wet");
      }
   }
   // The sum over the 41 listed types; the catalogue test expects the same figure.
   EXPECT_EQ (total, 442);
}

// A placeholder still occupies one parameter, so its list is not empty, whereas a type outside the
// catalogue has a count of 0 and no rows.
TEST (FX_Param_Table, placeholders_have_one_na_parameter_and_invalid_types_none)
{
   // The first type of the placeholder range 13 to 59, one inside it and the last.
   for (int type : { 13, 30, 59 })
   {
      ASSERT_EQ (FX_get_Param_Row_Count (type), 1);
      const FX_Param_Row *row = FX_get_Param_Row (type, 0);
      ASSERT_NE (row, nullptr);
      EXPECT_STREQ (row->name, "NA");
      EXPECT_EQ (row->def, 0.0f);
   }
   // One below the first type, one above the last, and one far outside.
   for (int type : { -1, 88, 1000 })
   {
      EXPECT_EQ (FX_get_Param_Row_Count (type), 0);
      EXPECT_EQ (FX_get_Param_Row (type, 0), nullptr);
   }
   // A valid type with a negative index must give null too, not a row from before the list.
   EXPECT_EQ (FX_get_Param_Row (0, -1), nullptr);
}
