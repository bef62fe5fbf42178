#pragma once

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QString>
#include <QStringList>
#include <string>

#include "widgets/FormDesc.h"

inline QString ToQString(const std::string& text) {
  return QString::fromStdString(text);
}

inline std::string FromQString(const QString& text) {
  return text.toStdString();
}

/* Red sits in the lowest byte: 0x0080FF becomes red 255, green 128, blue 0. */
inline QColor ToQColor(TColor color) {
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

// The installed face that stands for `family`: the family itself, else the first of its
// substitutes that is installed, else the family as it is (Qt's own fallbacks then). Qt finds the
// same face for a missing family, but first asks fontconfig for the family's fallbacks, which
// took 6 to 13 ms of the start for the designed face alone.
// Each family is looked up once for its substitutes (fontconfig's own substitutions run at each
// look-up).
inline QString InstalledFamily(const QString& family) {
  const QStringList substitutes = QFont::substitutes(family);
  static QHash<QString, QString> found;
  const QString key = family + QLatin1Char('\n') + substitutes.join(QLatin1Char('\n'));
  if (const auto known = found.constFind(key); known != found.constEnd()) return *known;
  QString installed = family;
  if (!QFontDatabase::hasFamily(family))
    for (const QString& substitute : substitutes)
      if (QFontDatabase::hasFamily(substitute)) {
        installed = substitute;
        break;
      }
  found.insert(key, installed);
  return installed;
}

inline QFont ToQFont(const TFontDesc& desc) {
  QFont font(InstalledFamily(ToQString(desc.Name)));
  font.setPixelSize(desc.Height);
  font.setBold(desc.Bold);
  return font;
}
