// Kolorwart: clicks a point on the screen whenever it shows the colour captured there.

#include <cstdio>
#include <exception>

#include "CommandLine.h"
#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "resources/Version.h"
#include "widgets/Forms.h"

// The version record, kept in the executable.
[[gnu::used]] static constexpr char kVersionRecord[] =
    KOLORWART_DESCRIPTION " " KOLORWART_VERSION "\n" KOLORWART_COMMENTS;

int main(int argc, char** argv) {
  if (const auto status = ReadCommandLine(argc, argv, stdout, stderr)) return *status;
  try {
    Application->Initialize();
    // One instance at a time: a second start brings the running one forward and ends.
    if (!Application->TakeInstancePlace()) {
      Application->Shutdown();
      return 0;
    }
    Application->SetTitle("Kolorwart");
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Application->Run();
  } catch (const std::exception& error) {
    return Application->StartFailed(error);
  }
  return 0;
}
