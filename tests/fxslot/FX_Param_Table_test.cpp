#include "fxslot/FX_Param_Table.h"
#include "fxslot/FX_Type_Catalogue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// The parameter list of every type with an engine: a header line
// "<type> <name>" and one line "  name|kind|unit|default" per parameter.
const char *const expected_table = R"TABLE(
0 Delay
  Time|0|0|0.1
  Feedback|0|7|0.2
  Dry/Wet|0|12|1
  Send|0|14|1
  L/R|1|10|0.5
  On|3|11|1
1 Filter
  Cutoff|0|19|0.8
  Resonance|0|7|0.4
  Type|0|7|0
  L/R|1|10|0.5
  Dry/Wet|0|12|1
  On|3|11|1
2 Distortion
  Gain|0|7|0.2
  Level|0|14|0.2
  Color|0|7|0
  Dry/Wet|0|12|1
  On|3|11|1
3 Flanger/Chorus
  Position|0|20|0.2
  Feedback|0|7|0.2
  Invert|3|11|0
  L/R|1|10|0.5
  Dry/Wet|0|12|1
  On|3|11|1
4 Phaser
  Position|0|21|0.2
  Feedback|0|7|0.2
  L/R|1|10|0.5
  Dry/Wet|0|12|1
  On|3|11|1
5 Reverb
  Size|0|7|0.7
  Color|0|7|0.5
  Dry/Wet|0|12|0.3
  On|3|11|1
6 Volume
  Level|0|14|1
  Pan|1|10|0.5
  Main D/W|3|11|0
  Dry/Wet|0|12|1
  On|3|11|1
  SYNC|3|11|0
7 Ring/Amp Mod
  Note|0|3|0.1
  Pitch|1|49|0.5
  OSC|0|15|0
  Variz|0|7|0
  L/R|1|10|0.5
  Modulation|0|53|0
  Dry/Wet|0|12|0.3
  On|3|11|1
  Scale|0|50|0
  Flux|0|7|0
  Volume|0|14|1
8 Bit/Samplerate
  Bit|0|7|0.5
  Sample|0|7|0.5
  WS|0|17|0
  Level|0|14|0.1
  Dry/Wet|0|12|0.1
  On|3|11|1
9 Live Control
  Reset|2|11|0
  Song|0|61|0
  Marker|0|62|0
  Rec|3|11|0
  Undo|2|11|0
  Clear|2|11|0
  Level|0|7|0.8538
  Looper|0|7|0
  Play|3|11|0
  Stop|3|11|0
  Dry/Wet|0|12|1
  On|3|11|1
10 ZuviVove
  Size|0|7|0.5
  Send|0|7|1
  Color|0|7|0.5
  L Rnd 1|0|7|0.5
  L Rnd 2|0|7|0.5
  R_Rnd 1|0|7|0.5
  R_Rnd 2|0|7|0.5
  Dry/Wet|0|12|1
  On|3|11|1
11 Flux
  Note|0|3|0.1
  Pitch|1|49|0.5
  OSC|0|15|0
  Variz|0|7|0
  L/R|1|10|0.5
  Trigs|0|57|0
  Scale|0|50|0
  Flux|0|7|0
  Volume|0|14|1
  Dry/Wet|0|12|0.3
  On|3|11|1
12 Variz Vostane
  0 SUB|0|14|1
  0 SOLO|3|11|0
  1 SUB|0|14|1
  1 SOLO|3|11|0
  2 SUB|0|14|1
  2 SOLO|3|11|0
  3 SUB|0|14|1
  3 SOLO|3|11|0
  4 SUB|0|14|1
  4 SOLO|3|11|0
  5 SUB|0|14|1
  5 SOLO|3|11|0
  6 SUB|0|14|1
  6 SOLO|3|11|0
  7 SUB|0|14|1
  7 SOLO|3|11|0
  LR Link|3|11|0
  GATE|2|11|0
  CLEAN|2|11|0
  VOSTANE|2|11|0
  GENERAL|0|7|1
  FUTUR1|0|7|0
  FUTUR2|0|7|0
  FUTUR3|0|7|0
  META 1|11|11|0
  META 2|11|11|0
  META 3|11|11|0
  META 4|11|11|0
  META 5|11|11|0
  META 6|11|11|0
  META 7|11|11|0
  META 8|11|11|0
  Dry/Wet|0|12|1
  On|3|11|1
60 Quenzel Color Me
  Morph|0|7|0
  Reso|0|7|0.7
  Q|0|7|0.7
  Transp|1|13|0.5
  N.Form|0|22|0
  N.Wow|0|7|1
  Type 1|0|23|0
  Set 1|0|24|0
  Type 2|0|23|0.2
  Set 2|0|24|0
  Type 3|0|23|0.4
  Set 3|0|24|0
  Type 4|0|23|0.6
  Set 4|0|24|0
  Dry/Wet|0|12|1
  On|3|11|1
61 Quenzel Compex
  Ratio H|0|7|0.5
  Ratio L|0|7|0.5
  Knee|0|7|0.5
  Attack|0|7|0.25
  Release|0|7|0.25
  Gain|0|7|0.5
  Knee Shape|0|7|0.25
  Dry/Wet|0|12|1
  On|3|11|1
62 Quenzel Delay
  In|0|7|0.67
  Out|0|7|0.67
  L Time|0|7|0.5
  L Feedback|0|7|0.5
  L Filter|1|7|0.5
  Link|0|7|1
  R Time|0|7|0.5
  R Feedback|0|7|0.5
  R Filter|0|7|0
  X Fdbk|0|7|0
  Dry/Wet|0|12|1
  On|3|11|1
63 Quenzel Diode Clipper
  Gain|0|7|0.2
  Cutoff|0|7|1
  Shape|0|7|0
  Pre Clip|0|7|0
  Dry/Wet|0|12|1
  On|3|11|1
64 Quenzel Dist 3
  HPF Pre|0|7|0
  Gain|0|7|0.1
  SRL Pre|0|7|1
  Class|0|7|0
  Bias S|0|7|0.5
  Bias D|0|7|0.5
  Bias LPF|0|7|0.5
  Bias Src|0|7|0
  Type|0|7|0
  SRL Post|0|7|0
  PSUOvrl|0|7|0
  PSULoad|0|7|0
  PSUFreq|0|7|0
  LPF Post|0|7|1
  Dry/Wet|0|12|1
  On|3|11|1
65 Quenzel Dist APF
  Gain|0|7|0.1
  Slewrate|0|19|0
  OverSmp|0|7|0
  Dry/Wet|0|12|1
  On|3|11|1
66 Quenzel Disto 2X
  X-Over|0|7|0
  Pre LPF|0|7|0
  Dyn.Att.|0|7|0
  Dyn.Rel.|0|7|0
  S1 HPF Pre|0|7|0
  S1 Bias|0|7|0
  S1 Type|0|7|0
  S1 Gain|0|7|0
  S1 LPF Post|0|7|0
  S2 HPF Pre|0|7|0
  S2 Bias|0|7|0
  S2 Type|0|7|0
  S2 Gain|0|7|0
  S2 LPF Post|0|7|0
  S12 Mix|0|7|0
  LB Mix|0|7|0
  Density|0|7|0
  Thresh|0|7|0
  Dry/Wet|0|12|1
  On|3|11|1
67 Quenzel Disto PWM
  PW|0|7|0
  Dry/Wet|0|12|1
  On|3|11|1
68 Quenzel Disto PWM 2
  Pulse|0|7|0
  Lvl|0|7|0
  PF|0|7|0
  Dry/Wet|0|12|1
  On|3|11|1
69 Quenzel Disto Simple
  Gain|0|7|0.15
  HPF Freq|0|7|0
  Bias|0|7|0
  Dry/Wet|0|12|1
  On|3|11|1
70 Quenzel Dist Tone
  Tone|0|7|0
  Mid|1|7|0.5
  Center|0|7|0
  Dry/Wet|0|12|1
  On|3|11|1
71 Quenzel Flancho
  Speed|0|7|0
  Depth|0|7|0
  Delay|0|7|0.3
  Fdbk|1|7|0.7
  WF Type|0|7|0
  WF Shape|1|7|0.5
  Nbr.Voices|0|7|0.5
  Phase Set|0|7|0
  Mix|0|7|0.5
  Negative|0|7|0
  OverSmpl|0|7|0
  Dry/Wet|0|12|1
  On|3|11|1
72 Quenzel Freeverb
  Room Size|0|7|0.8
  Damp|0|7|0
  Wet|0|7|0.8
  Dry|0|7|1
  Width|0|7|0.5
  Mode|0|7|0
  Low Cut|0|7|0
  High Cut|0|7|1
  Dry/Wet|0|12|1
  On|3|11|1
73 Quenzel Frequency Shifter
  Frequency|1|7|0.5
  Dry/Wet|0|12|1
  On|3|11|1
74 Quenzel Harmonic Tremolo
  Speed|0|7|0
  Amount|0|7|0
  Low|0|7|0
  High|0|7|0
  Freq|0|7|0
  GSAT|0|7|0
  Bias|0|7|0
  Tone|0|7|0
  Stereo|0|7|0
  Waveform|0|7|0
  SNH|0|7|0
  Smooth|0|7|0
  Chaos|0|7|0
  Dist Amt|0|7|0
  Dist Ofs|0|7|0
  Sign|0|7|0
  Polarity|0|7|0
  Var 1|0|7|0
  Var 2|0|7|0
  Phase Set|0|7|0
  Dry/Wet|0|12|1
  On|3|11|1
75 Quenzel Hyper Comb
  Tune|0|7|0.5
  Time|0|7|0.5
  Volume|0|7|1
  Flt.Freq|0|7|0.2
  Flt.Reso|0|7|0.4
  Flt.Damp|0|7|0
  0_POLARITY|0|7|0
  0_NOTE|0|7|0.2
  0_FINETUNE|0|7|0
  0_TIME_MULT|0|7|1
  0_GAIN|0|7|0.5
  1_POLARITY|0|7|0
  1_NOTE|0|7|0.3
  1_FINETUNE|0|7|0
  1_TIME_MULT|0|7|1
  1_GAIN|0|7|0.5
  2_POLARITY|0|7|0
  2_NOTE|0|7|0.4
  2_FINETUNE|0|7|0
  2_TIME_MULT|0|7|1
  2_GAIN|0|7|0.5
  3_POLARITY|0|7|0
  3_NOTE|0|7|0.5
  3_FINETUNE|0|7|0
  3_TIME_MULT|0|7|1
  3_GAIN|0|7|0.5
  Dry/Wet|0|12|1
  On|3|11|1
76 Quenzel Moog LPF
  Mode|0|25|0
  Variant|0|7|0
  Cutoff|0|7|0.8
  Reso|0|7|0.2
  GComp|0|7|0
  SideCH ENA|0|7|0
  SideCH AMP|0|7|0
  Self ENA|3|7|0
  Self AMP|1|7|0.5
  Self LPF|0|7|0
  Dry/Wet|0|12|0
  On|3|11|1
77 Quenzel Variz Vostane
  Level|0|7|0.5
  B1 Level|0|7|0.7
  B2 Level|0|7|0.7
  B3 Level|0|7|0.7
  B4 Level|0|7|0.7
  B5 Level|0|7|0.7
  B6 Level|0|7|0.7
  B7 Level|0|7|0.7
  B8 Level|0|7|0.7
  Dry/Wet|0|12|1
  On|3|11|1
78 Quenzel Variz Tessaline
  Level|0|7|0
  B1 Freq|0|7|0.1
  B1 Q|0|7|0.2
  B1 Lvl|0|7|0.5
  B2 Freq|0|7|0.2
  B2 Q|0|7|0.2
  B2 Lvl|0|7|0.5
  B3 Freq|0|7|0.3
  B3 Q|0|7|0.2
  B3 Lvl|0|7|0.5
  B4 Freq|0|7|0.4
  B4 Q|0|7|0.2
  B4 Lvl|0|7|0.5
  B5 Freq|0|7|0.5
  B5 Q|0|7|0.2
  B5 Lvl|0|7|0.5
  B6 Freq|0|7|0.6
  B6 Q|0|7|0.2
  B6 Lvl|0|7|0.5
  B7 Freq|0|7|0.7
  B7 Q|0|7|0.2
  B7 Lvl|0|7|0.5
  B8 Freq|0|7|0.8
  B8 Q|0|7|0.2
  B8 Lvl|0|7|0.5
  Dry/Wet|0|12|1
  On|3|11|1
79 Quenzel Phaser
  Speed|0|7|0
  Depth|0|7|0.5
  Fdbk Level|0|7|0.5
  Fdbk Color|0|7|0.5
  Phase Mix|0|7|0.5
  Manual|1|7|0.5
  Phase Set|0|7|0
  Hold|0|7|0
  BPF Cutoff|0|7|0
  BPF Q|0|7|0
  Dir|0|7|0
  OP Mono|0|7|0
  OP Stereo|0|7|0
  AP Delay|0|7|0
  AP Coef|0|7|0
  Dry/Wet|0|12|1
  On|3|11|1
80 Quenzel Phaser 2
  Speed|0|7|0
  Mix|0|7|0.5
  Feedback|0|7|0
  Nbr.Stages|0|7|0.2
  Freq.Min|0|7|0.6
  Freq.Max|0|7|0.4
  Fdbk Pos|0|7|0
  Waveform|0|7|0
  SNH|0|7|0
  Smooth|0|7|0
  Chaos|0|7|0
  PH Dist Amt|0|7|0
  PH Dist Ofs|0|7|0
  Sign|0|7|0
  Polarity|0|7|0
  Var 1|0|7|0
  Var 2|0|7|0
  Phase Set|1|7|0.5
  Dry/Wet|0|12|1
  On|3|11|1
81 Quenzel Pitch Shifter
  Pitch|1|7|0.5
  Win.Dur|0|7|0
  Dry/Wet|0|12|1
  On|3|11|1
82 Quenzel Skool Mood
  Speed|0|7|0
  Width|0|7|0
  Deph|0|7|0
  Mix|0|7|0
  Feedback|0|7|0
  STDIF|0|7|0
  Ch.Cross|0|7|0
  Pan|0|7|0
  Waveform|0|7|0
  SNH|0|7|0
  Smooth|0|7|0
  Chaos|0|7|0
  Dist.Amt|0|7|0
  Dist.Ofs|0|7|0
  Sign|0|7|0
  Polarity|0|7|0
  Var 1|0|7|0
  Var 2|0|7|0
  Phase Set|0|7|0
  Dry/Wet|0|12|1
  On|3|11|1
83 Quenzel Speaker Emulator
  Type|0|7|0
  Mid Lvl|0|7|0
  Mid Freq|0|7|0
  Treble Lvl|0|7|0
  Treble Freq|0|7|0
  Comb Level|0|7|0
  Channels|0|7|0
  Dry/Wet|0|12|1
  On|3|11|1
84 Quenzel Squeezer
  Freq|0|7|0.7
  Reso|0|7|0.5
  Color|0|7|0
  Drive|0|7|0.5
  Type|0|7|0.5
  Dry/Wet|0|12|1
  On|3|11|1
85 Quenzel Tremolo
  Freq|0|7|0.5
  Amount|0|7|1
  WF|0|7|0
  GSAT|0|7|0
  Bias|1|7|0.5
  Dry/Wet|0|12|1
  On|3|11|1
86 Quenzel Wah
  Freq|0|7|0
  Q|0|7|0.4
  Dry/Wet|0|12|1
  On|3|11|1
87 Quenzel Wah 2
  Pos|0|7|0.5
  Type|0|7|0
  Dry/Wet|0|12|1
  On|3|11|1
)TABLE";

struct Expected_Param
{
   std::string name;
   int kind;
   int unit;
   std::string def;
};

struct Expected_Type
{
   int type;
   std::string name;
   std::vector <Expected_Param> params;
};

std::vector <Expected_Type> parse_expected ()
{
   std::vector <Expected_Type> types;
   std::istringstream in (expected_table);
   std::string line;
   while (std::getline (in, line))
   {
      if (line.empty ())
      {
         continue;
      }
      if (line [0] != ' ')
      {
         const size_t space = line.find (' ');
         types.push_back ({ std::atoi (line.substr (0, space).c_str ()), line.substr (space + 1), {} });
         continue;
      }
      std::istringstream fields (line.substr (2));
      Expected_Param p;
      std::string kind, unit;
      std::getline (fields, p.name, '|');
      std::getline (fields, kind, '|');
      std::getline (fields, unit, '|');
      std::getline (fields, p.def, '|');
      p.kind = std::atoi (kind.c_str ());
      p.unit = std::atoi (unit.c_str ());
      types.back ().params.push_back (p);
   }
   return types;
}

} // namespace

TEST (FX_Param_Table, every_parameter_of_every_engine_type_matches_its_listing)
{
   const std::vector <Expected_Type> types = parse_expected ();
   ASSERT_EQ (types.size (), 41u);

   int total = 0;
   for (const Expected_Type &t : types)
   {
      SCOPED_TRACE ("type " + std::to_string (t.type));
      const FX_Type_Info *info = FX_get_Type_Info (t.type);
      ASSERT_NE (info, nullptr);
      EXPECT_EQ (std::string (info->name), t.name);
      EXPECT_FALSE (info->placeholder);
      ASSERT_EQ (FX_get_Param_Row_Count (t.type), static_cast <int> (t.params.size ()));
      EXPECT_EQ (info->param_count, static_cast <int> (t.params.size ()));
      EXPECT_EQ (FX_get_Param_Row (t.type, info->param_count), nullptr);
      total += info->param_count;

      for (size_t i = 0; i < t.params.size (); ++i)
      {
         SCOPED_TRACE ("index " + std::to_string (i));
         const Expected_Param &e = t.params [i];
         const FX_Param_Row *row = FX_get_Param_Row (t.type, static_cast <int> (i));
         ASSERT_NE (row, nullptr);
         EXPECT_EQ (std::string (row->name), e.name);
         EXPECT_EQ (row->kind, e.kind);
         EXPECT_EQ (row->unit, e.unit);
         EXPECT_EQ (row->def, std::strtof (e.def.c_str (), nullptr));
      }
   }
   EXPECT_EQ (total, 442);
}

TEST (FX_Param_Table, placeholders_have_one_na_parameter_and_invalid_types_none)
{
   for (int type : { 13, 30, 59 })
   {
      ASSERT_EQ (FX_get_Param_Row_Count (type), 1);
      const FX_Param_Row *row = FX_get_Param_Row (type, 0);
      ASSERT_NE (row, nullptr);
      EXPECT_STREQ (row->name, "NA");
      EXPECT_EQ (row->def, 0.0f);
   }
   for (int type : { -1, 88, 1000 })
   {
      EXPECT_EQ (FX_get_Param_Row_Count (type), 0);
      EXPECT_EQ (FX_get_Param_Row (type, 0), nullptr);
   }
   EXPECT_EQ (FX_get_Param_Row (0, -1), nullptr);
}
