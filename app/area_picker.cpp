/*
 * Lets the user mark a rectangle on a still picture. The picture widget turns mouse positions into
 * picture pixels and hands each rectangle to AreaPicker::setArea(), which cuts it to the picture,
 * stores it, decides whether OK can be pressed and asks for a repaint. Painting reads area_ back
 * and multiplies it by scale_, so the stored rectangle does not depend on the size shown.
 */
#include "app/area_picker.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

#include "app/settings_file.h"
#include "ui/normal_state.h"

namespace app {

// The picture, with the rectangle being drawn; darker outside it.
class AreaPickerPicture : public QWidget {
public:
    AreaPickerPicture(AreaPicker* picker) : QWidget(picker), picker_(picker) {
        setCursor(Qt::CrossCursor);
        // The picture's logical size times the scale: 2000 by 1200 pixels at a device pixel ratio
        // of 2 and scale 0.5 give a widget of 500 by 300. image_ and scale_ must be final before
        // this widget is made.
        setFixedSize(
            (QSizeF(picker->image_.size() / picker->image_.devicePixelRatio()) * picker->scale_)
                .toSize());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(rect(), picker_->image_);
        if (!picker_->area_) {
            return;
        }
        const QRectF shown = shownRect(*picker_->area_);
        // A path fills by the odd-even rule by default, so the part both rectangles cover stays
        // clear and only the rest darkens.
        QPainterPath outside;
        outside.addRect(rect());
        outside.addRect(shown);
        painter.fillPath(outside, QColor(0, 0, 0, 110));
        painter.setPen(QPen(QColor(255, 40, 40), 2));
        painter.drawRect(shown);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            start_ = pictureAt(event->position());
            dragging_ = true;
            picker_->setArea(QRect(start_, start_));
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (dragging_) {
            // span() takes in both points whichever way the drag goes: from (50, 40) to (10, 20)
            // it starts at (10, 20) and is 41 wide and 21 high.
            picker_->setArea(QRect::span(start_, pictureAt(event->position())));
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (dragging_ && event->button() == Qt::LeftButton) {
            dragging_ = false;
            picker_->setArea(QRect::span(start_, pictureAt(event->position())));
        }
    }

private:
    QPoint pictureAt(const QPointF& shown) const { return (shown / picker_->scale_).toPoint(); }
    QRectF shownRect(const QRect& area) const {
        return QRectF(QPointF(area.topLeft()) * picker_->scale_,
                      QSizeF(area.size()) * picker_->scale_);
    }

    AreaPicker* picker_;
    QPoint start_;
    bool dragging_ = false;
};

AreaPicker::AreaPicker(const QImage& picture, std::optional<QRect> current, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      image_(picture) {
    setObjectName(QStringLiteral("AreaPicker"));
    setWindowTitle(QStringLiteral("框选风力位置"));
    setWindowModality(Qt::ApplicationModal);
    // Room for the words and the buttons on the smallest screen the program runs
    // on; the picture shrinks for them, never the other way.
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QSizeF size = QSizeF(image_.size()) / std::max<qreal>(image_.devicePixelRatio(), 1);
    if (screen && !size.isEmpty()) {
        const QRect room = screen->availableGeometry();
        // A 1600 by 900 picture with 1366 by 728 free gets the least of 1, 0.816 and 0.598, so the
        // height decides.
        scale_ = std::min(
            {1.0, (room.width() - 60) / size.width(), (room.height() - 190) / size.height()});
        // Not below a quarter, even if the picture then needs more room than there is; this also
        // keeps scale_ above zero, and pictureAt() divides by it.
        scale_ = std::max(scale_, 0.25);
    }
    auto* layout = new QVBoxLayout(this);
    auto* words = new QLabel(
        QStringLiteral("在游戏画面上拖动鼠标，框出游戏显示风力的地方：数字和箭头都框进去，"
                       "四周留一点空。按回车确定，按 Esc 取消。"),
        this);
    words->setTextFormat(Qt::PlainText);
    words->setWordWrap(true);
    layout->addWidget(words);
    picture_ = new AreaPickerPicture(this);
    layout->addWidget(picture_);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = box->button(QDialogButtonBox::Ok);
    ok_->setText(QStringLiteral("确定"));
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ui::keepNormalState(this);
    // Only now, since setArea() uses both ok_ and picture_; an area from before is cut and
    // measured like a drawn one.
    if (current) {
        setArea(*current);
    } else {
        ok_->setEnabled(false);
    }
    ok_->setDefault(true);
}

void AreaPicker::setArea(const QRect& area) {
    const QRect inside =
        area.normalized() & QRect(QPoint(0, 0), image_.size() / image_.devicePixelRatio());
    // Kept even when the cut leaves it empty or the dialog is cancelled later, so area() alone
    // does not tell whether the user took it.
    area_ = inside;
    // Too small a rectangle holds no display: it is shown, but not taken.
    ok_->setEnabled(inside.width() >= kMinWindAreaSide && inside.height() >= kMinWindAreaSide);
    picture_->update();
}

}  // namespace app
