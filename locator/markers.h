#pragma once

#include <QByteArray>

// The three marker pictures drawn on the overlay canvas: 16 x 16 GIF89a bytes with
// one colour table and a transparent index whose table colour is white.
namespace locator {

// A frame edge; the marked point is its pixel (3, 5).
QByteArray edgeMarker();
// The player's ring; the marked point is its pixel (6, 6), inside the hole.
QByteArray playerMarker();
// The target's ring, the same shape as the player's; marked point (6, 6).
QByteArray targetMarker();

}  // namespace locator
