// The real forms on the Win32 class library at the screen's scale: run under wine with the
// screen set to 96, 144 or 192 dpi (dpi.sh), each check holding at each scale.
//
// Usage: dpi_test --dpi=N --extents=FILE [gtest options]
//   N: the dpi the screen is expected to have
//   FILE: the controls' text extents, written at 96 dpi and compared with at every other scale

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "resources/FormResources.h"
#include "widgets/Forms.h"

namespace {

UINT expectedDpi = 96;
std::string extentsFile;

int Scaled(int value, UINT dpi = expectedDpi) {
  return MulDiv(value, static_cast<int>(dpi), 96);
}

std::wstring Wide(const std::string& text) {
  return {text.begin(), text.end()};  // the captions here are ASCII
}

HWND FormWindow(const wchar_t* caption) {
  return FindWindowW(L"KolorwartForm", caption);
}

// The name is a view: a literal passed for it makes no temporary string, which GCC 14 would take
// for something the returned reference might point into.
const TComponentDesc& Designed(const TFormDesc& form, std::string_view name) {
  for (const TComponentDesc& c : form.Components)
    if (c.Name == name) return c;
  throw std::logic_error("no component " + std::string(name));
}

RECT PlaceIn(HWND parent, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The extent of `text` in the control's own font.
SIZE TextExtent(HWND control, const std::wstring& text) {
  HDC dc = GetDC(control);
  const HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return size;
}

// How far a text's extent may be from its 96-dpi extent times the scale: where the designed
// bitmap face has no size for the scale, an outline face stands in. Under wine that is Tahoma,
// the one outline sans serif wine has for "Microsoft Sans Serif" (its "MS Sans Serif" file holds
// bitmaps only), whose letters are not the bitmap's: the regular texts come out up to 6 % wider
// than the scaled 96-dpi ones, the bold label (at 96 dpi the bitmap face made bold by the
// system) up to 11 % narrower, the line heights up to 3 pixels lower; and Tahoma at 192 dpi
// differs from itself at 144 dpi times 4/3 by up to 4 pixels (hinting). So a pixel or two holds
// only for a face of the bitmap's metrics (Windows' own "Microsoft Sans Serif"). A text that
// stops growing falls a quarter or more short at 192 dpi.
int WidthSlack(int expected) {
  return std::max(4, expected * 12 / 100);
}
int HeightSlack(int expected) {
  return std::max(3, expected / 8);
}

class DpiTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    Application->Initialize();
    Application->SetTitle("Kolorwart");
    Application->OnException = [](const std::exception& error) { errors.push_back(error.what()); };
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Form1->Show();
    Application->ProcessMessages();
  }
  static void TearDownTestSuite() { Application->Shutdown(); }
  static inline std::vector<std::string> errors;
};

TEST_F(DpiTest, TheWindowsKnowTheScreensScale) {
  EXPECT_EQ(GetDpiForWindow(FormWindow(L"Kolorwart ver. 0.9b")), expectedDpi);
  EXPECT_EQ(GetDpiForWindow(FormWindow(L"INFO")), expectedDpi);
}

TEST_F(DpiTest, TheClientAreasAreTheDesignedOnesScaled) {
  struct TCase {
    const wchar_t* caption;
    const TFormDesc& form;
  };
  for (const TCase& c :
       {TCase{L"Kolorwart ver. 0.9b", Form1Resource()}, TCase{L"INFO", Form2Resource()}}) {
    RECT client{};
    GetClientRect(FormWindow(c.caption), &client);
    EXPECT_NEAR(client.right, Scaled(c.form.ClientWidth), 2) << c.form.Name;
    EXPECT_NEAR(client.bottom, Scaled(c.form.ClientHeight), 2) << c.form.Name;
  }
}

TEST_F(DpiTest, TheMainWindowStaysAtItsDesignedPlace) {
  RECT outer{};
  GetWindowRect(FormWindow(L"Kolorwart ver. 0.9b"), &outer);
  EXPECT_EQ(outer.left, Form1Resource().Left);
  EXPECT_EQ(outer.top, Form1Resource().Top);
}

// The caption's and the taskbar's icons at the sizes the system asks for at this scale.
TEST_F(DpiTest, TheWindowIconsHaveTheScalesSizes) {
  const HWND main = FormWindow(L"Kolorwart ver. 0.9b");
  struct TCase {
    WPARAM which;
    int metric;
  };
  for (const TCase c : {TCase{ICON_SMALL, SM_CXSMICON}, TCase{ICON_BIG, SM_CXICON}}) {
    const auto icon = reinterpret_cast<HICON>(SendMessageW(main, WM_GETICON, c.which, 0));
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    EXPECT_EQ(bitmap.bmWidth, GetSystemMetricsForDpi(c.metric, expectedDpi)) << c.metric;
  }
}

TEST_F(DpiTest, InfoBelongsToTheMainWindow) {
  EXPECT_EQ(GetWindow(FormWindow(L"INFO"), GW_OWNER), FormWindow(L"Kolorwart ver. 0.9b"));
}

// Each control where it was designed, scaled; its font scaled; its text inside it.
TEST_F(DpiTest, ControlsAreScaledAndTheirTextFits) {
  struct TCase {
    const wchar_t* form;
    const TFormDesc& desc;
    std::string name;
    const wchar_t* windowClass;
    std::wstring text;       // the text that must fit; empty: the designed caption
    bool autoSized = false;  // only its top-left corner is designed
  };
  const TCase cases[] = {
      {L"Kolorwart ver. 0.9b", Form1Resource(), "Pob_wsp_butt", L"Button", L""},
      {L"Kolorwart ver. 0.9b", Form1Resource(), "Start_button", L"Button", L""},
      {L"Kolorwart ver. 0.9b", Form1Resource(), "Label1", L"Static", L"", true},
      {L"Kolorwart ver. 0.9b", Form1Resource(), "Wsp", L"Static", L"X=9999 , Y=9999", true},
      {L"Kolorwart ver. 0.9b", Form1Resource(), "Panel1", L"KolorwartPanel", L""},
      {L"Kolorwart ver. 0.9b", Form1Resource(), "IL_Sek", L"Edit", L"10000"},
      {L"INFO", Form2Resource(), "BitBtn1", L"Button", L""},
      {L"INFO", Form2Resource(), "Memo1", L"Edit", L""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const HWND form = FormWindow(c.form);
    const TComponentDesc& d = Designed(c.desc, c.name);
    const bool captioned = d.Kind == TComponentKind::Button || d.Kind == TComponentKind::BitBtn ||
                           d.Kind == TComponentKind::Label;
    const std::wstring caption = Wide(d.Caption);
    const HWND control =
        FindWindowExW(form, nullptr, c.windowClass, captioned ? caption.c_str() : nullptr);
    ASSERT_NE(control, nullptr);
    // The text to fit, shown in the control as the program would show it.
    const std::wstring text = c.text.empty() ? caption : c.text;
    if (d.Name == "Wsp") Form1->Wsp->SetCaption("X=9999 , Y=9999");
    if (d.Name == "IL_Sek") SetWindowTextW(control, text.c_str());

    RECT r = PlaceIn(form, control);
    if (d.Kind == TComponentKind::SpinEdit) {  // the field and its arrows together
      const HWND arrows = FindWindowExW(form, nullptr, L"msctls_updown32", nullptr);
      ASSERT_NE(arrows, nullptr);
      r.right = PlaceIn(form, arrows).right;
    }
    EXPECT_NEAR(r.left, Scaled(d.Left), 2);
    EXPECT_NEAR(r.top, Scaled(d.Top), 2);
    if (!c.autoSized) {
      EXPECT_NEAR(r.right, Scaled(d.Left + d.Width), 2);
      EXPECT_NEAR(r.bottom, Scaled(d.Top + d.Height), 2);
    }
    if (d.Kind != TComponentKind::Panel && d.Kind != TComponentKind::Memo) {
      const SIZE extent = TextExtent(control, text);
      RECT inside{};
      GetClientRect(control, &inside);
      if (d.Kind == TComponentKind::SpinEdit)  // where the field draws its text
        SendMessageW(control, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&inside));
      EXPECT_LE(extent.cx, inside.right - inside.left) << "text width";
      EXPECT_LE(extent.cy, inside.bottom - inside.top) << "text height";
    }
    if (d.Name == "Wsp") Form1->Wsp->SetCaption(d.Caption);
    if (d.Name == "IL_Sek") SetWindowTextW(control, std::to_wstring(d.Value).c_str());
  }
}

// Each control's text, and INFO's, grows with the scale: its extent is the one measured at
// 96 dpi times the scale, give or take the slack above.
TEST_F(DpiTest, TheTextGrowsWithTheScale) {
  struct TCase {
    const wchar_t* form;
    const wchar_t* windowClass;
    const wchar_t* caption;  // the control's window text; null: the first of its class
    std::wstring text;
  };
  const TCase cases[] = {
      {L"Kolorwart ver. 0.9b", L"Button", L"Pobierz wsp. i kolor", L"Pobierz wsp. i kolor"},
      {L"Kolorwart ver. 0.9b", L"Button", L"Start", L"Start"},
      {L"Kolorwart ver. 0.9b", L"Static", L"X=   , Y= ", L"X=1920 , Y=1080"},
      {L"Kolorwart ver. 0.9b", L"Static", L"Co ile :", L"Co ile :"},
      {L"Kolorwart ver. 0.9b", L"Edit", nullptr, L"10000"},
      {L"INFO", L"Button", L"Spadam", L"Spadam"},
      {L"INFO", L"Edit", nullptr, L"Program Kolorwart ver. 0.9b"},
  };
  std::map<std::wstring, SIZE> at96;
  if (expectedDpi != 96) {
    std::ifstream in(extentsFile);
    ASSERT_TRUE(in) << "no extents measured at 96 dpi in " << extentsFile;
    std::string text;
    SIZE size{};
    while (in >> std::quoted(text) >> size.cx >> size.cy) at96[Wide(text)] = size;
  }
  std::ofstream out;
  if (expectedDpi == 96) out.open(extentsFile);
  for (const TCase& c : cases) {
    const std::string name(c.text.begin(), c.text.end());
    SCOPED_TRACE(name);
    const HWND control = FindWindowExW(FormWindow(c.form), nullptr, c.windowClass, c.caption);
    ASSERT_NE(control, nullptr);
    const SIZE extent = TextExtent(control, c.text);
    if (expectedDpi == 96) {
      out << std::quoted(name) << ' ' << extent.cx << ' ' << extent.cy << '\n';
      continue;
    }
    ASSERT_EQ(at96.count(c.text), 1u);
    const SIZE base = at96[c.text];
    std::printf("%-30s %4ld x %-3ld at 96 dpi, %4ld x %-3ld here (%d x %d expected)\n",
                name.c_str(), base.cx, base.cy, extent.cx, extent.cy, Scaled(base.cx),
                Scaled(base.cy));
    EXPECT_NEAR(extent.cx, Scaled(base.cx), WidthSlack(Scaled(base.cx))) << "width";
    EXPECT_NEAR(extent.cy, Scaled(base.cy), HeightSlack(Scaled(base.cy))) << "height";
  }
}

// Screen readers name a field by the static text just before it in z-order, which is also the
// tab order: the seconds field's label comes right before the field.
TEST_F(DpiTest, TheSecondsFieldComesRightAfterItsLabel) {
  const HWND form = FormWindow(L"Kolorwart ver. 0.9b");
  const HWND field = FindWindowExW(form, nullptr, L"Edit", nullptr);
  ASSERT_NE(field, nullptr);
  const HWND before = GetWindow(field, GW_HWNDPREV);
  ASSERT_NE(before, nullptr);
  wchar_t text[64] = {};
  GetWindowTextW(before, text, 64);
  EXPECT_EQ(std::wstring(text), L"Co ile :");
}

// Moved to a screen of another scale, the window is laid out again for it: its controls and
// their fonts. (The window's frame here stays at the screen's real scale, so its size is not
// compared.)
TEST_F(DpiTest, AChangeOfScaleLaysTheWindowOutAgain) {
  const HWND main = FormWindow(L"Kolorwart ver. 0.9b");
  const HWND button = FindWindowExW(main, nullptr, L"Button", L"Pobierz wsp. i kolor");
  const TComponentDesc& d = Designed(Form1Resource(), "Pob_wsp_butt");
  const std::wstring caption = Wide(d.Caption);
  const SIZE before = TextExtent(button, caption);
  for (const UINT dpi : {expectedDpi * 2, expectedDpi}) {
    SCOPED_TRACE(dpi);
    RECT suggested{};
    GetWindowRect(main, &suggested);
    SendMessageW(main, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    const RECT r = PlaceIn(main, button);
    EXPECT_NEAR(r.left, Scaled(d.Left, dpi), 2);
    EXPECT_NEAR(r.right, Scaled(d.Left + d.Width, dpi), 2);
    EXPECT_NEAR(r.bottom, Scaled(d.Top + d.Height, dpi), 2);
    const SIZE text = TextExtent(button, caption);
    const int width = MulDiv(before.cx, static_cast<int>(dpi), static_cast<int>(expectedDpi));
    const int height = MulDiv(before.cy, static_cast<int>(dpi), static_cast<int>(expectedDpi));
    EXPECT_NEAR(text.cx, width, WidthSlack(width));
    EXPECT_NEAR(text.cy, height, HeightSlack(height));
  }
}

// The error box's owner, found by another thread while the box waits for its OK, which that
// thread then gives.
HWND OwnerOfTheErrorBox() {
  HWND owner = reinterpret_cast<HWND>(-1);
  std::thread closer([&owner] {
    for (int i = 0; i < 200; ++i) {
      if (const HWND box = FindWindowW(L"#32770", L"Kolorwart"); box != nullptr) {
        owner = GetWindow(box, GW_OWNER);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return;
      }
      Sleep(25);
    }
  });
  const auto handler = std::move(Application->OnException);
  Application->OnException = nullptr;
  Application->HandleException(std::runtime_error("a test error"));
  Application->OnException = handler;
  closer.join();
  return owner;
}

// Over the main window when it is shown; on its own when the window is hidden in the tray.
TEST_F(DpiTest, TheErrorBoxBelongsToTheMainWindowWhileItIsShown) {
  const HWND main = FormWindow(L"Kolorwart ver. 0.9b");
  EXPECT_EQ(OwnerOfTheErrorBox(), main);
  Form1->Hide();
  EXPECT_EQ(OwnerOfTheErrorBox(), nullptr);
  Form1->Show();
}

// A window of the test's own, black and white in a 1-pixel checkerboard.
class TCheckerboard {
 public:
  static constexpr int kLeft = 600;
  static constexpr int kTop = 500;
  static constexpr int kSide = 64;
  TCheckerboard() {
    WNDCLASSW type{};
    type.lpfnWndProc = Paint;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = L"Checkerboard";
    RegisterClassW(&type);
    window_ =
        CreateWindowExW(WS_EX_TOPMOST, L"Checkerboard", L"Checkerboard", WS_POPUP | WS_VISIBLE,
                        kLeft, kTop, kSide, kSide, nullptr, nullptr, type.hInstance, nullptr);
    UpdateWindow(window_);
  }
  ~TCheckerboard() { DestroyWindow(window_); }
  static COLORREF At(int x, int y) { return (x + y) % 2 == 0 ? RGB(0, 0, 0) : RGB(255, 255, 255); }

 private:
  static LRESULT CALLBACK Paint(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProcW(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kSide) * kSide);
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) pixels[y * kSide + x] = At(x, y) == 0 ? 0 : 0xFFFFFF;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), kSide, -kSide, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    SetDIBitsToDevice(dc, 0, 0, kSide, kSide, 0, 0, 0, kSide, pixels.data(), &info, DIB_RGB_COLORS);
    EndPaint(window, &paint);
    return 0;
  }
  HWND window_;
};

// A capture takes the device pixel under the cursor, not a scaled neighbour.
TEST_F(DpiTest, ACaptureTakesTheExactDevicePixel) {
  const TCheckerboard board;
  for (int i = 0; i < 20; ++i) {
    Application->ProcessMessages();
    Sleep(20);
  }
  const TPoint spots[] = {{10, 10}, {11, 10}, {10, 11}, {37, 22}, {38, 22}, {63, 63}, {0, 63}};
  for (const TPoint spot : spots) {
    const TPoint at{TCheckerboard::kLeft + spot.X, TCheckerboard::kTop + spot.Y};
    SetCursorPos(at.X, at.Y);
    errors.clear();
    Form1->Pob_wsp_butt->Click();  // its dump to d: fails here, after the capture
    EXPECT_EQ(WatchPoint.X, at.X);
    EXPECT_EQ(WatchPoint.Y, at.Y);
    EXPECT_EQ(WatchColor, TCheckerboard::At(spot.X, spot.Y)) << "at " << spot.X << "," << spot.Y;
  }
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--dpi=", 6) == 0)
      expectedDpi = std::atoi(argv[i] + 6);
    else if (std::strncmp(argv[i], "--extents=", 10) == 0)
      extentsFile = argv[i] + 10;
  std::printf("expecting %u dpi\n", expectedDpi);
  return RUN_ALL_TESTS();
}
