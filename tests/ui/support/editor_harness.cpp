/*
 * Drives a real editor window from tests and reads back what it shows. A folder first redirects
 * the settings and state locations, which are process-wide, and only then is the window built,
 * since it may read them while starting. Input goes to widgets as synchronous Qt events, so a
 * handler has finished when the call returns. Colours are read back by painting one pixel into an
 * image, and can be compared with colours computed from the map. Setup failures end the process
 * through qFatal, so callers need not check results.
 */
#include "support/editor_harness.h"

#include "formats/elevdump_writer.h"
#include "render/cell_colour.h"
#include "ui/main_window.h"
#include "ui/map_canvas.h"
#include "ui/viewport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDragEnterEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QMouseEvent>
#include <QSettings>
#include <QTest>
#include <QUrl>
#include <cinttypes>
#include <cstdio>
#include <unistd.h>

namespace elev::ui {

// The box is recorded before the answer is chosen, so it shows up in the list whether or not an
// answer was queued. Nothing is displayed or waited for, and queued answers are used up in order,
// one for each box.
QMessageBox::StandardButton RecordingMessageBoxes::ask(QWidget*, QMessageBox::Icon icon,
                                                       const QString& title, const QString& text,
                                                       QMessageBox::StandardButtons buttons,
                                                       QMessageBox::StandardButton defaultButton) {
    shown.push_back({icon, title, text, buttons, defaultButton});
    if (answers.empty())
        return defaultButton;
    const auto answer = answers.front();
    answers.pop_front();
    return answer;
}

TestFolder::TestFolder() {
    if (!dir_.isValid())
        qFatal("no temporary folder");
    useForSettings();
}

void TestFolder::useForSettings() const {
    // Process-wide, and QSettings applies the path only to objects made after this call. The
    // folder used last wins.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.filePath("settings"));
    // the editors' recovery journals too
    qputenv("XDG_STATE_HOME", QFile::encodeName(dir_.filePath("state")));
}

QString TestFolder::write(const QString& name, const QByteArray& bytes) const {
    const QString p = path(name);
    QFile f(p);
    // A short write counts as a failure too. The file is closed when f goes out of scope, so the
    // caller gets the path of a finished file.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write a test file");
    return p;
}

QString TestFolder::writeMap(const QString& name, const CellGrid& map) const {
    return write(name, QByteArray::fromStdString(WriteElevdump(map)));
}

Editor::Editor(const TestFolder& folder) {
    // Repeated here because another TestFolder made in the meantime has moved the settings to
    // itself. It must come before the window is built.
    folder.useForSettings();
    // The boxes read and write numbers with the user's decimal separator; the tests type and
    // expect ".", so they run in the C locale whatever the desktop's is. Tests of another
    // separator set their locale themselves.
    QLocale::setDefault(QLocale::c());
    // The window gets a plain pointer to boxes, which is declared before form and therefore
    // outlives it.
    form = std::make_unique<MainWindow>(&boxes);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        qFatal("the window was not shown");
}

Editor::~Editor() {
    // Leave without the exit question.
    boxes.answers.assign(8, QMessageBox::Yes);
    form.reset();
}

QString Editor::text(const char* name) const {
    // Searches by name alone and picks the type afterwards, so one call serves edits, labels and
    // buttons.
    QObject* o = form->findChild<QObject*>(QLatin1String(name));
    if (auto* e = qobject_cast<QLineEdit*>(o))
        return e->text();
    if (auto* l = qobject_cast<QLabel*>(o))
        return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(o))
        return b->text();
    qFatal("no text control named %s", name);
    return {};
}

// The answer is taken from the move event, and the drop is sent even if the target refused, so a
// test can also show that a refused drop does nothing. The mime data lives on the stack, which is
// enough because sendEvent returns after delivery.
Qt::DropAction Editor::drop(QWidget* target, const QStringList& paths, Qt::DropActions allowed) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls << QUrl::fromLocalFile(p);
    data.setUrls(urls);
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), allowed, &data, Qt::NoButton, Qt::NoModifier);
    // Enter goes first: QApplication passes the later move and drop to the widget that accepted
    // it.
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent over(at.toPoint(), allowed, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &over);
    const Qt::DropAction answered = over.isAccepted() ? over.dropAction() : Qt::IgnoreAction;
    QDropEvent dropped(at, allowed, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    return answered;
}

Qt::DropAction Editor::drop(const QStringList& paths) {
    return drop(form->viewport(), paths);
}

namespace {
// button is the one that changed and buttons are those held after the event: a press has it in
// both, a move has no changed button, a release leaves none held. The global position is derived
// from the local one so that handlers reading either agree.
void SendMouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(local), QPointF(w->mapToGlobal(local)), button, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
} // namespace

void Editor::press(QPoint p, Qt::MouseButton button) {
    SendMouse(form->canvas(), QEvent::MouseButtonPress, p, button, button);
}
// A drag must name the held button, as in press(p), move(q, Qt::LeftButton), release(q). With the
// default the move is a plain hover.
void Editor::move(QPoint p, Qt::MouseButtons buttons) {
    SendMouse(form->canvas(), QEvent::MouseMove, p, Qt::NoButton, buttons);
}
void Editor::release(QPoint p, Qt::MouseButton button) {
    SendMouse(form->canvas(), QEvent::MouseButtonRelease, p, button, Qt::NoButton);
}

void Editor::pressOn(QWidget* w, QPoint p, Qt::MouseButton button) {
    SendMouse(w, QEvent::MouseButtonPress, p, button, button);
}
void Editor::moveOn(QWidget* w, QPoint p, Qt::MouseButtons buttons) {
    SendMouse(w, QEvent::MouseMove, p, Qt::NoButton, buttons);
}
void Editor::releaseOn(QWidget* w, QPoint p, Qt::MouseButton button) {
    SendMouse(w, QEvent::MouseButtonRelease, p, button, Qt::NoButton);
}

QPoint Editor::cellPixel(int32_t x, int32_t y) const {
    const PixelRect r = form->canvasGeometry().cellRect(x, y);
    return QPoint(int(r.x), int(r.y));
}

// grab paints the widget with its children but not siblings lying over it. Alpha is forced to
// opaque, so 0x00123456 reads as 0xFF123456 and compares equal to an opaque colour.
QRgb Editor::widgetPixel(QWidget* w, QPoint p) const {
    const QImage shot = w->grab(QRect(p, QSize(1, 1))).toImage();
    return shot.pixel(0, 0) | 0xFF000000u;
}

// With the canvas at (-30, 10) in its parent, viewport pixel (50, 50) is canvas pixel (80, 40).
// Ask again after the canvas has moved.
QPoint Editor::canvasPixelAt(QPoint viewportPixel) const {
    return viewportPixel - form->canvas()->pos();
}

void Editor::click(const char* buttonName) {
    auto* b = find<QAbstractButton>(buttonName);
    QTest::mouseClick(b, Qt::LeftButton);
}

QRgb Editor::canvasPixel(QPoint p) const {
    const QImage shot = form->canvas()->grab(QRect(p, QSize(1, 1))).toImage();
    return shot.pixel(0, 0) | 0xFF000000u;
}

CellGrid PatternMap(int32_t minX, int32_t minY, int32_t w, int32_t h) {
    // Counted by the offsets from the corner, in 64 bits, so that a map that ends at the
    // largest coordinate ends its loops too.
    CellGrid map(GridBounds{minX, int32_t(int64_t(minX) + w - 1), minY,
                            int32_t(int64_t(minY) + h - 1)});
    for (int64_t j = 0; j < h; ++j)
        for (int64_t i = 0; i < w; ++i) {
            const int64_t x = minX + i, y = minY + j;
            Cell& c = map.at(int32_t(x), int32_t(y));
            // 397 and 211 share no factor, so two heights are equal only if the cells lie at least
            // 211 columns and 397 rows apart. Offset (2, 1) gives 794 - 211 - 9000 = -8417.
            c.height = int32_t(i * 397 - j * 211 - 9000);
            c.texture = uint8_t((i * 7 + j * 3) % 63);
            // Uses the coordinates, not the offsets. The mask stays in 0 .. 3 below zero as well:
            // -1 & 3 is 3, where % would give -1.
            c.rotation = uint8_t((x + y) & 3);
            // The first hole is at offset (5, 7), so a map narrower than 6 or lower than 8 cells
            // has none. A 16 x 16 map has exactly one.
            c.hole = (i % 13 == 5) && (j % 11 == 7);
        }
    return map;
}

// Needs a loaded map. The mode and zero level are read at the time of the call, so call it after
// changing them.
QRgb ExpectedColour(const MainWindow& window, int32_t x, int32_t y) {
    return PackArgb(CellColour(window.map()->at(x, y), window.mapMode(), window.zeroLevel()));
}

} // namespace elev::ui
