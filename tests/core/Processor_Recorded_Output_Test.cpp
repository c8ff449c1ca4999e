#include "Processor_Stream.h"
#include "effects/vstn/FilterBankSimd.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

using mfx::pi::vstn::FilterBankSimd;
using velq_test::Stream_Case;

namespace
{

// The whole plug-in's output over streams that cover the host's block sizes,
// rates, automation and transport, hashed bit for bit. The hashes were taken
// from a build known to be right: any change to the work done per block, per
// sample or per automated value must leave every sample as it was.
struct Recorded
{
   Stream_Case c;
   uint64_t hash;
};

Recorded make (bool noise, double rate, int block, bool automation, bool playing, bool outside, uint64_t hash)
{
   Recorded r;
   r.c.noise = noise;
   r.c.rate = rate;
   r.c.block = block;
   r.c.automation = automation;
   r.c.playing = playing;
   r.c.outside = outside;
   // Long enough for one "NOISE GATE" rise with a full band history.
   r.c.seconds = 3.5;
   r.hash = hash;
   return r;
}

void PrintTo (const Recorded &r, std::ostream *os)
{
   *os << r.c.name ();
}

class Processor_Recorded_Output : public ::testing::TestWithParam <Recorded>
{
};

const Recorded RECORDED [] = {
   make (true,  44100.0,    1, true,  true,  false, 0x45568d68cad56a5dull),
   make (false, 48000.0,    1, false, false, false, 0x4d57bf5f68310135ull),
   make (true,  96000.0,    1, true,  false, true,  0x66335abbb8001c08ull),
   make (false, 44100.0,    7, false, true,  false, 0x620a51e3f47309d7ull),
   make (true,  48000.0,    7, true,  true,  false, 0xf1eda210e653c203ull),
   make (false, 96000.0,    7, true,  false, false, 0xee799be117736503ull),
   make (true,  44100.0,   64, true,  false, false, 0x9b734d7c04c70f95ull),
   make (false, 48000.0,   64, true,  true,  true,  0x599c2c0675c5344dull),
   make (true,  96000.0,   64, false, true,  false, 0x14aaf224b3c4310bull),
   make (false, 44100.0,  256, true,  true,  false, 0xb1e44fbcc311923eull),
   make (true,  48000.0,  256, false, false, false, 0x53762c204bbdbfb2ull),
   make (true,  48000.0,  256, true,  true,  false, 0x265964cb8cb7a34dull),
   make (false, 96000.0,  256, true,  false, false, 0xea361a7e144c10f6ull),
   make (true,  44100.0, 4096, false, false, false, 0x2ade14d4eb2a403eull),
   make (false, 48000.0, 4096, true,  true,  false, 0xf014367eeb319f9aull),
   make (true,  96000.0, 4096, true,  true,  true,  0xcb34f50480a27b95ull)
};

std::string hash_text (uint64_t h)
{
   char text [32];
   std::snprintf (text, sizeof (text), "0x%016" PRIx64, h);
   return text;
}

TEST_P (Processor_Recorded_Output, matches_the_recorded_output)
{
   const Recorded &r = GetParam ();
   const uint64_t h = velq_test::hash_samples (velq_test::run_stream (r.c));
   EXPECT_EQ (h, r.hash) << "output hash " << hash_text (h);
}

std::string stream_name (const ::testing::TestParamInfo <Recorded> &info)
{
   return info.param.c.name ();
}

INSTANTIATE_TEST_SUITE_P (Streams, Processor_Recorded_Output, ::testing::ValuesIn (RECORDED), stream_name);

// The band split picks its build from the processor at load. Each build the
// processor offers below its widest gives the same hashes, so that the
// recorded output holds on every processor: the plain one, which every
// processor runs (ctest also runs it alone, as core_output_baseline_cpu),
// and those between it and the widest.
class Processor_Recorded_Output_Plain_Split : public ::testing::TestWithParam <Recorded>
{
protected:
   void SetUp () override { FilterBankSimd::limit_isa (FilterBankSimd::Isa_SSE2); }
   void TearDown () override { FilterBankSimd::limit_isa (FilterBankSimd::Isa_V4); }
};

TEST_P (Processor_Recorded_Output_Plain_Split, matches_the_recorded_output)
{
   const Recorded &r = GetParam ();
   ASSERT_EQ (FilterBankSimd::get_isa (), FilterBankSimd::Isa_SSE2);
   const uint64_t h = velq_test::hash_samples (velq_test::run_stream (r.c));
   EXPECT_EQ (h, r.hash) << "output hash " << hash_text (h);
}

INSTANTIATE_TEST_SUITE_P (Streams, Processor_Recorded_Output_Plain_Split, ::testing::ValuesIn (RECORDED), stream_name);

class Processor_Recorded_Output_Narrow_Split : public ::testing::TestWithParam <Recorded>
{
protected:
   void TearDown () override { FilterBankSimd::limit_isa (FilterBankSimd::Isa_V4); }
};

TEST_P (Processor_Recorded_Output_Narrow_Split, matches_the_recorded_output)
{
   const Recorded &r = GetParam ();
   const FilterBankSimd::Isa best = FilterBankSimd::get_isa ();
   for (int isa = FilterBankSimd::Isa_SSE2 + 1; isa < best; ++isa)
   {
      FilterBankSimd::limit_isa (FilterBankSimd::Isa (isa));
      const uint64_t h = velq_test::hash_samples (velq_test::run_stream (r.c));
      EXPECT_EQ (h, r.hash) << "build " << isa << ", output hash " << hash_text (h);
   }
}

INSTANTIATE_TEST_SUITE_P (Streams, Processor_Recorded_Output_Narrow_Split, ::testing::ValuesIn (RECORDED), stream_name);

} // namespace
