/*
 * Keeps one pair of builder functions, module and description, for each effect-module type. A type
 * specialises FX_Module_Of with its two classes; at compile time builders_of turns each type
 * number into a pair, null where there is no specialisation, and make_table lines the pairs up by
 * number. The resulting registry is the only mutable state here: lookups return copies of its
 * entries, and replacing an entry shows in the next lookup.
 */
#include "fxslot/FX_Module_Registry.h"

#include "fxslot/FX_Type_Catalogue.h"

#include <array>
#include <utility>

// A type without a registered module.
template <int TYPE>
struct FX_Module_Of
{
   // With no build functions here, code may name them only after testing this flag in an if
   // constexpr.
   static constexpr bool registered = false;
};

// Supplies the flag and the two functions to a specialisation, which inherits them. MODULE must be
// constructible from the host reference and DESC without arguments, and both must convert to the
// interface pointers returned.
template <class MODULE, class DESC>
struct FX_Module_Classes
{
   static constexpr bool registered = true;
   static mfx::piapi::PluginInterface *build_module (mfx::piapi::HostInterface &host) { return new MODULE (host); }
   static mfx::piapi::PluginDescInterface *build_desc () { return new DESC (); }
};

// Each effect-module type, under a line with its number and name: the
// module's headers and one line naming its module and description classes.

// 60 "Quenzel Color Me"
#include "effects/colorme/ColorMe.h"
#include "effects/colorme/ColorMeDesc.h"
// The specialisations have to stand before the first use of FX_Module_Of for their number, which
// comes with make_table below; a number given twice does not compile. The includes between them
// need global scope, so the anonymous namespace opens only after the last one.
template <> struct FX_Module_Of <60> : FX_Module_Classes <mfx::pi::colorme::ColorMe, mfx::pi::colorme::ColorMeDesc> {};

// 61 "Quenzel Compex"
#include "effects/cpx/Compex.h"
#include "effects/cpx/CompexDesc.h"
template <> struct FX_Module_Of <61> : FX_Module_Classes <mfx::pi::cpx::Compex, mfx::pi::cpx::CompexDesc> {};

// 62 "Quenzel Delay"
#include "effects/dly1/Delay.h"
#include "effects/dly1/DelayDesc.h"
template <> struct FX_Module_Of <62> : FX_Module_Classes <mfx::pi::dly1::Delay, mfx::pi::dly1::DelayDesc> {};

// 63 "Quenzel Diode Clipper"
#include "effects/dclip/DiodeClipper.h"
#include "effects/dclip/DiodeClipperDesc.h"
template <> struct FX_Module_Of <63> : FX_Module_Classes <mfx::pi::dclip::DiodeClipper, mfx::pi::dclip::DiodeClipperDesc> {};

// 64 "Quenzel Dist 3"
#include "effects/dist3/Dist3.h"
#include "effects/dist3/Dist3Desc.h"
template <> struct FX_Module_Of <64> : FX_Module_Classes <mfx::pi::dist3::Dist3, mfx::pi::dist3::Dist3Desc> {};

// 65 "Quenzel Dist APF"
#include "effects/distapf/DistApf.h"
#include "effects/distapf/DistApfDesc.h"
template <> struct FX_Module_Of <65> : FX_Module_Classes <mfx::pi::distapf::DistApf, mfx::pi::distapf::DistApfDesc> {};

// 66 "Quenzel Disto 2X"
#include "effects/dist2/Disto2x.h"
#include "effects/dist2/Disto2xDesc.h"
template <> struct FX_Module_Of <66> : FX_Module_Classes <mfx::pi::dist2::Disto2x, mfx::pi::dist2::Disto2xDesc> {};

// 67 "Quenzel Disto PWM"
#include "effects/distpwm/DistoPwm.h"
#include "effects/distpwm/DistoPwmDesc.h"
template <> struct FX_Module_Of <67> : FX_Module_Classes <mfx::pi::distpwm::DistoPwm, mfx::pi::distpwm::DistoPwmDesc> {};

// 68 "Quenzel Disto PWM 2"
#include "effects/distpwm2/DistoPwm2.h"
#include "effects/distpwm2/DistoPwm2Desc.h"
template <> struct FX_Module_Of <68> : FX_Module_Classes <mfx::pi::distpwm2::DistoPwm2, mfx::pi::distpwm2::DistoPwm2Desc> {};

// 69 "Quenzel Disto Simple"
#include "effects/dist1/DistoSimple.h"
#include "effects/dist1/DistoSimpleDesc.h"
template <> struct FX_Module_Of <69> : FX_Module_Classes <mfx::pi::dist1::DistoSimple, mfx::pi::dist1::DistoSimpleDesc> {};

// 70 "Quenzel Dist Tone"
#include "effects/dtone1/DistTone.h"
#include "effects/dtone1/DistToneDesc.h"
template <> struct FX_Module_Of <70> : FX_Module_Classes <mfx::pi::dtone1::DistTone, mfx::pi::dtone1::DistToneDesc> {};

// 71 "Quenzel Flancho"
#include "effects/flancho/Flancho.h"
#include "effects/flancho/FlanchoDesc.h"
template <> struct FX_Module_Of <71> : FX_Module_Classes <mfx::pi::flancho::Flancho, mfx::pi::flancho::FlanchoDesc> {};

// 72 "Quenzel Freeverb"
#include "effects/fv/Freeverb.h"
#include "effects/fv/FreeverbDesc.h"
template <> struct FX_Module_Of <72> : FX_Module_Classes <mfx::pi::fv::Freeverb, mfx::pi::fv::FreeverbDesc> {};

// 73 "Quenzel Frequency Shifter"
#include "effects/freqsh/FreqShiftDesc.h"
#include "effects/freqsh/FrequencyShifter.h"
// The two class names differ in their stem here, so the description's name cannot be derived from
// the module's by adding Desc.
template <> struct FX_Module_Of <73> : FX_Module_Classes <mfx::pi::freqsh::FrequencyShifter, mfx::pi::freqsh::FreqShiftDesc> {};

// 74 "Quenzel Harmonic Tremolo"
#include "effects/tremh/HarmTrem.h"
#include "effects/tremh/HarmTremDesc.h"
template <> struct FX_Module_Of <74> : FX_Module_Classes <mfx::pi::tremh::HarmTrem, mfx::pi::tremh::HarmTremDesc> {};

// 75 "Quenzel Hyper Comb"
#include "effects/hcomb/HyperComb.h"
#include "effects/hcomb/HyperCombDesc.h"
template <> struct FX_Module_Of <75> : FX_Module_Classes <mfx::pi::hcomb::HyperComb, mfx::pi::hcomb::HyperCombDesc> {};

// 76 "Quenzel Moog LPF"
#include "effects/moog1/MoogLpf.h"
#include "effects/moog1/MoogLpfDesc.h"
template <> struct FX_Module_Of <76> : FX_Module_Classes <mfx::pi::moog1::MoogLpf, mfx::pi::moog1::MoogLpfDesc> {};

// 77 "Quenzel Variz Vostane"
#include "effects/vstn/NoiseVostane.h"
#include "effects/vstn/NoiseVostaneDesc.h"
template <> struct FX_Module_Of <77> : FX_Module_Classes <mfx::pi::vstn::NoiseVostane, mfx::pi::vstn::NoiseVostaneDesc> {};

// 78 "Quenzel Variz Tessaline"
#include "effects/tssl/NoiseTessaline.h"
#include "effects/tssl/NoiseTessalineDesc.h"
template <> struct FX_Module_Of <78> : FX_Module_Classes <mfx::pi::tssl::NoiseTessaline, mfx::pi::tssl::NoiseTessalineDesc> {};

// 79 "Quenzel Phaser"
#include "effects/phase1/Phaser.h"
#include "effects/phase1/PhaserDesc.h"
template <> struct FX_Module_Of <79> : FX_Module_Classes <mfx::pi::phase1::Phaser, mfx::pi::phase1::PhaserDesc> {};

// 80 "Quenzel Phaser 2"
#include "effects/phase2/Phaser2.h"
#include "effects/phase2/Phaser2Desc.h"
template <> struct FX_Module_Of <80> : FX_Module_Classes <mfx::pi::phase2::Phaser2, mfx::pi::phase2::Phaser2Desc> {};

// 81 "Quenzel Pitch Shifter"
#include "effects/psh1/PitchShift1.h"
#include "effects/psh1/PitchShift1Desc.h"
template <> struct FX_Module_Of <81> : FX_Module_Classes <mfx::pi::psh1::PitchShift1, mfx::pi::psh1::PitchShift1Desc> {};

// 82 "Quenzel Skool Mood"
#include "effects/smood/SkoolMood.h"
#include "effects/smood/SkoolMoodDesc.h"
template <> struct FX_Module_Of <82> : FX_Module_Classes <mfx::pi::smood::SkoolMood, mfx::pi::smood::SkoolMoodDesc> {};

// 83 "Quenzel Speaker Emulator"
#include "effects/spkem/SpeakerEmu.h"
#include "effects/spkem/SpeakerEmuDesc.h"
template <> struct FX_Module_Of <83> : FX_Module_Classes <mfx::pi::spkem::SpeakerEmu, mfx::pi::spkem::SpeakerEmuDesc> {};

// 84 "Quenzel Squeezer"
#include "effects/lpfs/Squeezer.h"
#include "effects/lpfs/SqueezerDesc.h"
template <> struct FX_Module_Of <84> : FX_Module_Classes <mfx::pi::lpfs::Squeezer, mfx::pi::lpfs::SqueezerDesc> {};

// 85 "Quenzel Tremolo"
#include "effects/trem1/Tremolo.h"
#include "effects/trem1/TremoloDesc.h"
template <> struct FX_Module_Of <85> : FX_Module_Classes <mfx::pi::trem1::Tremolo, mfx::pi::trem1::TremoloDesc> {};

// 86 "Quenzel Wah"
#include "effects/wah1/Wah.h"
#include "effects/wah1/WahDesc.h"
template <> struct FX_Module_Of <86> : FX_Module_Classes <mfx::pi::wah1::Wah, mfx::pi::wah1::WahDesc> {};

// 87 "Quenzel Wah 2"
#include "effects/wah2/Wah2.h"
#include "effects/wah2/Wah2Desc.h"
template <> struct FX_Module_Of <87> : FX_Module_Classes <mfx::pi::wah2::Wah2, mfx::pi::wah2::Wah2Desc> {};

namespace
{

// The numbers 60 to 87 make 28 entries.
constexpr int NBR_MODULE_TYPES = FX_TYPE_COUNT - FX_TYPE_FIRST_MODULE;

template <int TYPE>
constexpr FX_Module_Builders builders_of ()
{
   // A plain if would not compile for a type without a module, because both branches would be
   // instantiated and the general template has no build_module.
   if constexpr (FX_Module_Of <TYPE>::registered)
   {
      return { &FX_Module_Of <TYPE>::build_module, &FX_Module_Of <TYPE>::build_desc };
   }
   else
   {
      // Both pointers take their null defaults, which lookups report as not registered.
      return {};
   }
}

template <int... I>
constexpr std::array <FX_Module_Builders, NBR_MODULE_TYPES> make_table (std::integer_sequence <int, I...>)
{
   return { { builders_of <FX_TYPE_FIRST_MODULE + I> ()... } };
}

// Not const, because FX_set_Module_Builders writes to it. The initialiser is a constant
// expression, so the table is filled before any dynamic initialisation runs and static objects
// elsewhere can look up types.
std::array <FX_Module_Builders, NBR_MODULE_TYPES> registry = make_table (std::make_integer_sequence <int, NBR_MODULE_TYPES> {});

// Both accessors test this before subtracting; a type such as 12 would otherwise give a huge index
// once cast to size_t.
bool is_module_type (int type)
{
   return type >= FX_TYPE_FIRST_MODULE && type < FX_TYPE_COUNT;
}

} // namespace

FX_Module_Builders FX_get_Module_Builders (int type)
{
   // Type 73 reads entry 13. The pair is returned by value, so a caller's copy does not follow
   // later replacements.
   return is_module_type (type) ? registry [static_cast <size_t> (type - FX_TYPE_FIRST_MODULE)] : FX_Module_Builders {};
}

FX_Module_Builders FX_set_Module_Builders (int type, const FX_Module_Builders &builders)
{
   if (! is_module_type (type))
   {
      // The same null pair also comes back when a valid type had no module, so the result does not
      // tell the two apart.
      return {};
   }
   FX_Module_Builders &entry = registry [static_cast <size_t> (type - FX_TYPE_FIRST_MODULE)];
   // Copied before the write, since entry refers to the table itself. Passing this pair back in a
   // second call restores the type.
   const FX_Module_Builders previous = entry;
   entry = builders;
   return previous;
}
