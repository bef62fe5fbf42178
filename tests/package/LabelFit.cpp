// The point's label on the main window, with the fonts at hand: for every point it can show, the
// label ends before the colour swatch and is as wide as its text. Run with no argument it uses
// the fonts as installed (the package test runs it so in its clean root, without the designed
// face); with a font family as argument, that family stands in for the designed face.

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/unit/Form1Fixture.h"

namespace {

std::string g_face;  // the family standing in for the designed face; empty: as installed

QLabel* PointLabel() {
  for (QWidget* window : QApplication::topLevelWidgets())
    for (QLabel* label : window->findChildren<QLabel*>())
      if (label->text().startsWith("X=")) return label;
  return nullptr;
}

class LabelFitTest : public TForm1Fixture, public ::testing::WithParamInterface<TPoint> {};

TEST_P(LabelFitTest, TheLabelEndsBeforeTheSwatchAndHoldsItsWholeText) {
  CaptureAt(GetParam());
  ASSERT_TRUE(errors_.empty()) << errors_.front();
  const QLabel* label = PointLabel();
  ASSERT_NE(label, nullptr);
  const std::string face = QFontInfo(label->font()).family().toStdString();
  static const bool told = [&] {
    return std::printf("the label's face: %s\n", face.c_str()) > 0;
  }();
  (void)told;
  if (!g_face.empty()) {
    ASSERT_EQ(face, g_face) << "the family asked for is not installed";
  }
  const TRect text = form_->Wsp->BoundsRect();
  const TRect swatch = form_->Panel1->BoundsRect();
  const int extent = QFontMetrics(label->font()).horizontalAdvance(label->text());
  EXPECT_LE(text.Right, swatch.Left) << "'" << form_->Wsp->Caption() << "' in " << face << " "
                                     << label->font().pixelSize() << " px runs under the swatch";
  EXPECT_LE(extent, label->contentsRect().width())
      << "'" << form_->Wsp->Caption() << "' in " << face << " needs " << extent
      << " px, the label is " << label->contentsRect().width();
}

INSTANTIATE_TEST_SUITE_P(Points, LabelFitTest,
                         ::testing::Values(TPoint{0, 0}, TPoint{1919, 1079}, TPoint{8888, 8888},
                                           TPoint{9999, 9999}));

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc > 1) g_face = argv[1];
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  Application->Initialize();
  Application->SetTitle("Kolorwart");
  if (!g_face.empty()) {
    QFont::removeSubstitutions("MS Sans Serif");
    QFont::insertSubstitution("MS Sans Serif", QString::fromStdString(g_face));
  }
  const int result = RUN_ALL_TESTS();
  Application->Shutdown();
  return result;
}
