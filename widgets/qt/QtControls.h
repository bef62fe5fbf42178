#pragma once

#include <memory>

#include "widgets/Peers.h"

class QMenuBar;
class QWidget;

// What the Qt form asks of its control peers beyond TControlPeer.
class TQtWidgetPeer {
 public:
  virtual ~TQtWidgetPeer() = default;
  virtual QWidget* QtWidget() const = 0;
};

// Creates the Qt object for the control `desc` on a form whose controls live on `client`.
std::unique_ptr<TControlPeer> CreateQtControl(TControl& control, const TComponentDesc& desc,
                                              QWidget* client);
// Creates the menu item `desc` in `menuBar`.
std::unique_ptr<TMenuItemPeer> CreateQtMenuItem(TMenuItem& item, const TComponentDesc& desc,
                                                QMenuBar* menuBar);
