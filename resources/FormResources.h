#pragma once

#include "widgets/FormDesc.h"

// The main window as designed.
const TFormDesc& Form1Resource();

// The INFO dialog as designed.
const TFormDesc& Form2Resource();
