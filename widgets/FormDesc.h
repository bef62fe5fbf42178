#pragma once

#include <string>
#include <vector>

#include "widgets/Graphics.h"

// A form description: the window and its components as designed, loaded when the form is created.

enum class TComponentKind {
  Label,
  Button,
  BitBtn,
  Panel,
  SpinEdit,
  Memo,
  Timer,
  MainMenu,
  MenuItem,
  ImageList,
  TrayIcon
};

struct TFontDesc {
  std::string Name = "MS Sans Serif";
  int Height = 11;  // pixels
  bool Bold = false;
};

// Which handler, by its published name, serves which event ("OnClick", "OnTimer", "OnActivate").
struct TEventBinding {
  std::string Event;
  std::string Handler;
};

struct TComponentDesc {
  std::string Name;
  TComponentKind Kind = TComponentKind::Label;
  std::string Parent;  // for a menu item: its menu
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  std::string Caption;
  std::string Hint;          // the tooltip; empty: none
  int TabOrder = -1;         // position in the tab order; -1: not in it
  std::string FocusControl;  // label: the control it names (for screen readers)
  TColor Color = clBtnFace;
  bool ParentFont = true;
  TFontDesc Font;  // used when ParentFont is false
  bool AutoSize = false;
  bool Enabled = true;
  int MinValue = 0;  // spin field
  int MaxValue = 0;
  int Value = 0;
  int Interval = 1000;             // timer, milliseconds
  std::vector<std::string> Lines;  // memo
  std::string Picture;             // image list: the strip built into the program
  std::string IconList;            // tray icon: its image list
  bool CycleIcons = false;         // tray icon: animated
  int CycleInterval = 0;           // tray icon: milliseconds a frame
  int IconIndex = 0;               // tray icon: the first frame
  bool ShowHint = true;            // tray icon: shows its hint as a tooltip
  bool MinimizeToTray = false;     // tray icon: minimising the form hides it into the icon
  std::vector<TEventBinding> Events;
};

struct TFormDesc {
  std::string Name;
  std::string Caption;
  int Left = 0;
  int Top = 0;
  int ClientWidth = 0;
  int ClientHeight = 0;
  bool SystemMenu = true;
  bool Minimize = true;
  bool Maximize = false;
  bool Sizeable = false;
  TColor Color = clBtnFace;
  TFontDesc Font;
  std::string Menu;  // name of the main menu component; empty: none
  std::vector<TEventBinding> Events;
  std::vector<TComponentDesc> Components;  // in creation order
};
