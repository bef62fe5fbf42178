#include <gtest/gtest.h>

#include <cstdlib>

#include "widgets/Forms.h"

// The program's logic runs on a real Qt, drawn offscreen; the unit tests script the screen per
// test, the plain Xlib tests (tests/x11/PlainXlibTest.cpp) read a real X server's.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  Application->Initialize();
  Application->SetTitle("Kolorwart");
  const int result = RUN_ALL_TESTS();
  Application->Shutdown();
  return result;
}
