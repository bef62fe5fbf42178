/*
 * Ties the dialog's resource to its members and handler; the button's click closes the dialog.
 */
#include "forms/Unit2.h"

#include "resources/FormResources.h"

TForm2* Form2 = nullptr;

TForm2::TForm2() {
  InitInheritedComponent(
      Form2Resource(),
      TPublished().Field("Memo1", Memo1).Field("BitBtn1", BitBtn1).Method("BitBtn1Click", [this] {
        BitBtn1Click();
      }));
}

void TForm2::BitBtn1Click() {
  Close();
}
