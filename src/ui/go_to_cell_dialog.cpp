/*
 * Builds the small dialog that turns two typed numbers into a cell and hands it to centreOn. Go,
 * or Enter, runs go(), which asks mapBounds for the bounds at that moment, so no stale copy is
 * used when another map is loaded while the dialog stays open. FindCellTarget reads the text and
 * decides between a cell and a refusal. The two callbacks are set from outside, and go() copes
 * with either being empty.
 */
#include "ui/go_to_cell_dialog.h"

#include "edit/cell_target.h"
#include "ui/main_window.h"
#include "ui/message_boxes.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace elev::ui {

GoToCellDialog::GoToCellDialog(MessageBoxes& boxes, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      boxes_(boxes) {
    setObjectName(QStringLiteral("GoToCell"));
    setWindowTitle(QStringLiteral("Go to cell"));
    setModal(false);
    UseCompactFont(this);

    cell_ = new QRadioButton(QStringLiteral("Cell"), this);
    cell_->setObjectName(QStringLiteral("GoTo_Cell"));
    // The two radio buttons share a parent, so Qt keeps them exclusive; go() therefore tests page_
    // alone.
    cell_->setChecked(true);
    page_ = new QRadioButton(QStringLiteral("Page"), this);
    page_->setObjectName(QStringLiteral("GoTo_Page"));
    x_ = new QLineEdit(this);
    x_->setObjectName(QStringLiteral("GoTo_X"));
    x_->setToolTip(QStringLiteral("X, growing to the west"));
    y_ = new QLineEdit(this);
    y_->setObjectName(QStringLiteral("GoTo_Y"));
    y_->setToolTip(QStringLiteral("Y, growing to the north"));
    go_ = new QPushButton(QStringLiteral("Go"), this);
    go_->setObjectName(QStringLiteral("GoTo_Go"));
    go_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("GoTo_Cancel"));
    // A push button in a dialog is auto-default unless told otherwise, and with the focus on it
    // would take Enter away from Go.
    cancel_->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(cell_, 0, 0);
    grid->addWidget(page_, 0, 1);
    // The labels are the boxes' buddies, which also gives the boxes their accessible names.
    auto* xLabel = new QLabel(QStringLiteral("X"), this);
    xLabel->setBuddy(x_);
    auto* yLabel = new QLabel(QStringLiteral("Y"), this);
    yLabel->setBuddy(y_);
    grid->addWidget(xLabel, 1, 0);
    grid->addWidget(x_, 1, 1);
    grid->addWidget(yLabel, 2, 0);
    grid->addWidget(y_, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(go_);
    buttons->addWidget(cancel_);
    grid->addLayout(buttons, 3, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(go_, &QPushButton::clicked, this, &GoToCellDialog::go);
    connect(cancel_, &QPushButton::clicked, this, &QWidget::hide);
}

void GoToCellDialog::showForTyping() {
    show();
    raise();
    activateWindow();
    x_->setFocus();
    x_->selectAll();
}

void GoToCellDialog::go() {
    // An unset callback counts as no map: the dialog then closes without a message.
    const std::optional<GridBounds> bounds = mapBounds ? mapBounds() : std::nullopt;
    if (!bounds) {
        hide();
        return;
    }
    const CellTarget target =
        FindCellTarget(page_->isChecked() ? TargetKind::Page : TargetKind::Cell,
                       x_->text().toStdString(), y_->text().toStdString(), *bounds);
    // The early return keeps the dialog and its text, so that the entry can be corrected.
    if (!target.cell) {
        boxes_.critical(this, kEditorTitle, QString::fromStdString(target.refusal));
        return;
    }
    if (centreOn)
        centreOn(*target.cell);
    hide();
}

} // namespace elev::ui
