#include <gtest/gtest.h>

#include "widgets/Forms.h"

// Runs inside a private X session (scripts/xsession.sh): the program's Qt talks to a real X
// server with a real window manager.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  Application->Initialize();
  Application->SetTitle("Kolorwart");
  const int result = RUN_ALL_TESTS();
  Application->Shutdown();
  return result;
}
