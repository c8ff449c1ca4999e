/*
 * Checks the catalogue of effect types on its own and against the parameter table: names,
 * parameter counts, placeholders and the positions of "Dry/Wet" and "On". The catalogue stores
 * counts and positions apart from the rows, so these tests keep the two in step.
 */
#include "fxslot/FX_Param_Table.h"
#include "fxslot/FX_Type_Catalogue.h"

#include <gtest/gtest.h>

#include <string>

// The name is added to whatever the text holds, so a caller that wants the name alone must pass an
// empty string. An invalid type leaves the text as it was.
TEST (FX_Type_Catalogue, get_fx_name_appends_and_never_clears)
{
   struct Case
   {
      const char *before;
      int type;
      const char *after;
   };
   const Case cases[] = {
      { "",      0,  "Delay" },
      { "abc ",  5,  "abc Reverb" },
      { "",      12, "Variz Vostane" },
      { "x",     40, "x--" },
      { "",      13, "--" },
      { "",      59, "--" },
      { "",      60, "Quenzel Color Me" },
      { "",      87, "Quenzel Wah 2" },
      { "keep",  88, "keep" },
      { "keep",  1000, "keep" },
      { "keep",  -1, "keep" },
   };
   for (const Case &c : cases)
   {
      juce::String text (c.before);
      _GET_FX_NAME (text, c.type);
      EXPECT_EQ (text, juce::String (c.after)) << "type " << c.type;
   }
}

TEST (FX_Type_Catalogue, counts_sum_to_489_with_47_placeholders)
{
   int total = 0;
   int engine_params = 0;
   int engine_types = 0;
   int placeholders = 0;
   for (int type = 0; type < FX_TYPE_COUNT; ++type)
   {
      const FX_Type_Info *info = FX_get_Type_Info (type);
      ASSERT_NE (info, nullptr);
      EXPECT_EQ (FX_get_Param_Count (type), info->param_count);
      EXPECT_EQ (FX_get_Param_Row_Count (type), info->param_count) << "type " << type;
      total += info->param_count;
      if (info->placeholder)
      {
         ++placeholders;
         EXPECT_EQ (info->param_count, 1);
      }
      else
      {
         ++engine_types;
         engine_params += info->param_count;
      }
   }
   // 442 parameters of 41 engine types plus one for each of the 47 placeholders make 489.
   EXPECT_EQ (total, 489);
   EXPECT_EQ (engine_params, 442);
   EXPECT_EQ (engine_types, 41);
   EXPECT_EQ (placeholders, 47);

   EXPECT_EQ (FX_get_Param_Count (12), 34);
   for (int type : { -1, 88, 1000, -1000 })
   {
      EXPECT_EQ (FX_get_Type_Info (type), nullptr);
      EXPECT_EQ (FX_get_Param_Count (type), 0);
   }
}

TEST (FX_Type_Catalogue, dry_wet_and_on_positions_name_those_parameters)
{
   for (int type = 0; type < FX_TYPE_COUNT; ++type)
   {
      const FX_Type_Info &info = *FX_get_Type_Info (type);
      if (info.placeholder)
      {
         // A placeholder has neither parameter, and -1 says so; it must not be used as an index.
         EXPECT_EQ (info.dry_wet_index, -1);
         EXPECT_EQ (info.on_index, -1);
         continue;
      }
      SCOPED_TRACE ("type " + std::to_string (type));
      EXPECT_STREQ (FX_get_Param_Row (type, info.dry_wet_index)->name, "Dry/Wet");
      EXPECT_STREQ (FX_get_Param_Row (type, info.on_index)->name, "On");
      // Module types end with "Dry/Wet" and then "On": with 16 parameters they sit at 14 and 15.
      // Other types may place them elsewhere, as type 0 does with 2 and 5.
      if (type >= FX_TYPE_FIRST_MODULE)
      {
         EXPECT_EQ (info.dry_wet_index, info.param_count - 2);
         EXPECT_EQ (info.on_index, info.param_count - 1);
      }
   }
   // The two types whose lists continue after "On".
   EXPECT_STREQ (FX_get_Param_Row (6, 5)->name, "SYNC");
   EXPECT_STREQ (FX_get_Param_Row (7, 10)->name, "Volume");
}
