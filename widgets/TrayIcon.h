#pragma once

#include <memory>
#include <string>
#include <vector>

#include "widgets/Classes.h"
#include "widgets/Controls.h"
#include "widgets/FormDesc.h"
#include "widgets/ImgList.h"

class TTrayPeer;

// A line of the icon's menu.
struct TTrayMenuItem {
  std::string Caption;
  bool Enabled = true;
  TNotifyEvent OnClick;
};

// An icon in the notification area, from start to end, animated from an image list. With
// MinimizeToTray, minimising its form hides the form into the icon (where a notification area
// is there to show it); showing the form again brings it back.
class TCoolTrayIcon : public TComponent {
 public:
  // Throws when `iconList` is missing or empty.
  TCoolTrayIcon(const TComponentDesc& desc, const TImageList* iconList);
  ~TCoolTrayIcon() override;

  // The frame the icon shows at its next step.
  int IconIndex() const { return index_; }
  bool CycleIcons() const { return cycle_ != nullptr; }
  unsigned CycleInterval() const;
  bool MinimizeToTray() const { return minimizeToTray_; }

  // One step of the animation: shows the current frame, then moves on to the next.
  void CycleIcon();
  // The user double-clicked the icon: runs OnDblClick through the dispatch point.
  void DblClick();
  TNotifyEvent OnDblClick;
  // The menu the icon opens on a right click (or as its notification area opens menus): set
  // whole by the form whenever its lines change.
  void SetMenu(std::vector<TTrayMenuItem> items);
  const std::vector<TTrayMenuItem>& Menu() const { return menu_; }
  // The user chose the menu's line `index`: runs its OnClick through the dispatch point.
  void MenuClick(std::size_t index);
  // Whether the menu is open on the screen now; the toolkit says when it opens and closes.
  bool MenuOpen() const { return menuOpen_; }
  void SetMenuOpen(bool open) { menuOpen_ = open; }
  // Called by the form that owns the icon when the user has minimised it. Returns whether the
  // form is to hide into the icon: only with MinimizeToTray, and only where a notification area
  // shows the icon; otherwise the form stays minimised as usual, for the window manager to
  // bring back.
  bool OwnerMinimized();
  // The notification area came or went: when none is left to show the icon, runs OnHostGone
  // through the dispatch point (the owning form shows itself again if it was hidden in the icon).
  void HostChanged();
  TNotifyEvent OnHostGone;

 private:
  void Show(int index);

  const TImageList* list_;
  int index_;
  bool minimizeToTray_;
  std::vector<TTrayMenuItem> menu_;
  bool menuOpen_ = false;
  std::unique_ptr<TTrayPeer> peer_;
  std::unique_ptr<TTimer> cycle_;
};
