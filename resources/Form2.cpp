// The INFO dialog as designed, with the text it shows.

#include <string>

#include "resources/FormResources.h"

// Describes the dialog as data and leaves building the window to whoever reads the description. It
// holds two components, a disabled memo that carries the text and a button below it, placed by
// fixed coordinates within the client area. The button's click handler is given as a string, so
// the compiler does not notice when the name and the handler drift apart. The first call builds
// the description, and later calls return the same constant object.
const TFormDesc& Form2Resource() {
  // Designated initializers must follow the order in which the members are declared. The sizes
  // hang together: the memo ends at 8 + 393 = 401, the button starts at 408 and ends at 408 + 25 =
  // 433, two short of the client height of 435, so a taller memo needs the button moved and the
  // form enlarged.
  static const TFormDesc form{
      .Name = "Form2",
      .Caption = "INFO",
      .Left = 263,
      .Top = 173,
      .ClientWidth = 436,
      .ClientHeight = 435,
      .SystemMenu = false,
      .Minimize = false,
      .Maximize = false,
      .Sizeable = false,
      .Color = clBtnFace,
      .Font = {.Name = "MS Sans Serif", .Height = 11, .Bold = false},
      .Components =
          {
              {.Name = "Memo1",
               .Kind = TComponentKind::Memo,
               .Left = 8,
               .Top = 8,
               .Width = 417,
               .Height = 393,
               .TabOrder = 0,
               .ParentFont = false,
               .Font = {.Name = "MS Sans Serif", .Height = 13, .Bold = false},
               .Enabled = false,
               .Lines =
                   {
                       std::string(25, ' ') + "Program Kolorwart ver. 0.9b",
                       "               napisali: autorzy programu Kolorwart",
                       "",
                       "Program ten monitoruje kolor wybranego pikselu ekranu ",
                       "co okreslona liczbe SEKUND i po stwierdzeniu , ze dane miejsce",
                       "odpowiada kolorowi ktory zadalismy na poczatku - klika w",
                       "to miejsce",
                       "Powstal dla stron, ktore co jakis czas pokazuja ten sam",
                       "przycisk do klikniecia. Przyklad: wymyslony serwis",
                       "PunktoMania co kwadrans pokazuje przycisk \"Odbierz punkty\"",
                       "i daje punkty temu, kto go kliknie. Jak to zrobic:",
                       "1. Otwieramy strone PunktoMania i czekamy na przycisk.",
                       "2. Uruchamiamy Kolorwart i najezdzajac na przycisk myszka -",
                       "    naciskamy ENTER - program przechwytuje wspolrzedne i kolor ",
                       "    przycisku . Klikamy Start , aby program zaczal prace........",
                       "3. Minimalizujemy Kolorwart - punkty zbieraja sie same.",
                       "",
                       "TO DO:",
                       "- zapisywanie danych poczatkowych do pliku,",
                       "- inteligentniejsze rozpoznawanie przyciskow - po wzorze",
                       "",
                       "Nie ponosze odpowiedzialnoscia za. ...blahblahblah........",
                       "Uwagi i pomysly prosimy slac na adres: kolorwart@example.org",
                       std::string(76, ' ') + "Pozdrawiamy!",
                   }},
              {.Name = "BitBtn1",
               .Kind = TComponentKind::BitBtn,
               .Left = 168,
               .Top = 408,
               .Width = 89,
               .Height = 25,
               .Caption = "Spadam",
               .TabOrder = 1,
               .Events = {{"OnClick", "BitBtn1Click"}}},
          },
  };
  // The object is static, so the reference outlives the call and callers need not copy it.
  return form;
}
