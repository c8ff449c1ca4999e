/*
 * Checks the link between effect types and their modules: types 60 to 87 must yield builders, an
 * engine factory and a description with the listed number of global parameters, and other types
 * must yield none.
 */
#include "Fake_Module.h"

#include "fxslot/FX_Engine_Registry.h"
#include "fxslot/FX_Module_Registry.h"
#include "mfx/piapi/PluginDescInterface.h"

#include <gtest/gtest.h>

#include <memory>

TEST (FX_Module_Registry, every_registered_module_describes_the_parameter_count_of_its_type)
{
   // Global parameters of the module of each type 60 .. 87.
   const int module_params [28] = {
      14, 7, 10, 4, 14, 3, 18, 1, 18, 3, 3, 11, 8, 1,
      20, 46, 10, 9, 25, 15, 18, 2, 19, 7, 5, 5, 2, 2
   };
   for (int type = 60; type <= 87; ++type)
   {
      SCOPED_TRACE (type);
      // Every type of the catalogue has its module: none passes audio
      // through for want of one.
      const FX_Module_Builders b = FX_get_Module_Builders (type);
      ASSERT_NE (b.module, nullptr);
      ASSERT_NE (b.desc, nullptr);
      EXPECT_NE (FX_get_Engine_Factory (type), nullptr);
      std::unique_ptr <mfx::piapi::PluginDescInterface> desc (b.desc ());
      // Dry/Wet and On are not in these counts: type 60 lists 16 parameters in the catalogue, and
      // its module describes 14.
      EXPECT_EQ (desc->get_nbr_param (mfx::piapi::ParamCateg_GLOBAL), module_params [type - 60]);
   }
}

TEST (FX_Module_Registry, only_types_60_to_87_have_builders)
{
   for (int type : { -1, 0, 12, 59, 88, 1000 })
   {
      // Registering builders for a type outside the range must leave no trace, so the lookup below
      // still gives null.
      velq_test::Scoped_Module ignored (type);
      EXPECT_EQ (FX_get_Module_Builders (type).module, nullptr) << type;
   }
   velq_test::Scoped_Module fake (60);
   EXPECT_EQ (FX_get_Module_Builders (60).module, &velq_test::Fake_Module::build);
   EXPECT_NE (FX_get_Engine_Factory (60), nullptr);
}
