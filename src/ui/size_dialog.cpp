/*
 * Keeps two sets of map bounds, the current and the pending, and shows each in a column of four
 * locked boxes. The page buttons work on the pending set through pageClicked; OK hands that set to
 * the applySize callback, and on success it becomes the current one. OK, Cancel, the close box and
 * Escape all end in cancelClicked, which hides the dialog and makes the pending set equal to the
 * current one again.
 */
#include "ui/size_dialog.h"

#include "ui/main_window.h"
#include "ui/message_boxes.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace elev::ui {
namespace {

QString Text(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// The sides in the order of the boxes' arrays and of the current/new size columns.
constexpr MapSide kSides[] = {MapSide::North, MapSide::West, MapSide::East, MapSide::South};

// The enum's value is used directly as the array index, so MapSide has to run from 0 to 3 in the
// order of kSides and of the box names in the constructor.
int IndexOf(MapSide side) {
    return int(side);
}

// Read-only and out of the focus chain: the bounds change through the page buttons, not by typing.
QLineEdit* LockedBox(QWidget* parent, const QString& name, QRect geometry) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setGeometry(geometry);
    return box;
}

// Pixel layout: the compass on the left, the two columns of bounds on the right.
constexpr int kButtonW = 56, kButtonH = 22;
constexpr QRect kMapRect(128, 60, 80, 82);

} // namespace

// The dialog keeps a reference to the message boxes, so they must outlive it.
SizeDialog::SizeDialog(MessageBoxes& boxes, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      boxes_(boxes) {
    setObjectName(QStringLiteral("Form_Size"));
    setWindowTitle(Text(kSizeDialogCaption));
    setModal(false);
    UseCompactFont(this);
    setFixedSize(444, 252);

    auto* map = new QFrame(this);
    map->setObjectName(QStringLiteral("Shape_Map"));
    map->setGeometry(kMapRect);
    // A child widget does not paint its own background unless told to; without this the green
    // would not show.
    map->setAutoFillBackground(true);
    QPalette green = map->palette();
    green.setColor(QPalette::Window, QColor(0, 160, 0));
    map->setPalette(green);
    map->setFrameStyle(QFrame::Box | QFrame::Plain);

    // QRect's centre is rounded down, hence the + 1. Across, the centre is 167, so midX is 167 -
    // 28 + 1 = 140 and the button covers 140 to 195, leaving 12 pixels of the map's 128 to 207
    // free on either side.
    const int midX = kMapRect.center().x() - kButtonW / 2 + 1;
    const int midY = kMapRect.center().y() - kButtonH / 2 + 1;
    // On each side the remove button stands next to the map and the add button outside it. The
    // entries' order is also the order of creation, which Qt takes as the tab order.
    const struct {
        const char* name;
        MapSide side;
        bool add;
        QPoint at;
    } buttons[] = {
        {"Command_Nplus", MapSide::North, true, {midX, 6}},
        {"Command_Nminus", MapSide::North, false, {midX, 32}},
        {"Command_Sminus", MapSide::South, false, {midX, kMapRect.bottom() + 7}},
        {"Command_Splus", MapSide::South, true, {midX, kMapRect.bottom() + 33}},
        {"Command_Wplus", MapSide::West, true, {6, midY}},
        {"Command_Wminus", MapSide::West, false, {kMapRect.left() - kButtonW - 6, midY}},
        {"Command_Eminus", MapSide::East, false, {kMapRect.right() + 7, midY}},
        {"Command_Eplus", MapSide::East, true, {kMapRect.right() + 13 + kButtonW, midY}},
    };
    for (const auto& b : buttons) {
        auto* button = new QPushButton(Text(b.add ? kAddPageCaption : kRemovePageCaption), this);
        button->setObjectName(QLatin1String(b.name));
        button->setGeometry(QRect(b.at, QSize(kButtonW, kButtonH)));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // add or remove a page.
        button->setAutoDefault(false);
        // Copied out of the table because the lambda outlives it: the table is local to the
        // constructor.
        const MapSide side = b.side;
        const bool add = b.add;
        connect(button, &QPushButton::clicked, this, [this, side, add] { pageClicked(side, add); });
    }

    const char* currentNames[] = {"Text_Nc", "Text_Wc", "Text_Ec", "Text_Sc"};
    const char* pendingNames[] = {"Text_N", "Text_W", "Text_E", "Text_S"};
    auto* currentLabel = new QLabel(Text(kCurrentSizeLabel), this);
    currentLabel->setGeometry(346, 4, 92, 17);
    auto* pendingLabel = new QLabel(Text(kNewSizeLabel), this);
    pendingLabel->setGeometry(346, 112, 92, 17);
    for (int k = 0; k < 4; ++k) {
        currentBox_[k] =
            LockedBox(this, QLatin1String(currentNames[k]), QRect(346, 22 + 21 * k, 92, 19));
        pendingBox_[k] =
            LockedBox(this, QLatin1String(pendingNames[k]), QRect(346, 130 + 21 * k, 92, 19));
    }

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Command_E_S_Apply"));
    ok->setGeometry(258, 222, 80, 24);
    ok->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command_E_S_Cancel"));
    cancel->setGeometry(346, 222, 92, 24);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &SizeDialog::okClicked);
    connect(cancel, &QPushButton::clicked, this, &SizeDialog::cancelClicked);

    // Gives the boxes a text before any map is announced, from the default bounds.
    showBounds(current_);
}

void SizeDialog::showBounds(const GridBounds& current) {
    current_ = current;
    pending_ = current;
    for (MapSide side : kSides) {
        currentBox_[IndexOf(side)]->setText(QString::fromStdString(SizeBoxText(side, current_)));
        writePendingBox(side);
    }
}

// Opening starts from the given bounds even if the dialog is already up, so pending changes are
// dropped. raise and activateWindow bring forward a dialog that lies behind another window.
void SizeDialog::open(const GridBounds& current) {
    showBounds(current);
    show();
    raise();
    activateWindow();
}

void SizeDialog::writePendingBox(MapSide side) {
    pendingBox_[IndexOf(side)]->setText(QString::fromStdString(SizeBoxText(side, pending_)));
}

// Works on pending_ alone; the map and current_ stay as they are until OK. A refused click shows
// its message and leaves the boxes unwritten.
void SizeDialog::pageClicked(MapSide side, bool add) {
    switch (add ? AddPage(pending_, side) : RemovePage(pending_, side)) {
    case PageButtonOutcome::Changed:
        writePendingBox(side);
        return;
    case PageButtonOutcome::RefusedMinimum:
        boxes_.critical(this, kEditorTitle, Text(kMinimumPageMessage));
        return;
    case PageButtonOutcome::RefusedMaximum:
        boxes_.critical(this, kEditorTitle, Text(kMaximumPageMessage));
        return;
    }
}

void SizeDialog::okClicked() {
    switch (SizeOkDecision(current_, pending_)) {
    case SizeOkStep::CloseAsCancel:
        cancelClicked();
        return;
    case SizeOkStep::AskShrinkQuestion:
        // Answering no returns to the open dialog with the pending bounds kept, so they can still
        // be corrected.
        if (!boxes_.confirm(this, kEditorTitle, Text(kShrinkQuestion)))
            return;
        break;
    case SizeOkStep::Apply:
        break;
    }
    // If the callback is unset or returns false, current_ stays and the pending bounds are lost
    // below. On success current_ has to be set before cancelClicked, which copies it over
    // pending_.
    if (applySize && applySize(pending_))
        current_ = pending_;
    cancelClicked();
}

void SizeDialog::cancelClicked() {
    hide();
    showBounds(current_);
}

// The close box forgets the pending bounds as Cancel does.
void SizeDialog::closeEvent(QCloseEvent* event) {
    cancelClicked();
    event->accept();
}

// QDialog turns Escape into reject(). The base version is not called, so the dialog's finished and
// rejected signals are not sent from here.
void SizeDialog::reject() {
    cancelClicked();
}

} // namespace elev::ui
