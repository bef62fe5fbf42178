/*
 * Converts the program's UTF-8 strings, colours and font descriptions to and from their Qt
 * counterparts.
 */
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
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

inline QFont ToQFont(const TFontDesc& desc) {
  QFont font(ToQString(desc.Name));
  font.setPixelSize(desc.Height);
  font.setBold(desc.Bold);
  return font;
}
