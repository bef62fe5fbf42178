// The class library builds a window from a description: a small one of the test's own, so that
// what is checked is how the description is applied, not the program's own windows' data.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "widgets/Forms.h"

namespace {

// Binds no members of its own: it passes an empty TPublished, so the test has to reach the
// controls by name through FindComponent.
class TSampleForm : public TForm {
 public:
  explicit TSampleForm(const TFormDesc& desc) { InitInheritedComponent(desc, TPublished()); }
};

// Turns edges into the place and size a description holds: {8, 10, 98, 27} becomes Left 8, Top 10,
// Width 90, Height 17. BoundsRect() must later give the same four edges back.
TComponentDesc Control(const char* name, TComponentKind kind, TRect bounds, const char* caption,
                       const char* hint) {
  TComponentDesc desc;
  desc.Name = name;
  desc.Kind = kind;
  desc.Left = bounds.Left;
  desc.Top = bounds.Top;
  desc.Width = bounds.Width();
  desc.Height = bounds.Height();
  desc.Caption = caption;
  desc.Hint = hint;
  return desc;
}

struct TShown {
  const char* name;
  TRect bounds;
  const char* caption;
  const char* hint;
  TComponentKind kind;
};

// One table both fills the description and serves as the expected result, so a row added to it is
// built and checked without further code.
TEST(FormDescTest, ControlsShowTheTextsTipsPlacesAndSizesTheirDescriptionsGive) {
  const std::vector<TShown> shown = {
      {"Note", {8, 10, 98, 27}, "A note", "", TComponentKind::Label},
      {"Go", {8, 40, 83, 65}, "Go on", "Goes on from here", TComponentKind::Button},
      {"Swatch", {120, 70, 150, 90}, "", "A colour", TComponentKind::Panel},
  };
  TFormDesc desc;
  desc.Name = "Sample";
  desc.Caption = "A sample window";
  desc.ClientWidth = 210;
  desc.ClientHeight = 130;
  for (const TShown& s : shown)
    desc.Components.push_back(Control(s.name, s.kind, s.bounds, s.caption, s.hint));
  // Kept out of the table because its text is in Lines, not in a caption. The empty middle line
  // must survive as a line of its own.
  TComponentDesc memo = Control("Text", TComponentKind::Memo, {100, 8, 200, 60}, "", "");
  memo.Lines = {"The first line", "", "The third line"};
  desc.Components.push_back(memo);

  TSampleForm form(desc);
  EXPECT_EQ(form.Caption(), "A sample window");
  EXPECT_EQ(form.ClientWidth(), 210);
  EXPECT_EQ(form.ClientHeight(), 130);
  for (const TShown& s : shown) {
    SCOPED_TRACE(s.name);
    const auto* control = dynamic_cast<const TControl*>(form.FindComponent(s.name));
    // Null when the name is not found and also when the component is not a control; the assertion
    // stops the test before the pointer is used.
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->Caption(), s.caption);
    EXPECT_EQ(control->Hint(), s.hint);
    EXPECT_EQ(control->BoundsRect(), s.bounds);
  }
  const auto* text = dynamic_cast<const TMemo*>(form.FindComponent("Text"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Lines(), (std::vector<std::string>{"The first line", "", "The third line"}));
  EXPECT_EQ(text->BoundsRect(), (TRect{100, 8, 200, 60}));
}

}  // namespace
