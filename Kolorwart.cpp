// Kolorwart: clicks a point on the screen whenever it shows the colour captured there.

#include <exception>

#include "forms/Unit1.h"
#include "widgets/Forms.h"

int main() {
  try {
    Application->Initialize();
    Application->SetTitle("Kolorwart");
    Application->CreateForm(Form1);
    Application->Run();
  } catch (const std::exception& error) {
    Application->ShowException(error.what());
    return 1;
  }
  return 0;
}
