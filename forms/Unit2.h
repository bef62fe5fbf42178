#pragma once

#include "widgets/Forms.h"

// The INFO dialog: what the program does and how to use it.
class TForm2 : public TForm {
 public:
  TForm2();

  // published controls
  TMemo* Memo1 = nullptr;
  TBitBtn* BitBtn1 = nullptr;

  // published handlers
  void BitBtn1Click();
};

extern TForm2* Form2;
