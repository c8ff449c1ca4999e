#pragma once

namespace rsplold
{

// Polyphase IIR half-band decimator by two: the second sample of each pair
// runs through four first-order all-pass stages, the first through three,
// and the output is the sum of the two branches (callers pre-scale by 0.5).
class Downsampler2Flt
{
public:
   static constexpr int NBR_COEFS = 7;

   virtual ~Downsampler2Flt () = default;

   // 2 × nbr_spl samples in, nbr_spl out (nbr_spl >= 1). dst may be src.
   void downsample_block (float dst [], const float src [], long nbr_spl);

   // As if every sample were followed by a zero: each sample feeds the
   // three-stage branch, zeros the other. In place is allowed. Keeps the
   // states continuous with downsample_block and flushes the zero-fed
   // branch of denormals.
   void downsample_block_zero_stuffed (float dst [], const float src [], long nbr_spl);

   void clear_buffers ();

private:
   template <bool ZERO_STUFFED>
   void process_block (float dst [], const float src [], long nbr_spl);

   static const float _coef_arr [NBR_COEFS];

   // Previous input of the first stage, then each stage's previous output.
   float _odd_state [5] {};    // stages c0, c2, c4, c6: second of each pair
   float _even_state [4] {};   // stages c1, c3, c5: first of each pair
};

} // namespace rsplold
