/*
 * Turns a cut of the screen picture into wind box text. The cut is made grey and read together
 * with the side the target lies on, so the aim must already hold the current marks. Only a sure
 * reading replaces the box's text.
 */
#include "locator/wind_scan.h"

#include <cmath>

namespace locator {

using ui::Control;

QString windUnreadNote() {
    return QStringLiteral("风力未识别，请手动输入。");
}

windread::TargetSide targetSide(const solver::AimState& aim) {
    // Column 0 means unmarked, and equal columns put the target on neither side.
    if (aim.playerX == 0 || aim.targetX == 0 || aim.playerX == aim.targetX) {
        return windread::TargetSide::Unknown;
    }
    return aim.targetX > aim.playerX ? windread::TargetSide::Right : windread::TargetSide::Left;
}

std::optional<QString> windBoxText(const windread::WindReading& reading, bool headWindChosen) {
    if (!reading.sure) {
        return std::nullopt;
    }
    windread::WindReading signedReading = reading;
    // Zero wind stays as read, whichever button is chosen.
    if (!reading.tail && reading.tenths != 0) {
        signedReading.tail = !headWindChosen;
    }
    return QString::fromStdString(windread::windText(signedReading));
}

QImage partOf(const QImage& picture, const QRect& whole, const QRect& part) {
    if (picture.isNull() || !whole.contains(part) || part.isEmpty()) {
        return {};
    }
    const qreal ratio = picture.devicePixelRatio();
    const QPoint offset = part.topLeft() - whole.topLeft();
    // Logical to device pixels: at ratio 1.5, offset 3 gives floor(4.5) = 4 and width 5 gives
    // lround(7.5) = 8.
    const QRect device(int(std::floor(offset.x() * ratio)), int(std::floor(offset.y() * ratio)),
                       int(std::lround(part.width() * ratio)),
                       int(std::lround(part.height() * ratio)));
    // Rounding can carry the rectangle past the picture's edge, where copy would fill in blank
    // pixels; the intersection drops them.
    QImage cut = picture.copy(device & picture.rect());
    cut.setDevicePixelRatio(ratio);
    return cut;
}

void showWindReading(ui::Ui& ui, const solver::AimState& aim, const QImage& picture,
                     windread::DigitReader& reader) {
    const windread::GreyImage grey =
        windread::luminanceOf(picture.isNull() ? nullptr : picture.constBits(), picture.width(),
                              picture.height(), picture.bytesPerLine());
    const windread::WindReading reading = windread::readWind(grey, reader, targetSide(aim));
    const std::optional<QString> text = windBoxText(reading, ui.isChecked(Control::HeadWind));
    if (!text) {
        ui.showNote(Control::WindBox, windUnreadNote());
        return;
    }
    ui.setText(Control::WindBox, *text);
}

}  // namespace locator
