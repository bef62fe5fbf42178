#pragma once

// The program's version record, for the executable of each system (the Windows resource
// script reads it too).
#define KOLORWART_VERSION_NUMBERS 0, 9, 1, 1
#define KOLORWART_VERSION "0.9.1.1"
#define KOLORWART_DESCRIPTION "Kolorwart"
#define KOLORWART_COMMENTS \
  "Monitorowanie przyciskow i klikanie w nie, gdy maja zadany kolor. Autorzy: zespol Kolorwart"
