#include "support/TempUserFolder.h"

#include <gtest/gtest.h>

#include <clocale>

int main (int argc, char **argv)
{
   // No test may resolve a path inside the real home: every test program
   // runs with its own empty user folder.
   velq_test::TempUserFolder user_folder;
   std::setlocale (LC_ALL, "C");
   ::testing::InitGoogleTest (&argc, argv);
   return RUN_ALL_TESTS ();
}
