/*
 * Fills a two-column, read-only table from ShortcutLines() while the dialog is being built. The
 * list is not read again afterwards, so the table keeps those rows for as long as the window
 * lives.
 */
#include "ui/shortcuts_window.h"

#include "ui/main_window.h"
#include "ui/shortcut_list.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace elev::ui {

ShortcutsWindow::ShortcutsWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Shortcuts"));
    setWindowTitle(QStringLiteral("Keyboard shortcuts"));
    setModal(false);
    UseCompactFont(this);

    const auto lines = ShortcutLines();
    table_ = new QTableWidget(int(lines.size()), 2, this);
    table_->setObjectName(QStringLiteral("ShortcutList"));
    table_->setAccessibleName(QStringLiteral("Keyboard shortcuts"));
    table_->setHorizontalHeaderLabels({QStringLiteral("Keys"), QStringLiteral("Does")});
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setFocusPolicy(Qt::NoFocus);
    for (int row = 0; row < int(lines.size()); ++row) {
        table_->setItem(row, 0, new QTableWidgetItem(QString::fromUtf8(lines[size_t(row)].keys)));
        table_->setItem(row, 1, new QTableWidgetItem(QString::fromUtf8(lines[size_t(row)].does)));
    }
    // Sizes come from the texts, so this has to follow the loop that fills the rows.
    table_->resizeColumnsToContents();
    table_->resizeRowsToContents();
    table_->horizontalHeader()->setStretchLastSection(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(table_);
    // The width follows the measured columns plus 40 pixels, of which the layout's margins take 8.
    // The height is fixed, so a list longer than that scrolls.
    resize(table_->horizontalHeader()->length() + 40, 480);
}

} // namespace elev::ui
