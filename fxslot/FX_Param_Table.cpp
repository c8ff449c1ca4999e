/*
 * Holds the parameter rows of the effect types, each with a name, a display kind, a unit and a
 * default. Each listed type has its own constant array, in which the position of a row is the
 * parameter's index; inserting a row therefore shifts the indexes that engines and layout use as
 * plain numbers. Row_Table gathers the arrays by type number at compile time, and the two
 * functions read it after checking their arguments. Nothing here changes at run time, so pointers
 * to rows stay valid for the life of the program.
 */
#include "fxslot/FX_Param_Table.h"

#include "fxslot/FX_Type_Catalogue.h"

namespace
{

// 0 "Delay"
constexpr FX_Param_Row rows_0[] = {
   { "Time", 0, 0, 0.1f },
   { "Feedback", 0, 7, 0.2f },
   { "Dry/Wet", 0, 12, 1.0f },
   { "Send", 0, 14, 1.0f },
   { "L/R", 1, 10, 0.5f },
   { "On", 3, 11, 1.0f },
};
// 1 "Filter"
constexpr FX_Param_Row rows_1[] = {
   { "Cutoff", 0, 19, 0.8f },
   { "Resonance", 0, 7, 0.4f },
   { "Type", 0, 7, 0.0f },
   { "L/R", 1, 10, 0.5f },
   { "Dry/Wet", 0, 12, 1.0f },
   { "On", 3, 11, 1.0f },
};
// 2 "Distortion"
constexpr FX_Param_Row rows_2[] = {
   { "Gain", 0, 7, 0.2f },
   { "Level", 0, 14, 0.2f },
   { "Color", 0, 7, 0.0f },
   { "Dry/Wet", 0, 12, 1.0f },
   { "On", 3, 11, 1.0f },
};
// 3 "Flanger/Chorus"
constexpr FX_Param_Row rows_3[] = {
   { "Position", 0, 20, 0.2f },
   { "Feedback", 0, 7, 0.2f },
   { "Invert", 3, 11, 0.0f },
   { "L/R", 1, 10, 0.5f },
   { "Dry/Wet", 0, 12, 1.0f },
   { "On", 3, 11, 1.0f },
};
// 4 "Phaser"
constexpr FX_Param_Row rows_4[] = {
   { "Position", 0, 21, 0.2f },
   { "Feedback", 0, 7, 0.2f },
   { "L/R", 1, 10, 0.5f },
   { "Dry/Wet", 0, 12, 1.0f },
   { "On", 3, 11, 1.0f },
};
// 5 "Reverb"
constexpr FX_Param_Row rows_5[] = {
   { "Size", 0, 7, 0.7f },
   { "Color", 0, 7, 0.5f },
   { "Dry/Wet", 0, 12, 0.3f },
   { "On", 3, 11, 1.0f },
};
// 6 "Volume"
constexpr FX_Param_Row rows_6[] = {
   { "Level", 0, 14, 1.0f },
   { "Pan", 1, 10, 0.5f },
   { "Main D/W", 3, 11, 0.0f },
   { "Dry/Wet", 0, 12, 1.0f },
   { "On", 3, 11, 1.0f },
   { "SYNC", 3, 11, 0.0f },
};
// 7 "Ring/Amp Mod"
constexpr FX_Param_Row rows_7[] = {
   { "Note", 0, 3, 0.1f },
   { "Pitch", 1, 49, 0.5f },
   { "OSC", 0, 15, 0.0f },
   { "Variz", 0, 7, 0.0f },
   { "L/R", 1, 10, 0.5f },
   { "Modulation", 0, 53, 0.0f },
   { "Dry/Wet", 0, 12, 0.3f },
   { "On", 3, 11, 1.0f },
   { "Scale", 0, 50, 0.0f },
   { "Flux", 0, 7, 0.0f },
   { "Volume", 0, 14, 1.0f },
};
// 8 "Bit/Samplerate"
constexpr FX_Param_Row rows_8[] = {
   { "Bit", 0, 7, 0.5f },
   { "Sample", 0, 7, 0.5f },
   { "WS", 0, 17, 0.0f },
   { "Level", 0, 14, 0.1f },
   { "Dry/Wet", 0, 12, 0.1f },
   { "On", 3, 11, 1.0f },
};
// 9 "Live Control"
constexpr FX_Param_Row rows_9[] = {
   { "Reset", 2, 11, 0.0f },
   { "Song", 0, 61, 0.0f },
   { "Marker", 0, 62, 0.0f },
   { "Rec", 3, 11, 0.0f },
   { "Undo", 2, 11, 0.0f },
   { "Clear", 2, 11, 0.0f },
   { "Level", 0, 7, 0.8538f },
   { "Looper", 0, 7, 0.0f },
   { "Play", 3, 11, 0.0f },
   { "Stop", 3, 11, 0.0f },
   { "Dry/Wet", 0, 12, 1.0f },
   { "On", 3, 11, 1.0f },
};
// 10 "ZuviVove"
constexpr FX_Param_Row rows_10[] = {
   { "Size", 0, 7, 0.5f },
   { "Send", 0, 7, 1.0f },
   { "Color", 0, 7, 0.5f },
   { "L Rnd 1", 0, 7, 0.5f },
   { "L Rnd 2", 0, 7, 0.5f },
   { "R_Rnd 1", 0, 7, 0.5f },
   { "R_Rnd 2", 0, 7, 0.5f },
   { "Dry/Wet", 0, 12, 1.0f },
   { "On", 3, 11, 1.0f },
};
// 11 "Flux"
constexpr FX_Param_Row rows_11[] = {
   { "Note", 0, 3, 0.1f },
   { "Pitch", 1, 49, 0.5f },
   { "OSC", 0, 15, 0.0f },
   { "Variz", 0, 7, 0.0f },
   { "L/R", 1, 10, 0.5f },
   { "Trigs", 0, 57, 0.0f },
   { "Scale", 0, 50, 0.0f },
   { "Flux", 0, 7, 0.0f },
   { "Volume", 0, 14, 1.0f },
   { "Dry/Wet", 0, 12, 0.3f },
   { "On", 3, 11, 1.0f },
};
// 12 "Variz Vostane"
constexpr FX_Param_Row rows_12[] = {
   { "0 SUB", 0, 14, 1.0f },
   { "0 SOLO", 3, 11, 0.0f },
   { "1 SUB", 0, 14, 1.0f },
   { "1 SOLO", 3, 11, 0.0f },
   { "2 SUB", 0, 14, 1.0f },
   { "2 SOLO", 3, 11, 0.0f },
   { "3 SUB", 0, 14, 1.0f },
   { "3 SOLO", 3, 11, 0.0f },
   { "4 SUB", 0, 14, 1.0f },
   { "4 SOLO", 3, 11, 0.0f },
   { "5 SUB", 0, 14, 1.0f },
   { "5 SOLO", 3, 11, 0.0f },
   { "6 SUB", 0, 14, 1.0f },
   { "6 SOLO", 3, 11, 0.0f },
   { "7 SUB", 0, 14, 1.0f },
   { "7 SOLO", 3, 11, 0.0f },
   { "LR Link", 3, 11, 0.0f },
   { "GATE", 2, 11, 0.0f },
   { "CLEAN", 2, 11, 0.0f },
   { "VOSTANE", 2, 11, 0.0f },
   { "GENERAL", 0, 7, 1.0f },
   { "FUTUR1", 0, 7, 0.0f },
   { "FUTUR2", 0, 7, 0.0f },
   { "FUTUR3", 0, 7, 0.0f },
   { "META 1", 11, 11, 0.0f },
   { "META 2", 11, 11, 0.0f },
   { "META 3", 11, 11, 0.0f },
   { "META 4", 11, 11, 0.0f },
   { "META 5", 11, 11, 0.0f },
   { "META 6", 11, 11, 0.0f },
   { "META 7", 11, 11, 0.0f },
   { "META 8", 11, 11, 0.0f },
   { "Dry/Wet", 0, 12, 1.0f },
   { "On", 3, 11, 1.0f },
};
// 60 "Quenzel Color Me"
constexpr FX_Param_Row rows_60[] = {
   { "Morph", 0, 7, 0.0f },
   { "Reso", 0, 7, 0.7f },
   { "Q", 0, 7, 0.7f },
   { "Transp", 1, 13, 0.5f },
   { "N.Form", 0, 22, 0.0f },
   { "N.Wow", 0, 7, 1.0f },
   { "Type 1", 0, 23, 0.0f },
   { "Set 1", 0, 24, 0.0f },
   { "Type 2", 0, 23, 0.2f },
   { "Set 2", 0, 24, 0.0f },
   { "Type 3", 0, 23, 0.4f },
   { "Set 3", 0, 24, 0.0f },
   { "Type 4", 0, 23, 0.6f },
   { "Set 4", 0, 24, 0.0f },
   { "Dry/Wet", 0, 12, 1.0f },
   { "On", 3, 11, 1.0f },
};
// 61 "Quenzel Compex"
constexpr FX_Param_Row rows_61[] = {
   { "Ratio H", 0, 7, 0.5f },
   { "Ratio L", 0, 7, 0.5f },
   { "Knee", 0, 7, 0.5f },
   { "Attack", 0, 7, 0.25f },
   { "Release", 0, 7, 0.25f },
   { "Gain", 0, 7, 0.5f },
   { "Knee Shape", 0, 7, 0.25f },
   { "Dry/Wet", 0, 12, 1.0f },
   { "On", 3, 11, 1.0f },
};
// 62 "Quenzel Delay"
constexpr FX_Param_Row rows_62[] = {
   { "In", 0, 7, 0.67f },
   { "Out", 0, 7, 0.67f },
   { "L Time", 0, 7, 0.5f },
   { "L Feedback", 0, 7, 0.5f },
   { "L Filter", 1, 7, 0.5f },
   { "Link", 0, 7, 1.0f },
   { "R Time", 0, 7, 0.5f },
   { "R Feedback", 0, 7, 0.5f },
   { "R Filter", 0, 7, 0.0f },
   { "X Fdbk", 0, 7, 0.0f },
   { "Dry/Wet", 0, 12, 1.0f },
   { "On", 3, 11, 1.0f },
};
// 63 "Quenzel Diode Clipper"
constexpr FX_Param_Row rows_63[] = {
   { "Gain", 0, 7, 0.2f },
   { "Cutoff", 0, 7, 1.0f },
   { "Shape", 0, 7, 0.0f },
   { "Pre Clip", 0, 7, 0.0f },
   { "Dry/Wet", 0, 12, 1.0f },
   { "On", 3, 11, 1.0f },
};
// 64 "Quenzel Dist 3"
constexpr FX_Param_Row rows_64[] = {
   { "HPF Pre", 0, 7, 0.0f },
   { "Gain", 0, 7, 0.1f },
   { "SRL Pre", 0, 7, 1.0f },
   { "Class", 0, 7, 0.0f },
   { "Bias S", 0, 7, 0.5f },
   { "Bias D", 0, 7, 0.5f },
   { "Bias LPF", 0, 7, 0.5f },
   { "Bias Src", 0, 7, 0.0f },
   { "Type", 0, 7, 0.0f },
   { "SRL Post", 0, 7, 0.0f },
   { "PSUOvrl", 0, 7, 0.0f },
   { "PSULoad", 0, 7, 0.0f },
   { "PSUFreq", 0, 7, 0.0f },
   { "LPF Post", 0, 7, 1.0f },
   { "Dry/Wet", 0, 12, 1.0f },
   { "On", 3, 11, 1.0f },
};
// 65 "Quenzel Dist APF"
constexpr FX_Param_Row rows_65[] = {
   { "Gain", 0, 7, 0.1f },
   { "Slewrate", 0, 19, 0.0f },
   { "OverSmp", 0, 7, 0.0f },
   { "Dry/Wet", 0, 12, 1.0f },
   { "On", 3, 11, 1.0f },
};
// 66 "Quenzel Disto 2X"
constexpr FX_Param_Row rows_66[] = {
   { "X-Over", 0, 7, 0.0f },
   { "Pre LPF", 0, 7, 0.0f },
   { "Dyn.Att.", 0, 7, 0.0f },
   { "Dyn.Rel.", 0, 7, 0.0f },
   { "S1 HPF Pre", 0, 7, 0.0f },
   { "S1 Bias", 0, 7, 0.0f },
   { "S1 Type", 0, 7, 0.0f },
   { "S1 Gain", 0, 7, 0.0f },
   { "S1 LPF Post", 0, 7, 0.0f },
   { "S2 HPF Pre", 0, 7, 0.0f },
   { "S2 Bias", 0, 7, 0.0f },
   { "S2 Type", 0, 7, 0.0f },
   { "S2 Gain", 0, 7, 0.0f },
   { "S2 LPF Post", 0, 7, 0.0f },
   { "S12 Mix", 0, 7, 0.0f },
   { "LB Mix", 0, 7, 0.0f },
   { "Density", 0, 7, 0.0f },
   { "Thresh", 0, 7, 0.0f },
   { "Dry/Wet", 0, 12, 1.0f },
   { "On", 3, 11, 1.0f },
};
// 67 "Quenzel Disto PWM"
constexpr FX_Param_Row rows_67[] = {
   { "PW", 0, 7, 0.0f },
   { "Dry/Wet", 0, 12, 1.0f },
   { "On", 3, 11, 1.0f },
};
// 68 "Quenzel Disto PWM 2"
constexpr FX_Param_Row rows_68[] = {
   { "Pulse", 0, 7, 0.0f },
   { "Lvl", 0, 7, 0.0f },
   { "PF", 0, 7, 0.0f },
   { "Dry/Wet", 0, 12, 1.0f },
   { "On", 3, 11, 1.0f },
};
// 69 "Quenzel Disto Simple"
constexpr FX_Param_Row rows_69[] = {
   { "Gain", 0, 7, 0.15f },
   { "HPF Freq", 0, 7, 0.0f },
   { "Bias", 0, 7, 0.0f },
   { "Dry/Wet", 0, 12, 1.0f },
   { "On", 3, 11, 1.0f },
};
// 70 "Quenzel Dist Tone"
constexpr FX_Param_Row rows_70[] = {
   { "Tone", 0, 7, 0.0f },
   { "Mid", 1, 7, 0.5f },
   { "Center", 0, 7, 0.0f },
   { "Dry/Wet", 0, 12, 1.0f },
   { "On", 3, 11, 1.0f },
};
// 71 "Quenzel Flancho"
constexpr FX_Param_Row rows_71[] = {
   { "Speed", 0, 7, 0.0f },
   { "Depth", 0, 7, 0.0f },
   { "Delay", 0, 7, 0.3f },
   { "Fdbk", 1, 7, 0.7f },
   { "WF Type", 0, 7, 0.0f },
   { "WF Shape", 1, 7, 0.5f },
   { "Nbr.Voices", 0, 7, 0.5f },
   { "Phase Set", 0, 7, 0.0f },
   { "Mix", 0, 7, 0.5f },
   { "Negative", 0, 7, 0.0f },
   { "OverSmpl", 0, 7, 0.0f },
   { "Dry/Wet", 0, 12, 1.0f },
   { "On", 3, 11, 1.0f },
};
// 72 "Quenzel Freeverb"
constexpr FX_Param_Row rows_72[] = {
   { "Room Size", 0, 7, 0.8f },
   { "Damp", 0, 7, 0.0f },
   { "Wet", 0, 7, 0.8f },
   { "Dry", 0, 7, 1.0f },
   { "Width", 0, 7, 0.5f },
   { "Mode", 0, 7, 0.0f },
   { "Low Cut", 0, 7, 0.0f },
   { "High Cut", 0, 7, 1.0f },
   { "Dry/Wet", 0, 12, 1.0f },
   { "On", 3, 11, 1.0f },
};
// 73 "Quenzel Frequency Shifter"
constexpr FX_Param_Row rows_73[] = {
   { "Frequency", 1, 7, 0.5f },
   { "Dry/Wet", 0, 12, 1.0f },
   { "On", 3, 11, 1.0f },
};
// 74 "Quenzel Harmonic Tremolo"
constexpr FX_Param_Row rows_74[] = {
   { "Speed", 0, 7, 0.0f },
   { "Amount", 0, 7, 0.0f },
   { "Low", 0, 7, 0.0f },
   { "High", 0, 7, 0.0f },
   { "Freq", 0, 7, 0.0f },
   { "GSAT", 0, 7, 0.0f },
   { "Bias", 0, 7, 0.0f },
   { "Tone", 0, 7, 0.0f },
   { "Stereo", 0, 7, 0.0f },
   { "Waveform", 0, 7, 0.0f },
   { "SNH", 0, 7, 0.0f },
   { "Smooth", 0, 7, 0.0f },
   { "Chaos", 0, 7, 0.0f },
   { "Dist Amt", 0, 7, 0.0f },
   { "Dist Ofs", 0, 7, 0.0f },
   { "Sign", 0, 7, 0.0f },
   { "Polarity", 0, 7, 0.0f },
   { "Var 1", 0, 7, 0.0f },
   { "Var 2", 0, 7, 0.0f },
   { "Phase Set", 0, 7, 0.0f },
   { "Dry/Wet", 0, 12, 1.0f },
   { "On", 3, 11, 1.0f },
};
// 75 "Quenzel Hyper Comb"
constexpr FX_Param_Row rows_75[] = {
   { "Tune", 0, 7, 0.5f },
   { "Time", 0, 7, 0.5f },
   { "Volume", 0, 7, 1.0f },
   { "Flt.Freq", 0, 7, 0.2f },
   { "Flt.Reso", 0, 7, 0.4f },
   { "Flt.Damp", 0, 7, 0.0f },
   { "0_POLARITY", 0, 7, 0.0f },
   { "0_NOTE", 0, 7, 0.2f },
   { "0_FINETUNE", 0, 7, 0.0f },
   { "0_TIME_MULT", 0, 7, 1.0f },
   { "0_GAIN", 0, 7, 0.5f },
   { "1_POLARITY", 0, 7, 0.0f },
   { "1_NOTE", 0, 7, 0.3f },
   { "1_FINETUNE", 0, 7, 0.0f },
   { "1_TIME_MULT", 0, 7, 1.0f },
   { "1_GAIN", 0, 7, 0.5f },
   { "2_POLARITY", 0, 7, 0.0f },
   { "2_NOTE", 0, 7, 0.4f },
   { "2_FINETUNE", 0, 7, 0.0f },
   { "2_TIME_MULT", 0, 7, 1.0f },
   { "2_GAIN", 0, 7, 0.5f },
   { "3_POLARITY", 0, 7, 0.0f },
   { "3_NOTE", 0, 7, 0.5f },
   { "3_FINETUNE", 0, 7, 0.0f },
   { "3_TIME_MULT", 0, 7, 1.0f },
   { "3_GAIN", 0, 7, 0.5f },
   { "Dry/Wet", 0, 12, 1.0f },
   { "On", 3, 11, 1.0f },
};
// 76 "Quenzel Moog LPF"
constexpr FX_Param_Row rows_76[] = {
   { "Mode", 0, 25, 0.0f },
   { "Variant", 0, 7, 0.0f },
   { "Cutoff", 0, 7, 0.8f },
   { "Reso", 0, 7, 0.2f },
   { "GComp", 0, 7, 0.0f },
   { "SideCH ENA", 0, 7, 0.0f },
   { "SideCH AMP", 0, 7, 0.0f },
   { "Self ENA", 3, 7, 0.0f },
   { "Self AMP", 1, 7, 0.5f },
   { "Self LPF", 0, 7, 0.0f },
   { "Dry/Wet", 0, 12, 0.0f },
   { "On", 3, 11, 1.0f },
};
// 77 "Quenzel Variz Vostane"
constexpr FX_Param_Row rows_77[] = {
   { "Level", 0, 7, 0.5f },
   { "B1 Level", 0, 7, 0.7f },
   { "B2 Level", 0, 7, 0.7f },
   { "B3 Level", 0, 7, 0.7f },
   { "B4 Level", 0, 7, 0.7f },
   { "B5 Level", 0, 7, 0.7f },
   { "B6 Level", 0, 7, 0.7f },
   { "B7 Level", 0, 7, 0.7f },
   { "B8 Level", 0, 7, 0.7f },
   { "Dry/Wet", 0, 12, 1.0f },
   { "On", 3, 11, 1.0f },
};
// 78 "Quenzel Variz Tessaline"
constexpr FX_Param_Row rows_78[] = {
   { "Level", 0, 7, 0.0f },
   { "B1 Freq", 0, 7, 0.1f },
   { "B1 Q", 0, 7, 0.2f },
   { "B1 Lvl", 0, 7, 0.5f },
   { "B2 Freq", 0, 7, 0.2f },
   { "B2 Q", 0, 7, 0.2f },
   { "B2 Lvl", 0, 7, 0.5f },
   { "B3 Freq", 0, 7, 0.3f },
   { "B3 Q", 0, 7, 0.2f },
   { "B3 Lvl", 0, 7, 0.5f },
   { "B4 Freq", 0, 7, 0.4f },
   { "B4 Q", 0, 7, 0.2f },
   { "B4 Lvl", 0, 7, 0.5f },
   { "B5 Freq", 0, 7, 0.5f },
   { "B5 Q", 0, 7, 0.2f },
   { "B5 Lvl", 0, 7, 0.5f },
   { "B6 Freq", 0, 7, 0.6f },
   { "B6 Q", 0, 7, 0.2f },
   { "B6 Lvl", 0, 7, 0.5f },
   { "B7 Freq", 0, 7, 0.7f },
   { "B7 Q", 0, 7, 0.2f },
   { "B7 Lvl", 0, 7, 0.5f },
   { "B8 Freq", 0, 7, 0.8f },
   { "B8 Q", 0, 7, 0.2f },
   { "B8 Lvl", 0, 7, 0.5f },
   { "Dry/Wet", 0, 12, 1.0f },
   { "On", 3, 11, 1.0f },
};
// 79 "Quenzel Phaser"
constexpr FX_Param_Row rows_79[] = {
   { "Speed", 0, 7, 0.0f },
   { "Depth", 0, 7, 0.5f },
   { "Fdbk Level", 0, 7, 0.5f },
   { "Fdbk Color", 0, 7, 0.5f },
   { "Phase Mix", 0, 7, 0.5f },
   { "Manual", 1, 7, 0.5f },
   { "Phase Set", 0, 7, 0.0f },
   { "Hold", 0, 7, 0.0f },
   { "BPF Cutoff", 0, 7, 0.0f },
   { "BPF Q", 0, 7, 0.0f },
   { "Dir", 0, 7, 0.0f },
   { "OP Mono", 0, 7, 0.0f },
   { "OP Stereo", 0, 7, 0.0f },
   { "AP Delay", 0, 7, 0.0f },
   { "AP Coef", 0, 7, 0.0f },
   { "Dry/Wet", 0, 12, 1.0f },
   { "On", 3, 11, 1.0f },
};
// 80 "Quenzel Phaser 2"
constexpr FX_Param_Row rows_80[] = {
   { "Speed", 0, 7, 0.0f },
   { "Mix", 0, 7, 0.5f },
   { "Feedback", 0, 7, 0.0f },
   { "Nbr.Stages", 0, 7, 0.2f },
   { "Freq.Min", 0, 7, 0.6f },
   { "Freq.Max", 0, 7, 0.4f },
   { "Fdbk Pos", 0, 7, 0.0f },
   { "Waveform", 0, 7, 0.0f },
   { "SNH", 0, 7, 0.0f },
   { "Smooth", 0, 7, 0.0f },
   { "Chaos", 0, 7, 0.0f },
   { "PH Dist Amt", 0, 7, 0.0f },
   { "PH Dist Ofs", 0, 7, 0.0f },
   { "Sign", 0, 7, 0.0f },
   { "Polarity", 0, 7, 0.0f },
   { "Var 1", 0, 7, 0.0f },
   { "Var 2", 0, 7, 0.0f },
   { "Phase Set", 1, 7, 0.5f },
   { "Dry/Wet", 0, 12, 1.0f },
   { "On", 3, 11, 1.0f },
};
// 81 "Quenzel Pitch Shifter"
constexpr FX_Param_Row rows_81[] = {
   { "Pitch", 1, 7, 0.5f },
   { "Win.Dur", 0, 7, 0.0f },
   { "Dry/Wet", 0, 12, 1.0f },
   { "On", 3, 11, 1.0f },
};
// 82 "Quenzel Skool Mood"
constexpr FX_Param_Row rows_82[] = {
   { "Speed", 0, 7, 0.0f },
   { "Width", 0, 7, 0.0f },
   { "Deph", 0, 7, 0.0f },
   { "Mix", 0, 7, 0.0f },
   { "Feedback", 0, 7, 0.0f },
   { "STDIF", 0, 7, 0.0f },
   { "Ch.Cross", 0, 7, 0.0f },
   { "Pan", 0, 7, 0.0f },
   { "Waveform", 0, 7, 0.0f },
   { "SNH", 0, 7, 0.0f },
   { "Smooth", 0, 7, 0.0f },
   { "Chaos", 0, 7, 0.0f },
   { "Dist.Amt", 0, 7, 0.0f },
   { "Dist.Ofs", 0, 7, 0.0f },
   { "Sign", 0, 7, 0.0f },
   { "Polarity", 0, 7, 0.0f },
   { "Var 1", 0, 7, 0.0f },
   { "Var 2", 0, 7, 0.0f },
   { "Phase Set", 0, 7, 0.0f },
   { "Dry/Wet", 0, 12, 1.0f },
   { "On", 3, 11, 1.0f },
};
// 83 "Quenzel Speaker Emulator"
constexpr FX_Param_Row rows_83[] = {
   { "Type", 0, 7, 0.0f },
   { "Mid Lvl", 0, 7, 0.0f },
   { "Mid Freq", 0, 7, 0.0f },
   { "Treble Lvl", 0, 7, 0.0f },
   { "Treble Freq", 0, 7, 0.0f },
   { "Comb Level", 0, 7, 0.0f },
   { "Channels", 0, 7, 0.0f },
   { "Dry/Wet", 0, 12, 1.0f },
   { "On", 3, 11, 1.0f },
};
// 84 "Quenzel Squeezer"
constexpr FX_Param_Row rows_84[] = {
   { "Freq", 0, 7, 0.7f },
   { "Reso", 0, 7, 0.5f },
   { "Color", 0, 7, 0.0f },
   { "Drive", 0, 7, 0.5f },
   { "Type", 0, 7, 0.5f },
   { "Dry/Wet", 0, 12, 1.0f },
   { "On", 3, 11, 1.0f },
};
// 85 "Quenzel Tremolo"
constexpr FX_Param_Row rows_85[] = {
   { "Freq", 0, 7, 0.5f },
   { "Amount", 0, 7, 1.0f },
   { "WF", 0, 7, 0.0f },
   { "GSAT", 0, 7, 0.0f },
   { "Bias", 1, 7, 0.5f },
   { "Dry/Wet", 0, 12, 1.0f },
   { "On", 3, 11, 1.0f },
};
// 86 "Quenzel Wah"
constexpr FX_Param_Row rows_86[] = {
   { "Freq", 0, 7, 0.0f },
   { "Q", 0, 7, 0.4f },
   { "Dry/Wet", 0, 12, 1.0f },
   { "On", 3, 11, 1.0f },
};
// 87 "Quenzel Wah 2"
constexpr FX_Param_Row rows_87[] = {
   { "Pos", 0, 7, 0.5f },
   { "Type", 0, 7, 0.0f },
   { "Dry/Wet", 0, 12, 1.0f },
   { "On", 3, 11, 1.0f },
};

// Shared by the type numbers without a list of their own, so that index 0 gives a row for them too
// instead of null. Index 1 and above give null for such a type.
constexpr FX_Param_Row placeholder_rows[] = {
   { "NA", 0, 0, 0.0f },
};

// A list without its array type, so that lists of different lengths fit in one table. The rows
// pointer refers to one of the constant arrays above and owns nothing; the count must travel with
// it, because the pointer no longer tells the length.
struct Row_List
{
   const FX_Param_Row *rows;
   int count;
};

// Takes the array by reference so that N is deduced from its type: rows_67 gives 3 and rows_12
// gives 34. Adding or removing a row thus updates the count by itself, and a plain pointer is
// rejected by the compiler.
template <int N>
constexpr Row_List list_of (const FX_Param_Row (&rows) [N])
{
   return Row_List { rows, N };
}

// The lists indexed directly by type number. A constexpr constructor lets the table be filled by
// statements, a default first and then the listed numbers, instead of by an initialiser that
// spells out the entries in order.
struct Row_Table
{
   // The braces give each entry a null pointer and a count of 0 before the constructor body runs;
   // before C++20 a constexpr constructor may not leave members uninitialised.
   Row_List by_type [FX_TYPE_COUNT] {};

   constexpr Row_Table ()
   {
      // This has to run before the assignments below, which it would otherwise overwrite. A type
      // whose assignment is left out keeps the "NA" row, and its own list goes unused without an
      // error.
      for (int t = 0; t < FX_TYPE_COUNT; ++t)
      {
         by_type [t] = list_of (placeholder_rows);
      }
      // The number in brackets and the one in the list's name have to agree; the compiler does not
      // check this. Dry/Wet is at index 2 in this list, ahead of Send and L/R, so its place cannot
      // be taken as next to On.
      by_type [0] = list_of (rows_0);
      by_type [1] = list_of (rows_1);
      by_type [2] = list_of (rows_2);
      by_type [3] = list_of (rows_3);
      by_type [4] = list_of (rows_4);
      by_type [5] = list_of (rows_5);
      // SYNC stands after On here: On is index 4 of 6 rows, so code looking for On must not take
      // the last row.
      by_type [6] = list_of (rows_6);
      // On is index 7, and Scale, Flux and Volume follow it at 8, 9 and 10. The layout exceptions
      // in FX_Param_Binding.cpp name those three indexes, so reordering these rows means changing
      // them as well.
      by_type [7] = list_of (rows_7);
      by_type [8] = list_of (rows_8);
      by_type [9] = list_of (rows_9);
      by_type [10] = list_of (rows_10);
      // Volume is index 8, which the layout exceptions name to seat it at position 1. Unlike in
      // type 7, On closes the list.
      by_type [11] = list_of (rows_11);
      // The longest list, with 34 rows. FX_Engine_Noise_Vostane.cpp reads it by fixed indexes:
      // eight threshold and solo pairs at 0 to 15, the switches from 16, GENERAL at 20, Dry/Wet at
      // 32 and On at 33. The FUTUR and META rows at 21 to 31 hold those last two in their places.
      by_type [12] = list_of (rows_12);
      // From here on the lists belong to effect modules, and each of them ends with Dry/Wet and
      // then On. Numbers 13 to 59 get no assignment and stay with the placeholder. In this list
      // the Type and Set rows alternate from index 6, so pair k, counted from 0, is at 6 + 2k and
      // 7 + 2k; its Type default is 0.2k.
      by_type [60] = list_of (rows_60);
      by_type [61] = list_of (rows_61);
      by_type [62] = list_of (rows_62);
      by_type [63] = list_of (rows_63);
      by_type [64] = list_of (rows_64);
      by_type [65] = list_of (rows_65);
      // The five S1 rows are at 4 to 8 and the S2 rows at 9 to 13 in the same order, so an S2 row
      // is its S1 row plus 5: S1 Gain is 7, S2 Gain 12.
      by_type [66] = list_of (rows_66);
      by_type [67] = list_of (rows_67);
      by_type [68] = list_of (rows_68);
      by_type [69] = list_of (rows_69);
      by_type [70] = list_of (rows_70);
      by_type [71] = list_of (rows_71);
      by_type [72] = list_of (rows_72);
      by_type [73] = list_of (rows_73);
      // The 11 rows from Waveform to Phase Set occur in the same order in types 80 and 82. The run
      // starts at index 9 here, at 7 in type 80 and at 8 in type 82, so indexes cannot be carried
      // from one type to another.
      by_type [74] = list_of (rows_74);
      // After six common rows come four groups of five, so field k of group v is at 6 + 5v + k.
      // 2_NOTE, with v = 2 and k = 1, is index 17; the last group ends at 25.
      by_type [75] = list_of (rows_75);
      // Dry/Wet defaults to 0.0 in this list, where the other module types have 1.0.
      by_type [76] = list_of (rows_76);
      by_type [77] = list_of (rows_77);
      // Band b, from 1 to 8, has its Freq at 3b - 2, Q at 3b - 1 and Lvl at 3b, since index 0 is
      // Level. Band 5 is at 13, 14 and 15. The Freq defaults rise by 0.1 a band, from 0.1 to 0.8.
      by_type [78] = list_of (rows_78);
      by_type [79] = list_of (rows_79);
      by_type [80] = list_of (rows_80);
      by_type [81] = list_of (rows_81);
      by_type [82] = list_of (rows_82);
      by_type [83] = list_of (rows_83);
      by_type [84] = list_of (rows_84);
      by_type [85] = list_of (rows_85);
      by_type [86] = list_of (rows_86);
      // The constructor is evaluated at compile time for row_table, so an index at or beyond
      // FX_TYPE_COUNT stops the build instead of writing past the array.
      by_type [87] = list_of (rows_87);
   }
};

// Being constexpr, the table exists before any static constructor runs, so both functions can be
// called during the start-up of other files.
constexpr Row_Table row_table;

} // namespace

// Returns a pointer into the constant lists, which the caller must not free. Null means an invalid
// type or an index outside that type's rows. FX_Describe_Param relies on this as a second check
// beside the catalogue's own parameter count, which is kept separately.
const FX_Param_Row *FX_get_Param_Row (int type, int index)
{
   // The cast folds both bounds into one comparison: -1 becomes the largest unsigned value and
   // fails like a number that is too high.
   if (static_cast <unsigned int> (type) >= static_cast <unsigned int> (FX_TYPE_COUNT))
   {
      return nullptr;
   }
   const Row_List &list = row_table.by_type [type];
   // Type 5 has 4 rows, so 3 is the last index that passes and 4 gives null.
   if (index < 0 || index >= list.count)
   {
      return nullptr;
   }
   return &list.rows [index];
}

// Counts the rows rather than asking the catalogue; a placeholder number gives 1, so a result
// above 0 does not mean that the type has an engine.
int FX_get_Param_Row_Count (int type)
{
   if (static_cast <unsigned int> (type) >= static_cast <unsigned int> (FX_TYPE_COUNT))
   {
      return 0;
   }
   return row_table.by_type [type].count;
}
