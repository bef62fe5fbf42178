// The same checks on every kind of screen the X server can have: tests/CMakeLists.txt runs this
// suite on servers of depth 8 (PseudoColor), 16, 24 and 30 (TrueColor).
#include "tests/x11/X11Fixture.h"

namespace {

// A colour's neighbour one unit of red away: the nearest colour the screen can show whose
// reference differs (one step of five bits at depth 16, one of 8 bits at 24 and 30, another
// colormap cell at depth 8).
unsigned long OneUnitOff(TPainter& painter, TColorRef color, unsigned long pixel) {
  const TColorRef reference = painter.Reference(pixel);
  const int red = static_cast<int>(color & 0xFF);
  const int direction = red >= 0x80 ? -1 : 1;
  for (int step = 1; step < 64; ++step) {
    const auto nextRed = static_cast<TColorRef>(red + direction * step);
    const unsigned long next = painter.Allocate((color & ~0xFFu) | nextRed);
    if (painter.Reference(next) != reference) return next;
  }
  ADD_FAILURE() << "no neighbour of " << std::hex << color;
  return pixel;
}

class ScreenSetup : public X11Test {};

TEST_F(ScreenSetup, CaptureDumpsAndShowsTheExactColourAndTheWatchClicksOnlyOnIt) {
  const std::vector<TColorRef> colors = {RGB(0xFF, 0x00, 0x00), RGB(0x00, 0xFF, 0x00),
                                         RGB(0x00, 0x00, 0xFF), RGB(0xFF, 0xFF, 0xFF),
                                         RGB(0x20, 0x40, 0xA0), RGB(0xC0, 0x60, 0x10)};
  const int depth = DefaultDepth(painter_.display(), 0);
  for (std::size_t i = 0; i < colors.size(); ++i) {
    SCOPED_TRACE("depth " + std::to_string(depth) + ", colour #" + std::to_string(i));
    const int x = 300 + static_cast<int>(i) * 40;
    const unsigned long pixel = painter_.Allocate(colors[i]);
    const TColorRef reference = painter_.Reference(pixel);
    const Window square = painter_.SquareOfPixel(x, 500, 20, pixel);
    painter_.MovePointer(x + 10, 510);

    form_->Pob_wsp_butt->Click();
    ASSERT_TRUE(errors_.empty()) << errors_.front();
    EXPECT_EQ(WatchColor, reference);
    EXPECT_EQ(form_->Panel1->Color(), reference);
    EXPECT_EQ(DumpedPixel(), DumpBytes(reference));

    const std::size_t before = painter_.ButtonEvents(0, 0ms).size();
    form_->Timer1->Timer();
    const std::string at = " at 10,10 (" + std::to_string(x + 10) + ",510)";
    const auto events = painter_.ButtonEvents(before + 2, 2s);
    EXPECT_EQ(std::vector<std::string>(events.begin() + static_cast<long>(before), events.end()),
              (std::vector<std::string>{"press 1" + at, "release 1" + at}));

    painter_.Repaint(square, OneUnitOff(painter_, colors[i], pixel));
    form_->Timer1->Timer();
    EXPECT_EQ(painter_.ButtonEvents(before + 3, 200ms).size(), before + 2)
        << "clicked a colour one unit off";
    EXPECT_TRUE(errors_.empty());
  }
}

}  // namespace
