#pragma once

#include <functional>
#include <memory>

class QObject;

// Qt's StatusNotifierItem answers a host's reading of the icon's name with an empty name when
// the icon is pixels only, and a host such as swaybar then looks that empty name up in every icon
// theme it knows, hundreds of file look-ups, before it falls back to the pixels: at every frame
// of the animation. This puts an object of the program's own in front of Qt's item on the bus,
// answering as Qt's would except that an empty icon name is no name (the host goes straight to
// the pixels). Returns the object, which stays in front while it lives; nullptr when Qt shows no
// such item now (an XEmbed tray, or a Qt whose item is not where it was), and Qt's own item then
// answers unchanged. Call it again after the icon was hidden and shown: Qt registers its item
// anew. `contextMenu` is called with the point on the screen where a host asks for the item's
// context menu (ContextMenu(x, y)), before Qt's item hears of it.
std::unique_ptr<QObject> PutLeanItemInFront(
    const std::function<void(int x, int y)>& contextMenu = {});
