#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QWidget>

namespace ui {

// The overlay's drawing surface. What is drawn goes into a retained image that
// also serves repainting, so markers survive hiding and showing the window until
// the next clear. The canvas fills its parent window; when resized, the image
// keeps its content at the top-left corner and grows with white.
class Canvas : public QWidget {
    Q_OBJECT
public:
    explicit Canvas(QWidget* parent = nullptr);

    // Paints the whole retained image white.
    void clear();
    // Draws a GIF picture opaque at its natural size with its top-left corner at
    // x, y: pixels the picture marks transparent get their colour-table colour.
    // Parts outside the image are clipped; bytes that do not decode draw nothing.
    void drawPicture(const QByteArray& gif, int x, int y);
    // The retained image, as large as the canvas.
    QImage image() const;
    // Paints the image with this opacity over what lies below (1: opaque).
    void setOpacity(qreal opacity);

signals:
    // A mouse press, at the press position in logical pixels of the canvas.
    void leftPressed(int x, int y);
    void rightPressed(int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSize canvasSize() const;
    void fitToWindow();
    const QImage& opaquePicture(const QByteArray& gif);

    QImage image_;
    qreal opacity_ = 1.0;
    QHash<QByteArray, QImage> pictures_;
};

}  // namespace ui
