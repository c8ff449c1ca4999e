// The Proc operator that combines a node's output with its Other and Mixer
// inputs or with the audio.

#include "modulation/SG_Processor.h"

#include "modulation/SG.h"
#include "modulation/SG_Proc_Operators.h"

#include <algorithm>

// Works in place on out, after the mode step has filled it. With stride 1, out holds one value per
// sample; with stride 0, out [0] stands for the whole slice, so each branch must leave stride
// matching what it wrote.
void SG_Processor::apply_operator (const SliceArgs &a, int proc)
{
   SG_DATA &d = *sg->data;
   const int n = a.sample_count;
   // An active fake node takes precedence over the connected input, here and for the Mixer.
   const SG_Processor *other = (fake_active [SGC_OTHER] && fake_node [SGC_OTHER] != nullptr) ? fake_node [SGC_OTHER] : input_node [SGC_OTHER];
   const SG_Processor *mixer = (fake_active [SGC_MIXER] && fake_node [SGC_MIXER] != nullptr) ? fake_node [SGC_MIXER] : input_node [SGC_MIXER];

   // Operand of the sample operators: the Other input, else the own control.
   const auto other_value = [&] (int k)
   {
      if (other == nullptr)
      {
         return d.SGC_GUI_FOLLOW_OUT [SGC_OTHER];
      }
      // A source with stride 0 has a valid value in out [0] only, so its index stays at 0.
      return other->out [(other->stride == 1) ? k : 0];
   };
   // Operands of the mixing operators: 0.5 without a node.
   const auto node_value = [] (const SG_Processor *node, int k)
   {
      if (node == nullptr)
      {
         return 0.5f;
      }
      return node->out [(node->stride == 1) ? k : 0];
   };
   const auto widen = [&] ()
   {
      if (stride == 0)
      {
         // Fills up to index n inclusive, because the binary loop below also handles the extra
         // sample at k == n.
         std::fill (out + 1, out + n + 1, out [0]);
         stride = 1;
      }
   };
   const auto per_sample = [&] ()
   {
      return stride == 1 || (other != nullptr && other->stride == 1);
   };

   if (_Proc_Is_Binary (proc) || proc == SG_PROC_DERIVE)
   {
      const auto op = [&] (float o, float x)
      {
         return (proc == SG_PROC_DERIVE) ? _Proc_Derive (o, derive_prev, x) : _Proc_Binary (proc, o, x);
      };
      // A constant output has to be widened as soon as Other varies per sample; otherwise the loop
      // would read old samples from out.
      if (per_sample ())
      {
         widen ();
         for (int k = 0; k <= n; ++k)
         {
            out [k] = op (out [k], other_value (k));
         }
      }
      else
      {
         out [0] = op (out [0], other_value (0));
      }
      return;
   }

   if (_Proc_Is_Mix (proc))
   {
      // The node's own stride decides the count: a constant output stays constant and takes just
      // the first value of Other and Mixer.
      const int count = (stride == 1) ? n : 1;
      for (int k = 0; k < count; ++k)
      {
         out [k] = _Proc_Mix (proc, out [k], node_value (other, k), node_value (mixer, k));
      }
      return;
   }

   // The output replaced by a function of the slice's audio.
   const auto from_audio = [&] (float (*f) (float, float))
   {
      // Without both channels the mode step's output stays as it is.
      if (a.left == nullptr || a.right == nullptr)
      {
         return;
      }
      for (int k = 0; k < n; ++k)
      {
         out [k] = f (a.left [k], a.right [k]);
      }
      stride = 1;
   };

   switch (proc)
   {
   case SG_PROC_INPUT:
   case SG_PROC_SUBIN:
      from_audio (_Proc_Input);
      break;
   case SG_PROC_SUBLVL:
      // Looks at the connected Mixer node itself, not a fake one. Its generator's follow value
      // must exceed 0.5, else the output passes unchanged.
      if (   input_node [SGC_MIXER] == nullptr || input_node [SGC_MIXER]->sg == nullptr
          || ! (input_node [SGC_MIXER]->sg->data->SG_GUI_POS_FOLLOW_OUT > 0.5f))
      {
         break;
      }
      from_audio (_Proc_InLvl);
      break;
   case SG_PROC_INLVL:
      from_audio (_Proc_InLvl);
      break;
   case SG_PROC_VARIZ:
   {
      // One depth for the whole slice: a varying Other counts with its first sample.
      const float depth = (other != nullptr) ? other->out [0] : d.SGC_GUI_FOLLOW_OUT [SGC_OTHER];
      for (int k = 0; k < n; ++k)
      {
         out [k] = _Proc_Variz (random.nextFloat (), depth);
      }
      stride = 1;
      break;
   }
   case SG_PROC_PLAYSTOP:
   {
      const bool  playing = a.position->isPlaying;
      const float v = playing ? 1.f : 0.f;
      // An unchanged transport state needs a single value. The slice in which it flips is written
      // out in full with stride 1, then last_playing makes the next slice constant again.
      if (playing == last_playing)
      {
         out [0] = v;
         stride  = 0;
      }
      else
      {
         std::fill (out, out + n + 1, v);
         stride = 1;
      }
      last_playing = playing;
      break;
   }
   default:
      break;
   }
}
