// Kolorwart: clicks a point on the screen whenever it shows the colour captured there.

#include <cstdio>
#include <exception>
#include <variant>

#include "CommandLine.h"
#include "forms/Unit1.h"
#include "resources/Version.h"
#include "widgets/Forms.h"

// The version record, kept in the executable.
[[gnu::used]] static constexpr char kVersionRecord[] =
    KOLORWART_DESCRIPTION " " KOLORWART_VERSION "\n" KOLORWART_COMMENTS;

int main(int argc, char** argv) {
  const TCommandLine line = ReadCommandLine(argc, argv, stdout, stderr);
  if (const int* status = std::get_if<int>(&line)) return *status;
  if (const TInstanceCommand* command = std::get_if<TInstanceCommand>(&line))
    return SendCommand(*command, stderr);
  try {
    Application->Initialize();
    // One instance at a time: a second start brings the running one forward and ends; the
    // commands from the command line are carried out by the main form.
    if (!Application->TakeInstancePlace(
            [](TInstanceCommand command) { Form1->CarryOut(command); })) {
      Application->Shutdown();
      return 0;
    }
    Application->SetTitle("Kolorwart");
    Application->CreateForm(Form1);
    Application->Run();
  } catch (const std::exception& error) {
    return Application->StartFailed(error);
  }
  return 0;
}
