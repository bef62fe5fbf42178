#include <gtest/gtest.h>

#include <cstdlib>

#include "widgets/Forms.h"

// The program's logic runs on a real Qt, drawn offscreen; the screen is scripted per test.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  Application->Initialize();
  Application->SetTitle("Kolorwart");
  const int result = RUN_ALL_TESTS();
  Application->Shutdown();
  return result;
}
